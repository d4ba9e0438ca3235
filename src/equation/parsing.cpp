// The equation box: applying a typed equation with the A key (parseEquation), and its Change
// handler, which keeps the generation controls in step with whether the text holds an "n".
#include "equation/parsing.h"

#include <algorithm>

#include "generate/run_setup.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo {

namespace {

bool isSign(char c) {
    return c == '+' || c == '-';
}

// The n term's coefficient: the text before the first "n" of the remainder, a bare sign
// standing for one. The signs are merged first, so '+ -n' is a bare '-' too.
std::string linearText(std::string_view remainder, long nAt) {
    std::string b = mergeSigns(trim(left(remainder, nAt - 1)));
    if (b == "+") return "1";
    if (b == "-") return "-1";
    return b;
}

}  // namespace

std::string mergeSigns(std::string_view text) {
    if (text.empty() || !isSign(text[0])) return std::string(text);
    std::string inner = trim(text.substr(1));
    if (inner.empty() || !isSign(inner[0])) return std::string(text);
    if (text[0] == '-') inner[0] = inner[0] == '-' ? '+' : '-';
    return inner;
}

ParsedEquation parseEquationText(std::string_view equation, std::string_view currentB) {
    ParsedEquation out;
    std::string text = lowerCase(equation);
    std::replace(text.begin(), text.end(), 'x', 'n');
    if (!contains(text, "^")) return out;
    const long p = instr(text, "n^2");
    if (p == 0) return out;  // a power other than 2: nothing is read

    // Blanks typed before the equation or between a sign and "n^2" do not make a zero
    // coefficient: ' n^2' is n^2 and '- n^2' is -n^2.
    const std::string head = left(text, p - 1);
    const std::string bare = trim(head);
    out.a = bare.empty() ? "1" : bare == "-" ? "-1" : head;

    const std::string rest = trim(mid(text, p + 3));
    const long nAt = instr(rest, "n");
    const bool plus = contains(rest, "+");
    std::string constant;
    if (nAt <= 1) {
        // No n term: b is 0, so a stale value left in the n box goes.
        if (parseLeadingNumber(currentB) != 0) out.b = "";
        if (plus) {
            constant = trim(mid(rest, instr(rest, "+") + 1));
        } else {
            const long minus = instr(rest, "-");
            constant = trim(minus ? mid(rest, minus) : rest);
        }
    } else {
        out.b = linearText(rest, nAt);
        // The constant follows the n of "n +" (or "n -"), keeping its sign ('+ 41'). Without
        // that marker (a minus after a plus, no blanks, or no constant at all) it is whatever
        // follows the n term, and a missing constant is 0.
        const long marker = instr(rest, plus ? "n +" : "n -");
        constant = trim(mid(rest, (marker ? marker : nAt) + 1));
        if (!marker && constant.empty()) constant.push_back('0');
    }
    out.c = mergeSigns(constant);
    out.parsed = true;
    return out;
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
