// The set-up of a run: the ready mark goes, the caching ends, the inputs lock, the header row
// goes in, the range and the sample rate are read once, and the output file opens when asked.
// Nothing here yields, so every read of the mode sees the same entry.
#include "generate/run_engine.h"
#include "generate/run_setup.h"
#include "generate/run_values.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/run_recording.h"
#include "ui/run_window.h"

namespace vorlo::generation {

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
    // ten values.
    f.state.reportTick = 0;
    f.state.blockStart = 0;
    f.state.blockPrimeBase = 0;
    f.state.firstTenText.clear();
    f.state.squaresText.clear();
    run.mode = f.Combo1.ListIndex();
    f.state.runMode = run.mode;
    f.List1.addItem(headerText(run.mode, run.primesOnly, f.txEq.Text(), f.txPer.Text()));
    // The run record: the run begins, with its settings as the boxes hold them now.
    f.state.record.beginRun(recordedSettings(f, run.mode));
    // The inputs, read once into the run's plan: the rate, then the range (either may fail, in
    // that order), and the coefficients, which stay locked for the run.
    run.plan = runPlan(run.mode, run.primesOnly, f.txEq.Text(), f.NTimes.Text(), f.txPer.Text(),
                       readCoefficients(f.txA.Text(), f.txB.Text(), f.txC.Text()));
    run.rate = run.plan.rate;
    run.firstN = run.plan.firstN;
    run.lastN = run.plan.lastN;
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
