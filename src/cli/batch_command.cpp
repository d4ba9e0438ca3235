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
                  const batch::WindowState& start, const BatchJob& job, Share& share,
                  Progress* progress) {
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
            if (progress && i >= share.from) progress->update(static_cast<int64_t>(i + 1 - share.from));
        }
    } catch (...) {
        share.failure = std::current_exception();
    }
}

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
    std::vector<Share> shares(threads);
    for (unsigned t = 0; t < threads; ++t) {
        shares[t].from = from + size * t / threads;
        shares[t].to = from + size * (t + 1) / threads;
    }
    out.flush();
    batch::preparePrimeTable(threadCount(job.common));
    {
        std::optional<Progress> progress;
        if (size > 0) progress.emplace(static_cast<int64_t>(shares[0].to - shares[0].from), "windows");
        std::vector<std::thread> workers;
        // Every thread started is joined, also when starting the next one fails.
        struct Joined {
            std::vector<std::thread>& threads;
            ~Joined() {
                for (std::thread& t : threads)
                    if (t.joinable()) t.join();
            }
        } joined{workers};
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(analyseShare, std::cref(seeds), std::cref(at), std::cref(start),
                                 std::cref(job), std::ref(shares[t]), nullptr);
        if (size > 0) analyseShare(seeds, at, start, job, shares[0], progress ? &*progress : nullptr);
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
