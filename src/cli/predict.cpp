#include "cli/predict.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "core/count/inverse_log.h"
#include "equation/parsing.h"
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

}  // namespace

std::string predictionLine(const Boxes& boxes, int64_t first, int64_t last, unsigned /*threads*/) {
    const std::optional<Quadratic> f = quadraticOf(boxes.a, boxes.b, boxes.c);
    if (!f) return std::string("Predicted Primes: none. ") + kNotWhole;
    const BatemanHorn constant = primes::batemanHornConstant(*f);
    if (!constant.hasValue()) return "Predicted Primes: none. " + constant.message;
    const double predicted =
        constant.value * core::count::inverseLogSum(f->a, f->b, f->c, first, last);
    char line[128];
    std::snprintf(line, sizeof line, "Predicted Primes: %.0f (Bateman-Horn, C = %.11g)", predicted,
                  constant.value);
    return line;
}

// constant EQUATION | --coefficients A B C: C_f with its digits (status 0), or the sentence
// saying why the polynomial has none (status 1, as grep answers "not found": a script tells
// the two apart without reading the text).
int constantCommand(Args& args) {
    std::optional<Quadratic> f;
    if (args.flag("--coefficients")) {
        const std::string a = args.take("A"), b = args.take("B"), c = args.take("C");
        f = quadraticOf(a, b, c);
        if (!f) throw UsageError(kNotWhole);
    } else {
        const std::string equation = args.take("EQUATION or --coefficients A B C");
        const ParsedEquation parsed = parseEquationText(equation, "0");
        if (!parsed.parsed)
            throw UsageError("'" + equation +
                             "' cannot be read (an equation in n, such as 'n^2 + n + 41')");
        f = quadraticOf(parsed.a.value_or("0"), parsed.b.value_or("0"), parsed.c.value_or("0"));
        if (!f) throw UsageError(kNotWhole);
    }
    if (!args.empty()) throw UsageError("unknown argument '" + args.peek() + "'");
    const BatemanHorn constant = primes::batemanHornConstant(*f);
    std::printf("%s\n", primes::constantText(constant).c_str());
    return constant.hasValue() ? 0 : kExitFailed;
}

}  // namespace vorlo::cli
