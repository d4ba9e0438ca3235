// One value of the polynomial held in the coefficient boxes, with its parts shown in lbA, lbB
// and lbC, and the first-ten text that fills an empty sequence box at the tenth value.
//
// When that fill happens during a generation run no derivation follows, and the type label is
// deliberately left as it is: it describes the sequence of the last derivation, and the run
// generates from the same coefficients, so nothing in it has become stale.
//
// A run evaluates millions of terms from the same three boxes, so their readings are kept
// against the boxes' text stamps and the captions keep their numbers until read.
//
// Every value is the polynomial's own, in Decimal, with the coefficients as their texts read
// (the parts, generate/run_values.h): whole coefficients give whole parts, formed here as
// integer products (in 64 bits while below 10^15, in 128 beyond) and summed as integers where
// they stay in the Decimal range; decimal coefficients go the Decimal way, a term whose value
// and parts lie below 10^15 in its 15-digit float form, as the rows have always shown it.
#include <cmath>
#include <optional>

#include "generate/run_values.h"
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
    generation::Coefficients k;
    // a and b as integers, when their texts are whole 64-bit numbers; c, when its scale is 0.
    bool wholeA = false, wholeB = false, wholeC = false;
    int64_t intA = 0, intB = 0;
    i128 intC = 0;

    bool readFrom(const tk::TextBox& txA, const tk::TextBox& txB, const tk::TextBox& txC) const {
        return stampA == txA.textStamp() && stampB == txB.textStamp() && stampC == txC.textStamp();
    }
};

const Coefficients& coefficientsOf(const Form1& f) {
    static Coefficients cached;
    if (cached.readFrom(f.txA, f.txB, f.txC)) return cached;
    cached.k = generation::readCoefficients(f.txA.Text(), f.txB.Text(), f.txC.Text());
    const std::optional<int64_t> a = generation::wholeInteger(cached.k.exactA);
    const std::optional<int64_t> b = generation::wholeInteger(cached.k.exactB);
    cached.wholeA = a.has_value();
    cached.intA = a.value_or(0);
    cached.wholeB = b.has_value();
    cached.intB = b.value_or(0);
    cached.wholeC = cached.k.c && cached.k.c->scale() == 0;
    if (cached.wholeC) {
        const auto m = static_cast<i128>(cached.k.c->magnitude());
        cached.intC = cached.k.c->isNegative() ? -m : m;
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
// and the sum lies in the Decimal range: the common case. Kept in registers: a Decimal written
// in pieces and read back whole stalls the processor.
struct WholeParts {
    long long square = 0, linear = 0;
    i128 sum = 0;
};
bool wholePartsOf(const Coefficients& k, int32_t n, WholeParts& w) {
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

bool inDecimalRange(i128 x) {
    constexpr auto kMax = static_cast<i128>(Decimal::kMaxMagnitude);
    return x >= -kMax && x <= kMax;
}

Decimal decimalOf(i128 v) {
    return Decimal::fromParts(static_cast<Decimal::u128>(v < 0 ? -v : v), 0, v < 0);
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

// Whole coefficients whose parts reach 10^15 (or whose sum leaves the Decimal range): the same
// integers in 128 bits (|a| below 2^63 and n below 2^31 keep a n^2 inside 125), the captions
// from their Decimals. Nothing where a part or a sum leaves the range; the captions are written
// once the parts are formed.
[[gnu::noinline]] MaybeDecimal wideWholeTerm(Form1& f, const Coefficients& k, int32_t n,
                                             bool append) {
    const i128 square = static_cast<i128>(k.intA) * n * n;
    const i128 linear = static_cast<i128>(k.intB) * n;
    if (!inDecimalRange(square) || !inDecimalRange(linear)) return std::nullopt;
    f.lbA.setCaptionFrom(formValue, {decimalOf(square), 0, 0});
    f.lbB.setCaptionFrom(formValue, {decimalOf(linear), 0, 0});
    f.lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});
    const i128 first = square + linear;
    if (!inDecimalRange(first) || !inDecimalRange(first + k.intC)) return std::nullopt;
    const Decimal value = decimalOf(first + k.intC);
    if (append) appendToFirstTen(f, value, n);
    return value;
}

}  // namespace

MaybeDecimal Form1::evaluateTerm(int32_t n, bool append) {
    try {
        // The constant is read exactly, and an empty or non-numeric constant box fails here,
        // before any label changes.
        const Coefficients& k = coefficientsOf(*this);
        if (k.wholeA && k.wholeB && k.wholeC) {
            WholeParts w;
            if (!wholePartsOf(k, n, w)) return wideWholeTerm(*this, k, n, append);
            // A whole part's text is that of its integer: no Decimal needed for it.
            lbA.setCaptionFrom(formWhole, {Decimal(), w.square, 0});
            lbB.setCaptionFrom(formWhole, {Decimal(), w.linear, 0});
            lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});
            const auto magnitude = static_cast<Decimal::u128>(w.sum < 0 ? -w.sum : w.sum);
            if (append) appendToFirstTen(*this, Decimal::fromParts(magnitude, 0, w.sum < 0), n);
            return Decimal::fromParts(magnitude, 0, w.sum < 0);
        }
        if (!k.k.c) return std::nullopt;
        const generation::FormedTerm term = generation::formTerm(k.k, n);
        lbA.setCaptionFrom(formValue, {term.square, 0, 0});
        lbB.setCaptionFrom(formValue, {term.linear, 0, 0});
        lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});
        if (!term.value) return std::nullopt;  // a sum beyond the Decimal range
        if (append) appendToFirstTen(*this, *term.value, n);
        return term.value;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

}  // namespace vorlo
