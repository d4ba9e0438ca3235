// The seed search: the cached primes of a range typed into the sequence box become one
// comma-separated list of seeds there, and the batch analysis is armed to walk it. A box that
// already holds a long sequence is kept as it is and armed.
#include "generate/seed_search.h"

#include <string>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"

namespace vorlo {

namespace {

void inform(const char* text) {
    tk::platform().messageBox(text, tk::MsgIcon::Information, tk::MsgButtons::Ok);
}

}  // namespace

void Form1::seedSearch() {
    if (state.cachingPrimes) return inform("Wait for prime caching to finish.");
    // Complete means the caching reached its last candidate: a run may append a large prime
    // to a cache that caching left with gaps.
    if (!state.cacheComplete || state.primeCache.empty())
        return inform("Prime cache is incomplete. Restart and allow prime caching to finish.");

    // More than ten commas: the box already holds the sequence to analyse, so it stays.
    if (CharCount() > 10) {
        state.batchArmed = true;
        return;
    }

    const std::optional<SeedRange> range = seedRange(Text1.Text());
    if (!range) return inform("Polynomial seeds cannot exceed 100,000.");

    skipOnError([&] { Text1.setText(""); });
    std::string seeds;
    const double lowBound = range->low;
    const double highBound = range->high;
    for (size_t i = 0; i < state.primeCache.size(); ++i) {
        double p = state.primeCache[i];
        if (p < lowBound) continue;
        if (p > highBound) break;
        seeds += textOf(static_cast<long long>(p));
        seeds += ',';
    }
    state.batchArmed = true;
    skipOnError([&] { Text1.setText(seeds); });
}

int32_t Form1::CharCount() {
    int32_t commas = 0;
    for (char c : Text1.Text()) {
        if (c == ',' && ++commas == 11) break;
    }
    return commas;
}

}  // namespace vorlo
