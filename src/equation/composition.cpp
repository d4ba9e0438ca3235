// The equation box kept in step with the coefficient boxes, and the boxes' own handlers.
#include "equation/composition.h"

#include <cmath>

#include "runtime/numbers.h"
#include "ui/form1.h"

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

std::string linearTerm(std::string_view bText, bool leading) {
    // The unit texts are matched as typed; every other text goes by its value, and a negative
    // value is rewritten from its magnitude so the sign sits between the terms.
    if (bText == "1") return leading ? "n" : " + n";
    if (bText == "-1") return leading ? "-n" : " - n";
    const double b = parseLeadingNumber(bText);
    if (b > 0) return (leading ? "" : " + ") + std::string(bText) + "n";
    if (b < 0) return (leading ? "-" : " - ") + textOf(std::fabs(b)) + "n";
    return "";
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

void Form1::composeEquation() {
    // The parser fills the boxes from a typed equation, which must stay as typed.
    if (state.parsingEquation) return;
    // Written in three steps, each running the equation box's Change handler; every step reads
    // the boxes afresh, since such a handler may have rewritten them.
    txEq.setText(squareTerm(txA.Text()));
    const std::string linear = linearTerm(txB.Text(), parseLeadingNumber(txA.Text()) == 0);
    if (!linear.empty()) txEq.setText(txEq.Text() + linear);
    const std::string constant = constantTerm(txEq.Text(), txC.Text());
    if (!constant.empty()) txEq.setText(txEq.Text() + constant);
    if (!txA.Text().empty() && !txB.Text().empty() && !txC.Text().empty() &&
        List1.ListCount() == 0) {
        cmGenerate.setEnabled(true);
        cmGenerate.setDefault();
    }
}

void Form1::txA_Change() {
    composeEquation();
}
void Form1::txB_Change() {
    composeEquation();
}
void Form1::txC_Change() {
    composeEquation();
}

void Form1::coefficient_GotFocus(tk::TextBox& box) {
    box.selectAll();
}

// Typing a coefficient means the sequence box no longer describes the equation: emptying it
// makes Derive work from the equation instead.
void Form1::coefficient_KeyUp(int16_t& /*keyCode*/, int /*shift*/) {
    Text1.setText("");
}

}  // namespace vorlo
