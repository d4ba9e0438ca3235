// The run's divisions, and which list rows are value rows.
#include "generate/progress.h"

#include <bit>
#include <cstring>

#include "runtime/errors.h"

namespace vorlo::generation {

double quotient(double a, double b) {
    if (b == 0) raise(a == 0 ? Overflow : DivisionByZero);
    return a / b;
}

bool isValueRow(std::string_view row) {
    // A trim asks this of thousands of rows at once: the first eight characters are looked at
    // together where the row has them, the first that is no digit found in one step.
    size_t digits = 0;
    if (row.size() >= 8) {
        constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
        uint64_t w;
        std::memcpy(&w, row.data(), sizeof w);
        const uint64_t low = w & ~kHigh;  // no byte carries into the next below
        const uint64_t fromZero = low + (0x80 - '0') * kOnes;      // high bit: low >= '0'
        const uint64_t pastNine = low + (0x80 - '9' - 1) * kOnes;  // high bit: low > '9'
        const uint64_t notDigit = ~(fromZero & ~pastNine & ~w) & kHigh;
        digits = notDigit != 0 ? static_cast<size_t>(std::countr_zero(notDigit)) / 8 : 8;
    }
    while (digits < row.size() && row[digits] >= '0' && row[digits] <= '9') ++digits;
    return digits > 0 && row.substr(digits, 3) == " = ";
}

}  // namespace vorlo::generation
