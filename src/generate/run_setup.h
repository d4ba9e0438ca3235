// The pure pieces of a run's set-up that tests call with tables of cases: the range modes, the
// range of n a mode and bound give, the checks before a run and the header line. No controls,
// no state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlo::generation {

// Combo1's entries, by index.
enum RangeMode : int { EndWith = 0, StartFrom = 1, RandomTo = 2, RandomFrom = 3 };
// Their texts in the drop-down, by the same index.
inline constexpr const char* kRangeModeNames[] = {"End with...", "Start from...", "Random to...",
                                                  "Random from..."};

inline bool isRandomMode(int mode) {
    return mode == RandomTo || mode == RandomFrom;
}
// The modes that run from the bound upwards (and so count their blocks on from the first n).
inline bool startsFromBound(int mode) {
    return mode == StartFrom || mode == RandomFrom;
}

// The "from" modes run up to this n; in practice they end by Esc.
inline constexpr int32_t kLastNFrom = 1000000000;

struct Range {
    int32_t firstN = 0;
    int32_t lastN = 0;
};
// The bound holds a bound on n^2. InvalidArgument for a negative bound (with the message that
// names it), Overflow when its square root does not fit 32 bits.
Range rangeOf(int mode, double bound);

// The message that refuses a bound no run can be made of: a negative one (any mode), or a
// "from" mode's bound whose square root lies beyond kLastNFrom (the run could take no value);
// nothing for any other mode or bound. modeName is the mode's entry in the drop-down.
std::optional<std::string> startBeyondLargest(int mode, std::string_view modeName,
                                              std::string_view boundText);

// A sample rate outside 25 to 975, as the rate box turns it away: its message and the rate the
// box puts in its place; nothing for a rate inside.
struct RateRefusal {
    const char* message;
    const char* replacement;
};
std::optional<RateRefusal> refuseRate(double rate);

// Row 0 of the list and line 1 of the file.
std::string headerText(int mode, bool primesOnly, std::string_view equation,
                       std::string_view rateText);

}  // namespace vorlo::generation
