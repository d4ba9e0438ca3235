// The set-up of a run: the ready mark goes, the caching ends, the inputs lock, the header row
// goes in, the range and the sample rate are read once, and the output file opens when asked.
// Nothing here yields, so every read of the mode sees the same entry.
#include <cmath>

#include "generate/output_file.h"
#include "generate/run_recording.h"
#include "generate/run_setup.h"
#include "generate/run_state.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"

namespace vorlo::generation {

namespace {

std::string negativeBound(std::string_view boundText) {
    return "The bound " + std::string(boundText) +
           " is negative: it must be 0 or more, the square of the n the run ends with (or "
           "starts from).";
}

}  // namespace

Range rangeOf(int mode, double bound) {
    if (bound < 0) throw RuntimeError(InvalidArgument, negativeBound(textOf(bound)));
    const double root = squareRoot(bound);
    if (startsFromBound(mode)) return {toInt32(root), kLastNFrom};
    return {0, toInt32(wholePart(root))};
}

std::string headerText(int mode, bool primesOnly, std::string_view equation,
                       std::string_view rateText) {
    const bool random = isRandomMode(mode);
    std::string header = random ? "Random sample for " : "Series for ";
    header += equation;
    header += primesOnly ? " (primes only)" : " (primes and composites)";
    if (random) {
        header += ": ";
        header += rateText;
        header += " per 1000";
    }
    return header;
}

std::optional<std::string> startBeyondLargest(int mode, std::string_view modeName,
                                              std::string_view boundText) {
    if (parseLeadingNumber(boundText) < 0) return negativeBound(trim(boundText));
    if (!startsFromBound(mode)) return std::nullopt;
    try {
        // The first n is the bound's square root rounded, ties to even; past the fixed last n
        // the run could take no value at all.
        const double bound = parseLeadingNumber(boundText);
        if (!(bound >= 0) || std::nearbyint(std::sqrt(bound)) <= kLastNFrom) return std::nullopt;
    } catch (const RuntimeError&) {
        return std::nullopt;  // the set-up meets the same failure and reports it
    }
    return "The bound " + std::string(boundText) + " is beyond the largest start that \"" +
           std::string(modeName) + "\" allows: n = " + textOf(kLastNFrom) +
           ", the square root of the bound 1000000000000000000.";
}

std::optional<RateRefusal> refuseRate(double rate) {
    if (rate < 25) return RateRefusal{"The minimum random sample rate is 25.", "25"};
    if (rate > 975) return RateRefusal{"The maximum random sample rate is 975.", "975"};
    return std::nullopt;
}

bool acceptRunInputs(Form1& f) {
    const int mode = f.Combo1.ListIndex();
    if (isRandomMode(mode)) f.txPer_LostFocus();
    const std::optional<std::string> beyond =
        startBeyondLargest(mode, f.Combo1.List(mode), f.NTimes.Text());
    if (!beyond) return true;
    tk::platform().messageBox(*beyond, tk::MsgIcon::Information, tk::MsgButtons::Ok);
    return false;
}

void setUpRun(Form1& f, RunState& run) {
    f.fmReady.setVisible(false);
    f.lbReady.setVisible(false);
    f.endCaching();
    f.lockInputs();
    f.lbPrimes.setCaption("");
    f.state.generating = true;
    f.List1.setToolTipText("Press C to copy contents; Q to copy first 10 integers.");
    f.Text1.setToolTipText("Press S to add first 10 generated integers.");
    run.primesOnly = f.ckPrimes.Value() == 1;

    // The counters of a run's blocks and texts start from nothing, as Clear leaves them: after
    // a run that ended by an error (Generate stays enabled, Clear may not have been clicked) the
    // next run would otherwise go on with that run's block label, prime base, squares and first
    // ten values. A batch keeps its own way between its windows.
    if (!f.state.batchMode) {
        f.state.reportTick = 0;
        f.state.blockStart = 0;
        f.state.blockPrimeBase = 0;
        f.state.firstTenText.clear();
        f.state.squaresText.clear();
    }
    run.mode = f.Combo1.ListIndex();
    f.state.runMode = run.mode;
    f.List1.addItem(headerText(run.mode, run.primesOnly, f.txEq.Text(), f.txPer.Text()));
    // The run record: the run begins, with its settings as the boxes hold them now.
    if (!f.state.batchMode) f.state.record.beginRun(recordedSettings(f, run.mode));
    run.random = isRandomMode(run.mode);
    if (run.random) run.rate = toInt16(parseLeadingNumber(f.txPer.Text()));
    const Range range = rangeOf(run.mode, parseLeadingNumber(f.NTimes.Text()));
    run.firstN = range.firstN;
    run.lastN = range.lastN;
    if (startsFromBound(run.mode)) f.state.blockStart = run.firstN;

    // This run's block rows will be inserted below any the list holds now.
    f.fileBlockBase = f.state.blockRow;
    f.fileBlockSpill.clear();
    if (f.state.saveToFile) openOutputFile(f, run);
}

void evaluateFirstTen(Form1& f) {
    for (int16_t n = 1; n <= 10; ++n) f.evaluateTerm(n, true);
}

}  // namespace vorlo::generation
