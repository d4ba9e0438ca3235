// The range of the seed search, as typed into the sequence box before P and Generate: without
// a '-' the default 0 to 1500; otherwise each side's leading number rounded half to even to a
// whole 32-bit number (0 when it does not fit), refused when a side lies above 100000, and
// otherwise in ascending order.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "generate/seed_search.h"
#include "runtime/numbers.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

// The side as a whole number, independently of the program's conversions.
int64_t side(std::string_view text) {
    const double v = std::nearbyint(parseLeadingNumber(text));  // the default mode: half to even
    if (!(v >= -2147483648.0 && v <= 2147483647.0)) return 0;
    return static_cast<int64_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::optional<SeedRange> range = seedRange(text);
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        check(range && range->low == 0 && range->high == 1500,
              "a text without '-' gives the default range", text);
        return 0;
    }
    const int64_t low = side(text.substr(0, dash)), high = side(text.substr(dash + 1));
    if (low > kHighestSeed || high > kHighestSeed) {
        check(!range, "a side above the highest seed is refused", text);
        return 0;
    }
    check(range.has_value(), "a range within the highest seed is taken", text);
    check(range->low <= range->high, "the range is in ascending order", text);
    check(range->low == std::min(low, high) && range->high == std::max(low, high),
          "the range has the sides' values", text,
          "read " + std::to_string(range->low) + " to " + std::to_string(range->high) + ", sides " +
              std::to_string(low) + " and " + std::to_string(high));
    return 0;
}
