// Arithmetic modulo one odd prime p < 2^63, as the counting sieve needs it per prime: Montgomery
// multiplication (three 64-bit products, no division), powers, the Jacobi symbol by reciprocity,
// square roots (the p = 3 mod 4 and p = 5 mod 8 formulas, Tonelli-Shanks otherwise), inverses,
// and a deterministic primality test of 64-bit numbers for the few values the sieve cannot
// decide by itself (those no larger than its own primes).
#pragma once

#include <cstdint>
#include <utility>

namespace vorlo::core::count {

using u64 = uint64_t;
using u128 = unsigned __int128;
using i128 = __int128;

// x^e in the Montgomery arithmetic M (x and the result in its form).
template <typename Mont>
u64 powerOf(const Mont& M, u64 x, u64 e) {
    u64 r = M.one();
    while (e) {
        if (e & 1) r = M.mul(r, x);
        x = M.mul(x, x);
        e >>= 1;
    }
    return r;
}

// x^e and y^f in one loop: the two chains of products do not wait on each other, so they
// overlap in the processor (Tonelli-Shanks needs two such powers for every prime).
template <typename Mont>
std::pair<u64, u64> twoPowers(const Mont& M, u64 x, u64 e, u64 y, u64 f) {
    u64 r = M.one(), s = M.one();
    while (e | f) {
        const u64 rx = M.mul(r, x), sy = M.mul(s, y);
        r = e & 1 ? rx : r;
        s = f & 1 ? sy : s;
        x = M.mul(x, x);
        y = M.mul(y, y);
        e >>= 1;
        f >>= 1;
    }
    return {r, s};
}

class Montgomery {
  public:
    explicit Montgomery(u64 p) : p_(p) {
        // -1/p modulo 2^64 by Newton's iteration (each step doubles the good bits).
        u64 inv = p;
        for (int i = 0; i < 5; ++i) inv *= 2 - p * inv;
        neg_ = -inv;
        const u64 r = (~u64{0} % p + 1) % p;  // 2^64 mod p
        r2_ = static_cast<u64>(static_cast<u128>(r) * r % p);
        one_ = r;
    }
    u64 p() const { return p_; }
    u64 one() const { return one_; }
    u64 mul(u64 x, u64 y) const {
        const u128 t = static_cast<u128>(x) * y;
        const u64 m = static_cast<u64>(t) * neg_;
        const u64 u = static_cast<u64>((t + static_cast<u128>(m) * p_) >> 64);
        return u >= p_ ? u - p_ : u;
    }
    u64 to(u64 x) const { return mul(x < p_ ? x : x % p_, r2_); }
    u64 from(u64 x) const { return mul(x, 1); }
    u64 pow(u64 x, u64 e) const { return powerOf(*this, x, e); }
    u64 add(u64 x, u64 y) const {
        const u64 s = x + y;
        return s >= p_ || s < x ? s - p_ : s;
    }
    u64 sub(u64 x, u64 y) const { return x >= y ? x - y : x + p_ - y; }

  private:
    u64 p_, neg_, r2_, one_;
};

// The same for p < 2^31, on 64-bit products: half the work of the general one.
class Montgomery32 {
  public:
    explicit Montgomery32(u64 p) : p_(static_cast<uint32_t>(p)) {
        uint32_t inv = p_;
        for (int i = 0; i < 4; ++i) inv *= 2 - p_ * inv;
        neg_ = -inv;
        const u64 r = (u64{1} << 32) % p_;
        r2_ = static_cast<uint32_t>(r * r % p_);
        one_ = static_cast<uint32_t>(r);
    }
    u64 p() const { return p_; }
    u64 one() const { return one_; }
    u64 mul(u64 x, u64 y) const {
        const u64 t = x * y;
        const uint32_t m = static_cast<uint32_t>(t) * neg_;
        const u64 u = (t + static_cast<u64>(m) * p_) >> 32;
        return u >= p_ ? u - p_ : u;
    }
    u64 to(u64 x) const { return mul(x < p_ ? x : x % p_, r2_); }
    u64 from(u64 x) const { return mul(x, 1); }
    u64 pow(u64 x, u64 e) const { return powerOf(*this, x, e); }
    u64 add(u64 x, u64 y) const {
        const u64 s = x + y;
        return s >= p_ ? s - p_ : s;
    }
    u64 sub(u64 x, u64 y) const { return x >= y ? x - y : x + p_ - y; }

  private:
    uint32_t p_, neg_, r2_, one_;
};

// The Jacobi symbol (x / m) for odd m, by the binary algorithm and quadratic reciprocity.
// Subtractions and shifts only (no division), the swap done without a branch: x < m, m odd.
inline int jacobi(u64 x, u64 m) {
    u64 t = 0;  // the sign's bit: 1 for -1
    while (x != 0) {
        const int z = __builtin_ctzll(x);
        x >>= z;
        t ^= static_cast<u64>(z) & ((m >> 1) ^ (m >> 2));
        const u64 lt = x < m ? ~u64{0} : 0;
        // Reciprocity when they change places: -1 when both are 3 modulo 4.
        t ^= lt & ((x & m) >> 1);
        const u64 small = (x & lt) | (m & ~lt), large = (m & lt) | (x & ~lt);
        m = small;
        x = large - small;
    }
    return m == 1 ? ((t & 1) ? -1 : 1) : 0;
}

// m < 2^62.
inline u64 inverseMod(u64 x, u64 m) {
    int64_t r0 = static_cast<int64_t>(m), r1 = static_cast<int64_t>(x % m), s0 = 0, s1 = 1;
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        const int64_t r2 = r0 - q * r1, s2 = s0 - q * s1;
        r0 = r1, r1 = r2, s0 = s1, s1 = s2;
    }
    return static_cast<u64>(s0 < 0 ? s0 + static_cast<int64_t>(m) : s0);
}

// A square root of the quadratic residue d (0 < d < p, Montgomery form) modulo p; Montgomery form.
template <typename Mont>
u64 sqrtMod(const Mont& M, u64 d) {
    const u64 p = M.p();
    if (p % 4 == 3) return M.pow(d, (p + 1) / 4);
    if (p % 8 == 5) {
        const u64 d2 = M.add(d, d);
        const u64 v = M.pow(d2, (p - 5) / 8);
        const u64 i = M.mul(d2, M.mul(v, v));
        return M.mul(M.mul(d, v), M.sub(i, M.one()));
    }
    // Tonelli-Shanks: p - 1 = q 2^s.
    u64 q = p - 1;
    int s = 0;
    while (q % 2 == 0) q /= 2, ++s;
    u64 z = 3;
    while (jacobi(z, p) != -1) z += 2;
    // c = z^q, and x = d^((q+1)/2) and t = d^q from the one power w = d^((q-1)/2).
    auto [c, w] = twoPowers(M, M.to(z), q, d, (q - 1) / 2);
    u64 x = M.mul(w, d);
    u64 t = M.mul(w, x);
    int m = s;
    while (t != M.one()) {
        int i = 0;
        for (u64 tt = t; tt != M.one(); tt = M.mul(tt, tt)) ++i;
        u64 b = c;
        for (int j = 0; j < m - i - 1; ++j) b = M.mul(b, b);
        x = M.mul(x, b);
        c = M.mul(b, b);
        t = M.mul(t, c);
        m = i;
    }
    return x;
}

// Whether v is prime: strong tests to the first twelve prime bases, proven for every v < 3.3e24.
inline bool isPrime64(u64 v) {
    if (v < 2) return false;
    for (u64 q : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
        if (v % q == 0) return v == q;
    if (v < 41 * 41) return true;
    const Montgomery M(v);
    u64 d = v - 1;
    int s = 0;
    while (d % 2 == 0) d /= 2, ++s;
    const u64 minusOne = M.sub(0, M.one());
    for (u64 base : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        u64 x = M.pow(M.to(base), d);
        if (x == M.one() || x == minusOne) continue;
        bool composite = true;
        for (int r = 1; r < s && composite; ++r) {
            x = M.mul(x, x);
            if (x == minusOne) composite = false;
        }
        if (composite) return false;
    }
    return true;
}

}  // namespace vorlo::core::count
