/*
 * Turns the main window's boxes into the settings the run record keeps, for a single run or a
 * batch.
 */
#include "generate/run_recording.h"

#include <algorithm>

#include "generate/run_setup.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "ui/form1.h"

namespace vorlo::generation {

RunSettings recordedSettings(const Form1& f, int mode) {
    RunSettings s;
    s.equation = f.txEq.Text();
    s.mode = mode;
    s.random = isRandomMode(mode);
    // Clamped: a sequential run does not check the box, which may hold any number.
    s.samples = static_cast<int32_t>(std::clamp(parseLeadingNumber(f.txPer.Text()), -1e9, 1e9));
    try {
        // A bound of 100 gives n from 0 to 10 in EndWith, but 10 to kLastNFrom in StartFrom.
        const Range r = rangeOf(mode, parseLeadingNumber(f.NTimes.Text()));
        s.firstN = r.firstN;
        s.lastN = r.lastN;
    } catch (const RuntimeError&) {
        // The error can be dropped here: setUpRun calls rangeOf again after recording and lets it
        // out.
        s.firstN = s.lastN = 0;
    }
    s.f = primes::quadraticFromTexts(f.txA.Text(), f.txB.Text(), f.txC.Text());
    return s;
}

void recordBatchStart(Form1& f) {
    const RunSettings s = recordedSettings(f, f.Combo1.ListIndex());
    f.state.record.beginBatch(s.firstN, s.random ? s.samples : 0, f.form2.List1.ListCount() == 0);
}

}  // namespace vorlo::generation
