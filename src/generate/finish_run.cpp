// The end of a generation run: the final status line and the run's flags, so the window takes
// the next command.
#include "generate/run_state.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo {

void Form1::finishRun() {
    lbStatus.setCaption(stopRequested ? "Interrupted... click Clear to generate a new series"
                                      : "100% complete... click Clear to generate a new series");
    state.generating = false;
    // The run record: the run has ended (a batch's windows are not recorded).
    if (!state.batchMode) state.record.endRun();
    state.blockDone = false;
    Combo1.setLocked(false);
}

void generation::showRunFailed(Form1& f) {
    f.lbStatus.setCaption(kFailedStatus);
}

}  // namespace vorlo
