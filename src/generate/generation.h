// The pure pieces of a generation run that tests call with tables of cases: the range of n a
// mode and bound give, the header line, the run's divisions and the texts of its hot loop, and
// which list rows are value rows. No controls, no state.
#pragma once

#include <cstdint>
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

// Row 0 of the list and line 1 of the file.
std::string headerText(int mode, bool primesOnly, std::string_view equation,
                       std::string_view rateText);

// a / b as the run's statistics divide: a zero divisor is DivisionByZero, 0 / 0 is Overflow.
double quotient(double a, double b);

// Texts of the hot loop, appended to a reused buffer instead of built as new strings.
// The text of a whole number.
void appendWhole(std::string& out, long long v);
// The text of a value, as textOf writes it.
void appendValue(std::string& out, const Decimal& v);
// What formatNumber(part / whole * 100, "#0.00") writes, for 0 <= part and 0 < whole.
void appendPercent(std::string& out, int32_t part, int32_t whole);

// Whether a list row is a value row (digits, then " = "), as opposed to a header, block or
// summary row.
bool isValueRow(std::string_view row);

}  // namespace vorlo::generation
