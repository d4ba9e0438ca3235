// The prime cache: the caching task that fills it after start-up, the primality test its
// candidates and the random samples of a run go through, the primes a run keeps in it, and the
// end of the caching.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"
#include "ui/run_window.h"

namespace vorlo {

namespace {

constexpr int32_t kLastCandidate = 100003;
// The most entries runs append after the consecutive primes. Nothing reads those entries: the
// trial division takes its divisors from the consecutive primes only, and the seed search reads
// a completed cache up to 100000, which ends among them. Unbounded, a run at the largest bounds
// would append tens of thousands of primes a second for as long as it goes on; past this many
// the newest prime takes the place of the last one, so the cache still ends with the largest
// prime found and stays in ascending order, in a few kilobytes.
constexpr size_t kMostAppended = 1000;

enum class TrialOutcome { Prime, Composite, Stopped, Undecided };

// How many trial divisors have their square at most v, for v below kFullTrialBelow: a table by
// the square root, so a prime's division need not try each divisor to find its end.
size_t divisorsUpToRoot(uint64_t v) {
    static const std::array<uint8_t, kTrialDivisorLimit + 1> counts = [] {
        std::array<uint8_t, kTrialDivisorLimit + 1> c{};
        const std::span<const TrialDivisor> table = trialDivisors();
        size_t k = 0;
        for (uint64_t r = 0; r <= kTrialDivisorLimit; ++r) {
            while (k < table.size() && table[k].prime <= r) ++k;
            c[r] = static_cast<uint8_t>(k);
        }
        return c;
    }();
    return counts[integerSqrt(v)];
}

// Trial division by the leading consecutive primes of the cache, for a value below
// kFullTrialBelow (every caching candidate is one: see primality.h), yielding after every
// divisor that leaves a remainder. Entries a run appended are never divisors, and neither is the
// value itself (d * d <= v keeps d below v). The divisors are read from the table of trial
// divisors, which holds the same primes as the cache's leading entries with what makes the test
// of a 64-bit value one multiplication; the count of consecutive primes is re-read after every
// yield, where the caching may have found another one.
//
// Where the division ends depends on the value alone, so it is found first; then the yields
// follow, with the stop request and the count of consecutive primes checked before each
// divisor as the division goes. Yields the platform lets pass in advance run nothing and
// change neither, so those checks hold for all of them at once.
//
// The end: the first divisor past the square root, or the first that divides, or last.
size_t divisionEnd(std::span<const TrialDivisor> table, size_t last, uint64_t v) {
    // The division of a prime goes on to its square root: one look-up tells where.
    if (isPrime64(v)) return std::min(divisorsUpToRoot(v), last);
    size_t ends = 0;
    for (; ends < last; ++ends) {
        const TrialDivisor& d = table[ends];
        if (d.prime * d.prime > v || d.divides(v)) break;
    }
    return ends;
}

// Beyond kFullTrialBelow there is no divisor to try, so none yields: the exact test decides.
TrialOutcome trialDivide(const Form1& form, u128 v) {
    if (v >= kFullTrialBelow) return TrialOutcome::Undecided;
    // Kept: the table never changes once made, and the test runs for every value of a run.
    static const std::span<const TrialDivisor> table = trialDivisors();
    const size_t last = table.size();
    const auto small = static_cast<uint64_t>(v);
    const size_t ends = divisionEnd(table, last, small);
    for (size_t i = 0;;) {
        const auto consecutive = static_cast<size_t>(form.state.consecutivePrimes);
        if (i >= consecutive) return TrialOutcome::Undecided;
        if (i >= last) return TrialOutcome::Undecided;
        if (i == ends) {
            const TrialDivisor& d = table[i];
            if (d.prime * d.prime > small) return TrialOutcome::Prime;
            if (stopRequested) return TrialOutcome::Stopped;
            return TrialOutcome::Composite;
        }
        if (stopRequested) return TrialOutcome::Stopped;
        // Divisors i, i + 1, ... all leave a remainder up to the end or the count's end.
        const size_t remainders = std::min({ends, last, consecutive}) - i;
        uint64_t passed = tk::platform().passQuietYields(remainders);
        if (passed == 0) {
            tk::platform().yieldToEvents();
            passed = 1;
        }
        i += static_cast<size_t>(passed);
    }
}

}  // namespace

void Form1::Timer1_Timer() {
    // The timer is a start signal: once the cache has begun, a later tick must not wipe it.
    if (!state.primeCache.empty()) return;
    try {
        Refresh();
        state.primeCache.assign(1, 2.0);
        state.consecutivePrimes = 1;
        for (int32_t n = 3; n <= kLastCandidate; n += 2) {
            if (!state.cachingPrimes) break;
            testPrime(Decimal(n));
            tk::platform().yieldToEvents();
            if (n == kLastCandidate) state.cacheComplete = true;
        }
    } catch (const RuntimeError&) {
        // Ends the task as after its last candidate.
    }
    if (state.cachingPrimes) lbPrimes.setCaption("");
    endCaching();
}

void Form1::cachePrime(u128 v) {
    // Appended as a double; comparing the doubles keeps the cache strictly ascending even
    // where two whole values beyond 2^53 share a double. An empty cache (no caching yet) is
    // left for the caching task to begin with 2.
    auto& cache = state.primeCache;
    // The whole value's double, rounded as the value's own conversion rounds it (both to
    // the nearest); from 64 bits where it fits, which converts sooner.
    const double asDouble =
        (v >> 64) == 0 ? static_cast<double>(static_cast<uint64_t>(v)) : static_cast<double>(v);
    if (cache.empty() || !(asDouble > cache.back())) return;
    const bool extendsTable =
        state.cachingPrimes && state.consecutivePrimes == static_cast<int32_t>(cache.size());
    if (extendsTable) {
        cache.push_back(asDouble);
        ++state.consecutivePrimes;
    } else if (cache.size() - static_cast<size_t>(state.consecutivePrimes) < kMostAppended) {
        cache.push_back(asDouble);
    } else {
        cache.back() = asDouble;
    }
}

int16_t Form1::testPrime(const Decimal& value) {
    int16_t result = 0;
    try {
        const int32_t ub = static_cast<int32_t>(state.primeCache.size()) - 1;
        // A value with a fractional part has no whole divisors but is no prime either.
        auto whole = wholeValue(value);
        if (!whole || *whole < 2) return 0;
        const u128 v = *whole;
        TrialOutcome outcome = trialDivide(*this, v);
        if (outcome == TrialOutcome::Undecided) {
            // No trial division (a value past the table's squares), or one that stopped short of
            // the square root (the consecutive primes ran out): the deterministic test decides.
            if (stopRequested) return 0;
            outcome = isPrimeWide(v) ? TrialOutcome::Prime : TrialOutcome::Composite;
        }
        if (outcome != TrialOutcome::Prime) return 0;

        result = -1;
        cachePrime(v);
        if (state.cachingPrimes && ub % 100 == 0)
            lbPrimes.setCaption("Caching primes..." + numberText(value));
    } catch (const RuntimeError& e) {
        if (e.number() == Overflow) {
            tk::platform().messageBox("A number has exceeded the program's bounds.",
                                      tk::MsgIcon::Error, tk::MsgButtons::Ok);
            finishRun();
            generation::showRunFailed(*this);
        }
    }
    return result;
}

void Form1::endCaching() {
    Timer1.setTimerEnabled(false);
    state.cachingPrimes = false;
    lbPrimes.setEnabled(true);
    stopRequested = false;
    Refresh();
}

}  // namespace vorlo
