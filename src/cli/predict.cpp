#include "cli/predict.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "core/count/inverse_log.h"
#include "equation/parsing.h"
#include "model/quadratic.h"
#include "primes/bateman_horn.h"

namespace vorlo::cli {

using primes::BatemanHorn;
using primes::Quadratic;

namespace {

// A box left empty reads as 0 (the n box of an equation without an n term).
std::string orZero(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos ? "0" : text;
}

std::optional<Quadratic> quadraticOf(const std::string& a, const std::string& b,
                                     const std::string& c) {
    return primes::quadraticFromTexts(orZero(a), orZero(b), orZero(c));
}

constexpr const char* kNotWhole =
    "The coefficients are not whole numbers: the prediction needs whole coefficients.";
constexpr const char* kTooWide =
    "The coefficients are too large for the constant: each may have at most 18 digits.";

// Why the three texts give no quadratic for the constant: not whole, or too wide for it.
const char* whyNoQuadratic(const std::string& a, const std::string& b, const std::string& c) {
    return isWholeNumberText(orZero(a)) && isWholeNumberText(orZero(b)) &&
                   isWholeNumberText(orZero(c))
               ? kTooWide
               : kNotWhole;
}

// The values of -f are those of f with the sign turned, so |f(n)| and C_f are the same for
// both: the prediction for the count of |f(n)| takes the one with a positive leading term.
Quadratic withPositiveLead(const Quadratic& f) {
    return f.a < 0 ? Quadratic{-f.a, -f.b, -f.c} : f;
}

// The equation as the equation box reads it after A; one without an n^2 term, which the box
// does not read, as the linear or constant polynomial it names ("2n + 1", "41").
ParsedEquation readEquation(const std::string& equation) {
    ParsedEquation parsed = parseEquationText(equation, "0");
    if (parsed.parsed || equation.find('^') != std::string::npos) return parsed;
    const size_t first = equation.find_first_not_of(' ');
    const bool signed_ =
        first != std::string::npos && (equation[first] == '-' || equation[first] == '+');
    parsed = parseEquationText((signed_ ? "0n^2 " : "0n^2 + ") + equation, "0");
    return parsed;
}

}  // namespace

std::string predictionLine(const Boxes& boxes, int64_t first, int64_t last, unsigned /*threads*/) {
    const std::optional<Quadratic> read = quadraticOf(boxes.a, boxes.b, boxes.c);
    if (!read)
        return std::string("Predicted Primes: none. ") + whyNoQuadratic(boxes.a, boxes.b, boxes.c);
    const std::optional<Quadratic> f = withPositiveLead(*read);
    const BatemanHorn constant = primes::batemanHornConstant(*f);
    if (!constant.hasValue()) return "Predicted Primes: none. " + constant.message;
    const double predicted =
        constant.value * core::count::inverseLogSum(f->a, f->b, f->c, first, last);
    char line[128];
    std::snprintf(line, sizeof line, "Predicted Primes: %.0f (Bateman-Horn, C = %.11g)", predicted,
                  constant.value);
    return line;
}

namespace {
int parseDigits(const std::string& text) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 1 || v > 30)
        throw UsageError("--digits must be a whole number from 1 to 30");
    return static_cast<int>(v);
}
}  // namespace

// constant EQUATION | --coefficients A B C [--digits N] [--threads N]: C_f with its digits and
// the bound of its error (status 0), or the sentence saying why the polynomial has none
// (status 1, as grep answers "not found": a script tells the two apart without reading the
// text).
int constantCommand(Args& args) {
    std::string a, b, c;
    int digits = 15;
    Common common;
    auto takeOptions = [&] {
        for (bool more = true; more && !args.empty();) {
            if (auto n = args.option("--digits"))
                digits = parseDigits(*n);
            else
                more = takeCommon(args, common);
        }
        if (common.chunks > 1) throw UsageError("constant is not sliced: --chunk does not apply");
    };
    takeOptions();
    if (args.flag("--coefficients")) {
        a = args.take("A"), b = args.take("B"), c = args.take("C");
    } else {
        const std::string equation = args.take("EQUATION or --coefficients A B C");
        const ParsedEquation parsed = readEquation(equation);
        if (!parsed.parsed)
            throw UsageError("'" + equation +
                             "' cannot be read (an equation in n, such as 'n^2 + n + 41')");
        a = parsed.a.value_or("0"), b = parsed.b.value_or("0"), c = parsed.c.value_or("0");
    }
    takeOptions();
    if (!args.empty()) throw UsageError("unknown argument '" + args.peek() + "'");
    const std::optional<Quadratic> f = quadraticOf(a, b, c);
    if (!f && whyNoQuadratic(a, b, c) == kNotWhole) throw UsageError(kNotWhole);
    // Too wide for the constant's arithmetic: a polynomial without a number, as one whose
    // discriminant is too large.
    if (!f) {
        printOut(std::string(kTooWide) + "\n");
        return kExitFailed;
    }
    const BatemanHorn constant = primes::batemanHornConstant(*f, threadCount(common));
    printOut(primes::constantTextWithBound(constant, digits) + "\n");
    return constant.hasValue() ? 0 : kExitFailed;
}

}  // namespace vorlo::cli
