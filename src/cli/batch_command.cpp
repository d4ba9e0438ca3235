// batch: the seed search of a range and the batch analysis of its seeds on the batch engine
// (src/batch), as the window gives them after P, Generate and G. The windows are shared out to
// threads of this process in contiguous shares, each share's lines kept apart and printed in
// order once all are done.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/batch_engine.h"
#include "cli/cli.h"
#include "cli/part.h"
#include "cli/progress.h"
#include "generate/run_setup.h"
#include "generate/seed_search.h"
#include "runtime/numbers.h"

namespace vorlo::cli {

namespace {

struct BatchJob {
    std::string range;
    bool nonQuadratic = false;
    bool absRoots = false;
    Common common;
};

// LOW-HIGH: two whole numbers (the seed search would read anything, "banana" as 0-1500).
bool isSeedRange(const std::string& text) {
    size_t i = 0, groups = 0;
    for (; groups < 2; ++groups) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == from) return false;
        while (i < text.size() && text[i] == ' ') ++i;
        if (groups == 0 && (i >= text.size() || text[i++] != '-')) return false;
    }
    return i == text.size();
}

BatchJob readBatchJob(Args& args) {
    BatchJob job;
    job.range = args.take("LOW-HIGH");
    if (!isSeedRange(job.range))
        throw UsageError("LOW-HIGH is a range of seeds, two whole numbers such as 0-1500, not '" +
                         job.range + "'");
    while (!args.empty()) {
        if (takeCommon(args, job.common)) continue;
        if (args.flag("--non-quadratic"))
            job.nonQuadratic = true;
        else if (args.flag("--abs-roots"))
            job.absRoots = true;
        else
            throw UsageError("unknown argument '" + args.peek() + "'");
    }
    return job;
}

// The seed list the seed search writes for the range: every prime from low to high, each with
// a comma after it. The refusal is said as the window says it, its box and then its status line.
std::string seedList(const std::string& range) {
    const std::optional<SeedRange> r = seedRange(range);
    if (!r) {
        std::fprintf(stderr, "Polynomial seeds cannot exceed 100,000.\n");
        throw RunFailed("Click Generate to generate a series using the equation");
    }
    const auto high = static_cast<size_t>(std::max(r->high, 0));
    std::vector<bool> composite(high + 1, false);
    std::string seeds;
    for (size_t p = 2; p <= high; ++p) {
        if (composite[p]) continue;
        for (size_t m = p * p; m <= high; m += p) composite[m] = true;
        if (static_cast<int64_t>(p) < r->low) continue;
        seeds += textOf(static_cast<long long>(p));
        seeds += ',';
    }
    return seeds;
}

// The main window's defaults, as the batch reads them for every window's block.
batch::BlockPlan defaultPlan() {
    return batch::blockPlan(generation::EndWith, "End with...", true, "100000000", "100");
}

// A window carries texts over from the ones before it (the last windows, too short for four
// terms, keep the finite differences of the window before them), so a share begins that many
// windows early and keeps none of their lines. Of a seed list the derivation always succeeds
// and every window put to a run reaches its block, so the state of a window depends on at most
// the three before it.
constexpr size_t kWarmUp = 4;

struct Share {
    size_t from = 0;
    size_t to = 0;
    std::string lines;
    bool cut = false;
    std::exception_ptr failure;
};

void analyseShare(const std::shared_ptr<const std::string>& seeds, const std::vector<size_t>& at,
                  const batch::WindowState& start, const BatchJob& job, Share& share) {
    try {
        batch::BatchAnalysis engine(seeds, defaultPlan(), start);
        const size_t first = share.from > kWarmUp ? share.from - kWarmUp : 0;
        engine.seek(first, at[first]);
        for (size_t i = first; i < share.to && engine.more(); ++i) {
            if (interrupted().load()) {
                share.cut = true;
                return;
            }
            const batch::WindowOutcome w = engine.analyse(job.nonQuadratic, job.absRoots);
            if (w.writesLine && i >= share.from) {
                share.lines += engine.line(job.absRoots);
                share.lines += '\n';
            }
            engine.advance();
        }
    } catch (...) {
        share.failure = std::current_exception();
    }
}

// The shares, taken one after another by whichever thread is free (the windows that are put to
// a run are not spread evenly over the list), so the threads end together.
struct Work {
    const std::shared_ptr<const std::string>& seeds;
    const std::vector<size_t>& at;
    const batch::WindowState& start;
    const BatchJob& job;
    std::vector<Share>& shares;
    std::atomic<size_t> next{0};
    std::atomic<size_t> windowsDone{0};

    // progress: drawn by the one thread that has it.
    void take(Progress* progress) {
        for (size_t k; (k = next.fetch_add(1)) < shares.size();) {
            analyseShare(seeds, at, start, job, shares[k]);
            windowsDone += shares[k].to - shares[k].from;
            if (progress) progress->update(static_cast<int64_t>(windowsDone.load()));
        }
    }
};

}  // namespace

int batchCommand(Args& args) {
    const BatchJob job = readBatchJob(args);
    const auto seeds = std::make_shared<const std::string>(seedList(job.range));
    const std::vector<size_t> at = batch::windowStarts(*seeds);
    const size_t windows = at.size() - 1;
    size_t from = 0, to = windows;
    Output out(std::nullopt);
    std::optional<PartWriter> part;
    if (job.common.chunk) {
        from = windows * static_cast<size_t>(job.common.chunk - 1) / job.common.chunks;
        to = windows * static_cast<size_t>(job.common.chunk) / job.common.chunks;
        part.emplace(
            out, "batch", job.common.chunk, job.common.chunks,
            PartWriter::Head{{"inputs", job.range + " " + std::to_string(job.nonQuadratic) + " " +
                                            std::to_string(job.absRoots)}});
    }
    // The window the batch stands for: "41, 43, 47, 53" derived, so that Generate is enabled.
    const batch::WindowState start = batch::stateAfterDerive("41, 43, 47, 53");
    const size_t size = to - from;
    const auto threads = static_cast<unsigned>(
        std::max<size_t>(1, std::min<size_t>(threadCount(job.common), size / 16)));
    // Eight shares a thread, none under 16 windows.
    const size_t count = std::max<size_t>(1, std::min<size_t>(size_t{8} * threads, size / 16));
    std::vector<Share> shares(count);
    for (size_t k = 0; k < count; ++k) {
        shares[k].from = from + size * k / count;
        shares[k].to = from + size * (k + 1) / count;
    }
    out.flush();
    batch::preparePrimeTable(threads);
    {
        std::optional<Progress> progress;
        if (size > 0) progress.emplace(static_cast<int64_t>(size), "windows");
        Work work{seeds, at, start, job, shares};
        std::vector<std::thread> workers;
        // Every thread started is joined, also when starting the next one fails.
        struct Joined {
            std::vector<std::thread>& threads;
            ~Joined() {
                for (std::thread& t : threads)
                    if (t.joinable()) t.join();
            }
        } joined{workers};
        // The system may refuse threads (a limit on memory): the ones started share the work.
        try {
            for (unsigned t = 1; t < threads; ++t)
                workers.emplace_back([&work] { work.take(nullptr); });
        } catch (const std::system_error&) {
        }
        work.take(progress ? &*progress : nullptr);
    }
    // The shares' lines in order, up to the first share cut short (later ones would leave a gap).
    bool cut = false;
    for (const Share& s : shares) {
        if (s.failure) std::rethrow_exception(s.failure);
    }
    for (const Share& s : shares) {
        if (cut) break;
        if (part)
            part->write(s.lines);
        else
            out.write(s.lines);
        cut = s.cut;
    }
    cut = cut || interrupted().load();
    if (part) return part->finish(cut);
    out.commit();
    return cut ? interruptedStatus() : 0;
}

}  // namespace vorlo::cli
