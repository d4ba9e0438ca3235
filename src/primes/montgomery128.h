// Arithmetic modulo an odd n below 2^126 in Montgomery form with R = 2^128: a product costs
// eleven 64-bit multiplications and no division. The form is lazy: a residue is kept in
// [0, 2n) rather than [0, n), which takes the correcting step off the chain of dependent
// squarings (inputs below 2n keep every product below n * R, as the reduction needs, because
// 4n <= R); normal() brings a residue into [0, n) where it is compared.
#pragma once

#include <cstdint>

namespace vorlo {

class Montgomery128 {
  public:
    using u64 = uint64_t;
    using u128 = unsigned __int128;

    explicit Montgomery128(u128 n) : n_(n), twoN_(n + n) {
        // The inverse of n modulo 2^128 by Newton's steps: right to 3 bits for odd n, each
        // step doubles that (3, 6, 12, 24, 48, 96, 192).
        u128 inv = n;
        for (int i = 0; i < 6; ++i) inv *= 2 - n * inv;
        inv_ = inv;
        one_ = (0 - n) % n;  // R mod n
        reciprocal_ = 1.0 / (static_cast<double>(static_cast<u64>(n >> 64)) * 0x1p64 +
                             static_cast<double>(static_cast<u64>(n)));
    }

    u128 modulus() const { return n_; }
    u128 one() const { return one_; }
    u128 minusOne() const { return n_ - one_; }

    // a + b and 2a in the lazy form (inputs and result in [0, 2n)).
    u128 add(u128 a, u128 b) const {
        const u128 s = a + b;  // below 4n <= R: no carry is lost
        return s >= twoN_ ? s - twoN_ : s;
    }
    u128 twice(u128 a) const { return add(a, a); }
    // The form of a small whole number k: k R mod n, by doubling and adding R mod n.
    u128 formOf(u64 k) const {
        u128 result = 0;
        for (int bit = 63 - __builtin_clzll(k); bit >= 0; --bit) {
            result = twice(result);
            if ((k >> bit) & 1) result = add(result, one_);
        }
        return result;
    }

    u128 mul(u128 a, u128 b) const {
        u128 hi;
        const u128 lo = product(a, b, hi);
        return reduce(hi, lo);
    }
    u128 square(u128 a) const {
        u128 hi;
        const u128 lo = squareOf(a, hi);
        return reduce(hi, lo);
    }
    u128 normal(u128 x) const { return x >= n_ ? x - n_ : x; }

    // x times a small whole number a, for a form x: (x a) R mod n in [0, 2n), with n below
    // kSmallProductBound and a at most 41, so that x a < 82n stays below 2^127. Four
    // multiplications instead of a product's eleven: the quotient of x a by n comes from
    // doubles, right to within one, and a quotient one too large is mended by adding n.
    static constexpr u128 kSmallProductBound = static_cast<u128>(1) << 120;
    u128 mulSmall(u128 x, u64 a) const {
        const u128 t = x * a;
        const double approx =
            static_cast<double>(static_cast<int64_t>(t >> 64)) * 0x1p64 +
            static_cast<double>(static_cast<int64_t>(static_cast<u64>(t) >> 1)) * 2.0;
        const auto q = static_cast<u64>(approx * reciprocal_);
        u128 r = t - static_cast<u128>(q) * n_;
        if (static_cast<__int128>(r) < 0) r += n_;
        return r;
    }

  private:
    static u128 wide(u64 a, u64 b) { return static_cast<u128>(a) * b; }
    static u64 low(u128 x) { return static_cast<u64>(x); }
    static u64 high(u128 x) { return static_cast<u64>(x >> 64); }

    // The 256-bit product a * b as its high and low halves.
    static u128 product(u128 a, u128 b, u128& hi) {
        const u128 p00 = wide(low(a), low(b));
        const u128 p01 = wide(low(a), high(b));
        const u128 p10 = wide(high(a), low(b));
        const u128 p11 = wide(high(a), high(b));
        // The middle word collects three 64-bit halves; what spills over goes up.
        const u128 middle = static_cast<u128>(high(p00)) + low(p01) + low(p10);
        hi = p11 + high(p01) + high(p10) + high(middle);
        return (static_cast<u128>(low(middle)) << 64) | low(p00);
    }
    static u128 squareOf(u128 a, u128& hi) {
        const u128 p00 = wide(low(a), low(a));
        const u128 p01 = wide(low(a), high(a));
        const u128 p11 = wide(high(a), high(a));
        const u128 middle = static_cast<u128>(high(p00)) + low(p01) + low(p01);
        hi = p11 + high(p01) + high(p01) + high(middle);
        return (static_cast<u128>(low(middle)) << 64) | low(p00);
    }

    // (hi R + lo) R^-1 mod n, for hi R + lo < n R, in [0, 2n). With m = lo / n mod R, m n and
    // the product agree in their low halves, so the difference of the high halves is the
    // exact quotient of their difference by R, which lies in (-n, n).
    u128 reduce(u128 hi, u128 lo) const {
        const u128 m = lo * inv_;  // the low half of the product only
        u128 mnHi;
        product(m, n_, mnHi);
        return (hi + n_) - mnHi;  // hi + n is ready before mnHi: only the subtraction waits
    }

    u128 n_;
    u128 twoN_;
    u128 inv_ = 0;
    u128 one_ = 0;
    double reciprocal_ = 0;  // 1 / n, for the quotients of mulSmall
};

}  // namespace vorlo
