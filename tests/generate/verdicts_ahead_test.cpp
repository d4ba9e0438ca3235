// The verdicts a run reads ahead, every one against GMP, asked for in the orders a run asks in:
// straight through many short blocks (each but the first decided on the object's own thread and
// handed over), a run shorter than one block (no thread), a jump back to the start and one
// forward past the block being decided, an object moved while its thread decides, and objects
// dropped while their thread is deciding a slow block (the sanitizer builds watch the handover).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../primes/prime_values.h"
#include "generate/run_values.h"

namespace vorlo {
namespace {

using generation::VerdictsAhead;
using generation::WholeCoefficients;
using testing::gmpIsPrime;

u128 magnitudeOf(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

// Asks for n = from .. to in order and returns the n whose verdict is missing or differs
// from GMP's on the exact value, at most a few.
std::vector<int64_t> disagreements(VerdictsAhead& ahead, const WholeCoefficients& w, int64_t from,
                                   int64_t to) {
    std::vector<int64_t> wrong;
    for (int64_t n = from; n <= to && wrong.size() < 5; ++n) {
        const std::optional<bool> known = ahead.verdict(n);
        const i128 exact = (static_cast<i128>(w.a) * n + w.b) * n + w.c;
        if (!known || ahead.valueAt(n) != exact || *known != gmpIsPrime(magnitudeOf(exact)))
            wrong.push_back(n);
    }
    return wrong;
}

const std::vector<int64_t> kNone;

TEST(VerdictsAhead, AgreeWithGmpThroughBlocksHandedOverFromTheThread) {
    // Values to 1.6e13, past the primality test's own table, in 97-value blocks.
    const WholeCoefficients w{999983, -7, 104729};
    VerdictsAhead ahead(w, 4000, 97);
    EXPECT_EQ(disagreements(ahead, w, 0, 4000), kNone);
    EXPECT_EQ(ahead.verdict(4001), std::nullopt);  // past the run's last n
    EXPECT_EQ(ahead.verdict(-1), std::nullopt);
}

TEST(VerdictsAhead, AgreeWithGmpOnARunShorterThanABlock) {
    const WholeCoefficients w{1, 1, 41};
    VerdictsAhead ahead(w, 50);
    EXPECT_EQ(disagreements(ahead, w, 0, 50), kNone);
    EXPECT_EQ(ahead.verdict(51), std::nullopt);
}

TEST(VerdictsAhead, AgreeWithGmpAfterJumpsBackAndForward) {
    const WholeCoefficients w{-3, 1000001, -9999};  // negative at both ends
    VerdictsAhead ahead(w, 400000, 500);
    EXPECT_EQ(disagreements(ahead, w, 0, 1200), kNone);     // the thread now decides 1500..1999
    EXPECT_EQ(disagreements(ahead, w, 0, 700), kNone);      // back to the start: that is given up
    EXPECT_EQ(disagreements(ahead, w, 5000, 6100), kNone);  // past the block being decided
    EXPECT_EQ(disagreements(ahead, w, 6101, 7000), kNone);  // and on in order from there
    EXPECT_EQ(disagreements(ahead, w, 399500, 400000), kNone);
}

TEST(VerdictsAhead, AgreeWithGmpWhenMovedOrDroppedWhileTheThreadDecides) {
    // Values near 10^27: the thread's next block grows the table of roots and sends the
    // survivors to the wide strong test, some tens of milliseconds of work.
    const WholeCoefficients w{1, 1, i128{1000000000} * 1000000000 * 1000000000 + 1};
    for (int round = 0; round < 4; ++round) {
        std::optional<VerdictsAhead> first(std::in_place, w, 10000000, size_t{1} << 15);
        EXPECT_EQ(disagreements(*first, w, 0, 300), kNone);
        if (round % 2 == 0) continue;  // dropped with its next block under way
        VerdictsAhead moved(std::move(*first));
        first.reset();
        EXPECT_EQ(disagreements(moved, w, 301, 400), kNone);
        EXPECT_EQ(disagreements(moved, w, 32768, 33000), kNone);  // the block the thread decided
    }
}

}  // namespace
}  // namespace vorlo
