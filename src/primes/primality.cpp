#include "primes/primality.h"

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace vorlo {

namespace {

using u64 = uint64_t;

// Arithmetic modulo an odd n in Montgomery form (R = 2^64): a product costs two multiplications
// instead of a 128-bit division.
class Montgomery {
  public:
    explicit Montgomery(u64 n) : n_(n) {
        u64 inv = n;  // right to 3 bits for odd n; each Newton step doubles that
        for (int i = 0; i < 5; ++i) inv *= 2 - n * inv;
        inv_ = inv;
        u64 r = (0 - n) % n;  // R mod n
        r2_ = static_cast<u64>(static_cast<u128>(r) * r % n);
        one_ = r;
    }
    u64 one() const { return one_; }
    u64 minusOne() const { return n_ - one_; }
    u64 toForm(u64 x) const { return reduce(static_cast<u128>(x % n_) * r2_); }
    u64 mul(u64 a, u64 b) const { return reduce(static_cast<u128>(a) * b); }
    u64 pow(u64 base, u64 e) const {
        u64 result = one_;
        while (e) {
            if (e & 1) result = mul(result, base);
            base = mul(base, base);
            e >>= 1;
        }
        return result;
    }

  private:
    // t * R^-1 mod n, for t < n * R. The low words of t and m * n agree, so the difference of
    // the high words is the exact quotient.
    u64 reduce(u128 t) const {
        u64 m = static_cast<u64>(t) * inv_;
        u64 hi = static_cast<u64>(t >> 64);
        u64 mnHi = static_cast<u64>((static_cast<u128>(m) * n_) >> 64);
        // Branch-free: the sign of the difference is as good as random.
        return hi - mnHi + (n_ & (0 - static_cast<u64>(hi < mnHi)));
    }

    u64 n_;
    u64 inv_ = 0;
    u64 r2_ = 0;
    u64 one_ = 0;
};

// Whether n (odd, above the bases' small factors) passes the strong probable-prime test to a.
bool strongProbablePrime(const Montgomery& m, u64 n, u64 a) {
    if (a % n == 0) return true;  // this base says nothing about n
    u64 d = n - 1;
    int s = 0;
    while ((d & 1) == 0) {
        d >>= 1;
        ++s;
    }
    u64 x = m.pow(m.toForm(a), d);
    if (x == m.one() || x == m.minusOne()) return true;
    for (int i = 1; i < s; ++i) {
        x = m.mul(x, x);
        if (x == m.minusOne()) return true;
        if (x == m.one()) return false;
    }
    return false;
}

// Base sets each proven to decide every n below its bound (the smaller sets serve the values
// of ordinary runs and cost fewer rounds); the last one covers every 64-bit n, a base that n
// divides being skipped.
struct BaseSet {
    u64 below;
    int count;
    u64 bases[7];
};
constexpr BaseSet kBaseSets[] = {
    {4'759'123'141ull, 3, {2, 7, 61}},
    {1'122'004'669'633ull, 4, {2, 13, 23, 1662803}},
    {2'152'302'898'747ull, 5, {2, 3, 5, 7, 11}},
    {3'474'749'660'383ull, 6, {2, 3, 5, 7, 11, 13}},
    {341'550'071'728'321ull, 7, {2, 3, 5, 7, 11, 13, 17}},
    {~0ull, 7, {2, 325, 9375, 28178, 450775, 9780504, 1795265022}},
};

const BaseSet& basesFor(u64 n) {
    for (const BaseSet& set : kBaseSets)
        if (n < set.below) return set;
    return kBaseSets[std::size(kBaseSets) - 1];
}

std::vector<TrialDivisor> makeTrialDivisors() {
    std::vector<TrialDivisor> table;
    for (u64 d = 2; d <= kTrialDivisorLimit; ++d) {
        bool prime = true;
        for (u64 e = 2; e * e <= d; ++e) prime = prime && d % e != 0;
        if (!prime) continue;
        int shift = d == 2 ? 1 : 0;
        u64 odd = d >> shift;
        u64 inv = odd;
        for (int i = 0; i < 5; ++i) inv *= 2 - odd * inv;
        table.push_back({d, inv, ~0ull / d, shift});
    }
    return table;
}

u128 powerOfTen(int k) {
    u128 p = 1;
    while (k-- > 0) p *= 10;
    return p;
}

}  // namespace

std::optional<u128> wholeValue(const Decimal& v) {
    if (v.isNegative()) return std::nullopt;
    if (v.scale() == 0) return v.magnitude();
    if (!v.isWhole()) return std::nullopt;
    return v.magnitude() / powerOfTen(v.scale());
}

// 1 when n is one of the primes, 0 when one of them divides it, -1 otherwise. The divisors are
// constants, which the compiler turns into multiplications.
template <u64 P, u64... Rest>
int smallFactorVerdict(u64 n) {
    if (n == P) return 1;
    if (n % P == 0) return 0;
    if constexpr (sizeof...(Rest) > 0) {
        return smallFactorVerdict<Rest...>(n);
    } else {
        return -1;
    }
}

bool isPrime64(u64 n) {
    if (n < 2) return false;
    if (int verdict = smallFactorVerdict<2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37>(n);
        verdict >= 0)
        return verdict == 1;
    if (n < 41 * 41) return true;
    Montgomery m(n);
    const BaseSet& set = basesFor(n);
    for (int i = 0; i < set.count; ++i)
        if (!strongProbablePrime(m, n, set.bases[i])) return false;
    return true;
}

std::span<const TrialDivisor> trialDivisors() {
    static const std::vector<TrialDivisor> table = makeTrialDivisors();
    return table;
}

bool isPrimeWide(u128 n) {
    if ((n >> 64) == 0) return isPrime64(static_cast<u64>(n));
    u64 words[2] = {static_cast<u64>(n), static_cast<u64>(n >> 64)};
    mpz_t z;
    mpz_init(z);
    mpz_import(z, 2, -1, sizeof(u64), 0, 0, words);
    // 30 repetitions: Baillie-PSW and six Miller-Rabin rounds with GMP's fixed-seed bases.
    int verdict = mpz_probab_prime_p(z, 30);
    mpz_clear(z);
    return verdict != 0;
}

bool isPrimeValue(const Decimal& v) {
    auto whole = wholeValue(v);
    return whole && isPrimeWide(*whole);
}

uint64_t integerSqrt(u128 n) {
    constexpr u128 kMax = ~static_cast<u64>(0);
    u128 s = std::min(static_cast<u128>(std::sqrt(static_cast<double>(n))), kMax);
    while (s * s > n) --s;
    while (s < kMax && (s + 1) * (s + 1) <= n) ++s;
    return static_cast<uint64_t>(s);
}

bool isPerfectSquare(const Decimal& v) {
    auto whole = wholeValue(v);
    if (!whole) return false;
    u128 s = integerSqrt(*whole);
    return s * s == *whole;
}

}  // namespace vorlo
