#include "cli/count_engine.h"

#include <memory>

#include "cli/predict.h"
#include "cli/progress.h"
#include "core/count/checkpoint.h"
#include "core/count/count_sieve.h"
#include "generate/progress.h"
#include "runtime/numbers.h"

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

std::optional<cc::Quadratic> engineTakes(const generation::RunPlan& plan, int64_t first) {
    if (!plan.whole || !plan.exact || first % 1000 != 0 || !reportsEveryThousand(plan))
        return std::nullopt;
    return cc::Quadratic(plan.whole->a, plan.whole->b, plan.whole->c);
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

// Counts first .. last with the progress bar, going on from the checkpoint's pieces when given.
cc::CountSlice countWithProgress(const cc::Quadratic& f, int64_t first, int64_t last,
                                 unsigned threads, const std::atomic<bool>& stop,
                                 cc::Checkpoint* checkpoint) {
    Progress progress(last - first + 1);
    cc::CountSlice done;
    done.first = first;
    done.last = first - 1;
    if (checkpoint) done = checkpoint->takeDone();
    if (done.last >= last) return done;
    int64_t counted = done.count;
    cc::CountOptions options;
    options.threads = threads;
    options.stop = &stop;
    options.onPiece = [&](const cc::CountSlice& piece) {
        if (checkpoint) checkpoint->add(piece);
        counted += piece.count;
        progress.update(counted);
    };
    cc::appendSlice(done, cc::countRange(f, done.last + 1, last, options));
    return done;
}

// The percentage of the prime total's caption: part / whole * 100 to two decimals, rounded
// half up on the exact quotient, as the run's caption writes it.
std::string percentText(int64_t part, int64_t whole) {
    const int64_t hundredths = (part * 20000 + whole) / (2 * whole);
    return textOf(static_cast<long long>(hundredths / 100)) + decimalSeparator() +
           static_cast<char>('0' + hundredths % 100 / 10) +
           static_cast<char>('0' + hundredths % 10);
}

std::string squaresText(const std::string& squares) {
    std::string s = squares;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (!s.empty() && s.back() == ',') s.pop_back();
    return s.empty() ? "none" : s;
}

// The list count prints for n = 0 .. counted: the summary rows, a row for each whole block of
// 1000 (when the job is longer than one block), the prediction.
void writeList(Output& out, const Boxes& boxes, const cc::CountSlice& c, int64_t to,
               unsigned threads) {
    out.write("Perfect Squares: " + squaresText(c.squares) + "\n");
    out.write("Total Primes: " + textOf(static_cast<long long>(c.primes)) + " = " +
              percentText(c.primes, c.count) + "%\n");
    out.write("Most Consecutive Primes: " + textOf(static_cast<long long>(c.longest)) + "\n");
    if (to > 999) {
        std::string rows;
        for (size_t b = 0; (static_cast<int64_t>(b) + 1) * 1000 <= c.count; ++b) {
            const int64_t k = c.blockPrimes[b];
            rows += textOf(static_cast<long long>(1000 * (b + 1)));
            rows += ": ";
            rows += textOf(static_cast<long long>(k));
            rows += " Primes = ";
            rows += formatNumber(generation::quotient(static_cast<double>(k), 1000) * 100, "#0.00");
            rows += "%\n";
            if (rows.size() > (1 << 20)) out.write(rows), rows.clear();
        }
        out.write(rows);
    }
    out.write(predictionLine(boxes, 0, c.count - 1, threads) + "\n");
}

// What names a job in its checkpoint: the boxes it reads and its range.
std::string identityOf(const JobInputs& job, int64_t to) {
    return "count | " + job.boxes.equation + " | " + job.boxes.a + " | " + job.boxes.b + " | " +
           job.boxes.c + " | 0.." + std::to_string(to);
}

// A part's slice as the engine's: its primes per block of 1000 from its block reports (the
// primes from its start through each block's end), the partial block after them from its total.
cc::CountSlice sliceOfPart(const generation::SliceStats& s, const std::string& name) {
    const auto refuse = [&](const std::string& why) {
        throw UsageError("the part '" + name + "' is refused: " + why);
    };
    if (s.unformedAt || s.failure) refuse("count forms every value of its job, but it says not");
    cc::CountSlice c;
    c.first = s.first;
    c.last = s.last;
    c.count = s.count;
    c.primes = s.primes;
    c.lead = s.lead;
    c.trail = s.trail;
    c.longest = s.longest;
    c.squares = s.squares;
    c.blockPrimes.reserve(s.primesAtReports.size() + 1);
    int64_t before = 0;
    const auto block = [&](int64_t through, int64_t values) {
        if (through - before > values) refuse("a block of its slice has more primes than values");
        c.blockPrimes.push_back(static_cast<uint16_t>(through - before));
        before = through;
    };
    for (int64_t p : s.primesAtReports) block(p, 1000);
    if (c.count % 1000 != 0) block(c.primes, c.count % 1000);
    return c;
}

}  // namespace

bool engineCountsJob(const JobInputs& job, const generation::RunPlan& plan, int64_t to) {
    const std::optional<cc::Quadratic> f = engineTakes(plan, 0);
    if (f && !cc::largestValue(*f, 0, to))
        throw UsageError("the values of " + job.boxes.equation + " reach 2^127 before n = " +
                         std::to_string(to) + ": count forms its values exactly below 2^127 only");
    if (f && cc::sievable(*f, 0, to)) return true;
    if (to > plan.lastN)
        throw UsageError(
            "--to beyond 2000000000 needs whole coefficients and values whose "
            "square root is below 2^40");
    return false;
}

std::optional<int> mergeOnEngine(Output& out, const Boxes& boxes, const generation::RunPlan& plan,
                                 int64_t to,
                                 const std::vector<const generation::SliceStats*>& slices,
                                 const std::vector<std::string>& names) {
    const std::optional<cc::Quadratic> f = engineTakes(plan, 0);
    if (!f || !cc::largestValue(*f, 0, to) || !cc::sievable(*f, 0, to)) return std::nullopt;
    // Every part turned into the engine's figures (and refused where they cannot be) before
    // anything is written.
    cc::CountSlice c;
    c.last = -1;
    for (size_t i = 0; i < slices.size(); ++i)
        cc::appendSlice(c, sliceOfPart(*slices[i], names[i]));
    out.write(plan.header + "\n");
    if (c.count > 0) writeList(out, boxes, c, to, threadCount(Common{}));
    out.commit();
    return 0;
}

std::optional<EngineCount> countOnEngine(const generation::RunPlan& plan, int64_t first,
                                         int64_t last, unsigned threads,
                                         const std::atomic<bool>& stop) {
    const std::optional<cc::Quadratic> f = engineTakes(plan, first);
    if (!f || (last >= first && !cc::sievable(*f, first, last))) return std::nullopt;
    const cc::CountSlice c = countWithProgress(*f, first, last, threads, stop, nullptr);
    return EngineCount{statsOf(plan, c), c.last < last};
}

EngineCount countChunkWithCheckpoint(const JobInputs& job, const generation::RunPlan& plan,
                                     int64_t first, int64_t last) {
    const int64_t to = std::stoll(*job.to);
    const std::optional<cc::Quadratic> f = engineTakes(plan, first);
    if (!f || !engineCountsJob(job, plan, to))
        throw UsageError(
            "--checkpoint needs whole coefficients and values whose square root "
            "is below 2^40");
    // The chunk is part of the job's name: the file of another chunk, or of another split of
    // the same job, is refused.
    const std::string identity = identityOf(job, to) + " | chunk " +
                                 std::to_string(job.common.chunk) + "/" +
                                 std::to_string(job.common.chunks);
    std::unique_ptr<cc::Checkpoint> file;
    try {
        file = std::make_unique<cc::Checkpoint>(*job.checkpoint, identity, first, last);
    } catch (const cc::CheckpointError& e) {
        throw UsageError(e.message);
    }
    try {
        const cc::CountSlice c =
            countWithProgress(*f, first, last, threadCount(job.common), interrupted(), file.get());
        return EngineCount{statsOf(plan, c), c.last < last};
    } catch (const cc::CheckpointError& e) {
        throw RunFailed(e.message);
    }
}

std::optional<int> countWhole(Output& out, const JobInputs& job, const generation::RunPlan& plan,
                              int64_t to, unsigned threads,
                              const std::optional<std::string>& checkpoint) {
    if (!engineCountsJob(job, plan, to)) {
        if (checkpoint)
            throw UsageError(
                "--checkpoint needs whole coefficients and values whose square root "
                "is below 2^40");
        return std::nullopt;
    }
    const cc::Quadratic f = *engineTakes(plan, 0);
    std::unique_ptr<cc::Checkpoint> file;
    if (checkpoint) {
        try {
            file = std::make_unique<cc::Checkpoint>(*checkpoint, identityOf(job, to), 0, to);
        } catch (const cc::CheckpointError& e) {
            throw UsageError(e.message);
        }
    }
    cc::CountSlice c;
    try {
        c = countWithProgress(f, 0, to, threads, interrupted(), file.get());
    } catch (const cc::CheckpointError& e) {
        throw RunFailed(e.message);
    }
    out.write(plan.header + "\n");
    if (c.count > 0) writeList(out, job.boxes, c, to, threads);
    // A stopped count says how far it came, and ends with the signal's status.
    const bool cut = c.last < to;
    if (cut) out.write(interruptedLine(0, c.count - 1) + "\n");
    out.commit();
    return cut ? interruptedStatus() : 0;
}

}  // namespace vorlo::cli
