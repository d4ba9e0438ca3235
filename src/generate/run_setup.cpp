// The pure pieces of a run's set-up: the range, the refusals before a run, the header.
#include <cmath>

#include "generate/run_setup.h"
#include "generate/run_state.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace vorlo::generation {

namespace {

std::string negativeBound(std::string_view boundText) {
    return "The bound " + std::string(boundText) +
           " is negative: it must be 0 or more, the square of the n the run ends with (or "
           "starts from).";
}

}  // namespace

Range rangeOf(int mode, double bound) {
    if (bound < 0) throw RuntimeError(InvalidArgument, negativeBound(textOf(bound)));
    const double root = squareRoot(bound);
    if (startsFromBound(mode)) return {toInt32(root), kLastNFrom};
    return {0, toInt32(wholePart(root))};
}

std::string headerText(int mode, bool primesOnly, std::string_view equation,
                       std::string_view rateText) {
    const bool random = isRandomMode(mode);
    std::string header = random ? "Random sample for " : "Series for ";
    header += equation;
    header += primesOnly ? " (primes only)" : " (primes and composites)";
    if (random) {
        header += ": ";
        header += rateText;
        header += " per 1000";
    }
    return header;
}

std::optional<std::string> startBeyondLargest(int mode, std::string_view modeName,
                                              std::string_view boundText) {
    if (parseLeadingNumber(boundText) < 0) return negativeBound(trim(boundText));
    if (!startsFromBound(mode)) return std::nullopt;
    try {
        // The first n is the bound's square root rounded, ties to even; past the fixed last n
        // the run could take no value at all.
        const double bound = parseLeadingNumber(boundText);
        if (!(bound >= 0) || std::nearbyint(std::sqrt(bound)) <= kLastNFrom) return std::nullopt;
    } catch (const RuntimeError&) {
        return std::nullopt;  // the set-up meets the same failure and reports it
    }
    return "The bound " + std::string(boundText) + " is beyond the largest start that \"" +
           std::string(modeName) + "\" allows: n = " + textOf(kLastNFrom) +
           ", the square root of the bound 1000000000000000000.";
}

std::optional<RateRefusal> refuseRate(double rate) {
    if (rate < 25) return RateRefusal{"The minimum random sample rate is 25.", "25"};
    if (rate > 975) return RateRefusal{"The maximum random sample rate is 975.", "975"};
    return std::nullopt;
}

// Its constant is not a number, or the value lies beyond the program's numbers.
std::string unformableReason(std::string_view constantText, int32_t n) {
    std::string why;
    try {
        (void)Decimal::fromText(constantText);
        why = "The value for n = " + textOf(n) +
              " cannot be formed from the coefficients: it lies beyond the program's numbers.";
    } catch (const RuntimeError& e) {
        why = "The value for n = " + textOf(n) +
              " cannot be formed from the coefficients: " + "the constant '" +
              std::string(constantText) +
              (e.number() == Overflow ? "' is beyond the largest number the program holds, "
                                        "79228162514264337593543950335."
                                      : "' is not a number.");
    }
    return why;
}

}  // namespace vorlo::generation
