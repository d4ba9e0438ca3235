// The equation parser, as the A key applies a typed equation. Any text: the parse ends or
// fails only by a RuntimeError, writes all of a and c or nothing, and every box text it
// writes reads (leading number, text to Decimal) without harm. An input 'a|b|c' of three
// number texts is also composed as the program writes it and parsed back: the values agree
// (except a constant that is empty or negative after an n term, which is left open).
#include <cmath>
#include <optional>
#include <string>

#include "equation/composition.h"
#include "equation/parsing.h"
#include "fuzz_check.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

void checkReadable(const std::optional<std::string>& box, std::string_view input) {
    if (!box) return;
    check(std::isfinite(parseLeadingNumber(*box)), "a box text has a finite leading number", input);
    try {
        Decimal::fromText(*box);
    } catch (const RuntimeError& e) {
        check(e.number() == TypeMismatch || e.number() == Overflow,
              "a box text is a number or a type mismatch", input);
    }
}

std::optional<Decimal> decimalOf(std::string_view text) {
    try {
        return Decimal::fromText(text);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

bool sameDouble(double x, double y) {
    return x == y || std::fabs(x - y) <= 1e-14 * std::fabs(y);
}

// Coefficient boxes as the derivation writes them, the equation composed from them, and the
// parse of that equation.
void checkRoundTrip(std::string_view input) {
    auto [aPiece, rest] = fuzz::splitAtBar(input);
    auto [bPiece, cPiece] = fuzz::splitAtBar(rest);
    if (rest.empty() || cPiece.find('|') != std::string_view::npos) return;
    const std::optional<Decimal> a = decimalOf(aPiece), b = decimalOf(bPiece);
    std::optional<Decimal> c;
    if (!cPiece.empty() && !(c = decimalOf(cPiece))) return;
    if (!a || !b) return;
    const std::string txA = textOf(*a), txB = b->isZero() ? "" : textOf(*b),
                      txC = c ? textOf(*c) : "";
    const double aValue = parseLeadingNumber(txA), bValue = parseLeadingNumber(txB);
    if (aValue == 0) return;  // no n^2 term: nothing to parse

    const std::string equation = equationText(txA, txB, txC);
    const std::string shown = "composed '" + equation + "'";
    const ParsedEquation r = parseEquationText(equation, txB);
    check(r.parsed && r.a && r.c, "a composed equation is parsed", input, shown);
    check(parseLeadingNumber(*r.a) == aValue, "the n^2 coefficient comes back", input,
          shown + ", a '" + *r.a + "'");
    if (r.b)
        check(sameDouble(parseLeadingNumber(*r.b), bValue), "the n coefficient comes back", input,
              shown + ", b '" + *r.b + "'");
    else
        check(bValue == 0, "the n box is left alone only without an n term", input, shown);
    const bool openConstant = bValue != 0 && (!c || c->isNegative());
    if (openConstant) return;
    if (!c) {
        check(r.c->empty(), "no constant comes back empty", input, shown + ", c '" + *r.c + "'");
        return;
    }
    const std::optional<Decimal> back = decimalOf(*r.c);
    check(back && *back == *c, "the constant comes back", input, shown + ", c '" + *r.c + "'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    auto [equation, currentB] = fuzz::splitAtBar(input);
    try {
        const ParsedEquation r = parseEquationText(equation, currentB);
        check(r.parsed == (r.a && r.c), "a parse writes a and c, or nothing", input);
        check(r.parsed || !r.b, "a failed parse writes nothing", input);
        checkReadable(r.a, input);
        checkReadable(r.b, input);
        checkReadable(r.c, input);
    } catch (const RuntimeError&) {
        // A failure inside the parser ends it silently: the documented way out.
    }
    checkRoundTrip(input);
    return 0;
}
