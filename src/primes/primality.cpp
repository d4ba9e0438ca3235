#include "primes/primality.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace vorlo {

namespace {

using u64 = uint64_t;

// Arithmetic modulo an odd n in Montgomery form (R = 2^64): a product costs two multiplications
// instead of a 128-bit division. Lazy, for n below 2^62 (R / 4): products are left in [0, 2n)
// instead of [0, n), which takes the correcting step off the chain of dependent squarings;
// inputs below 2n keep every product below n * R, as the reduction needs. normal() brings a
// value into [0, n) where it is compared.
template <bool Lazy>
class Montgomery {
  public:
    explicit Montgomery(u64 n) : n_(n) {
        u64 inv = n;  // right to 3 bits for odd n; each Newton step doubles that
        for (int i = 0; i < 5; ++i) inv *= 2 - n * inv;
        inv_ = inv;
        one_ = (0 - n) % n;  // R mod n
    }
    u64 one() const { return one_; }
    u64 minusOne() const { return n_ - one_; }
    // The form of x: x R mod n. R^2 mod n is worked out at the first call, as most values
    // never get past the first base, which needs no conversion (and it is never 0 for an odd
    // n above 1, so 0 marks it as not yet known).
    u64 toForm(u64 x) {
        if (r2_ == 0) r2_ = static_cast<u64>(static_cast<u128>(one_) * one_ % n_);
        return reduce(static_cast<u128>(x % n_) * r2_);
    }
    // The form of 2: 2R mod n, without the carry that one_ + one_ may have.
    u64 two() const {
        const u64 room = n_ - one_;
        return one_ >= room ? one_ - room : one_ + one_;
    }
    u64 mul(u64 a, u64 b) const { return reduce(static_cast<u128>(a) * b); }
    u64 normal(u64 x) const {
        if constexpr (Lazy) return x >= n_ ? x - n_ : x;
        return x;
    }

    // The powers of K bases to one exponent, computed side by side: each base's squarings
    // depend only on each other, so the processor overlaps the K chains and K bases cost little
    // more than one. The bases are in Montgomery form; so are the results.
    template <int K>
    void pow(u64 (&base)[K], u64 e, u64 (&result)[K]) const {
        for (int j = 0; j < K; ++j) result[j] = one_;
        while (e) {
            if (e & 1)
                for (int j = 0; j < K; ++j) result[j] = mul(result[j], base[j]);
            for (int j = 0; j < K; ++j) base[j] = mul(base[j], base[j]);
            e >>= 1;
        }
    }

  private:
    // t * R^-1 mod n, for t < n * R. The low words of t and m * n agree, so the difference of
    // the high words is the exact quotient, which lies in (-n, n).
    u64 reduce(u128 t) const {
        u64 m = static_cast<u64>(t) * inv_;
        u64 hi = static_cast<u64>(t >> 64);
        u64 mnHi = static_cast<u64>((static_cast<u128>(m) * n_) >> 64);
        // hi + n is ready before mnHi, so only the subtraction waits for it.
        if constexpr (Lazy) return (hi + n_) - mnHi;
        // Branch-free: the sign of the difference is as good as random.
        return hi - mnHi + (n_ & (0 - static_cast<u64>(hi < mnHi)));
    }

    u64 n_;
    u64 inv_ = 0;
    u64 one_ = 0;
    u64 r2_ = 0;
};

// n - 1 = d * 2^s with d odd.
struct OddPart {
    u64 d;
    int s;
    explicit OddPart(u64 n) : d((n - 1) >> std::countr_zero(n - 1)), s(std::countr_zero(n - 1)) {}
};

// The rest of the strong probable-prime test once x = a^d is known: n passes for base a when
// x is 1 or -1, or when squaring it reaches -1 before 1 within s - 1 steps.
template <class M>
bool passes(const M& m, const OddPart& odd, u64 x) {
    x = m.normal(x);
    if (x == m.one() || x == m.minusOne()) return true;
    for (int i = 1; i < odd.s; ++i) {
        x = m.normal(m.mul(x, x));
        if (x == m.minusOne()) return true;
        if (x == m.one()) return false;
    }
    return false;
}

// Whether n passes the strong test to each of K bases (each below n), taken together.
template <int K, class M>
bool passesAll(M& m, const OddPart& odd, const u64* bases) {
    u64 base[K];
    u64 x[K];
    for (int j = 0; j < K; ++j) base[j] = m.toForm(bases[j]);
    m.template pow<K>(base, odd.d, x);
    for (int j = 0; j < K; ++j)
        if (!passes(m, odd, x[j])) return false;
    return true;
}

// Base sets each proven to decide every n below its bound (the smaller sets serve the values
// of ordinary runs and cost fewer rounds); the last one covers every 64-bit n. Each begins
// with 2, which alone turns away nearly every composite; the rest are tested together. Each
// set serves only n above the bound of the set before it (and above 41^2), which lies above
// all its bases, so no base is a multiple of n.
struct BaseSet {
    u64 below;
    int count;
    u64 bases[7];
};
constexpr BaseSet kBaseSets[] = {
    {1'373'653ull, 2, {2, 3}},
    {4'759'123'141ull, 3, {2, 7, 61}},
    {1'122'004'669'633ull, 4, {2, 13, 23, 1662803}},
    {2'152'302'898'747ull, 5, {2, 3, 5, 7, 11}},
    {3'474'749'660'383ull, 6, {2, 3, 5, 7, 11, 13}},
    {341'550'071'728'321ull, 7, {2, 3, 5, 7, 11, 13, 17}},
    {~0ull, 7, {2, 325, 9375, 28178, 450775, 9780504, 1795265022}},
};

constexpr bool basesLieBelowTheirValues() {
    u64 lowest = 41 * 41;
    for (const BaseSet& set : kBaseSets) {
        if (set.bases[0] != 2) return false;
        for (int i = 0; i < set.count; ++i)
            if (set.bases[i] >= lowest) return false;
        lowest = set.below;
    }
    return true;
}
static_assert(basesLieBelowTheirValues());

const BaseSet& basesFor(u64 n) {
    for (const BaseSet& set : kBaseSets)
        if (n < set.below) return set;
    return kBaseSets[std::size(kBaseSets) - 1];
}

// The primality of every number below kSieveBound, one bit per odd number, sieved a segment
// at a time (a third of a millisecond each, so no single test waits for the whole table). A
// segment is sieved once it has been asked about kAsksBeforeSieving times, about what sieving
// it costs in strong tests: values that only pass through a segment, as the first values of a
// run that soon grows past the bound, are answered by the strong tests and never pay for it.
class PrimeSieve {
  public:
    static constexpr u64 kSegment = u64{1} << 18;  // numbers per segment
    static constexpr u64 kSegmentWords = kSegment / 128;
    static constexpr uint32_t kAsksBeforeSieving = 1024;

    PrimeSieve() : asks_(kSieveBound / kSegment, 0) {
        // The odd primes up to the square root of the bound, by a plain sieve.
        const u64 root = integerSqrt(kSieveBound) + 1;
        std::vector<bool> composite(root + 1, false);
        for (u64 p = 3; p <= root; p += 2) {
            if (composite[p]) continue;
            rootPrimes_.push_back(p);
            for (u64 q = p * p; q <= root; q += 2 * p) composite[q] = true;
        }
    }

    // Whether n (below kSieveBound) is prime, or nothing while its segment is not sieved.
    std::optional<bool> lookUp(u64 n) {
        if ((n & 1) == 0) return n == 2;
        uint32_t& asks = asks_[n / kSegment];
        if (asks < kAsksBeforeSieving) {
            if (++asks < kAsksBeforeSieving) return std::nullopt;
            build(n / kSegment);
        }
        const u64 bit = n >> 1;  // the odd number's place among the odd numbers
        return (bits_[bit >> 6] >> (bit & 63)) & 1;
    }

  private:
    void build(u64 segment) {
        const u64 low = segment * kSegment;
        const u64 high = low + kSegment;
        if (bits_.empty()) bits_.resize(kSieveBound / 128);  // the 4 MB, once a segment is due
        uint64_t* words = bits_.data() + segment * kSegmentWords;
        std::fill(words, words + kSegmentWords, ~u64{0});
        if (low == 0) words[0] &= ~u64{1};  // 1 is no prime
        for (u64 p : rootPrimes_) {
            if (p * p >= high) break;
            // The first odd multiple of p in the segment, from p * p on.
            u64 m = std::max(p * p, (low + p - 1) / p * p);
            if ((m & 1) == 0) m += p;
            for (; m < high; m += 2 * p) {
                const u64 bit = (m - low) >> 1;
                words[bit >> 6] &= ~(u64{1} << (bit & 63));
            }
        }
    }

    std::vector<u64> bits_;
    std::vector<uint32_t> asks_;  // kAsksBeforeSieving once the segment is sieved
    std::vector<u64> rootPrimes_;
};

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

std::optional<u128> wholeValueScaled(const Decimal& v) {
    if (v.isNegative()) return std::nullopt;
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

// The strong tests of the base set for n (no factor below 41).
template <bool Lazy>
bool passesBaseSet(u64 n) {
    Montgomery<Lazy> m(n);
    const OddPart odd(n);
    // Base 2 first and alone: its form comes without a conversion, and a composite seldom
    // passes it.
    u64 two[1] = {m.two()};
    u64 x[1];
    m.template pow<1>(two, odd.d, x);
    if (!passes(m, odd, x[0])) return false;
    const BaseSet& set = basesFor(n);
    for (int i = 1; i < set.count; i += 3) {
        const u64* bases = set.bases + i;
        const int left = set.count - i;
        const bool prime = left >= 3   ? passesAll<3>(m, odd, bases)
                           : left == 2 ? passesAll<2>(m, odd, bases)
                                       : passesAll<1>(m, odd, bases);
        if (!prime) return false;
    }
    return true;
}

bool isPrime64(u64 n) {
    if (n < kSieveBound) {
        static PrimeSieve sieve;
        if (const std::optional<bool> known = sieve.lookUp(n)) return *known;
    }
    return millerRabin64(n);
}

bool millerRabin64(u64 n) {
    if (n < 2) return false;
    if (int verdict = smallFactorVerdict<2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37>(n);
        verdict >= 0)
        return verdict == 1;
    if (n < 41 * 41) return true;
    return n < (u64{1} << 62) ? passesBaseSet<true>(n) : passesBaseSet<false>(n);
}

std::span<const TrialDivisor> trialDivisors() {
    static const std::vector<TrialDivisor> table = makeTrialDivisors();
    return table;
}

bool isPrimeWide(u128 n) {
    if ((n >> 64) == 0) return isPrime64(static_cast<u64>(n));
    return isPrime128(n);
}

bool isPrimeValue(const Decimal& v) {
    auto whole = wholeValue(v);
    return whole && isPrimeWide(*whole);
}

uint64_t integerSqrt(u128 n) {
    if ((n >> 52) == 0) {
        // Exact in a double, and so is its rounded square root to within one.
        const u64 m = static_cast<u64>(n);
        u64 s = static_cast<u64>(std::sqrt(static_cast<double>(m)));
        while (s * s > m) --s;
        while ((s + 1) * (s + 1) <= m) ++s;
        return s;
    }
    constexpr u128 kMax = ~static_cast<u64>(0);
    u128 s = std::min(static_cast<u128>(std::sqrt(static_cast<double>(n))), kMax);
    while (s * s > n) --s;
    while (s < kMax && (s + 1) * (s + 1) <= n) ++s;
    return static_cast<uint64_t>(s);
}

bool isPerfectSquare(const Decimal& v) {
    auto whole = wholeValue(v);
    if (!whole) return false;
    // A square leaves one of 12 remainders modulo 64 (bit r of the mask set for each): the
    // other 52 need no square root.
    constexpr u64 kSquaresModulo64 = 0x0202021202030213;
    if (((kSquaresModulo64 >> (static_cast<u64>(*whole) & 63)) & 1) == 0) return false;
    u128 s = integerSqrt(*whole);
    return s * s == *whole;
}

int jacobi(uint64_t a, uint64_t n) {
    int t = 1;
    while (a != 0) {
        while (a % 2 == 0) {
            a /= 2;
            const uint64_t r = n % 8;
            if (r == 3 || r == 5) t = -t;
        }
        std::swap(a, n);
        if (a % 4 == 3 && n % 4 == 3) t = -t;
        a %= n;
    }
    return n == 1 ? t : 0;
}

}  // namespace vorlo
