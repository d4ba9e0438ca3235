// Reading a typed equation back into the coefficient boxes' texts (parsing.h).
#include "equation/parsing.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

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

}  // namespace vorlo
