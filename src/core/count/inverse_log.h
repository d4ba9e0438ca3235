// The sum of 1 / ln |f(n)| over a range of n, the sum behind the Bateman-Horn prediction, without
// a logarithm per n: near the places where 1 / ln |f| is not smooth (where f is 0 or +-1, and its
// vertex) the terms are added one by one; between them the sum is the integral of 1 / ln |f| from
// n - 1/2 to n + 1/2 (Gauss-Legendre on pieces short against their distance from those places)
// less the Euler-Maclaurin correction of the midpoint rule. Its error is below 1e-12 of the sum.
#pragma once

#include <cstdint>

namespace vorlo::core::count {

// The sum over n = first .. last of 1 / ln |f(n)|, f(n) = a n^2 + b n + c formed as a 64-bit
// float, leaving out the n whose |f(n)| is below 2.
double inverseLogSum(int64_t a, int64_t b, int64_t c, int64_t first, int64_t last);

// The same, one logarithm per n (what the sum above is held against).
double inverseLogSumTermByTerm(int64_t a, int64_t b, int64_t c, int64_t first, int64_t last);

}  // namespace vorlo::core::count
