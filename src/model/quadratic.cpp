/*
 * Turns coefficient texts or exact Decimals into one Quadratic, which holds the same coefficients
 * as Decimals, as floats and, when all three are whole, as integers. The integer form is worked
 * out last from the exact fields, through wholeInteger and wholeQuadratic, so it is present only
 * when those fields allow it. A second, stricter path reads texts straight into integers and
 * refuses anything but whole numbers. Failure to read a coefficient shows as an empty optional,
 * and a separate message function explains a value that could not be formed.
 */
#include "model/quadratic.h"

#include <cmath>
#include <utility>

#include "runtime/errors.h"
#include "runtime/numbers.h"

namespace vorlo {

namespace {

// The magnitude must fit a Decimal, so the caller checks the range first.
Decimal decimalOf(i128 v) {
    return Decimal::fromParts(static_cast<Decimal::u128>(v < 0 ? -v : v), 0, v < 0);
}

// A whole coefficient at scale 0 ("1.0" is 1).
MaybeDecimal atScaleZero(const MaybeDecimal& d) {
    // A fraction, or a whole number beyond 64 bits, passes through with its scale unchanged.
    if (const std::optional<int64_t> whole = wholeInteger(d)) return Decimal(*whole);
    return d;
}

std::optional<WholeQuadratic> wholeOf(const Quadratic& q) {
    return wholeQuadratic(q.a, q.b, q.c);
}

// The digits of a whole-number text ("- 41", "3.0", "+ 7 " give "41", "3", "7"), and its sign;
// nothing when the text is not one.
std::optional<std::pair<std::string_view, bool>> wholeDigits(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
        // The equation reader keeps the blank after a sign ("+ 41").
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    }
    // A fraction of zeros only ("3.0") still names a whole number.
    if (const size_t dot = t.find('.'); dot != std::string_view::npos) {
        // "3." passes, since nothing follows the point; "2.5" and "1.0.0" are refused here.
        if (t.substr(dot + 1).find_first_not_of('0') != std::string_view::npos) return std::nullopt;
        t = t.substr(0, dot);
    }
    // The emptiness test refuses a lone sign and ".0", which have no digits left by now.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::pair{t, negative};
}

std::optional<int64_t> wholeText(std::string_view t) {
    const auto digits = wholeDigits(t);
    // Eighteen digits stay below 2^63, so the loop cannot overflow. Leading zeros count towards
    // the limit.
    if (!digits || digits->first.size() > 18) return std::nullopt;
    int64_t v = 0;
    for (char ch : digits->first) v = v * 10 + (ch - '0');
    return digits->second ? -v : v;
}

}  // namespace

std::optional<i128> WholeQuadratic::valueAt(int64_t n) const {
    i128 square = 0, linear = 0, sum = 0;
    // The product of two 64-bit numbers always fits 128 bits, but the second factor n or a sum may
    // not. An intermediate overflow gives nothing, even if a later term would bring the result
    // back into range.
    if (__builtin_mul_overflow(static_cast<i128>(a), static_cast<i128>(n), &square) ||
        __builtin_mul_overflow(square, static_cast<i128>(n), &square) ||
        __builtin_mul_overflow(static_cast<i128>(b), static_cast<i128>(n), &linear) ||
        __builtin_add_overflow(square, linear, &sum) || __builtin_add_overflow(sum, c, &sum))
        return std::nullopt;
    return sum;
}

std::optional<int64_t> wholeInteger(const MaybeDecimal& d) {
    if (!d || !d->isWhole()) return std::nullopt;
    Decimal::u128 m = d->magnitude();
    // Being whole, the number divides without remainder: magnitude 410 at scale 1 becomes 41.
    for (int s = d->scale(); s > 0; --s) m /= 10;
    // The bound applies to the magnitude, so -2^63 is refused too and the negation below cannot
    // overflow.
    if (m > static_cast<Decimal::u128>(INT64_MAX)) return std::nullopt;
    const auto v = static_cast<int64_t>(m);
    return d->isNegative() ? -v : v;
}

std::optional<WholeQuadratic> wholeQuadratic(const MaybeDecimal& a, const MaybeDecimal& b,
                                             const MaybeDecimal& c) {
    const std::optional<int64_t> wa = wholeInteger(a);
    const std::optional<int64_t> wb = wholeInteger(b);
    // Scale matters for c alone: a constant of magnitude 410 at scale 1 gives no whole form, while
    // a or b written so is accepted.
    if (!wa || !wb || !c || c->scale() != 0) return std::nullopt;
    const auto magnitude = static_cast<i128>(c->magnitude());
    return WholeQuadratic{*wa, *wb, c->isNegative() ? -magnitude : magnitude};
}

Quadratic Quadratic::of(const Decimal& a, const Decimal& b, const Decimal& c) {
    Quadratic q;
    q.a = a;
    q.b = b;
    q.c = c;
    q.floatA = a.toDouble();
    q.floatB = b.toDouble();
    q.cSize = std::fabs(c.toDouble());
    // Must follow the three assignments above, because wholeOf reads those fields.
    q.whole = wholeOf(q);
    return q;
}

Quadratic Quadratic::of(const WholeQuadratic& w) {
    Quadratic q;
    q.a = Decimal(static_cast<long long>(w.a));
    q.b = Decimal(static_cast<long long>(w.b));
    q.floatA = static_cast<double>(w.a);
    q.floatB = static_cast<double>(w.b);
    constexpr auto kMax = static_cast<i128>(Decimal::kMaxMagnitude);
    // The 128-bit c can exceed the Decimal range. Then c and whole stay empty and cSize stays 0,
    // while a and b are still filled in.
    if (w.c >= -kMax && w.c <= kMax) {
        q.c = decimalOf(w.c);
        q.cSize = std::fabs(static_cast<double>(w.c));
        q.whole = w;
    }
    return q;
}

Quadratic readQuadratic(std::string_view a, std::string_view b, std::string_view c) {
    Quadratic q;
    const LeadingNumber readA = scanLeadingNumber(a);
    const LeadingNumber readB = scanLeadingNumber(b);
    q.floatA = parseLeadingNumber(a);
    q.floatB = parseLeadingNumber(b);
    q.a = atScaleZero(readA.toDecimal());
    q.b = atScaleZero(readB.toDecimal());
    try {
        q.c = Decimal::fromText(c);
        q.cSize = std::fabs(q.c->toDouble());
    } catch (const RuntimeError&) {
        // Without c there is no whole form either, but a and b keep what was read.
        q.c.reset();
    }
    q.whole = wholeOf(q);
    return q;
}

std::string unformedValueMessage(std::string_view cText, int64_t n) {
    const std::string lead = "The value for n = " + textOf(static_cast<long long>(n)) +
                             " cannot be formed from the coefficients: ";
    // The constant is read again only to learn how it fails; if it reads well, the value itself is
    // at fault.
    try {
        (void)Decimal::fromText(cText);
        return lead + "it lies beyond the program's numbers.";
    } catch (const RuntimeError& e) {
        return lead + "the constant '" + std::string(cText) +
               (e.number() == Overflow ? "' is beyond the largest number the program holds, "
                                         "79228162514264337593543950335."
                                       : "' is not a number.");
    }
}

bool isWholeNumberText(std::string_view text) {
    return wholeDigits(text).has_value();
}

std::optional<WholeQuadratic> wholeQuadraticFromTexts(std::string_view a, std::string_view b,
                                                      std::string_view c) {
    // All three or nothing: an empty text is not taken as 0.
    const auto x = wholeText(a), y = wholeText(b), z = wholeText(c);
    if (!x || !y || !z) return std::nullopt;
    return WholeQuadratic{*x, *y, *z};
}

}  // namespace vorlo
