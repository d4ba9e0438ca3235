// The constant's sieve along one row of the family (a and b fixed): the c whose partial Euler
// product can still reach the floor get the full constant. See constant_sieve.cpp for the steps
// and what their bounds rest on.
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

// A long row by classes of c: the residues of c modulo the primes to 31 are taken prime by
// prime, each class's partial product over those primes bounding all its c at once, so a
// class that cannot reach the floor is passed over whole; only the c of the classes left get
// steps 1 to 3. The classes modulo 2 * 3 * 5 * 7 * 11 * 13 = 30030 are the pieces of work.
class ClassPlan {
  public:
    ClassPlan(int64_t a, int64_t b, int64_t lo, int64_t hi);
    // The pieces (residues modulo 30030 whose bound reaches `floor`), ascending.
    std::vector<int64_t> pieces(double floor) const;
    // The candidates of c in [lo, hi] with c = residue modulo 30030, as `candidates` gives them.
    std::vector<Candidate> candidatesOf(int64_t residue, double floor) const;
    int64_t a() const { return a_; }
    int64_t b() const { return b_; }

  private:
    void descend(size_t level, int64_t residue, int64_t modulus, double logSum, double logFloor,
                 std::vector<Candidate>& out) const;
    void leaf(int64_t residue, int64_t modulus, double logSum, double logFloor,
              std::vector<Candidate>& out) const;
    int64_t a_, b_, lo_, hi_;
    std::vector<std::vector<double>> logE_;  // per class prime, per residue of c
    std::vector<double> restAfter_;          // the most the primes after each level can add
    std::vector<int64_t> aModP_, bModP_;     // per odd prime of the sieve's table
    size_t levels_;                          // the class primes taken: classes of >= 64 c
};

// ln C_f minus the logarithm of the product over the primes the sieve takes one by one: what
// the sieve's allowance for the primes beyond must cover (0 without a constant).
double tailOf(int64_t a, int64_t b, int64_t c);

// That allowance, in the logarithm.
double tailAllowance();

}  // namespace vorlo::search::constant_sieve
