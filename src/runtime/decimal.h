// Decimal: an exact decimal number, a 96-bit magnitude with a sign and a power-of-ten scale
// from 0 to 28. + - * are exact when the result fits; otherwise the result is rounded (ties to
// even) at the largest scale whose magnitude fits in 96 bits, and Overflow (6) is raised when
// even scale 0 does not fit. Division rounds the exact quotient the same way. Trivially copyable,
// no allocation: the hot loops create millions of these.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

class Decimal {
  public:
    using u128 = unsigned __int128;

    constexpr Decimal() = default;
    Decimal(int v) : Decimal(static_cast<long long>(v)) {}
    Decimal(long v) : Decimal(static_cast<long long>(v)) {}
    Decimal(long long v)
        : mag_(v < 0 ? 0 - static_cast<u128>(v) : static_cast<u128>(v)), neg_(v < 0) {}

    // 64-bit float to Decimal: rounded to 15 significant digits (0.1 is exactly 0.1);
    // Overflow beyond the range; NaN or infinity is Overflow too.
    static Decimal fromDouble(double v);
    // Text to Decimal: optional sign, blanks around the number and after the sign; a decimal
    // point allowed; anything else (empty text included) is TypeMismatch (13).
    static Decimal fromText(std::string_view text);
    // magnitude must be below 2^96 and scale at most 28 (else Overflow).
    static Decimal fromParts(u128 magnitude, int scale, bool negative) {
        if (magnitude > kMaxMagnitude || scale < 0 || scale > 28) outOfRange();
        Decimal d;
        d.mag_ = magnitude;
        d.scale_ = static_cast<uint8_t>(scale);
        d.neg_ = negative && magnitude != 0;
        return d;
    }

    u128 magnitude() const { return mag_; }
    int scale() const { return scale_; }
    bool isNegative() const { return neg_ && mag_ != 0; }
    bool isZero() const { return mag_ == 0; }
    // True when the value has no fractional part.
    bool isWhole() const;

    double toDouble() const;
    // Largest whole number not above the value.
    Decimal floor() const;
    Decimal abs() const;
    Decimal operator-() const;

    // The value's digits: "-22.5", "40", "0.5"; no trailing zeros after the point.
    std::string toString() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);  // DivisionByZero (11)
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    Decimal& operator/=(const Decimal& b) { return *this = *this / b; }

    // A double met with a Decimal is converted first (15 significant digits).
    friend Decimal operator+(const Decimal& a, double b) { return a + fromDouble(b); }
    friend Decimal operator-(const Decimal& a, double b) { return a - fromDouble(b); }
    friend Decimal operator*(const Decimal& a, double b) { return a * fromDouble(b); }
    friend Decimal operator/(const Decimal& a, double b) { return a / fromDouble(b); }
    friend Decimal operator+(double a, const Decimal& b) { return fromDouble(a) + b; }
    friend Decimal operator-(double a, const Decimal& b) { return fromDouble(a) - b; }
    friend Decimal operator*(double a, const Decimal& b) { return fromDouble(a) * b; }
    friend Decimal operator/(double a, const Decimal& b) { return fromDouble(a) / b; }

    // Numeric comparison: 1.50 == 1.5.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    static constexpr u128 kMaxMagnitude = (static_cast<u128>(1) << 96) - 1;

    // Writes the decimal digits of v (no sign, no terminator, "0" for zero) to out, which must
    // hold 40 characters; returns how many were written.
    static int writeDigits(u128 v, char* out);

  private:
    friend struct DecimalOps;               // the arithmetic's helpers in decimal.cpp
    [[noreturn]] static void outOfRange();  // Overflow

    u128 mag_ = 0;  // below 2^96
    uint8_t scale_ = 0;
    bool neg_ = false;
};

// The empty value of the term slots and of a failed evaluation: 0 in arithmetic and
// comparisons, the empty text in joins.
using MaybeDecimal = std::optional<Decimal>;
inline Decimal valueOf(const MaybeDecimal& v) {
    return v ? *v : Decimal();
}

}  // namespace vorlo
