#include "cli/count_engine.h"

#include "cli/progress.h"
#include "core/count/count_sieve.h"

namespace vorlo::cli {

namespace {

namespace cc = core::count;

// The report passes of a count, n from 0: one at the end of each block of 1000 (pass 1000 b,
// n = 1000 b - 1), or none when the run is shorter than a block. Anything else is the run
// engine's.
bool reportsEveryThousand(const generation::RunPlan& plan) {
    const std::optional<int64_t> one = generation::reportPass(plan, 1);
    if (!one) return true;
    return plan.firstN == 0 && *one == 1000 && generation::reportPass(plan, 2) == 2000;
}

generation::SliceStats statsOf(const generation::RunPlan& plan, const cc::CountSlice& c) {
    generation::SliceStats s;
    s.first = c.first;
    s.last = c.last;
    s.count = c.count;
    s.primes = c.primes;
    s.lead = c.lead;
    s.trail = c.trail;
    s.longest = c.longest;
    s.squares = c.squares;
    s.values = c.count;
    s.reported = c.count;
    if (generation::reportPass(plan, 1)) {
        // The primes from the slice's start through each n = 1000 b - 1 inside it.
        int64_t primes = 0;
        for (size_t k = 0; k < c.blockPrimes.size(); ++k) {
            primes += c.blockPrimes[k];
            if (c.first + 1000 * static_cast<int64_t>(k) + 999 <= c.last)
                s.primesAtReports.push_back(primes);
        }
    }
    return s;
}

}  // namespace

std::optional<EngineCount> countOnEngine(const generation::RunPlan& plan, int64_t first,
                                         int64_t last, unsigned threads,
                                         const std::atomic<bool>& stop) {
    if (!plan.whole || !plan.exact || first % 1000 != 0 || !reportsEveryThousand(plan))
        return std::nullopt;
    const cc::Quadratic f{plan.whole->a, plan.whole->b, plan.whole->c};
    if (last >= first && !cc::sievable(f, first, last)) return std::nullopt;
    Progress progress(last - first + 1);
    int64_t done = 0;
    cc::CountOptions options;
    options.threads = threads;
    options.stop = &stop;
    options.onPiece = [&](const cc::CountSlice& piece) {
        done += piece.count;
        progress.update(done);
    };
    const cc::CountSlice c = cc::countRange(f, first, last, options);
    EngineCount out;
    out.stats = statsOf(plan, c);
    out.cut = c.last < last;
    return out;
}

}  // namespace vorlo::cli
