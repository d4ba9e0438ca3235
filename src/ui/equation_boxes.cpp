// The equation box and the coefficient boxes of the window: the equation composed from the
// boxes as they change, a typed equation applied to them with the A key, and the equation box's
// Change handler, which keeps the generation controls in step with whether the text holds an
// "n". The texts themselves come from equation/composition.h and equation/parsing.h.
#include <string>

#include "equation/composition.h"
#include "equation/parsing.h"
#include "generate/run_setup.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo {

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

void Form1::parseEquation() {
    state.parsingEquation = true;
    // Cleared on every way out, also when the program ends from inside a handler.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{state.parsingEquation};
    try {
        const ParsedEquation r = parseEquationText(txEq.Text(), txB.Text());
        // Each write runs the box's Change handler, which leaves the equation text alone while
        // parsingEquation is set.
        if (r.a) txA.setText(*r.a);
        if (r.b) txB.setText(*r.b);
        if (r.c) txC.setText(*r.c);
        if (r.parsed) {
            cmGenerate.setEnabled(true);
            cmGenerate.SetFocus();
        }
    } catch (const RuntimeError&) {
        // A failed parse ends silently; boxes already written keep their new text.
    }
}

void Form1::txEq_Change() {
    if (state.applyingEquation) {
        lbtype.setCaption("");
        parseEquation();
        state.applyingEquation = false;
    }
    const std::string& text = txEq.Text();
    if (contains(text, "n")) {
        Combo1.setEnabled(true);
        if (generation::isRandomMode(Combo1.ListIndex())) {
            txPer.setEnabled(true);
            lbPer.setEnabled(true);
        }
        NTimes.setEnabled(true);
        ckPrimes.setEnabled(true);
    } else {
        cmGenerate.setEnabled(false);
        Combo1.setEnabled(false);
        txPer.setEnabled(false);
        lbPer.setEnabled(false);
        NTimes.setEnabled(false);
        ckPrimes.setEnabled(false);
    }
    txEq.setTabStop(!text.empty());
    // The term labels belong to the last evaluated value, not to this text.
    lbA.setCaption("");
    lbB.setCaption("");
    lbC.setCaption("");
}

void Form1::txEq_GotFocus() {
    txEq.selectAll();
}

void Form1::txEq_KeyDown(int16_t& keyCode, int /*shift*/) {
    // A applies the typed equation, with or without Shift or Ctrl.
    if (keyCode != 'A') return;
    state.applyingEquation = true;
    parseEquation();
}

}  // namespace vorlo
