// Exact checks on whole values up to the Decimal range (96 bits): primality and perfect squares.
// Pure functions (the sieve below fills as it is used, which changes no answer): a value with a
// fractional part, a negative value, 0 and 1 are never prime; a value with a fractional part or
// a negative value is never a perfect square. Below 2^64 every answer is proven (a sieve, then
// deterministic Miller-Rabin); beyond, primality is BPSW plus fixed extra rounds, which no known
// number defeats. Cost: a lookup below 2^26 where values keep falling, about a microsecond per
// 64-bit prime.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "runtime/decimal.h"

namespace vorlo {

using u128 = unsigned __int128;

// How far trial division by the cached primes goes before the deterministic test decides.
// A value whose square root lies below kTrialDivisorLimit is decided by division alone; every
// caching candidate is such a value, so the caching is trial division to the square root. A
// larger value goes to the deterministic test at once (below kSieveBound a look-up in the
// sieve): no division costs less.
inline constexpr uint64_t kTrialDivisorLimit = 320;
inline constexpr uint64_t kFullTrialBelow = kTrialDivisorLimit * kTrialDivisorLimit;
// isPrime64 looks numbers below this up in a sieve (4 MB, its segments of 2^18 numbers sieved
// as values keep falling in them). Large enough for every value of the batch analysis: a
// quadratic through primes below 100000 stays below 4 * 10^7 for n up to 999.
inline constexpr uint64_t kSieveBound = uint64_t{1} << 26;

// A prime divisor with what makes a divisibility test one multiplication: d divides a 64-bit v
// exactly when rotr(v * inverse, shift) <= limit (inverse: of d's odd part modulo 2^64).
struct TrialDivisor {
    uint64_t prime;
    uint64_t inverse;
    uint64_t limit;
    int shift;
    bool divides(uint64_t v) const { return std::rotr(v * inverse, shift) <= limit; }
};
// The primes up to kTrialDivisorLimit in ascending order: the same numbers as the leading
// consecutive primes of the cache, index for index.
std::span<const TrialDivisor> trialDivisors();

// The value as a whole number: its magnitude when it is whole and not negative, else nothing.
// Inline for a value of scale 0, the common case (every value of a run with whole
// coefficients): the optional comes back in registers.
std::optional<u128> wholeValueScaled(const Decimal& v);
inline std::optional<u128> wholeValue(const Decimal& v) {
    if (v.scale() != 0) return wholeValueScaled(v);
    if (v.isNegative()) return std::nullopt;
    return v.magnitude();
}

// A sieve below kSieveBound where it has been sieved; elsewhere deterministic Miller-Rabin with
// base sets proven for every 64-bit number. The sieve fills as it is asked, unguarded: call it
// from the event thread only (isPrimeWide too, which takes it below 2^64); other threads take
// millerRabin64 below 2^64 and isPrime128 beyond.
bool isPrime64(uint64_t n);
// The same answer without the sieve, for any 64-bit n (what isPrime64 falls back on; tests
// check it on its own).
bool millerRabin64(uint64_t n);
// Below this bound the strong tests to the 13 primes 2, 3, 5, ..., 41 decide every number
// (Sorenson and Webster, 2015): the bound, 3317044064679887385961981 (about 2^81.5), is the
// least composite that passes all thirteen.
inline constexpr u128 kThirteenBasesBound =
    (static_cast<u128>(179817) << 64) | u128{5885577656943027709ull};
// Whether an odd n, 41 < n < 2^126, passes the strong tests to the first 13 primes: a proof
// of primality below kThirteenBasesBound (the wide Montgomery arithmetic, no library).
bool passesThirteenBases(u128 n);
// The proven primality of any n below 2^128, for any thread: millerRabin64 below 2^64 (no
// sieve, which is the window's and fills as it is used), small factors and the thirteen bases
// below kThirteenBasesBound; beyond, small factors, the thirteen bases (below 2^126) and
// Baillie-PSW turn composites away and FLINT's proof (fmpz_is_prime) decides the rest.
bool isPrime128(u128 n);
// The window's test of any width: isPrime64 below 2^64, isPrime128 beyond.
bool isPrimeWide(u128 n);
// The primality of a value as the program judges it (exact; see the header's first lines).
bool isPrimeValue(const Decimal& v);

// Exact integer square root (the largest s with s * s <= n).
uint64_t integerSqrt(u128 n);
// The Jacobi symbol (a / n) for an odd n > 0 and 0 <= a < n (the Legendre symbol when n is an
// odd prime), by quadratic reciprocity: no power needed.
int jacobi(uint64_t a, uint64_t n);
// Whether the value is the square of a whole number: exact on the whole 96-bit range.
bool isPerfectSquare(const Decimal& v);

}  // namespace vorlo
