// The range of the seed search, read from the sequence box: 'low-high' with each side's leading
// number rounded to a whole 32-bit number (0 when it does not fit), in ascending order; the
// default 0 to 1500 when the text holds no '-'. Pure, so every text a person may type can be
// tried against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vorlo {

// No seed above this is ever cached as a consecutive prime.
inline constexpr int32_t kHighestSeed = 100000;

struct SeedRange {
    int32_t low = 0;
    int32_t high = 1500;
};
// Nothing when a side lies above kHighestSeed (the search then refuses the range).
std::optional<SeedRange> seedRange(std::string_view text);

}  // namespace vorlo
