// The range a seed search reads from the sequence box.
#include "generate/seed_search.h"

#include <utility>

#include "runtime/errors.h"
#include "runtime/numbers.h"

namespace vorlo {

namespace {

// One side of the range: its leading number rounded to a whole 32-bit number; 0 when it does
// not fit.
int32_t rangeSide(std::string_view text) {
    try {
        return toInt32(parseLeadingNumber(text));
    } catch (const RuntimeError&) {
        return 0;
    }
}

}  // namespace

std::optional<SeedRange> seedRange(std::string_view text) {
    SeedRange range;
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        range.low = rangeSide(text.substr(0, dash));
        range.high = rangeSide(text.substr(dash + 1));
        if (range.low > kHighestSeed || range.high > kHighestSeed) return std::nullopt;
        if (range.high < range.low) std::swap(range.low, range.high);
    }
    return range;
}

}  // namespace vorlo
