#include "runtime/decimal.h"

#include <gmp.h>  // mpn_tdiv_qr: the quotient by a divisor wider than 64 bits

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

#include "runtime/errors.h"

namespace vorlo {

namespace {

using u128 = Decimal::u128;
using u64 = uint64_t;

constexpr int kMaxScale = 28;
constexpr u128 kLimit = static_cast<u128>(1) << 96;  // every magnitude stays below this

constexpr auto kPow10 = [] {
    struct Table {
        u128 v[39];
    } t{};
    t.v[0] = 1;
    for (int i = 1; i < 39; ++i) t.v[i] = t.v[i - 1] * 10;
    return t;
}();
constexpr u128 pow10(int k) {
    return kPow10.v[k];
}
constexpr u64 kTen19 = 10000000000000000000ull;

// (hi:lo) / d for hi < d, the quotient fitting in 64 bits: one machine division where there is
// one, instead of the general 128-bit division routine.
inline u64 divWide(u64 hi, u64 lo, u64 d, u64& rem) {
#if defined(__x86_64__)
    u64 q;
    asm("divq %4" : "=a"(q), "=d"(rem) : "a"(lo), "d"(hi), "rm"(d));
    return q;
#else
    u128 n = (static_cast<u128>(hi) << 64) | lo;
    rem = static_cast<u64>(n % d);
    return static_cast<u64>(n / d);
#endif
}

// A fixed 320-bit unsigned integer for the intermediate results of the slow paths: an aligned
// operand (2^96 * 10^28), a product (2^192), a dividend scaled for 29 decimals (2^96 * 10^57).
struct Wide {
    static constexpr int N = 5;
    u64 l[N] = {};

    static Wide of(u128 v) {
        Wide w;
        w.l[0] = static_cast<u64>(v);
        w.l[1] = static_cast<u64>(v >> 64);
        return w;
    }
    bool fits() const { return l[4] == 0 && l[3] == 0 && l[2] == 0 && (l[1] >> 32) == 0; }
    u128 low() const { return (static_cast<u128>(l[1]) << 64) | l[0]; }
    bool isZero() const { return (l[0] | l[1] | l[2] | l[3] | l[4]) == 0; }
    int used() const {
        int n = N;
        while (n > 0 && l[n - 1] == 0) --n;
        return n;
    }
    int bitLength() const {
        int n = used();
        return n == 0 ? 0 : 64 * (n - 1) + std::bit_width(l[n - 1]);
    }
    // The callers' bounds guarantee that nothing is carried out of the top limb.
    void mulSmall(u64 m) {
        u128 carry = 0;
        for (auto& limb : l) {
            u128 t = static_cast<u128>(limb) * m + carry;
            limb = static_cast<u64>(t);
            carry = t >> 64;
        }
    }
    void mulPow10(int k) {
        for (; k >= 19; k -= 19) mulSmall(kTen19);
        if (k > 0) mulSmall(static_cast<u64>(pow10(k)));
    }
    u64 divSmall(u64 d) {
        u64 r = 0;
        for (int i = used() - 1; i >= 0; --i) l[i] = divWide(r, l[i], d, r);
        return r;
    }
    // Divides by 10^k; true when the remainder was non-zero.
    bool divPow10(int k) {
        bool lost = false;
        for (; k >= 19; k -= 19) lost |= divSmall(kTen19) != 0;
        if (k > 0) lost |= divSmall(static_cast<u64>(pow10(k))) != 0;
        return lost;
    }
    void add(const Wide& b) {
        u128 carry = 0;
        for (int i = 0; i < N; ++i) {
            u128 t = static_cast<u128>(l[i]) + b.l[i] + carry;
            l[i] = static_cast<u64>(t);
            carry = t >> 64;
        }
    }
    void sub(const Wide& b) {  // requires *this >= b
        u64 borrow = 0;
        for (int i = 0; i < N; ++i) {
            u64 bi = b.l[i] + borrow;
            borrow = (bi < borrow) || (l[i] < bi);
            l[i] -= bi;
        }
    }
    friend std::strong_ordering compare(const Wide& a, const Wide& b) {
        for (int i = N - 1; i >= 0; --i)
            if (a.l[i] != b.l[i]) return a.l[i] <=> b.l[i];
        return std::strong_ordering::equal;
    }
};

// Whether m * 10^k (k <= 28) compares below, equal to or above n, exactly.
std::strong_ordering compareScaled(u128 m, int k, u128 n) {
    if (k <= 9) return m * pow10(k) <=> n;  // below 2^96 * 2^30
    Wide w = Wide::of(m);
    w.mulPow10(k);
    return compare(w, Wide::of(n));
}

}  // namespace

struct DecimalOps {
    static Decimal make(u128 mag, int scale, bool neg) {
        Decimal d;
        d.mag_ = mag;
        d.scale_ = static_cast<uint8_t>(scale);
        d.neg_ = neg && mag != 0;
        return d;
    }

    // The exact magnitude r at scale s, with `sticky` telling whether non-zero digits were
    // already cut off below r, brought to the largest scale (at most 28) at which it fits in
    // 96 bits, ties to even; Overflow when even scale 0 does not hold it.
    [[gnu::noinline]] static Decimal round(Wide r, int s, bool sticky, bool neg) {
        if (!sticky && s <= kMaxScale && r.fits()) return make(r.low(), s, neg);
        // Cut straight away the digits that must go in any case; at least one more digit is
        // cut below, so these only feed the sticky bit. The bit-length bound is conservative:
        // 0.3010299 < log10(2), so r / 10^drop is still at least 2^96.
        int drop = std::max(s - (kMaxScale + 1), 0);
        int bits = r.bitLength();
        if (bits > 97) drop = std::max(drop, static_cast<int>((bits - 97) * 3010299LL / 10000000));
        drop = std::min(drop, s);
        if (drop > 0) {
            sticky |= r.divPow10(drop);
            s -= drop;
        }
        u64 last = 0;
        bool cut = false;
        while (!r.fits() || s > kMaxScale) {
            if (s == 0) raise(Overflow);
            if (cut) sticky |= last != 0;
            last = r.divSmall(10);
            --s;
            cut = true;
        }
        u128 m = r.low();
        if (cut && (last > 5 || (last == 5 && (sticky || (m & 1))))) {
            ++m;
            if (m == kLimit) {  // 2^96 - 1 rounded up: one digit fewer, rounding up again
                if (s == 0) raise(Overflow);
                m = (m + 5) / 10;
                --s;
            }
        }
        return make(m, s, neg);
    }

    static Decimal addSigned(const Decimal& a, const Decimal& b, bool negateB) {
        bool bNeg = b.neg_ != negateB;
        if (a.scale_ == b.scale_) {  // the usual case: whole numbers
            int s = a.scale_;
            if (a.neg_ == bNeg) {
                u128 sum = a.mag_ + b.mag_;
                if (sum < kLimit) return make(sum, s, bNeg);
                return round(Wide::of(sum), s, false, bNeg);
            }
            if (a.mag_ >= b.mag_) return make(a.mag_ - b.mag_, s, a.neg_);
            return make(b.mag_ - a.mag_, s, bNeg);
        }
        if (a.scale_ > b.scale_)
            return addAligned(a.mag_, a.neg_, b.mag_, bNeg, a.scale_, a.scale_ - b.scale_);
        return addAligned(b.mag_, bNeg, a.mag_, a.neg_, b.scale_, b.scale_ - a.scale_);
    }

    // x at scale s plus y at scale s - d (d > 0), signs apart.
    [[gnu::noinline]] static Decimal addAligned(u128 x, bool xNeg, u128 y, bool yNeg, int s,
                                                int d) {
        if (d <= 9) {  // aligned magnitudes stay below 2^126: plain 128-bit arithmetic
            y *= static_cast<u64>(pow10(d));
            if (xNeg == yNeg) return fitOrRound(x + y, s, xNeg);
            if (x >= y) return fitOrRound(x - y, s, xNeg);
            return fitOrRound(y - x, s, yNeg);
        }
        Wide wx = Wide::of(x);
        Wide wy = Wide::of(y);
        wy.mulPow10(d);
        if (xNeg == yNeg) {
            wx.add(wy);
            return round(wx, s, false, xNeg);
        }
        if (compare(wx, wy) >= 0) {
            wx.sub(wy);
            return round(wx, s, false, xNeg);
        }
        wy.sub(wx);
        return round(wy, s, false, yNeg);
    }

    static Decimal fitOrRound(u128 m, int s, bool neg) {
        if (m < kLimit) return make(m, s, neg);
        return round(Wide::of(m), s, false, neg);
    }

    static Decimal multiply(const Decimal& a, const Decimal& b) {
        int s = a.scale_ + b.scale_;
        bool neg = a.neg_ != b.neg_;
        if ((a.mag_ >> 64) == 0 && (b.mag_ >> 64) == 0) {
            u128 p = static_cast<u128>(static_cast<u64>(a.mag_)) * static_cast<u64>(b.mag_);
            if (p < kLimit && s <= kMaxScale) return make(p, s, neg);
            return round(Wide::of(p), s, false, neg);
        }
        Wide p = Wide::of(a.mag_);
        p.mulSmall(static_cast<u64>(b.mag_));
        Wide t = Wide::of(a.mag_);
        t.mulSmall(static_cast<u64>(b.mag_ >> 64));
        Wide shifted;
        for (int i = 1; i < Wide::N; ++i) shifted.l[i] = t.l[i - 1];
        p.add(shifted);
        return round(p, s, false, neg);
    }

    // The quotient is computed with 29 decimals and a sticky remainder bit, which is all the
    // rounding at 28 decimals (or fewer, for a large quotient) needs. An exact quotient loses
    // its trailing zeros: 3/2 is 1.5, 2/2 is 1.
    static Decimal divide(const Decimal& a, const Decimal& b) {
        if (b.mag_ == 0) raise(DivisionByZero);
        if (a.mag_ == 0) return Decimal();
        bool neg = a.neg_ != b.neg_;
        if (a.scale_ == b.scale_ && (a.mag_ >> 64) == 0 && (b.mag_ >> 64) == 0) {
            u64 x = static_cast<u64>(a.mag_), y = static_cast<u64>(b.mag_);
            if (x % y == 0) return make(x / y, 0, neg);  // a whole quotient, as 6 / 2
        }
        int s = kMaxScale + 1;
        Wide n = Wide::of(a.mag_);
        n.mulPow10(s + b.scale_ - a.scale_);  // between 1 and 57
        Wide q;
        bool sticky;
        if ((b.mag_ >> 64) == 0) {
            sticky = n.divSmall(static_cast<u64>(b.mag_)) != 0;
            q = n;
        } else {
            int nn = n.used();
            mp_limb_t d[2] = {static_cast<mp_limb_t>(b.mag_), static_cast<mp_limb_t>(b.mag_ >> 64)};
            if (nn < 2) {
                sticky = true;  // the dividend is below the divisor: quotient 0
            } else {
                static_assert(sizeof(mp_limb_t) == sizeof(u64));
                mp_limb_t quot[Wide::N] = {};
                mp_limb_t rem[2] = {};
                mpn_tdiv_qr(quot, rem, 0, reinterpret_cast<const mp_limb_t*>(n.l), nn, d, 2);
                for (int i = 0; i < Wide::N; ++i) q.l[i] = quot[i];
                sticky = (rem[0] | rem[1]) != 0;
            }
        }
        if (!sticky) stripZeros(q, s);
        return round(q, s, sticky, neg);
    }

    static void stripZeros(Wide& q, int& s) {
        while (s >= 19) {
            Wide t = q;
            if (t.divSmall(kTen19) != 0) break;
            q = t;
            s -= 19;
        }
        while (s > 0) {
            Wide t = q;
            if (t.divSmall(10) != 0) break;
            q = t;
            --s;
        }
    }

    static std::strong_ordering compareMagnitudes(const Decimal& a, const Decimal& b) {
        if (a.scale_ == b.scale_) return a.mag_ <=> b.mag_;
        if (a.scale_ < b.scale_) return compareScaled(a.mag_, b.scale_ - a.scale_, b.mag_);
        return 0 <=> compareScaled(b.mag_, a.scale_ - b.scale_, a.mag_);
    }

    // 15 significant digits of a finite non-zero magnitude, from its shortest exact text form.
    static Decimal fromDoubleText(double a, bool neg) {
        char buf[40];
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
        // buf: d.dddddddddddddde[+-]x...
        u64 digits = static_cast<u64>(buf[0] - '0');
        for (int i = 2; i < 16; ++i) digits = digits * 10 + static_cast<u64>(buf[i] - '0');
        int exp = 0;
        std::from_chars(buf + (buf[17] == '+' ? 18 : 17), res.ptr, exp);
        int power = exp - 14;  // value = digits * 10^power
        if (power >= 0) {
            if (power > 14) raise(Overflow);  // at least 10^29
            return fitOrRound(static_cast<u128>(digits) * pow10(power), 0, neg);
        }
        int s = -power;
        if (s > kMaxScale + 16) return Decimal();  // below half of the smallest step
        while (s > 0 && digits % 10 == 0) {
            digits /= 10;
            --s;
        }
        return round(Wide::of(digits), s, false, neg);
    }

    // 15 significant digits of a non-whole magnitude in [1e-7, 1e15) with exact integer
    // arithmetic: a = m / 2^shift, and the digits are m * 10^k / 2^shift rounded to the nearest,
    // ties to even, as the text conversion would do. Empty when it cannot decide.
    static std::optional<Decimal> fromDoubleFraction(double a, bool neg) {
        u64 bits = std::bit_cast<u64>(a);
        u64 m = (bits & ((u64{1} << 52) - 1)) | (u64{1} << 52);
        int ex = static_cast<int>((bits >> 52) & 0x7ff) - 1075;
        int tz = std::countr_zero(m);
        m >>= tz;
        ex += tz;
        if (ex >= 0) return std::nullopt;
        int shift = -ex;  // at most 53 + 24 for a >= 1e-7
        static constexpr double kDecades[] = {1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,
                                              1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                              1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
        int e = -7;  // the decade of the leading digit, possibly one off near a power of ten
        while (e < 14 && a >= kDecades[e + 1 + 7]) ++e;
        int k = 14 - e;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (k < 0 || k > 21) return std::nullopt;
            u128 p = static_cast<u128>(m) * pow10(k);  // below 2^53 * 2^70
            u128 d = p >> shift;
            u128 rem = p & ((static_cast<u128>(1) << shift) - 1);
            u128 half = static_cast<u128>(1) << (shift - 1);
            if (rem > half || (rem == half && (d & 1))) ++d;
            if (d < pow10(14)) {
                ++k;
            } else if (d > pow10(15)) {
                --k;
            } else {
                u64 digits = static_cast<u64>(d);
                while (k > 0 && digits % 10 == 0) {
                    digits /= 10;
                    --k;
                }
                return make(digits, k, neg);
            }
        }
        return std::nullopt;
    }

    // A whole magnitude in [1e15, 2^64): its 15 leading digits, the rest rounded ties to even.
    static Decimal fromDoubleWhole(u64 x, bool neg) {
        int n = 16;
        while (n < 20 && x >= static_cast<u64>(pow10(n))) ++n;
        u64 p = static_cast<u64>(pow10(n - 15));
        u64 q = x / p, r = x % p;
        if (r > p / 2 || (r == p / 2 && (q & 1))) ++q;
        return make(static_cast<u128>(q) * p, 0, neg);
    }
};

void Decimal::outOfRange() {
    raise(Overflow);
}

Decimal Decimal::fromDouble(double v) {
    double a = std::fabs(v);
    bool neg = std::signbit(v);
    if (a < 1e15) {
        u64 whole = static_cast<u64>(a);
        if (static_cast<double>(whole) == a) return DecimalOps::make(whole, 0, neg);
        if (a >= 1e-7) {
            if (auto d = DecimalOps::fromDoubleFraction(a, neg)) return *d;
        }
        return DecimalOps::fromDoubleText(a, neg);
    }
    if (!std::isfinite(a)) raise(Overflow);
    if (a < 1.8e19) {
        u64 whole = static_cast<u64>(a);
        if (static_cast<double>(whole) == a) return DecimalOps::fromDoubleWhole(whole, neg);
    }
    return DecimalOps::fromDoubleText(a, neg);
}

namespace {
bool isBlank(char c) {
    return c == ' ';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

Decimal Decimal::fromText(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    bool neg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        neg = text[i] == '-';
        ++i;
        while (i < n && isBlank(text[i])) ++i;
    }
    size_t intBegin = i;
    while (i < n && isDigit(text[i])) ++i;
    size_t intEnd = i, fracBegin = i, fracEnd = i;
    if (i < n && text[i] == '.') {
        fracBegin = ++i;
        while (i < n && isDigit(text[i])) ++i;
        fracEnd = i;
    }
    while (i < n && isBlank(text[i])) ++i;
    if (i != n || (intEnd == intBegin && fracEnd == fracBegin)) raise(TypeMismatch);

    while (intBegin < intEnd && text[intBegin] == '0') ++intBegin;
    size_t intLen = intEnd - intBegin, fracLen = fracEnd - fracBegin;
    if (intLen + fracLen <= 19 && fracLen <= static_cast<size_t>(kMaxScale)) {
        u64 m = 0;
        for (size_t j = intBegin; j < intEnd; ++j) m = m * 10 + static_cast<u64>(text[j] - '0');
        for (size_t j = fracBegin; j < fracEnd; ++j) m = m * 10 + static_cast<u64>(text[j] - '0');
        return DecimalOps::make(m, static_cast<int>(fracLen), neg);
    }
    if (intLen > 29) raise(Overflow);
    // Long texts: keep 60 significant digits (more than any result can hold) and let the
    // rest only decide the rounding.
    Wide w;
    int kept = 0, scale = 0;
    bool sticky = false;
    auto take = [&](char c, bool fraction) {
        if (kept == 0 && c == '0') {
            scale += fraction;
            return;
        }
        if (kept == 60) {
            sticky |= c != '0';
            return;
        }
        w.mulSmall(10);
        w.add(Wide::of(static_cast<u64>(c - '0')));
        ++kept;
        scale += fraction;
    };
    for (size_t j = intBegin; j < intEnd; ++j) take(text[j], false);
    for (size_t j = fracBegin; j < fracEnd; ++j) take(text[j], true);
    return DecimalOps::round(w, scale, sticky, neg);
}

bool Decimal::isWhole() const {
    return scale_ == 0 || mag_ % pow10(scale_) == 0;
}

double Decimal::toDouble() const {
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v;
    if ((mag_ >> 53) == 0 && scale_ <= 22) {
        // Both operands are exact doubles, so the one division rounds correctly.
        v = static_cast<double>(static_cast<u64>(mag_)) / kExact[scale_];
    } else {
        std::string t = abs().toString();
        std::from_chars(t.data(), t.data() + t.size(), v);
    }
    return neg_ ? -v : v;
}

Decimal Decimal::floor() const {
    if (scale_ == 0) return *this;
    u128 p = pow10(scale_);
    u128 q = mag_ / p;
    if (neg_ && mag_ % p != 0) ++q;
    return DecimalOps::make(q, 0, neg_);
}

Decimal Decimal::abs() const {
    return DecimalOps::make(mag_, scale_, false);
}
Decimal Decimal::operator-() const {
    return DecimalOps::make(mag_, scale_, !neg_);
}

int Decimal::writeDigits(u128 v, char* out) {
    if ((v >> 64) == 0)
        return static_cast<int>(std::to_chars(out, out + 20, static_cast<u64>(v)).ptr - out);
    int n = writeDigits(v / kTen19, out);
    u64 low = static_cast<u64>(v % kTen19);
    for (int i = 18; i >= 0; --i, low /= 10) out[n + i] = static_cast<char>('0' + low % 10);
    return n + 19;
}

std::string Decimal::toString() const {
    char digits[40];
    int n = writeDigits(mag_, digits);
    int s = scale_;
    while (s > 0 && n > 1 && digits[n - 1] == '0') --n, --s;
    std::string out;
    if (isNegative()) out += '-';
    if (s == 0 || mag_ == 0) return out.append(digits, mag_ == 0 ? 1 : n);
    if (n <= s) {
        out += "0.";
        out.append(static_cast<size_t>(s - n), '0');
        return out.append(digits, n);
    }
    out.append(digits, n - s);
    out += '.';
    return out.append(digits + (n - s), s);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    return DecimalOps::addSigned(a, b, false);
}
Decimal operator-(const Decimal& a, const Decimal& b) {
    return DecimalOps::addSigned(a, b, true);
}
Decimal operator*(const Decimal& a, const Decimal& b) {
    return DecimalOps::multiply(a, b);
}
Decimal operator/(const Decimal& a, const Decimal& b) {
    return DecimalOps::divide(a, b);
}

bool operator==(const Decimal& a, const Decimal& b) {
    if (a.scale_ == b.scale_) return a.mag_ == b.mag_ && (a.neg_ == b.neg_ || a.mag_ == 0);
    return (a <=> b) == 0;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    bool an = a.isNegative(), bn = b.isNegative();
    if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
    auto c = DecimalOps::compareMagnitudes(a, b);
    return an ? 0 <=> c : c;
}

}  // namespace vorlo
