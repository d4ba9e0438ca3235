// The constant's sieve along one row of the family (a and b fixed): the c whose partial Euler
// product can still reach the floor get the full constant; a row too long for that goes by
// classes of c (constant_tree.h). See constant_sieve.cpp for the steps and what their bounds
// rest on.
#pragma once

#include <cstdint>
#include <vector>

#include "core/search/search.h"

namespace vorlo::search::constant_sieve {

struct Candidate {
    int64_t c;
    double logPartial;  // ln of the product over the primes taken one by one
};
// The c of c0 .. c0 + count - 1 (a and b fixed) whose bound still reaches `floor` after steps
// 1 and 2; each goes on to the full constant while logPartial + tailAllowance() reaches the
// floor of that moment.
std::vector<Candidate> candidates(int64_t a, int64_t b, int64_t c0, int64_t count, double floor);

// ln C_f minus the logarithm of the product over the primes the sieve takes one by one: what
// the sieve's allowance for the primes beyond must cover (0 without a constant).
double tailOf(int64_t a, int64_t b, int64_t c);

// That allowance, in the logarithm.
double tailAllowance();

}  // namespace vorlo::search::constant_sieve
