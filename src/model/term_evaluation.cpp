// One value of the polynomial held in the coefficient boxes, with its parts shown in lbA, lbB
// and lbC, and the first-ten text that fills an empty sequence box at the tenth value.
//
// When that fill happens during a generation run no derivation follows, and the type label is
// deliberately left as it is: it describes the sequence of the last derivation, and the run
// generates from the same coefficients, so nothing in it has become stale.
//
// A run evaluates millions of terms from the same three boxes, so their readings are kept
// against the boxes' text stamps and the captions keep their numbers until read. Whole
// coefficients make whole parts, and a whole part below 10^15 in size is exactly what its
// float product and that product's 15-digit Decimal are: such a part is formed as an integer
// product, and whole parts are summed as integers where no step of the Decimal sum would round
// or overflow. Anything else goes the floats' and Decimals' way.
#include <cmath>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo {

namespace {

// The three coefficients as the evaluation reads them, and the texts they were read from.
// The stamps are unique across every box of every window, so a match means the same texts.
struct Coefficients {
    uint64_t stampA = 0, stampB = 0, stampC = 0;
    double a = 0;
    double b = 0;
    MaybeDecimal c;  // empty: the constant box does not hold a number
    // a and b as integers, when they are whole and below 2^53 in size.
    bool wholeA = false, wholeB = false;
    int64_t intA = 0, intB = 0;

    bool readFrom(const tk::TextBox& txA, const tk::TextBox& txB, const tk::TextBox& txC) const {
        return stampA == txA.textStamp() && stampB == txB.textStamp() && stampC == txC.textStamp();
    }
};

using i128 = __int128;

bool isWholeFloat(double v) {
    return std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9007199254740992.0;  // 2^53
}

// A part, coefficient * power, whose float product would be `product`: below 10^15 in size the
// whole product is exact in a float (so power < 2^53 was too, unless the coefficient is 0) and
// its Decimal is the integer itself.
Decimal partOf(int64_t coefficient, i128 power, double product) {
    const i128 p = static_cast<i128>(coefficient) * power;  // below 2^53 * 2^62
    constexpr i128 kExactParts = 1000000000000000;
    if (p > -kExactParts && p < kExactParts) return Decimal(static_cast<long long>(p));
    return Decimal::fromDouble(product);
}

i128 signedValue(const Decimal& v) {
    const auto m = static_cast<i128>(v.magnitude());
    return v.isNegative() ? -m : m;
}

// (x + y) + z for whole x, y, z when neither sum leaves the Decimal range: then both Decimal
// sums are exact and give this integer. Otherwise the Decimal sums, which round or overflow.
Decimal sumOf(const Decimal& x, const Decimal& y, const Decimal& z) {
    if (x.scale() == 0 && y.scale() == 0 && z.scale() == 0) {
        constexpr auto kMax = static_cast<i128>(Decimal::kMaxMagnitude);
        const i128 first = signedValue(x) + signedValue(y);  // each below 2^96: no overflow
        const i128 sum = first + signedValue(z);
        if (first >= -kMax && first <= kMax && sum >= -kMax && sum <= kMax)
            return Decimal::fromParts(static_cast<Decimal::u128>(sum < 0 ? -sum : sum), 0,
                                      sum < 0);
    }
    return (x + y) + z;
}

const Coefficients& coefficientsOf(const Form1& f) {
    static Coefficients cached;
    if (cached.readFrom(f.txA, f.txB, f.txC)) return cached;
    cached.a = parseLeadingNumber(f.txA.Text());
    cached.b = parseLeadingNumber(f.txB.Text());
    cached.wholeA = isWholeFloat(cached.a);
    cached.intA = cached.wholeA ? static_cast<int64_t>(cached.a) : 0;
    cached.wholeB = isWholeFloat(cached.b);
    cached.intB = cached.wholeB ? static_cast<int64_t>(cached.b) : 0;
    try {
        cached.c = Decimal::fromText(f.txC.Text());
    } catch (const RuntimeError&) {
        cached.c.reset();
    }
    cached.stampA = f.txA.textStamp();
    cached.stampB = f.txB.textStamp();
    cached.stampC = f.txC.textStamp();
    return cached;
}

// The parts' captions, formed only when read: a run rewrites them for every value.
void formValue(std::string& out, const tk::CaptionNumbers& numbers) {
    NumberChars text;
    out.assign(textOf(numbers.value, text));
}

void formWhole(std::string& out, const tk::CaptionNumbers& numbers) {
    NumberChars text;
    out.assign(textOf(numbers.first, text));
}

}  // namespace

MaybeDecimal Form1::evaluateTerm(int32_t n, bool append) {
    try {
        // The n^2 and n parts go through 64-bit floats; the constant is read exactly, and an
        // empty or non-numeric constant box fails here, before any label changes.
        const Coefficients& k = coefficientsOf(*this);
        const double nd = static_cast<double>(n);
        const Decimal squarePart =
            k.wholeA ? partOf(k.intA, static_cast<i128>(n) * n, k.a * (nd * nd))
                     : Decimal::fromDouble(k.a * (nd * nd));
        const Decimal linearPart =
            k.wholeB ? partOf(k.intB, n, k.b * nd) : Decimal::fromDouble(k.b * nd);
        if (!k.c) return std::nullopt;
        const Decimal constantPart = *k.c;

        lbA.setCaptionFrom(formValue, {squarePart, 0, 0});
        lbB.setCaptionFrom(formValue, {linearPart, 0, 0});
        lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});

        NumberChars text;

        const Decimal value = sumOf(squarePart, linearPart, constantPart);

        if (append) {
            state.firstTenText += textOf(value, text);
            state.firstTenText += ", ";
            // Only a truly empty box is filled; one holding blanks counts as typed.
            if (Text1.Text().empty() && n == 10) {
                std::string filled = trim(state.firstTenText);
                if (!filled.empty()) filled.pop_back();  // the comma after the last value
                Text1.setText(filled);
            }
        }
        return value;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace vorlo
