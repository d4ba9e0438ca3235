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
#include <optional>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo {

namespace {

using i128 = __int128;

// The three coefficients as the evaluation reads them, and the texts they were read from.
// The stamps are unique across every box of every window, so a match means the same texts.
struct Coefficients {
    uint64_t stampA = 0, stampB = 0, stampC = 0;
    double a = 0;
    double b = 0;
    MaybeDecimal c;  // empty: the constant box does not hold a number
    // a and b as integers, when they are whole and below 2^53 in size; c, when its scale is 0.
    bool wholeA = false, wholeB = false, wholeC = false;
    int64_t intA = 0, intB = 0;
    i128 intC = 0;

    bool readFrom(const tk::TextBox& txA, const tk::TextBox& txB, const tk::TextBox& txC) const {
        return stampA == txA.textStamp() && stampB == txB.textStamp() && stampC == txC.textStamp();
    }
};

bool isWholeFloat(double v) {
    return std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9007199254740992.0;  // 2^53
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
    cached.wholeC = cached.c && cached.c->scale() == 0;
    if (cached.wholeC) {
        const auto m = static_cast<i128>(cached.c->magnitude());
        cached.intC = cached.c->isNegative() ? -m : m;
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

// The parts and the value of whole coefficients as integers, where the parts are below 10^15
// and the sum lies in the Decimal range: then they are what the floats and the Decimal sums
// give (see the top of the file). Kept in registers: a Decimal written in pieces and read back
// whole stalls the processor.
struct WholeParts {
    long long square = 0, linear = 0;
    i128 sum = 0;
};
bool wholePartsOf(const Coefficients& k, int32_t n, WholeParts& w) {
    if (!k.wholeA || !k.wholeB || !k.wholeC) return false;
    // In 64 bits: a part that overflows them lies far beyond 10^15 as well.
    long long square = 0, linear = 0;
    if (__builtin_mul_overflow(static_cast<long long>(k.intA), static_cast<long long>(n),
                               &square) ||
        __builtin_mul_overflow(square, static_cast<long long>(n), &square) ||
        __builtin_mul_overflow(static_cast<long long>(k.intB), static_cast<long long>(n), &linear))
        return false;
    constexpr long long kExactParts = 1000000000000000;
    // Each test as one unsigned comparison: |x| < 10^15.
    auto exact = [](long long x) {
        constexpr auto kBelow = static_cast<unsigned long long>(kExactParts);
        return static_cast<unsigned long long>(x) + (kBelow - 1) < 2 * kBelow - 1;
    };
    if (!exact(square) || !exact(linear)) return false;
    const i128 sum = static_cast<i128>(square + linear) + k.intC;  // the first sum fits 64 bits
    constexpr auto kMax = static_cast<i128>(Decimal::kMaxMagnitude);
    if (sum < -kMax || sum > kMax) return false;
    w = {square, linear, sum};
    return true;
}

// The value's text and ", " after the first-ten text, and at the tenth value the fill of a truly
// empty sequence box (one holding blanks counts as typed).
void appendToFirstTen(Form1& f, const Decimal& value, int32_t n) {
    NumberChars text;
    f.state.firstTenText += textOf(value, text);
    f.state.firstTenText += ", ";
    if (f.Text1.textView().empty() && n == 10) {
        std::string filled = trim(f.state.firstTenText);
        if (!filled.empty()) filled.pop_back();  // the comma after the last value
        f.Text1.setText(filled);
    }
}

}  // namespace

MaybeDecimal Form1::evaluateTerm(int32_t n, bool append) {
    try {
        // The n^2 and n parts go through 64-bit floats; the constant is read exactly, and an
        // empty or non-numeric constant box fails here, before any label changes.
        const Coefficients& k = coefficientsOf(*this);
        if (WholeParts w; wholePartsOf(k, n, w)) {
            // A whole part's text is that of its integer: no Decimal needed for it.
            lbA.setCaptionFrom(formWhole, {Decimal(), w.square, 0});
            lbB.setCaptionFrom(formWhole, {Decimal(), w.linear, 0});
            lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});
            const auto magnitude = static_cast<Decimal::u128>(w.sum < 0 ? -w.sum : w.sum);
            if (append) appendToFirstTen(*this, Decimal::fromParts(magnitude, 0, w.sum < 0), n);
            return Decimal::fromParts(magnitude, 0, w.sum < 0);
        }
        const double nd = static_cast<double>(n);
        const Decimal squarePart = Decimal::fromDouble(k.a * (nd * nd));
        const Decimal linearPart = Decimal::fromDouble(k.b * nd);
        if (!k.c) return std::nullopt;
        const Decimal constantPart = *k.c;

        lbA.setCaptionFrom(formValue, {squarePart, 0, 0});
        lbB.setCaptionFrom(formValue, {linearPart, 0, 0});
        lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});

        const Decimal value = (squarePart + linearPart) + constantPart;
        if (append) appendToFirstTen(*this, value, n);
        return value;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace vorlo
