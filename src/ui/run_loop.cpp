// The loop of a run and its end.
//
// A run is the engine's stepped run (generate/run_engine.h), in every mode: the engine takes
// the values (in the random modes it draws their n, from the program's generator as the window
// always did), decides them, counts them, times the blocks and writes the rows; the window
// shows what each step gives (the reports, the rows, the block rows, the squares, the term's
// captions) and yields. It yields where the run always has, after every listed value and at
// every 1024th pass that lists nothing, but a step takes as many values as the yields ahead
// let pass without anything running in them (the platform knows: a quick succession of yields
// on the desktop, all those before the next scripted one without a display). So the window
// handles its events as often as before and a step ends at the very value after which a yield
// runs something: what a key or a click finds then is what it always found there.
//
// Handlers run inside the yields: Esc sets stopRequested, O sets annotateOutput, ckPrimes may
// change. So the flags are read where they are used, and no row of the list is held across a
// yield.
#include <algorithm>
#include <optional>
#include <string>

#include "generate/run_engine.h"
#include "generate/run_text.h"
#include "generate/run_values.h"
#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"
#include "ui/run_window.h"

namespace vorlo::generation {

namespace {

constexpr const char* kNegativeWarning =
    "The series contains negative integers.\r\nTo stop, click Cancel.";

// A pass that lists nothing still yields when its count is a multiple of this: a polynomial
// with no prime values at all (every value even, say), listed primes only, would otherwise
// never yield, the window would freeze and Esc could not stop the run.
constexpr int64_t kUnlistedYieldEvery = 1024;

// The most rows one step lists, however many yields ahead would pass.
constexpr uint64_t kMostRowsPerStep = 256;

// Why evaluateTerm gave nothing for this n.
[[noreturn]] void raiseUnformable(const Form1& f, int64_t n) {
    throw RuntimeError(Overflow, unformedValueMessage(f.txC.Text(), static_cast<int32_t>(n)));
}

// The row (annotated when O asked for it) and the file line.
void listLine(Form1& f, std::string_view line, const Decimal& value) {
    if (f.state.annotateOutput)
        f.List1.addItem(std::string(line) + " (" + f.pronicOffset(value) + ")");
    else
        f.List1.addItem(line);
    if (f.outputFile.isOpen()) f.outputFile.writeLine(line);
}

// How far the window has shown the stepped run.
struct Shown {
    int32_t pass = 0;       // the passes reported
    int32_t primes = 0;     // the primes through them
    size_t squares = 0;     // how much of the run's squares text squaresText holds
    int32_t at = 0;         // the pass being shown (where a failure would end the run) ...
    int64_t atN = 0;        // ... and the n of its value
    int64_t lastTaken = 0;  // the n of the step's last value
    // A pass whose status line fails: reported in full, the run's last (0: none).
    int32_t failsAt = 0;
    QuickReports quick;
};

// The values a step may take from the run's count: up to the next pass that yields even when
// it lists nothing, and no further than a report whose status line would fail (a bound
// changed during the run), which then ends the step, as the last thing the run does.
int64_t valuesForStep(const Form1& f, const RunState& run, int64_t count, Shown& shown) {
    const int64_t values = kUnlistedYieldEvery - count % kUnlistedYieldEvery;
    const auto last = static_cast<int32_t>(std::min<int64_t>(count + values, INT32_MAX));
    shown.failsAt = 0;
    if (!statusFailsAt(f, last, run.rate)) return values;
    // It fails from some count on: the first one, then the first report there that shows it.
    auto low = static_cast<int32_t>(count + 1);
    int32_t high = last;
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        if (statusFailsAt(f, mid, run.rate))
            high = mid;
        else
            low = mid + 1;
    }
    const int32_t tick0 = f.state.reportTick - static_cast<int32_t>(count);
    int32_t at = low;
    while (at < last && !(tick0 + at == 1 || (tick0 + at) % 10 == 0 || at % 10 == 0)) ++at;
    shown.failsAt = at;
    return at - count;
}

// The squares text as far as the run's reaches at a square of the step.
void showSquare(Form1& f, const SteppedRun& stepped, const RunRow& row, Shown& shown) {
    const std::string& squares = stepped.squares();
    f.state.squaresText.append(squares, shown.squares, row.squaresEnd - shown.squares);
    shown.squares = row.squaresEnd;
}

// The report of a pass in full: after the quick ones before it are flushed.
void fullReport(Form1& f, const RunState& run, int32_t pass, int32_t primes,
                const BlockReport* block, Shown& shown) {
    flushReports(f, shown.quick, run.rate);
    f.reportProgress(pass, primes, run.rate, block);
}

// The reports of the passes after those shown up to the pass `to`, none of them listed.
// A report that fails ends its step: that pass's value is the step's last, lastTaken.
void reportThrough(Form1& f, const RunState& run, int32_t to,
                   const std::vector<BlockReport>& blocks, size_t& nextBlock, Shown& shown) {
    while (shown.pass < to) {
        const BlockReport* block = nextBlock < blocks.size() && blocks[nextBlock].pass <= to
                                       ? &blocks[nextBlock]
                                       : nullptr;
        const auto full = block ? static_cast<int32_t>(block->pass)
                          : shown.failsAt > shown.pass && shown.failsAt <= to ? shown.failsAt
                                                                              : 0;
        const int32_t upTo = full ? full - 1 : to;
        quickReportsUnlisted(f, shown.quick, shown.pass + 1, upTo, shown.primes);
        shown.pass = upTo;
        if (!full) continue;
        shown.at = full;
        shown.atN = block ? block->n : shown.lastTaken;
        fullReport(f, run, full, shown.primes, block, shown);
        if (block) ++nextBlock;
        shown.pass = full;
    }
}

// A step as the window shows it, value by value in the order the run took them: the prime
// cache keeps the primes, the squares text grows, each listed value is reported, listed and
// painted, the others reported at once. Reports come in quick succession here, nothing looks
// at the window between them: the last one's captions are written when the step is shown, or
// when a failure ends the run in it.
void showStep(Form1& f, const RunState& run, const SteppedRun& stepped, const RunStep& step,
              Shown& shown) {
    size_t nextBlock = 0;
    shown.lastTaken = stepped.lastTaken();
    for (const RunRow& row : step.rows) {
        if (row.square) showSquare(f, stepped, row, shown);
        if (!row.listed) continue;
        const auto pass = static_cast<int32_t>(row.pass);
        reportThrough(f, run, pass - 1, step.blocks, nextBlock, shown);
        shown.at = pass;
        shown.atN = row.n;
        if (row.prime) f.cachePrime(*wholeValue(row.value));
        const auto primes = static_cast<int32_t>(row.primes);
        if (nextBlock < step.blocks.size() && step.blocks[nextBlock].pass == row.pass)
            fullReport(f, run, pass, primes, &step.blocks[nextBlock++], shown);
        else if (pass == shown.failsAt)
            fullReport(f, run, pass, primes, nullptr, shown);
        else
            quickReport(f, shown.quick, pass, primes);
        shown.pass = pass;
        shown.primes = primes;
        listLine(f, row.text, row.value);
        f.Refresh();
    }
    // A random run's last pass may have drawn no value: it reports nothing.
    const int64_t reported = stepped.count() - (step.emptyLastPass ? 1 : 0);
    reportThrough(f, run, static_cast<int32_t>(reported), step.blocks, nextBlock, shown);
    flushReports(f, shown.quick, run.rate);
}

void steppedLoop(Form1& f, RunState& run) {
    SteppedRun stepped(run.plan);
    RunStep step;
    Shown shown;
    // After OK at the first negative value that value is taken, whatever the box let happen.
    bool takeNext = false;
    while (!stepped.finished() && (takeNext || !stopRequested)) {
        tk::Platform& platform = tk::platform();
        const uint64_t quiet = std::min(platform.quietYieldsAhead(), kMostRowsPerStep - 1);
        stepped.listComposites(f.ckPrimes.Value() == 0);  // read now: the box is not locked
        // A stop asked for in the box: the value it asked about is the run's last.
        const int64_t values =
            takeNext && stopRequested ? 1 : valuesForStep(f, run, stepped.count(), shown);
        takeNext = false;
        stepped.step(values, step, static_cast<int64_t>(quiet) + 1);
        try {
            showStep(f, run, stepped, step, shown);
        } catch (const RuntimeError&) {
            // The run ends at the value being shown: what its report left, and the captions
            // of its parts.
            if (shown.quick.pending) flushReports(f, shown.quick, run.rate);
            (void)f.evaluateTerm(static_cast<int32_t>(shown.atN), false);
            throw;
        }

        // The yields of the step: one after each listed value, one at a pass that yields though
        // it lists nothing. All but perhaps the step's last pass in advance.
        const int64_t lastPass = stepped.count();
        const bool lastListed =
            step.listed > 0 && step.rows.back().listed && step.rows.back().pass == lastPass;
        const auto yields = static_cast<uint64_t>(step.listed) +
                            (step.taken > 0 && !lastListed && !step.emptyLastPass &&
                             lastPass % kUnlistedYieldEvery == 0);
        // The captions show the parts of the last value taken (then of the one that stopped the
        // run, below), as its evaluation writes them.
        if (step.taken > (step.emptyLastPass ? 1 : 0))
            (void)f.evaluateTerm(static_cast<int32_t>(stepped.lastTaken()), false);
        if (yields > quiet) {
            // The step ended at the value after which the yield runs something.
            platform.passQuietYields(quiet);
            platform.yieldToEvents();
            continue;
        }
        platform.passQuietYields(yields);
        const std::optional<int64_t> waits = step.negativeAt ? step.negativeAt : step.unformedAt;
        if (!waits) continue;
        (void)f.evaluateTerm(static_cast<int32_t>(*waits), false);
        if (step.unformedAt) raiseUnformable(f, *step.unformedAt);
        if (platform.messageBox(kNegativeWarning, tk::MsgIcon::Warning, tk::MsgButtons::OkCancel) ==
            tk::kButtonCancel) {
            stepped.cancelAtNegative();
            break;
        }
        stepped.goOnWithNegatives();
        takeNext = true;
    }
    const RunTotals totals = stepped.finish();
    run.count = static_cast<int32_t>(stepped.count());
    run.primes = static_cast<int32_t>(stepped.primes());
    run.longest = static_cast<int32_t>(totals.longest);
    run.lastBlock = totals.lastBlock;
}

}  // namespace

void runLoop(Form1& f, RunState& run) {
    steppedLoop(f, run);
}

void endOfRun(Form1& f, RunState& run) {
    if (f.outputFile.isOpen()) {
        // The run's block rows in order: those the list trimmed, then the ones it holds.
        f.fileBlockSpill.forEach([&f](const std::string& row) { f.outputFile.writeLine(row); });
        f.fileBlockSpill.clear();
        for (int32_t row = f.fileBlockBase + 1; row <= f.state.blockRow; ++row)
            f.outputFile.writeLine(f.List1.List(row));
    }
    f.cmGenerate.setEnabled(false);
    f.cmClear.setEnabled(true);
    f.cmClear.setDefault();
    // The last report; in a sequential run it lists the block the engine left for it, if any.
    f.reportProgress(run.count, run.primes, run.rate, run.lastBlock ? &*run.lastBlock : nullptr);
    if (f.List1.ListCount() < 1) return;

    f.state.squaresText = squaresSummary(f.state.squaresText);
    f.List1.addItem("Perfect Squares: " + f.state.squaresText, 1);
    f.List1.addItem("Total " + f.lbPrimes.Caption(), 2);
    f.List1.addItem("Most Consecutive Primes: " + textOf(run.longest), 3);
    f.List1.setSelected(0, true);
}

}  // namespace vorlo::generation
