// The Bateman-Horn prediction for a quadratic f(n) = a n^2 + b n + c with whole coefficients:
// the expected number of primes among f(n) for n in a range is C_f times the sum of 1 / ln f(n),
// where C_f is the product over all primes p of (1 - w(p)/p) / (1 - 1/p) and w(p) counts the
// roots of f modulo p. That product converges far too slowly to be taken as it stands, so the
// constant is formed as 1 / L(1, chi) times an absolutely convergent product, chi being the
// quadratic character of f's discriminant; the L-values come from a rapidly convergent series
// (about 3.3 sqrt|D| terms, shared out over threads for a large discriminant). Every constant
// comes with a bound of its error, made up of what each sum leaves out and what rounding can
// add (see batemanHornConstant in the .cpp for the reckoning).
//
// Pure functions of the coefficients: no windows, no state. Used by the chart, the spiral and
// the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/quadratic.h"

namespace vorlo::primes {

// The whole-number form of the one polynomial type (model/quadratic.h).
using Quadratic = WholeQuadratic;

// What stands instead of a number when there is none.
enum class ConstantKind {
    Value,            // the constant is `value`
    Constant,         // a = b = 0: one value, no sequence
    Linear,           // a = 0, b != 0: a progression, not a quadratic
    NegativeLeading,  // a < 0: the values go to minus infinity
    Reducible,        // the discriminant is a square: f splits over the rationals
    FixedDivisor,     // every value is divisible by the prime `divisor`
    TooLarge,         // the discriminant is beyond what the computation covers
};

struct BatemanHorn {
    ConstantKind kind = ConstantKind::Value;
    double value = 0;     // C_f, for Value (0 for the other kinds)
    double error = 0;     // |C_f - value| is below this, for Value
    int64_t divisor = 0;  // the fixed prime divisor, for FixedDivisor
    std::string message;  // one sentence saying what the constant is, or why there is none
    bool hasValue() const { return kind == ConstantKind::Value; }
};

// The largest |b^2 - 4ac| the constant is computed for, and the largest leading coefficient.
inline constexpr int64_t kMaxDiscriminant = 1'000'000'000'000'000;    // 10^15
inline constexpr int64_t kMaxLeadingCoefficient = 1'000'000'000'000;  // 10^12

// C_f for f = a n^2 + b n + c with its error bound: 13 or more correct significant digits
// for every discriminant in range. `threads` bounds the threads the L-series may use (0: every
// core); a discriminant below 10^9 is always done on the calling thread.
BatemanHorn batemanHornConstant(const Quadratic& f, unsigned threads = 0);

// The three coefficients when each box text is a whole number (wholeQuadraticFromTexts). An
// equation text goes through parseEquationText (equation/parsing.h) first: its a, b and c, an
// absent one read as "0".
inline std::optional<Quadratic> quadraticFromTexts(std::string_view a, std::string_view b,
                                                   std::string_view c) {
    return wholeQuadraticFromTexts(a, b, c);
}

// The sum of 1 / ln |f(n)| over n = first .. last, leaving out the n whose |f(n)| is below 2
// (0 and 1 are never prime, and 1 / ln 1 has no value). Zero for an empty range.
double inverseLogSum(const Quadratic& f, int64_t first, int64_t last);

// The predicted number of primes among |f(n)| for n = first .. last: C_f * inverseLogSum.
// Zero when the constant has no value (a fixed divisor, a reducible polynomial, ...).
double predictedCount(const BatemanHorn& constant, const Quadratic& f, int64_t first, int64_t last);

// The constant as a line of text: "C_f = 6.63954635494284" (15 significant digits), or the
// message when there is no number.
std::string constantText(const BatemanHorn& constant);
// The same line with the error bound after it, rounded up to one significant digit:
// "C_f = 6.63954635494285 +/- 3e-15"; `digits` significant digits of the value (1 to 30: the
// digits beyond what the bound vouches for are shown as computed, and the bound says so).
std::string constantTextWithBound(const BatemanHorn& constant, int digits = 15);

namespace detail {
// L(s, chi_d) for a fundamental discriminant d (d != 1) and s = 1, 2 or 3; exposed for tests.
double dirichletL(int64_t fundamentalDiscriminant, int s);
// The Kronecker symbol (d / n) for n >= 1.
int kronecker(int64_t d, int64_t n);
// The distinct prime factors of m >= 1, ascending (Pollard's rho beyond the small primes).
std::vector<uint64_t> primeFactors(uint64_t m);
}  // namespace detail

}  // namespace vorlo::primes
