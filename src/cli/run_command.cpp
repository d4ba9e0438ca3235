// run and count: a generation run on a fresh window's inputs, computed by the run engine on
// every core and written as the window writes its output file (run) or as its list stands
// without the value rows (count). With --chunk K/M the job computes one slice of n (aligned to
// blocks of 1000) and writes it as a part that merge joins with the others.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/count_engine.h"
#include "cli/part.h"
#include "cli/progress.h"
#include "cli/slices.h"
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

// The options all begin with "--" but -o: anything else in the equation's place is the
// equation, also one that begins with a minus sign ("-n^2 + 7").
bool isOption(const std::string& arg) {
    return arg.starts_with("--") || arg == "-o";
}

// A number as the bound box would hold one: the whole text, not just a leading number of it
// (the window reads "abc" as 0 and "5x" as 5; a command line takes neither).
bool isNumberText(const std::string& text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            ++digits;
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == from) return false;
    }
    return text.find_first_not_of(' ', i) == std::string::npos;
}

std::string boundOption(const std::string& name, const std::string& value) {
    if (!isNumberText(value))
        throw UsageError(name + " needs a number (a bound on n^2, such as 100000000), not '" +
                         value + "'");
    return value;
}

unsigned long long seedOf(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long seed = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) || *end != '\0' ||
        errno == ERANGE)
        throw UsageError("--seed needs a whole number from 0 to 18446744073709551615, not '" +
                         text + "'");
    return seed;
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
// then a failure's message, or the line saying how far a stopped run came.
int closeRun(Output& out, const JobInputs& job, const RunTotals& t, bool cut, int64_t first,
             int64_t last) {
    if (t.ended)
        for (const std::string& row : t.fileBlockRows) out.line(row);
    out.line(t.caption);
    // Ctrl+C before the first value leaves no totals to reckon (0 of 0): that is no failure.
    if (!cut || t.unformedAt) failIfFailed(job.boxes, t);
    if (cut) {
        out.line(interruptedLine(first, last));
        return out.stopped();
    }
    out.commit();
    return 0;
}

// count's walk: on the counting engine where it takes the job, else on the run engine.
Walked walkCount(const RunPlan& plan, int64_t first, int64_t last, unsigned threads) {
    if (auto c = countOnEngine(plan, first, last, threads, interrupted()))
        return {c->stats, c->cut};
    return walk(plan, first, last, threads, kCountSlice, nullptr);
}

}  // namespace

JobInputs readJob(Args& args, bool isCount) {
    JobInputs job;
    job.job = isCount ? "count" : "run";
    bool haveEquation = false;
    while (!args.empty()) {
        if (takeCommon(args, job.common)) continue;
        if (auto v = args.option("--end-with")) {
            job.bound = boundOption("--end-with", *v);
            job.fromBound = false;
        } else if (auto v = args.option("--start-from")) {
            job.bound = boundOption("--start-from", *v);
            job.fromBound = true;
        } else if (auto v = isCount ? args.option("--to") : std::nullopt) {
            job.to = *v;
        } else if (auto v = isCount ? args.option("--checkpoint") : std::nullopt) {
            job.checkpoint = *v;
        } else if (auto v = isCount ? std::nullopt : args.option("--random")) {
            job.random = true;
            job.rate = *v;
        } else if (auto v = isCount ? std::nullopt : args.option("--seed")) {
            seedOf(*v);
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
        } else if (!haveEquation && args.flag("--")) {
            job.equation = args.take("EQUATION after --");
            haveEquation = true;
        } else if (!haveEquation && !isOption(args.peek())) {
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

int runCommand(Args& args) {
    JobInputs job = readJob(args, false);
    const RunPlan plan = job.plan();
    // After the window's start-up, which seeds the generator from the clock.
    if (job.seed)
        seedRandom(seedOf(*job.seed));
    else
        seedRandom(clockSeed());

    Output out(job.output);
    const bool random = generation::isRandomMode(plan.mode);
    if (job.common.chunk && random) {
        // Blocks of draws shared out evenly; the generator moved on to the slice's first draw.
        const auto [j0, j1] = randomChunk(plan, job.common.chunk, job.common.chunks);
        advanceRandom(static_cast<uint64_t>(j0) * (static_cast<uint64_t>(plan.rate) + 1));
        PartWriter part(out, job.job, job.common.chunk, job.common.chunks, runPartHead(job, plan));
        const SliceStats s = generation::computeRandomSlice(
            plan, j0, j1,
            [&](std::string_view line) {
                if (!job.summary) part.write(line);
            },
            &interrupted());
        part.stats(s);
        return part.finish(interrupted().load() && !s.endsRun);
    }
    if (job.common.chunk) {
        const auto [first, last] = chunkRange(plan, job.common.chunk, job.common.chunks);
        PartWriter part(out, job.job, job.common.chunk, job.common.chunks, runPartHead(job, plan));
        const Walked w =
            walk(plan, first, last, threadCount(job.common), kRunSlice, [&](const SliceResult& r) {
                if (!job.summary) part.write(r.lines);
            });
        part.stats(w.stats);
        return part.finish(w.cut);
    }

    out.line(plan.header);
    if (random) {
        // The samples rise block by block: a line's n tells how far the run has come.
        Progress progress(int64_t{plan.lastN} - plan.firstN + 1);
        int64_t lines = 0;
        int64_t lastN = plan.firstN - 1;
        const RunTotals t = generation::runRandom(
            plan,
            [&](std::string_view line) {
                if (!job.summary) out.write(line);
                lastN = std::strtoll(std::string(line.substr(0, 12)).c_str(), nullptr, 10);
                if (++lines % 256 == 0) progress.update(lastN - plan.firstN);
            },
            &interrupted());
        return closeRun(out, job, t, interrupted().load(), plan.firstN, lastN);
    }
    const Walked w = walk(plan, plan.firstN, plan.lastN, threadCount(job.common), kRunSlice,
                          [&](const SliceResult& r) {
                              if (!job.summary) out.write(r.lines);
                          });
    RunJoin join(plan);
    join.add(w.stats);
    return closeRun(out, job, join.finish(), w.cut, plan.firstN, w.stats.last);
}

int countCommand(Args& args) {
    JobInputs job = readJob(args, true);
    const RunPlan plan = job.plan();
    Output out(std::nullopt);
    if (job.common.chunk) {
        // Past n = 2 * 10^9 only the counting engine counts, and merge joins its parts as such.
        const int64_t to = std::stoll(*job.to);
        engineCountsJob(job, plan, to);
        const auto [first, last] = chunkRange(0, to, job.common.chunk, job.common.chunks);
        Walked w;
        if (job.checkpoint) {
            // Counted (or taken from the file) before the part is begun: a refused file leaves
            // no part behind.
            const EngineCount c = countChunkWithCheckpoint(job, plan, first, last);
            w = {c.stats, c.cut};
        }
        PartWriter part(out, job.job, job.common.chunk, job.common.chunks, runPartHead(job, plan));
        if (!job.checkpoint) w = walkCount(plan, first, last, threadCount(job.common));
        part.stats(w.stats);
        return part.finish(w.cut);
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
