// The roots of f(n) = a n^2 + b n + c modulo primes, and the primes themselves in ranges, for
// the counting sieve. A prime's roots are where p divides f(n): none, one, two, or every residue
// (p divides a, b and c).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/count/modular.h"

namespace vorlo::core::count {

struct Quadratic {
    Quadratic(int64_t a_, int64_t b_, i128 c_);
    int64_t a = 0, b = 0;
    i128 c = 0;
    // b^2 - 4ac where it fits 128 bits (it does for every c below 2^60 in size).
    std::optional<i128> discriminant;
    i128 at(int64_t n) const { return (static_cast<i128>(a) * n + b) * n + c; }
};

struct PrimeRoots {
    uint8_t count = 0;  // 0, 1, 2, or kEvery
    u64 root[2] = {0, 0};
    static constexpr uint8_t kEvery = 3;
};

// The residues of the coefficients modulo p, for any p.
struct Residues {
    u64 a, b, c;
};
Residues residuesOf(const Quadratic& f, u64 p);

// The roots modulo the prime p (p < 2^63).
PrimeRoots rootsModulo(const Quadratic& f, u64 p);

// The roots modulo each of the primes, each given to take(p, root) (take(p, kEveryRoot) for a
// prime that divides every value). Four primes' powers are worked out side by side where the
// root is one power (p = 3 modulo 4, below 2^31): the products of one do not wait on the other's.
inline constexpr u64 kEveryRoot = ~u64{0};
template <typename Take>
void rootsOfPrimes(const Quadratic& f, const std::vector<u64>& primes, Take&& take);

// The primes in [lo, hi), ascending, by a sieve of Eratosthenes with the given primes up to
// sqrt(hi) (base: every prime up to at least sqrt(hi), ascending).
void primesBetween(u64 lo, u64 hi, const std::vector<uint32_t>& base, std::vector<u64>& out);

// Every prime up to limit (a plain sieve; limit up to some 10^8).
std::vector<uint32_t> primesUpTo(uint32_t limit);

// floor(sqrt(v)), exactly.
u64 isqrt128(u128 v);

// --- rootsOfPrimes ------------------------------------------------------------------------

namespace detail {
// The two roots (-b +- s) / 2a modulo four primes p below 2^31, p = 3 mod 4 or 5 mod 8, at once,
// from the discriminant's residue d: s = d^((p+1)/4), or Atkin's s = d v (2 d v^2 - 1) with
// v = (2d)^((p-5)/8). The four chains of products are independent, so they overlap in the
// processor; no division but three per prime. ok[k] is false where d is no square.
struct FourRoots {
    u64 p[4], d[4], b[4], twoA[4];
    u64 inverse[4];            // of 2a modulo p, where haveInverse
    bool haveInverse = false;  // else it is found as a power
    u64 root[4][2];
    bool ok[4];
};
template <typename Mont>
void fourRoots(FourRoots& q, bool unitA);
u64 discriminantResidue(const Quadratic& f, const Residues& r, u64 p);
}  // namespace detail

// The inverse of 2a modulo the primes p beyond 2|a|, for a small a, without a power: with
// m = 2|a|, m x = 1 + k p where k = -1/p modulo m, read from a table of the residues modulo m
// (a division and a remainder, where the power takes some 60 products).
class InverseOfTwoA {
  public:
    explicit InverseOfTwoA(int64_t a) {
        // Built for every call of rootsOfPrimes (a chunk of primes): kept to a small table.
        if (a == 0 || a < -64 || a > 64) return;
        negative_ = a < 0;
        m_ = 2 * static_cast<u64>(negative_ ? -a : a);
        table_.assign(m_, 0);
        for (u64 r = 1; r < m_; ++r)
            table_[r] = static_cast<uint32_t>((m_ - inverseMod(r, m_)) % m_);
    }
    // p prime (so coprime to m) and small enough that k p stays within 64 bits.
    bool covers(u64 p) const { return m_ != 0 && p > m_ && p < (u64{1} << 50); }
    u64 operator()(u64 p) const {
        const u64 x = (1 + table_[p % m_] * p) / m_;
        return negative_ ? p - x : x;
    }

  private:
    u64 m_ = 0;
    bool negative_ = false;
    std::vector<uint32_t> table_;
};

// Four primes queued for fourRoots in the arithmetic Mont.
template <typename Mont, typename Take>
class RootQueue {
  public:
    RootQueue(bool unitA, const InverseOfTwoA& inverse, Take& take)
        : unitA_(unitA), inverse_(inverse), take_(take) {}
    void add(u64 p, u64 d, u64 b, u64 twoA) {
        q_.p[n_] = p, q_.d[n_] = d, q_.b[n_] = b, q_.twoA[n_] = twoA;
        if (!unitA_ && inverse_.covers(p)) {
            q_.inverse[n_] = inverse_(p);
        } else {
            q_.inverse[n_] = 0;
            allInverses_ = false;
        }
        if (++n_ == 4) flush();
    }
    void flush() {
        if (n_ == 0) return;
        for (int k = n_; k < 4; ++k)
            q_.p[k] = 3, q_.d[k] = 1, q_.b[k] = 0, q_.twoA[k] = 2, q_.inverse[k] = 2;
        q_.haveInverse = !unitA_ && allInverses_;
        allInverses_ = true;
        detail::fourRoots<Mont>(q_, unitA_);
        for (int k = 0; k < n_; ++k) {
            if (!q_.ok[k]) continue;
            take_(q_.p[k], q_.root[k][0]);
            take_(q_.p[k], q_.root[k][1]);
        }
        n_ = 0;
    }

  private:
    detail::FourRoots q_;
    int n_ = 0;
    bool unitA_;
    bool allInverses_ = true;
    const InverseOfTwoA& inverse_;
    Take& take_;
};

template <typename Take>
void rootsOfPrimes(const Quadratic& f, const std::vector<u64>& primes, Take&& take) {
    // Primes with two roots, p = 3 modulo 4 (s = d^((p+1)/4)) or 5 modulo 8 (Atkin's), go four
    // at a time: in 32-bit arithmetic below 2^31, in 64-bit beyond.
    const InverseOfTwoA inverse(f.a);
    RootQueue<Montgomery32, Take> narrow(f.a == 1, inverse, take);
    RootQueue<Montgomery, Take> wide(f.a == 1, inverse, take);
    for (u64 p : primes) {
        const Residues r = residuesOf(f, p);
        if ((p % 4 == 3 || p % 8 == 5) && r.a != 0) {
            // No Jacobi symbol first: the power is cheaper four at a time, and a non-residue
            // shows itself when the root's square is not d.
            const u64 d = detail::discriminantResidue(f, r, p);
            if (d != 0) {
                const u64 twoA = static_cast<u64>(2 * static_cast<u128>(r.a) % p);
                if (p < (u64{1} << 31))
                    narrow.add(p, d, r.b, twoA);
                else
                    wide.add(p, d, r.b, twoA);
                continue;
            }
        }
        const PrimeRoots one = rootsModulo(f, p);
        if (one.count == PrimeRoots::kEvery) {
            take(p, kEveryRoot);
            continue;
        }
        for (int k = 0; k < one.count; ++k) take(p, one.root[k]);
    }
    narrow.flush();
    wide.flush();
}

}  // namespace vorlo::core::count
