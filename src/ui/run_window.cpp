// The Generate click: a seed search when P armed one, otherwise a whole generation run from
// set-up to closing. A failure anywhere before the closing abandons the run there and goes to
// the closing, which ends the run's state and shows what went wrong.
#include <optional>
#include <string>

#include "runtime/errors.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"
#include "ui/run_window.h"

namespace vorlo {

namespace generation {

void closeRun(Form1& f, std::optional<std::string> failure) {
    std::string saved;  // the file's full path once it is safely on the disk
    if (f.outputFile.isOpen()) {
        saved = f.outputFile.path();
        try {
            f.outputFile.writeLine(f.lbPrimes.Caption());
            f.outputFile.close();
        } catch (const RuntimeError& e) {
            saved.clear();
            f.outputFile.close();  // after a failed write: closes without a second report
            if (!failure) failure = e.description();
        }
        f.cmGenerate.setToolTipText("Press the Ctrl key to save output to file");
    }
    f.unlockInputs();
    f.finishRun();
    if (failure) showRunFailed(f);
    // The list keeps the failed run's rows and Generate stays enabled: Clear must be there too,
    // or an equation edited afterwards could leave neither button usable.
    if (failure) f.cmClear.setEnabled(true);
    // The tool tip that named the file is gone; the status line keeps its words and its own
    // tool tip says where the file went, in full.
    f.lbStatus.setToolTipText(saved.empty() ? "" : "Saved to " + saved);
    if (failure) tk::platform().messageBox(*failure, tk::MsgIcon::None, tk::MsgButtons::Ok);
}

}  // namespace generation

void Form1::cmGenerate_Click() {
    using namespace generation;
    // Not inside a run, nor inside a batch's yield: the batch's windows run on its own engine,
    // and a run of the window's boxes there would fill the list the batch is about to show.
    if (state.generating || state.batchMode) return;
    if (state.seedSearchArmed) {
        state.seedSearchArmed = false;
        seedSearch();
        return;
    }
    if (!acceptRunInputs(*this)) return;
    RunState run;
    std::optional<std::string> failure;
    try {
        setUpRun(*this, run);
        evaluateFirstTen(*this);
        runLoop(*this, run);
        endOfRun(*this, run);
    } catch (const RuntimeError& e) {
        failure = e.description();
    }
    closeRun(*this, std::move(failure));
}

}  // namespace vorlo
