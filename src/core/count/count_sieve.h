// The counting engine: how many of the values |f(n)|, n = first .. last, of an integer quadratic
// are prime, with the statistics count prints (the runs of primes, the primes of each block of
// 1000 n, the perfect squares), by a full sieve: every prime p up to the square root of the
// largest value marks the n whose value it divides (the roots of f modulo p), so a value no
// prime marked is proven prime, and a marked one is composite unless it is no larger than the
// sieve's own primes (those few are decided on their own by a deterministic test).
//
// The work, for the n of a piece of the range: the primes to 13 come from a periodic pattern,
// those up to a segment's length (256000 n, one byte each, which stays in a core's cache) mark
// it directly, the larger ones are bucketed: their hits in a block of segments are written out
// by threads over the primes and read back by threads over the segments. The roots of the large
// primes are kept from one block to the next where memory allows; those beyond (where the values
// pass about 10^19) are found again for each pass of several blocks. Memory stays below
// kMemoryBudget whatever the range.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/count/roots.h"

namespace vorlo::core::count {

// What a stretch of consecutive n holds.
struct CountSlice {
    int64_t first = 0;
    int64_t last = -1;
    int64_t count = 0;  // values counted (last - first + 1)
    int64_t primes = 0;
    int64_t lead = 0;     // primes from the first n up to its first composite
    int64_t trail = 0;    // primes at its end
    int64_t longest = 0;  // the longest run of primes inside it (lead and trail included)
    // Primes in each block of 1000 n, from first (a multiple of 1000); the last may be partial.
    std::vector<uint16_t> blockPrimes;
    std::string squares;  // "digits, " for each perfect square |f(n)|, "-" before a negative f(n)
};

// Appends the next stretch (which begins at into.last + 1) to into.
void appendSlice(CountSlice& into, const CountSlice& next);

// What the sieve's own tables and buckets take at most, about (the count's block row figures,
// 2 bytes per 1000 n, come on top).
inline constexpr size_t kMemoryBudget = size_t{1400} << 20;

// The largest |f(n)| for first <= n <= last, exactly, or nothing when some value reaches 2^127.
std::optional<u128> largestValue(const Quadratic& f, int64_t first, int64_t last);

// Whether the sieve takes this range: every value below 2^127 and the sieve's primes (to the
// square root of the largest value) at most 2^40.
bool sievable(const Quadratic& f, int64_t first, int64_t last);

struct CountOptions {
    unsigned threads = 1;
    // Looked at between pieces and while the roots are found; when set, the count ends after
    // the piece in hand (within a second or so).
    const std::atomic<bool>* stop = nullptr;
    // Each piece as it is finished, in order of n (progress, checkpoints).
    std::function<void(const CountSlice&)> onPiece;
    // What the sieve's tables may take; a smaller budget makes shorter blocks and passes and
    // keeps fewer roots, with the same result.
    size_t memoryBudget = kMemoryBudget;
};

// Counts n = first .. last (first a multiple of 1000, sievable). When stopped, the slice ends
// where the last finished piece ends.
CountSlice countRange(const Quadratic& f, int64_t first, int64_t last, const CountOptions& options);

// The decimal digits of v.
std::string digitsOf(u128 v);

}  // namespace vorlo::core::count
