// The pure pieces of a run's progress and statistics: the run's divisions, and which list rows
// are value rows.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorlo::generation {

// a / b as the run's statistics divide: a zero divisor is DivisionByZero, 0 / 0 is Overflow.
double quotient(double a, double b);

// Whether a list row is a value row (digits, then " = "), as opposed to a header, block or
// summary row.
bool isValueRow(std::string_view row);

}  // namespace vorlo::generation
