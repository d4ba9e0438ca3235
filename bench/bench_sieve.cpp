// The polynomial sieve on its own, for G7's values (n^2 + n + 41, n = 0 to 10^7, values to
// 10^14): the whole range block by block at several block lengths, the table of roots for it,
// the verdicts as a run reads them (the next block decided on the object's thread: what is
// left is the run's waiting), the first block of a run that starts at n = 10^7, which the
// run waits for in full (Esc's worst case), and one scattered block as a random mode has them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "generate/run_values.h"
#include "primes/poly_sieve.h"

namespace {

using namespace vorlo;

constexpr int64_t kLastN = 10000000;

void SieveAlone(benchmark::State& st) {
    const auto block = static_cast<size_t>(st.range(0));
    std::vector<uint8_t> out(block);
    for (auto _ : st) {
        PolySieve sieve(1, 1, 41);
        int64_t primes = 0;
        for (int64_t n = 0; n <= kLastN; n += static_cast<int64_t>(block)) {
            const size_t len = static_cast<size_t>(std::min<int64_t>(block, kLastN - n + 1));
            sieve.decide(n, len, out.data());
            for (size_t i = 0; i < len; ++i) primes += out[i];
        }
        benchmark::DoNotOptimize(primes);
        st.counters["primes"] = static_cast<double>(primes);
    }
}
BENCHMARK(SieveAlone)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1 << 15)
    ->Arg(1 << 16)
    ->Arg(1 << 17)
    ->Arg(1 << 18)
    ->Arg(1 << 20)
    ->Iterations(3);

void RootTable(benchmark::State& st) {
    for (auto _ : st) {
        PolyRootTable table(1, 1, 41, 10000000, 1);
        benchmark::DoNotOptimize(table.roots.roots.data());
    }
}
BENCHMARK(RootTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void VerdictsAsARunReadsThem(benchmark::State& st) {
    for (auto _ : st) {
        generation::VerdictsAhead ahead({1, 1, 41}, kLastN);
        int64_t primes = 0;
        for (int64_t n = 0; n <= kLastN; ++n) primes += ahead.verdict(n).value_or(false);
        benchmark::DoNotOptimize(primes);
        st.counters["primes"] = static_cast<double>(primes);
    }
}
BENCHMARK(VerdictsAsARunReadsThem)->Unit(benchmark::kMillisecond)->Iterations(3);

void FirstBlockFromTenMillion(benchmark::State& st) {
    for (auto _ : st) {
        generation::VerdictsAhead ahead({1, 1, 41}, 2 * kLastN);
        benchmark::DoNotOptimize(ahead.verdict(kLastN));
    }
}
BENCHMARK(FirstBlockFromTenMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a random mode's block of 1001 n would cost to sieve near n = 10^7: every root finds its
// first hit afresh (the table already grown), against the strong tests it would spare.
void ScatteredBlockNearTenMillion(benchmark::State& st) {
    PolySieve sieve(1, 1, 41);
    std::vector<uint8_t> out(1001);
    sieve.decide(kLastN, out.size(), out.data());
    int64_t n = kLastN;
    for (auto _ : st) {
        n += 7919;  // never the block after the last one
        sieve.decide(n, out.size(), out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ScatteredBlockNearTenMillion)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
