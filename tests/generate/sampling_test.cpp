// The random modes: every block draws rate + 1 samples from its 1001 values of n, and its row
// divides the block's primes by the rate. A run is replayed here from the same seed with the
// draw and report rules written out, and must match row for row.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "generate/run_setup.h"
#include "generation_fixture.h"
#include "runtime/random.h"

namespace vorlo {
namespace {

struct Replay {
    std::vector<std::string> values;
    std::vector<std::string> blocks;
};

// n^2 + n + 41 sampled from first n on, listing primes and composites, until last n or until
// maxValues values are listed.
Replay replay(uint64_t seed, int32_t first, int32_t last, int rate, size_t maxValues) {
    Replay out;
    seedRandom(seed);
    int32_t low = first, fill = 0, n = first, count = 0, primes = 0, base = 0, tick = 0;
    int32_t label = first;  // the block labels count on from the first n
    bool blockDone = false;
    auto report = [&] {
        ++tick;
        if ((tick == 1 || tick % 10 == 0 || count % 10 == 0) && blockDone) {
            const int k = primes - base;
            char pct[32];
            std::snprintf(pct, sizeof pct, "%.2f", static_cast<double>(k) / rate * 100);
            label += 1000;
            out.blocks.push_back(std::to_string(label) + ": " + std::to_string(k) +
                                 " Primes = " + pct + "%");
            base = primes;
            blockDone = false;
        }
    };
    while (n <= last && out.values.size() < maxValues) {
        ++count;
        if (fill > rate) {
            low += 1000;
            fill = 0;
            blockDone = true;
        }
        n = static_cast<int32_t>(std::floor(static_cast<double>(nextRandom()) * 1001)) + low;
        ++fill;
        if (low > last) break;
        const long long v = 1LL * n * n + n + 41;
        const bool prime = slowIsPrime(v);
        if (prime) ++primes;
        report();
        out.values.push_back(std::to_string(n) + " = " + std::to_string(v) + (prime ? ":P" : ""));
        ++n;
    }
    report();
    return out;
}

std::vector<std::string> blockRows(const Form1& f) {
    return {f.List1.items().begin() + 4, f.List1.items().begin() + 4 + f.state.blockRow};
}

TEST_F(GenerationTest, RandomToSamplesEachBlock) {
    coefficients("1", "1", "41");
    f.txPer.setText("100");
    seedRandom(99);
    generate(generation::RandomTo, "100000000");
    const Replay expected = replay(99, 0, 10000, 100, SIZE_MAX);
    EXPECT_EQ(f.List1.List(0),
              "Random sample for n^2 + n + 41 (primes and composites): 100 per 1000");
    EXPECT_EQ(valueRows(), expected.values);
    EXPECT_EQ(blockRows(f), expected.blocks);
    // Ten full blocks of 101 draws before the block above 10000 begins.
    EXPECT_GE(valueRows().size(), 1010u);
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
}

TEST_F(GenerationTest, RandomFromCountsBlocksOnFromItsFirstN) {
    coefficients("1", "1", "41");
    f.txPer.setText("25");
    seedRandom(5);
    stopWhen([this] { return f.List1.ListCount() > 300; });
    generate(generation::RandomFrom, "100000000");
    const size_t listed = valueRows().size();
    const Replay expected = replay(5, 10000, generation::kLastNFrom, 25, listed);
    EXPECT_EQ(valueRows(), expected.values);
    EXPECT_EQ(blockRows(f), expected.blocks);
    EXPECT_EQ(blockRows(f).front().rfind("11000: ", 0), 0u);
    EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
}

}  // namespace
}  // namespace vorlo
