// The pure pieces of a run's set-up: the range, the refusals before a run, the header.
#include <cmath>

#include "generate/run_setup.h"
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

}  // namespace vorlo::generation
