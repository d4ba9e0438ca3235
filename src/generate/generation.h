// The pure pieces of a generation run that tests call with tables of cases: the range of n a
// mode and bound give, the header line, the run's divisions and the texts of its hot loop, and
// which list rows are value rows. No controls, no state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace vorlo::generation {

// Combo1's entries, by index.
enum RangeMode : int { EndWith = 0, StartFrom = 1, RandomTo = 2, RandomFrom = 3 };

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
// The bound holds a bound on n^2. InvalidArgument for a negative bound, Overflow when its
// square root does not fit 32 bits.
Range rangeOf(int mode, double bound);

// The message that refuses a "from" mode's bound whose square root lies beyond kLastNFrom
// (the run could take no value); nothing for any other mode or bound. modeName is the mode's
// entry in the drop-down.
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

// a / b as the run's statistics divide: a zero divisor is DivisionByZero, 0 / 0 is Overflow.
double quotient(double a, double b);

// A text of the hot loop (a row, a caption) built in place: fixed room on the stack, no
// allocation, and no library call for a piece. The room holds any row or caption of a run
// with plenty to spare (a value's text has at most 31 characters); a piece beyond it would be
// cut short, never written past it.
class RunText {
  public:
    void clear() { size_ = 0; }
    std::string_view view() const { return {chars_, size_}; }

    void put(char c) {
        if (size_ < kRoom) chars_[size_++] = c;
    }
    void put(std::string_view s) {
        const size_t n = std::min(s.size(), kRoom - size_);
        std::memcpy(chars_ + size_, s.data(), n);
        size_ += n;
    }
    // The text of a whole number.
    void putWhole(long long v);
    // The text of a value, as textOf writes it.
    void putValue(const Decimal& v);
    // What formatNumber(part / whole * 100, "#0.00") writes, for 0 <= part and 0 < whole.
    void putPercent(int32_t part, int32_t whole);

  private:
    static constexpr size_t kRoom = 128;
    char chars_[kRoom];
    size_t size_ = 0;
};

// Whether a list row is a value row (digits, then " = "), as opposed to a header, block or
// summary row.
bool isValueRow(std::string_view row);

// For tests: past `most` block rows the list keeps the newest `after` of them (in place of
// twenty thousand and sixteen thousand), so a short run shows the trim. 0, 0 puts them back.
void setBlockRowTrimForTesting(int32_t most, int32_t after);

}  // namespace vorlo::generation
