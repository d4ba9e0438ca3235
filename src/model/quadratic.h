// The quadratic a*n^2 + b*n + c as Vorlo computes with it: the coefficients exactly, as Decimals,
// with the 64-bit float readings the parts below 10^15 have always been formed from, and, when
// all three are whole, the integer form the sieve, the counts and the constant work on. The
// coefficient boxes are read into it by one reader (readQuadratic); a derivation forms one
// exactly (quadraticThrough, model/derivation.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace vorlo {

using i128 = __int128;

// Whole coefficients: a and b in 64 bits, c in 128 (a whole Decimal constant may have 29
// digits). Aggregate, so {1, 1, 41} names Euler's polynomial.
struct WholeQuadratic {
    int64_t a = 0, b = 0;
    i128 c = 0;
    // The value at n as a 64-bit float (its logarithm is all a prediction needs).
    double at(double n) const {
        return (static_cast<double>(a) * n + static_cast<double>(b)) * n + static_cast<double>(c);
    }
    // The exact value at n, when it lies inside 128 bits.
    std::optional<i128> valueAt(int64_t n) const;
    friend bool operator==(const WholeQuadratic&, const WholeQuadratic&) = default;
};

struct Quadratic {
    // The coefficients exactly. a and b are nothing when their texts lie beyond the Decimal
    // range, c when its text is not a number. readQuadratic gives a whole a or b at scale 0
    // ("1.0" is 1), so its products are whole Decimals.
    MaybeDecimal a, b, c;
    // a and b as 64-bit floats: the parts below 10^15 keep the 15-digit form of their float
    // products, as the rows have always shown them.
    double floatA = 0, floatB = 0;
    // |c| as a float, for the quick test of a value's size (0 when there is no c).
    double cSize = 0;
    // All three whole: a and b 64-bit integers, c a whole Decimal of scale 0.
    std::optional<WholeQuadratic> whole;

    // Exact coefficients, as a derivation gives them (kept at their scale: the boxes show
    // them so).
    static Quadratic of(const Decimal& a, const Decimal& b, const Decimal& c);
    static Quadratic of(const WholeQuadratic& w);
};

// The one reader of the coefficient boxes: a and b their leading numbers (parseLeadingNumber's
// grammar: blanks skipped, sign, digits, point, exponent; the rest of the text ignored), c the
// whole text as a decimal number (blanks around it and after its sign, no exponent).
Quadratic readQuadratic(std::string_view a, std::string_view b, std::string_view c);

// Why no value can be formed for n from these boxes: the constant's text is not a number, or
// lies beyond the largest Decimal, or else the value lies beyond the program's numbers.
std::string unformedValueMessage(std::string_view cText, int64_t n);

// The Decimal as a 64-bit integer, when it is a whole one (whatever its scale).
std::optional<int64_t> wholeInteger(const MaybeDecimal& d);

// The whole form of exact coefficients: a and b whole 64-bit integers (whatever their scale), c
// a whole Decimal of scale 0; nothing otherwise.
std::optional<WholeQuadratic> wholeQuadratic(const MaybeDecimal& a, const MaybeDecimal& b,
                                             const MaybeDecimal& c);

// The three coefficients when each text is a whole number and nothing else: blanks around it,
// a leading '+' or '-' with blanks after it ("+ 41", as the equation reader writes it), a
// fraction of zeros only ("3.0"); at most 18 digits, so each fits 64 bits. What the pictures and
// the command line take for a polynomial they can predict; the boxes' leading-number reading
// (which takes "1e3" and "4 1") is for the run.
std::optional<WholeQuadratic> wholeQuadraticFromTexts(std::string_view a, std::string_view b,
                                                      std::string_view c);
// Whether the text is a whole number in that sense, of any length.
bool isWholeNumberText(std::string_view text);

}  // namespace vorlo
