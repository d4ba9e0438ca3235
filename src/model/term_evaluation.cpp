// One value of the polynomial held in the coefficient boxes, with its parts shown in lbA, lbB
// and lbC, and the first-ten text that fills an empty sequence box at the tenth value.
//
// When that fill happens during a generation run no derivation follows, and the type label is
// deliberately left as it is: it describes the sequence of the last derivation, and the run
// generates from the same coefficients, so nothing in it has become stale.
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo {

MaybeDecimal Form1::evaluateTerm(int32_t n, bool append) {
    try {
        // The n^2 and n parts go through 64-bit floats; the constant is read exactly, and an
        // empty or non-numeric constant box fails here, before any label changes.
        const double nd = static_cast<double>(n);
        const Decimal squarePart = Decimal::fromDouble(parseLeadingNumber(txA.Text()) * (nd * nd));
        const Decimal linearPart = Decimal::fromDouble(parseLeadingNumber(txB.Text()) * nd);
        const Decimal constantPart = Decimal::fromText(txC.Text());

        lbA.setCaption(textOf(squarePart));
        lbB.setCaption(textOf(linearPart));
        lbC.setCaption(textOf(static_cast<long long>(n)));

        const Decimal value = (squarePart + linearPart) + constantPart;

        if (append) {
            state.firstTenText += textOf(value);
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
