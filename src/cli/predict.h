// The Bateman-Horn prediction on the command line: the constant of a polynomial (constant) and
// the predicted number of primes beside count's actual one.
#pragma once

#include <cstdint>
#include <string>

#include "cli/part.h"

namespace vorlo::cli {

// The line count prints after the list's rows: the predicted number of primes among the values
// of n = first .. last, with the constant it rests on ("Predicted Primes: 4132 (Bateman-Horn,
// C = 6.6395463549)"), or the sentence saying why there is none. The sum is taken in fixed
// pieces of n added in order, so the figure is the same for every thread count and for a
// merge of parts (which recomputes it from the whole range).
std::string predictionLine(const Boxes& boxes, int64_t first, int64_t last, unsigned threads);

}  // namespace vorlo::cli
