// Text to Decimal, as the constant box is read: an accepted text gives a value whose printed
// forms (textOf, numberText, toString) read back to the same value, and a text of at most 28
// significant digits gives exactly its own digits. Acceptance follows the grammar (blanks,
// sign, blanks, digits with one optional point, blanks); a refusal is TypeMismatch for a text
// outside it and Overflow only for a whole part beyond the 96-bit range.
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "runtime/decimal.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

struct Pieces {
    bool negative = false;
    std::string whole;     // digits before the point, leading zeros dropped
    std::string fraction;  // digits after it, trailing zeros dropped
};

// The grammar of the number texts, read independently of the program's reader.
std::optional<Pieces> pieces(std::string_view t) {
    size_t i = 0, n = t.size();
    auto blanks = [&] {
        while (i < n && t[i] == ' ') ++i;
    };
    auto digits = [&] {
        size_t from = i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
        return std::string(t.substr(from, i - from));
    };
    Pieces p;
    blanks();
    if (i < n && (t[i] == '+' || t[i] == '-')) {
        p.negative = t[i++] == '-';
        blanks();
    }
    p.whole = digits();
    bool point = i < n && t[i] == '.';
    if (point) {
        ++i;
        p.fraction = digits();
    }
    blanks();
    if (i != n || (p.whole.empty() && p.fraction.empty())) return std::nullopt;
    const size_t firstNonZero = p.whole.find_first_not_of('0');
    p.whole.erase(0, firstNonZero == std::string::npos ? p.whole.size() : firstNonZero);
    while (!p.fraction.empty() && p.fraction.back() == '0') p.fraction.pop_back();
    return p;
}

// The text of the exact value, as textOf writes it: no zero before the point, no trailing
// zeros, no sign on zero.
std::string exactText(const Pieces& p) {
    if (p.whole.empty() && p.fraction.empty()) return "0";
    std::string s = p.negative ? "-" : "";
    s += p.whole;
    if (!p.fraction.empty()) s += "." + p.fraction;
    return s;
}

size_t significantDigits(const Pieces& p) {
    if (!p.whole.empty()) return p.whole.size() + p.fraction.size();
    const size_t first = p.fraction.find_first_not_of('0');
    return first == std::string::npos ? 0 : p.fraction.size() - first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::optional<Pieces> expected = pieces(text);
    Decimal d;
    try {
        d = Decimal::fromText(text);
    } catch (const RuntimeError& e) {
        if (!expected) {
            check(e.number() == TypeMismatch, "a text outside the grammar is TypeMismatch", text);
        } else {
            check(e.number() == Overflow, "a number text is refused only by Overflow", text);
            check(expected->whole.size() >= 29, "Overflow only for a whole part of 29+ digits",
                  text);
        }
        return 0;
    }
    check(expected.has_value(), "only a number text is accepted", text);
    check(expected->whole.size() < 30, "a whole part of 30+ digits overflows", text);
    check(d.scale() <= 28 && d.magnitude() <= Decimal::kMaxMagnitude, "the value is in range",
          text);

    for (const std::string& printed : {textOf(d), numberText(d), d.toString()}) {
        Decimal back;
        try {
            back = Decimal::fromText(printed);
        } catch (const RuntimeError& e) {
            fuzz::fail("a printed value reads back", text,
                       "printed '" + printed + "' failed with " + std::to_string(e.number()));
        }
        check(back == d, "a printed value reads back to the same value", text,
              "printed '" + printed + "' read as '" + textOf(back) + "'");
    }
    if (significantDigits(*expected) <= 28 && expected->fraction.size() <= 28)
        check(textOf(d) == exactText(*expected), "a short number is read exactly", text,
              "read '" + textOf(d) + "', exact '" + exactText(*expected) + "'");
    return 0;
}
