// The roots of a quadratic as the root boxes show them (roots.h).
#include "model/roots.h"

#include <cmath>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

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

}  // namespace vorlo
