// The roots of the derived quadratic in the root boxes, and the boxes' own handlers.
#include "model/roots.h"

#include <cmath>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo {

std::string rootText(const Decimal& root) {
    std::string text = root > Decimal(0) ? "+" : "";
    text += formatNumber(root, kRootPattern);
    return text;
}

RootsView rootTexts(const Decimal& a, const Decimal& b, const Decimal& c, RootsMode mode) {
    RootsView v;
    try {
        // b squared goes through a 64-bit float; 4ac and the difference stay exact.
        const double bSquared = std::pow(b.toDouble(), 2);
        const Decimal d = Decimal::fromDouble(bSquared) - (Decimal(4) * a) * c;
        const Decimal zero(0);
        const Decimal twoA = Decimal(2) * a;

        if (d == zero) {
            const Decimal r = a.isZero() ? zero : zero - b / twoA;
            v.root1 = rootText(r);
            v.filled2 = false;
        } else if (d > zero) {
            Decimal r1 = zero, r2 = zero;
            if (!a.isZero()) {
                const double root = squareRoot(d.toDouble());
                r1 = ((zero - b) + root) / twoA;
                r2 = ((zero - b) - root) / twoA;
            }
            if (r1 == zero && r2 == zero) {
                // A straight line (a = 0, b not 0): no intersection worth showing.
                v.filled1 = v.filled2 = false;
                v.captionEnabled = false;
            } else {
                v.root1 = rootText(r1);
                v.root2 = rootText(r2);
            }
        } else if (mode.absolute) {
            v.usedAbsolute = true;
            v.caption = "Abs. roots";
            const double root = squareRoot(d.abs().toDouble());
            v.root1 = rootText(((zero - b) + root) / twoA);
            v.root2 = rootText(((zero - b) - root) / twoA);
        } else {
            v.caption = "Complex roots";
            // The real part passes through the text of -b and back through a float, and is
            // shown with all the digits of its quotient, unshaped by the pattern.
            const double minusB = parseLeadingNumber(numberText(zero - b));
            const std::string real = trim(numberTextLocal(minusB / twoA));
            // Divided by 2a, the imaginary part keeps the sign of a: '+-2.0i' for a < 0.
            const Decimal imaginary = squareRoot(d.abs().toDouble()) / twoA;
            const std::string imag = formatNumber(imaginary, kRootPattern);
            if (mode.batch) {
                v.root1 = real + "+/-" + imag + "i";
            } else {
                v.root1 = real + "+" + imag + "i";
                v.root2 = real + "-" + imag + "i";
            }
        }
    } catch (const RuntimeError&) {
        v.captionEnabled = false;
        v.root1.clear();
        v.root2.clear();
        v.filled1 = v.filled2 = false;
        v.failed = true;
    }
    return v;
}

void Form1::showRoots(const Decimal& a, const Decimal& b, const Decimal& c) {
    txRoot1.setBackColor(tk::Color::windowBackground());
    txRoot2.setBackColor(tk::Color::windowBackground());
    lbRoots.setCaption("Intersects X");
    lbRoots.setEnabled(true);

    const RootsView v = rootTexts(a, b, c, {state.batchMode, state.absRootsRequested});
    // Outside the batch analysis a request for absolute roots is used once.
    if (v.usedAbsolute && !state.batchMode) state.absRootsRequested = false;

    lbRoots.setCaption(v.caption);
    lbRoots.setEnabled(v.captionEnabled);
    txRoot1.setText(v.root1);
    txRoot2.setText(v.root2);
    if (!v.filled1) txRoot1.setBackColor(tk::Color::buttonFace());
    if (!v.filled2) txRoot2.setBackColor(tk::Color::buttonFace());
}

// A long root does not fit the box: its tooltip shows it whole. A shorter one leaves the
// tooltip as it was.
void Form1::txRoot1_Change() {
    if (txRoot1.Text().size() > 10) txRoot1.setToolTipText(txRoot1.Text());
}

void Form1::txRoot2_Change() {
    if (txRoot2.Text().size() > 10) txRoot2.setToolTipText(txRoot2.Text());
}

void Form1::txRoot1_GotFocus() {
    txRoot1.selectAll();
}

}  // namespace vorlo
