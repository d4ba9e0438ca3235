// The roots of f(n) = a n^2 + b n + c modulo primes, and the primes themselves in ranges, for
// the counting sieve. A prime's roots are where p divides f(n): none, one, two, or every residue
// (p divides a, b and c).
#pragma once

#include <cstdint>
#include <vector>

#include "core/count/modular.h"

namespace vorlo::core::count {

struct Quadratic {
    int64_t a = 0, b = 0;
    i128 c = 0;
    i128 at(int64_t n) const { return (static_cast<i128>(a) * n + b) * n + c; }
};

struct PrimeRoots {
    uint8_t count = 0;  // 0, 1, 2, or kEvery
    u64 root[2] = {0, 0};
    static constexpr uint8_t kEvery = 3;
};

// The residues of the coefficients modulo p, for any p.
struct Residues {
    u64 a, b, c;
};
Residues residuesOf(const Quadratic& f, u64 p);

// The roots modulo the prime p (p < 2^63).
PrimeRoots rootsModulo(const Quadratic& f, u64 p);

// The primes in [lo, hi), ascending, by a sieve of Eratosthenes with the given primes up to
// sqrt(hi) (base: every prime up to at least sqrt(hi), ascending).
void primesBetween(u64 lo, u64 hi, const std::vector<uint32_t>& base, std::vector<u64>& out);

// Every prime up to limit (a plain sieve; limit up to some 10^8).
std::vector<uint32_t> primesUpTo(uint32_t limit);

// floor(sqrt(v)), exactly.
u64 isqrt128(u128 v);

}  // namespace vorlo::core::count
