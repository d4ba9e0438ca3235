// The prime cache: the caching task that fills it after start-up, the primality test every
// value of a run goes through, the fractional part of a quotient, and the end of the caching.
#include <cstdint>

#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo {

namespace {

constexpr int32_t kLastCandidate = 100003;

enum class TrialOutcome { Prime, Composite, Stopped, Undecided };

// Trial division by the leading consecutive primes of the cache, yielding after every divisor
// that leaves a remainder. Entries a run appended are never divisors, and neither is the value
// itself (d * d <= v keeps d below v). Indices, never references: a yield may let a run append
// to the cache and move it.
template <typename Whole>
TrialOutcome trialDivide(Form1& form, Whole v) {
    for (int32_t i = 0;; ++i) {
        if (i >= form.state.consecutivePrimes) return TrialOutcome::Undecided;
        auto d = static_cast<uint64_t>(form.state.primeCache[static_cast<size_t>(i)]);
        if (static_cast<Whole>(d) * d > v) return TrialOutcome::Prime;
        if (d > kTrialDivisorLimit) return TrialOutcome::Undecided;
        if (stopRequested) return TrialOutcome::Stopped;
        if (v % d == 0) return TrialOutcome::Composite;
        tk::platform().yieldToEvents();
    }
}

}  // namespace

void Form1::Timer1_Timer() {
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

int16_t Form1::testPrime(const Decimal& value) {
    int16_t result = 0;
    try {
        const int32_t ub = static_cast<int32_t>(state.primeCache.size()) - 1;
        // A value with a fractional part has no whole divisors but is no prime either.
        auto whole = wholeValue(value);
        if (!whole || *whole < 2) return 0;
        const u128 v = *whole;
        TrialOutcome outcome =
            (v >> 64) == 0 ? trialDivide(*this, static_cast<uint64_t>(v)) : trialDivide(*this, v);
        if (outcome == TrialOutcome::Undecided) {
            // The cached primes end below the square root: decide by the deterministic test.
            if (stopRequested) return 0;
            outcome = isPrimeWide(v) ? TrialOutcome::Prime : TrialOutcome::Composite;
        }
        if (outcome != TrialOutcome::Prime) return 0;

        result = -1;
        // Appended as a double; comparing the doubles keeps the cache strictly ascending even
        // where two whole values beyond 2^53 share a double. An empty cache (no caching yet) is
        // left for the caching task to begin with 2.
        auto& cache = state.primeCache;
        const double asDouble = value.toDouble();
        if (!cache.empty() && asDouble > cache.back()) {
            bool extendsTable = state.cachingPrimes &&
                                state.consecutivePrimes == static_cast<int32_t>(cache.size());
            cache.push_back(asDouble);
            if (extendsTable) ++state.consecutivePrimes;
        }
        if (state.cachingPrimes && ub % 100 == 0)
            lbPrimes.setCaption("Caching primes..." + numberText(value));
    } catch (const RuntimeError& e) {
        if (e.number() == Overflow) {
            tk::platform().messageBox("A number has exceeded the program's bounds.",
                                      tk::MsgIcon::Error, tk::MsgButtons::Ok);
            finishRun();
        }
    }
    return result;
}

double Form1::quotientFraction(const Decimal& p, const Decimal& q) {
    Decimal r = p / q;
    return (r - r.floor()).toDouble();
}

void Form1::endCaching() {
    Timer1.setTimerEnabled(false);
    state.cachingPrimes = false;
    lbPrimes.setEnabled(true);
    stopRequested = false;
    Refresh();
}

}  // namespace vorlo
