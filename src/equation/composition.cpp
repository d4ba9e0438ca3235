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

namespace {

// The n term appended to out (nothing when b reads as 0).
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

}  // namespace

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

void Form1::composeEquation() {
    // The parser fills the boxes from a typed equation, which must stay as typed.
    if (state.parsingEquation) return;
    // Written in three steps, each running the equation box's Change handler; every step reads
    // the boxes afresh, since such a handler may have rewritten them. The steps are put
    // together in one buffer kept from call to call (a batch composes three times in every
    // window); the box has copied it before its handler runs, so a composition inside that
    // handler may reuse it.
    thread_local std::string next;
    txEq.setText(squareTerm(txA.Text()));
    next.assign(txEq.Text());
    const size_t before = next.size();
    appendLinearTerm(next, txB.Text(), parseLeadingNumber(txA.Text()) == 0);
    if (next.size() != before) txEq.setText(next);
    const std::string_view cText = txC.Text();
    if (!txEq.Text().empty() && !cText.empty()) {
        next.assign(txEq.Text());
        next += " + ";
        next += cText;
        txEq.setText(next);
    }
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
