// The texts written for every value of a run: the n, the value and the prime total. They are
// appended to buffers the run reuses, so a value costs no string allocation of its own.
#include <charconv>

#include "generate/generation.h"
#include "runtime/numbers.h"

namespace vorlo::generation {

void appendWhole(std::string& out, long long v) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
}

void appendValue(std::string& out, const Decimal& v) {
    if (v.scale() != 0) {
        out += textOf(v);
        return;
    }
    if (v.isNegative()) out += '-';
    char digits[40];
    out.append(digits, static_cast<size_t>(Decimal::writeDigits(v.magnitude(), digits)));
}

// formatNumber rounds the double part / whole * 100 to 15 significant digits, then to two
// decimals, halves away from zero. Here the exact quotient part * 10000 / whole is rounded
// half up instead, which gives the same digits: its fraction is a multiple of 1 / whole, so
// unless it is exactly one half it lies at least 1 / (2 * whole) > 2e-10 from one half, far
// beyond the doubles' error (below 3e-12 in these units); and an exact half survives both
// roundings of the double as a half (their error stays below half a unit of the 15th digit),
// which formatNumber then rounds up as well.
void appendPercent(std::string& out, int32_t part, int32_t whole) {
    const int64_t hundredths =
        (static_cast<int64_t>(part) * 20000 + whole) / (2 * static_cast<int64_t>(whole));
    appendWhole(out, hundredths / 100);
    out += decimalSeparator();
    out += static_cast<char>('0' + hundredths % 100 / 10);
    out += static_cast<char>('0' + hundredths % 10);
}

}  // namespace vorlo::generation
