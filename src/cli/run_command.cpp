// run and count: a generation run on a fresh window's inputs, computed by the run engine on
// every core and written as the window writes its output file (run) or as its list stands
// without the value rows (count). With --chunk K/M the job computes one slice of n (aligned to
// blocks of 1000) and writes it as a part that merge joins with the others.
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/count_engine.h"
#include "cli/part.h"
#include "cli/progress.h"
#include "cli/slices.h"
#include "cli/window.h"
#include "generate/run_state.h"
#include "runtime/errors.h"
#include "runtime/random.h"

namespace vorlo::cli {

using generation::RunJoin;
using generation::RunPlan;
using generation::RunTotals;
using generation::shareRoots;
using generation::SliceStats;

namespace {

// Slices long enough for the sieve's blocks to pay, short enough that Ctrl+C ends within a
// fraction of a second and the slices in flight stay a few megabytes each.
constexpr int64_t kRunSlice = int64_t{1} << 17;
constexpr int64_t kCountSlice = int64_t{1} << 20;

unsigned long long clockSeed() {
    return static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
}

// Reads the options shared by run and count into the job's inputs.
JobInputs readJob(Args& args, bool isCount) {
    JobInputs job;
    job.job = isCount ? "count" : "run";
    bool haveEquation = false;
    while (!args.empty()) {
        if (takeCommon(args, job.common)) continue;
        if (auto v = args.option("--end-with")) {
            job.bound = *v;
            job.fromBound = false;
        } else if (auto v = args.option("--start-from")) {
            job.bound = *v;
            job.fromBound = true;
        } else if (auto v = isCount ? args.option("--to") : std::nullopt) {
            job.to = *v;
        } else if (auto v = isCount ? args.option("--checkpoint") : std::nullopt) {
            job.checkpoint = *v;
        } else if (auto v = isCount ? std::nullopt : args.option("--random")) {
            job.random = true;
            job.rate = *v;
        } else if (auto v = isCount ? std::nullopt : args.option("--seed")) {
            job.seed = *v;
        } else if (!isCount && args.flag("--primes-only")) {
            job.primesOnly = true;
        } else if (!isCount && args.flag("--annotate")) {
            job.annotate = true;
        } else if (!isCount && args.flag("--summary")) {
            job.summary = true;
        } else if (auto v = isCount ? std::nullopt : args.option("-o")) {
            job.output = *v;
        } else if (args.flag("--coefficients")) {
            job.coefficients = {args.take("A"), args.take("B"), args.take("C")};
            haveEquation = true;
        } else if (!haveEquation && !args.peek().starts_with("-")) {
            job.equation = args.take("EQUATION");
            haveEquation = true;
        } else {
            throw UsageError("unknown argument '" + args.peek() + "'");
        }
    }
    if (!haveEquation) throw UsageError("missing EQUATION or --coefficients A B C");
    if (isCount && !job.to) throw UsageError("count needs --to N");
    if (job.random && job.common.chunk && !job.seed)
        throw UsageError("--chunk in a random mode needs --seed S: every slice draws from it");
    return job;
}

// The slice of n of part K of M: whole blocks of 1000 n, shared out evenly.
std::pair<int64_t, int64_t> chunkRange(const RunPlan& plan, int k, int m) {
    const int64_t firstBlock = plan.firstN / 1000, lastBlock = plan.lastN / 1000;
    const int64_t blocks = lastBlock - firstBlock + 1;
    const int64_t from = firstBlock + blocks * (k - 1) / m;
    const int64_t to = firstBlock + blocks * k / m - 1;
    return {std::max<int64_t>(plan.firstN, from * 1000),
            std::min<int64_t>(plan.lastN, to * 1000 + 999)};
}

struct Walked {
    SliceStats stats;  // the whole range walked, joined
    bool cut = false;  // Ctrl+C cut it short
};

// Walks n = first to last on the pool; each slice's lines go to sink (when given) in order.
Walked walk(const RunPlan& plan, int64_t first, int64_t last, unsigned threads, int64_t slice,
            const std::function<void(const SliceResult&)>& sink) {
    Walked w;
    w.stats.first = first;
    w.stats.last = first - 1;
    RunPlan shared = plan;
    shareRoots(shared, first, last, threads);
    SlicePool pool(shared, first, last, slice, threads, static_cast<bool>(sink));
    Progress progress(last - first + 1);
    int64_t wanted = first;
    while (std::optional<SliceResult> r = pool.next()) {
        const int64_t end = std::min(last, wanted + slice - 1);
        if (sink) sink(*r);
        w.stats = combine(w.stats, r->stats);
        progress.update(w.stats.count);
        if (r->stats.unformedAt) break;
        if (r->stats.last < end) {
            w.cut = true;
            break;
        }
        wanted = end + 1;
    }
    if (!w.cut && interrupted().load()) w.cut = w.stats.last < last;
    return w;
}

// The run's end as the window writes it: the block rows (after a normal end), the prime total;
// then a failure's message.
int closeRun(Output& out, const JobInputs& job, const RunTotals& t, bool cut) {
    if (t.ended)
        for (const std::string& row : t.fileBlockRows) out.line(row);
    out.line(t.caption);
    out.flush();
    // Ctrl+C before the first value leaves no totals to reckon (0 of 0): that is no failure.
    if (cut && !t.unformedAt) return kExitInterrupted;
    failIfFailed(job.boxes, t);
    return cut ? kExitInterrupted : 0;
}

// count's walk: on the counting engine where it takes the job, else on the run engine.
Walked walkCount(const RunPlan& plan, int64_t first, int64_t last, unsigned threads) {
    if (auto c = countOnEngine(plan, first, last, threads, interrupted()))
        return {c->stats, c->cut};
    return walk(plan, first, last, threads, kCountSlice, nullptr);
}

}  // namespace

int runCommand(Args& args) {
    JobInputs job = readJob(args, false);
    const RunPlan plan = job.plan();
    // After the window's start-up, which seeds the generator from the clock.
    if (job.seed)
        seedRandom(std::stoull(*job.seed));
    else
        seedRandom(clockSeed());

    Output out(job.output);
    const bool random = generation::isRandomMode(plan.mode);
    if (job.common.chunk && random) {
        // Blocks of draws shared out evenly; the generator moved on to the slice's first draw.
        const int64_t blocks = generation::randomBlocks(plan);
        const int64_t j0 = blocks * (job.common.chunk - 1) / job.common.chunks;
        const int64_t j1 = blocks * job.common.chunk / job.common.chunks;
        advanceRandom(static_cast<uint64_t>(j0) * (static_cast<uint64_t>(plan.rate) + 1));
        writePartHead(out, job, plan);
        const SliceStats s = generation::computeRandomSlice(
            plan, j0, j1,
            [&](std::string_view line) {
                if (!job.summary) out.write(line);
            },
            &interrupted());
        const bool cut = interrupted().load() && !s.endsRun;
        writePartTail(out, s, cut);
        return cut ? kExitInterrupted : 0;
    }
    if (job.common.chunk) {
        const auto [first, last] = chunkRange(plan, job.common.chunk, job.common.chunks);
        writePartHead(out, job, plan);
        const Walked w =
            walk(plan, first, last, threadCount(job.common), kRunSlice, [&](const SliceResult& r) {
                if (!job.summary) out.write(r.lines);
            });
        writePartTail(out, w.stats, w.cut);
        return w.cut ? kExitInterrupted : 0;
    }

    out.line(plan.header);
    if (random) {
        // The samples rise block by block: a line's n tells how far the run has come.
        Progress progress(int64_t{plan.lastN} - plan.firstN + 1);
        int64_t lines = 0;
        const RunTotals t = generation::runRandom(
            plan,
            [&](std::string_view line) {
                if (!job.summary) out.write(line);
                if (++lines % 256 == 0)
                    progress.update(
                        std::strtoll(std::string(line.substr(0, 12)).c_str(), nullptr, 10) -
                        plan.firstN);
            },
            &interrupted());
        return closeRun(out, job, t, interrupted().load());
    }
    const Walked w = walk(plan, plan.firstN, plan.lastN, threadCount(job.common), kRunSlice,
                          [&](const SliceResult& r) {
                              if (!job.summary) out.write(r.lines);
                          });
    RunJoin join(plan);
    join.add(w.stats);
    return closeRun(out, job, join.finish(), w.cut);
}

int countCommand(Args& args) {
    JobInputs job = readJob(args, true);
    const RunPlan plan = job.plan();
    Output out(std::nullopt);
    if (job.common.chunk) {
        if (std::stoll(*job.to) > plan.lastN || job.checkpoint)
            throw UsageError("--chunk takes --to up to 2000000000, without --checkpoint");
        const auto [first, last] = chunkRange(plan, job.common.chunk, job.common.chunks);
        writePartHead(out, job, plan);
        const Walked w = walkCount(plan, first, last, threadCount(job.common));
        writePartTail(out, w.stats, w.cut);
        return w.cut ? kExitInterrupted : 0;
    }
    if (const auto status = countWhole(out, job, plan, std::stoll(*job.to), threadCount(job.common),
                                       job.checkpoint))
        return *status;
    const Walked w = walkCount(plan, plan.firstN, plan.lastN, threadCount(job.common));
    RunJoin join(plan);
    join.add(w.stats);
    return writeCount(out, join.finish(), plan, job.boxes, w.cut, threadCount(job.common));
}

}  // namespace vorlo::cli
