// One value of the polynomial held in the coefficient boxes, with its parts shown in lbA, lbB
// and lbC, and the first-ten text that fills an empty sequence box at the tenth value.
//
// When that fill happens during a generation run no derivation follows, and the type label is
// deliberately left as it is: it describes the sequence of the last derivation, and the run
// generates from the same coefficients, so nothing in it has become stale.
//
// A run evaluates millions of terms from the same three boxes, so their readings are kept
// against the boxes' text stamps and the captions keep their numbers until read.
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

    bool readFrom(const tk::TextBox& txA, const tk::TextBox& txB, const tk::TextBox& txC) const {
        return stampA == txA.textStamp() && stampB == txB.textStamp() && stampC == txC.textStamp();
    }
};

const Coefficients& coefficientsOf(const Form1& f) {
    static Coefficients cached;
    if (cached.readFrom(f.txA, f.txB, f.txC)) return cached;
    cached.a = parseLeadingNumber(f.txA.Text());
    cached.b = parseLeadingNumber(f.txB.Text());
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
        const Decimal squarePart = Decimal::fromDouble(k.a * (nd * nd));
        const Decimal linearPart = Decimal::fromDouble(k.b * nd);
        if (!k.c) return std::nullopt;
        const Decimal constantPart = *k.c;

        lbA.setCaptionFrom(formValue, {squarePart, 0, 0});
        lbB.setCaptionFrom(formValue, {linearPart, 0, 0});
        lbC.setCaptionFrom(formWhole, {Decimal(), n, 0});

        NumberChars text;

        const Decimal value = (squarePart + linearPart) + constantPart;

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
