// Proven primality of values from 2^64 to 2^128: small factors first, then the strong tests to
// the first 13 primes, which decide below their bound; beyond it, Baillie-PSW and FLINT's
// primality proof for the values that pass them.
#include <flint/fmpz.h>

#include <bit>

#include "primes/montgomery128.h"
#include "primes/primality.h"

namespace vorlo {

namespace {

using u64 = uint64_t;

constexpr u64 kThirteenBases[13] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41};

// n - 1 = d * 2^s with d odd, for an odd n above 1.
struct WideOddPart {
    u128 d;
    int s;
    explicit WideOddPart(u128 n) {
        const u128 e = n - 1;
        const u64 lo = static_cast<u64>(e);
        s = lo != 0 ? std::countr_zero(lo) : 64 + std::countr_zero(static_cast<u64>(e >> 64));
        d = e >> s;
    }
};

int topBit(u128 x) {
    const u64 hi = static_cast<u64>(x >> 64);
    return hi != 0 ? 127 - std::countl_zero(hi) : 63 - std::countl_zero(static_cast<u64>(x));
}

// The rest of the strong test once x = a^d is known: n passes for base a when x is 1 or -1,
// or when squaring it reaches -1 before 1 within s - 1 steps.
bool passesFrom(const Montgomery128& m, const WideOddPart& odd, u128 x) {
    x = m.normal(x);
    if (x == m.one() || x == m.minusOne()) return true;
    for (int i = 1; i < odd.s; ++i) {
        x = m.normal(m.square(x));
        if (x == m.minusOne()) return true;
        if (x == m.one()) return false;
    }
    return false;
}

// Base 2 alone, left to right: a set bit of d doubles, which is an addition, not a product.
// Nearly every composite fails here, so it runs first and cheaply.
bool passesBaseTwo(const Montgomery128& m, const WideOddPart& odd) {
    u128 x = m.formOf(2);
    for (int bit = topBit(odd.d) - 1; bit >= 0; --bit) {
        x = m.square(x);
        if ((odd.d >> bit) & 1) x = m.twice(x);
    }
    return passesFrom(m, odd, x);
}

// The strong tests to K bases side by side: the K chains of squarings depend only on
// themselves, so the processor overlaps them and K bases cost little more than one.
// A set bit of d multiplies by the base itself, a small whole number, where n allows it
// (Small), else by its form.
template <int K, bool Small>
bool passAll(const Montgomery128& m, const WideOddPart& odd, const u64* bases) {
    u128 form[K];
    u128 x[K];
    for (int j = 0; j < K; ++j) x[j] = form[j] = m.formOf(bases[j]);
    for (int bit = topBit(odd.d) - 1; bit >= 0; --bit) {
        for (int j = 0; j < K; ++j) x[j] = m.square(x[j]);
        if ((odd.d >> bit) & 1)
            for (int j = 0; j < K; ++j)
                x[j] = Small ? m.mulSmall(x[j], bases[j]) : m.mul(x[j], form[j]);
    }
    for (int j = 0; j < K; ++j)
        if (!passesFrom(m, odd, x[j])) return false;
    return true;
}

// Whether one of the odd primes up to 53 divides n, read from n's remainder modulo their product
// (which fits in 64 bits): one wide division, then constant divisors the compiler turns into
// multiplications.
template <u64... P>
bool dividedByAny(u64 r) {
    return ((r % P == 0) || ...);
}
bool hasSmallOddFactor(u128 n) {
    constexpr u64 kProduct =
        3ull * 5 * 7 * 11 * 13 * 17 * 19 * 23 * 29 * 31 * 37 * 41 * 43 * 47 * 53;
    return dividedByAny<3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53>(
        static_cast<u64>(n % kProduct));
}

// FLINT keeps its caches (of integers, of primes) per thread and asks that each thread free
// them before it ends: this does so for every thread that used it, the main one at exit.
struct FlintCachesFreedAtThreadEnd {
    FlintCachesFreedAtThreadEnd() = default;
    FlintCachesFreedAtThreadEnd(const FlintCachesFreedAtThreadEnd&) = delete;
    FlintCachesFreedAtThreadEnd& operator=(const FlintCachesFreedAtThreadEnd&) = delete;
    ~FlintCachesFreedAtThreadEnd() { flint_cleanup(); }
};

// FLINT's proof: n - 1 and n + 1 methods (Pocklington, Morrison, Brillhart-Lehmer-Selfridge)
// where enough of either factors, the APR-CL test where not. It returns 1 only for a proven
// prime and 0 only for a proven composite. It proves a prime in about a millisecond, but may
// take minutes to turn away a composite that passes the strong tests to a few bases (a
// Carmichael number passing bases 2, 3 and 5 took three minutes), so only a value that has
// passed the Baillie-PSW test as well, which no known composite passes, is put to it.
bool flintProvesPrime(u128 n) {
    static thread_local const FlintCachesFreedAtThreadEnd freedAtThreadEnd;
    fmpz_t z;
    fmpz_init(z);
    fmpz_set_uiui(z, static_cast<u64>(n >> 64), static_cast<u64>(n));
    const bool prime = fmpz_is_probabprime_BPSW(z) != 0 && fmpz_is_prime(z) == 1;
    fmpz_clear(z);
    return prime;
}

constexpr u128 kTwo126 = static_cast<u128>(1) << 126;

}  // namespace

bool passesThirteenBases(u128 n) {
    const Montgomery128 m(n);
    const WideOddPart odd(n);
    if (!passesBaseTwo(m, odd)) return false;
    // The other twelve in three groups of four.
    const bool small = n < Montgomery128::kSmallProductBound;
    for (int i = 1; i < 13; i += 4) {
        const u64* bases = kThirteenBases + i;
        if (!(small ? passAll<4, true>(m, odd, bases) : passAll<4, false>(m, odd, bases)))
            return false;
    }
    return true;
}

bool isPrime128(u128 n) {
    if ((n >> 64) == 0) return millerRabin64(static_cast<u64>(n));
    if ((n & 1) == 0 || hasSmallOddFactor(n)) return false;
    // Below the bound the thirteen bases prove; beyond, they turn away composites at a small
    // part of the proof's cost (their arithmetic reaches to 2^126; above it Baillie-PSW alone).
    const bool passes = n >= kTwo126 || passesThirteenBases(n);
    if (n < kThirteenBasesBound || !passes) return passes;
    return flintProvesPrime(n);
}

}  // namespace vorlo
