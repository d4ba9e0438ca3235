// The primality of one wide value, the program's test beside GMP's and FLINT's on the same
// values, at 2^70, 2^80, 2^100 and 2^120 (from the power to twice it): random primes (every
// test's worst case: each base, or the whole proof, runs) and random odd values (the usual
// mix: most fail at once). Per value: the time of the whole set divided by its size.
//   Thirteen: isPrime128, the program's proven verdict (its own Montgomery arithmetic below
//             3317044064679887385961981, so at 2^70 and 2^80; beyond, the same tests and
//             Baillie-PSW turn composites away and FLINT's proof decides the rest).
//   ThirteenAlone: the 13-base strong tests alone, also where they prove nothing (2^100,
//             2^120), for the speed of the arithmetic itself.
//   GmpProbable: mpz_probab_prime_p with 30 repetitions (Baillie-PSW and six Miller-Rabin
//             rounds): a probable-prime verdict, the program's test before.
//   FlintProof: fmpz_is_prime, a proof at every width.
#include <benchmark/benchmark.h>
#include <flint/fmpz.h>
#include <gmp.h>

#include <cstdint>
#include <random>
#include <vector>

#include "primes/primality.h"

namespace {

using namespace vorlo;

constexpr int kValues = 256;

u128 fromMpz(const mpz_t z) {
    unsigned long long words[2] = {0, 0};
    mpz_export(words, nullptr, -1, sizeof(words[0]), 0, 0, z);
    return (static_cast<u128>(words[1]) << 64) | words[0];
}

// kind 0: kValues random primes from 2^bits to 2^(bits + 1); kind 1: random odd values there.
std::vector<u128> valuesFor(int bits, int kind) {
    std::vector<u128> values;
    mpz_t z;
    mpz_init(z);
    std::mt19937_64 rng(static_cast<uint64_t>(bits));
    for (int i = 0; i < kValues; ++i) {
        u128 v = (static_cast<u128>(rng()) << 64) | rng();
        v &= (static_cast<u128>(1) << bits) - 1;
        v |= (static_cast<u128>(1) << bits) | 1;
        if (kind == 0) {
            unsigned long long words[2] = {static_cast<unsigned long long>(v),
                                           static_cast<unsigned long long>(v >> 64)};
            mpz_import(z, 2, -1, sizeof(words[0]), 0, 0, words);
            mpz_nextprime(z, z);
            v = fromMpz(z);
        }
        values.push_back(v);
    }
    mpz_clear(z);
    return values;
}

template <class Test>
void perValue(benchmark::State& st, const std::vector<u128>& values, Test test) {
    int64_t primes = 0;
    for (auto _ : st) {
        primes = 0;
        for (u128 v : values) primes += test(v);
        benchmark::DoNotOptimize(primes);
    }
    st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(values.size()));
    st.counters["ns/value"] = benchmark::Counter(
        static_cast<double>(st.iterations()) * static_cast<double>(values.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    st.counters["primes"] = static_cast<double>(primes);
}

void Thirteen(benchmark::State& st) {
    perValue(st, valuesFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1))),
             [](u128 v) { return isPrime128(v); });
}

void ThirteenAlone(benchmark::State& st) {
    perValue(st, valuesFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1))),
             [](u128 v) { return passesThirteenBases(v); });
}

void GmpProbable(benchmark::State& st) {
    const std::vector<u128> values =
        valuesFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    std::vector<__mpz_struct> zs(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        unsigned long long words[2] = {static_cast<unsigned long long>(values[i]),
                                       static_cast<unsigned long long>(values[i] >> 64)};
        mpz_init(&zs[i]);
        mpz_import(&zs[i], 2, -1, sizeof(words[0]), 0, 0, words);
    }
    std::vector<u128> index(values.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    perValue(st, index,
             [&](u128 i) { return mpz_probab_prime_p(&zs[static_cast<size_t>(i)], 30) != 0; });
    for (__mpz_struct& z : zs) mpz_clear(&z);
}

void FlintProof(benchmark::State& st) {
    const std::vector<u128> values =
        valuesFor(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
    std::vector<fmpz> zs(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        fmpz_init(&zs[i]);
        fmpz_set_uiui(&zs[i], static_cast<mp_limb_t>(values[i] >> 64),
                      static_cast<mp_limb_t>(values[i]));
    }
    std::vector<u128> index(values.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    perValue(st, index, [&](u128 i) { return fmpz_is_prime(&zs[static_cast<size_t>(i)]) == 1; });
    for (fmpz& z : zs) fmpz_clear(&z);
}

void widths(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bits", "random"})->ArgsProduct({{70, 80, 100, 120}, {0, 1}});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Thirteen)->Apply(widths);
BENCHMARK(ThirteenAlone)->Apply(widths);
BENCHMARK(GmpProbable)->Apply(widths);
BENCHMARK(FlintProof)->Apply(widths);

}  // namespace

BENCHMARK_MAIN();
