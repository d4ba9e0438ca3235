// The equation text from the coefficient boxes' texts (composition.h).
#include "equation/composition.h"

#include <cmath>

#include "runtime/numbers.h"

namespace vorlo {

std::string squareTerm(std::string_view aText) {
    // A leading number beyond the float range reads as the largest float of its sign, so a
    // text such as 1e999 simply keeps its own spelling here.
    const double a = parseLeadingNumber(aText);
    if (a == 0) return "";
    if (a == 1) return "n^2";
    if (a == -1) return "-n^2";
    std::string term(aText);
    term += "n^2";
    return term;
}

void appendLinearTerm(std::string& out, std::string_view bText, bool leading) {
    // The unit texts are matched as typed; every other text goes by its value, and a negative
    // value is rewritten from its magnitude so the sign sits between the terms.
    if (bText == "1") {
        out += leading ? "n" : " + n";
        return;
    }
    if (bText == "-1") {
        out += leading ? "-n" : " - n";
        return;
    }
    const double b = parseLeadingNumber(bText);
    if (b > 0) {
        out += leading ? "" : " + ";
        out += bText;
        out += 'n';
    } else if (b < 0) {
        out += leading ? "-" : " - ";
        out += textOf(std::fabs(b));
        out += 'n';
    }
}

std::string linearTerm(std::string_view bText, bool leading) {
    std::string term;
    appendLinearTerm(term, bText, leading);
    return term;
}

std::string constantTerm(std::string_view before, std::string_view cText) {
    if (before.empty() || cText.empty()) return "";
    return " + " + std::string(cText);
}

std::string equationText(std::string_view aText, std::string_view bText, std::string_view cText) {
    std::string text = squareTerm(aText);
    text += linearTerm(bText, parseLeadingNumber(aText) == 0);
    text += constantTerm(text, cText);
    return text;
}

}  // namespace vorlo
