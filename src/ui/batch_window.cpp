// The batch analysis in the window: the seed list in the sequence box handed to the batch engine
// (src/batch), its summary lines appended to the output window as they come, the box showing
// what is left of the list, and at the end the window left as the last window of the batch
// leaves it: its derivation in the boxes and captions, its run's rows in the list.
#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "batch/batch_engine.h"
#include "generate/run_setup.h"
#include "generate/run_state.h"
#include "primes/bateman_horn.h"
#include "runtime/errors.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"
#include "ui/run_recording.h"
#include "ui/run_window.h"

namespace vorlo {

namespace {

void appendLine(Form1& f, const std::string& line, batch::BatchAnalysis& engine) {
    // The user may have closed the output window meanwhile: the line then goes to a new one,
    // loaded but not shown, which the next batch shows.
    f.form2.ensureLoaded();
    tk::ListBox& list = f.form2.List1;
    list.addItem(line);
    // The run record: the line with its block's primes and its polynomial, the first of a
    // window that was shown anew.
    if (const std::optional<int32_t> k = engine.lastBlockPrimes())
        f.state.record.noteBlockPrimes(*k);
    const batch::WindowState& s = engine.state();
    f.state.record.addBatchLine(
        line, engine.nonQuadratic() ? std::nullopt : primes::quadraticFromTexts(s.a, s.b, s.c),
        list.ListCount() == 1);
    const int count = list.ListCount();
    if (count > 1) list.setSelected(count - 2, false);
    list.setSelected(count - 1, true);
    f.form2.Refresh();
}

// The status line at the end of a batch: whether it ran to its end, and the lines it gave.
std::string batchEndStatus(bool stopped, int lines) {
    return std::string(stopped ? "Batch analysis stopped: " : "Batch analysis complete: ") +
           std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           "... click Clear to generate a new series";
}

batch::WindowState windowState(const Form1& f) {
    batch::WindowState s;
    s.firstFour = f.state.firstFourText;
    s.diffText = f.state.diffText;
    s.rateText = f.state.rateText;
    s.a = f.txA.Text();
    s.b = f.txB.Text();
    s.c = f.txC.Text();
    s.equation = f.txEq.Text();
    s.roots = {f.lbRoots.Caption(), f.txRoot1.Text(), f.txRoot2.Text()};
    s.derivedFlag = f.state.derivedFlag;
    s.reportTick = f.state.reportTick;
    s.blockPrimeBase = f.state.blockPrimeBase;
    return s;
}

batch::BlockPlan planOf(Form1& f) {
    const int mode = f.Combo1.ListIndex();
    // The rate box is checked as the run's start checks it (once: a refused rate is replaced).
    if (generation::isRandomMode(mode)) f.txPer_LostFocus();
    batch::BlockPlan plan = batch::blockPlan(mode, f.Combo1.List(mode), f.ckPrimes.Value() == 1,
                                             f.NTimes.Text(), f.txPer.Text());
    plan.draw = [&f](int32_t low, int32_t high) { return f.Rand(low, high); };
    plan.keepRows = true;
    return plan;
}

// What a run leaves for good in the window, from the batch's first run on.
void showRunBegun(Form1& f) {
    f.fmReady.setVisible(false);
    f.lbReady.setVisible(false);
    f.endCaching();
    f.List1.setToolTipText("Press C to copy contents; Q to copy first 10 integers.");
    f.Text1.setToolTipText("Press S to add first 10 generated integers.");
    f.state.runMode = f.Combo1.ListIndex();
}

// A window that runs its block yields once while its run is on, as the run's own yields did:
// a key there finds a run going (Esc stops the run, not the program; the inputs are locked).
void yieldInRun(Form1& f) {
    f.state.generating = true;
    f.lockInputs();
    tk::platform().yieldToEvents();
    f.unlockInputs();
    f.state.generating = false;
}

struct Ending {
    bool analysed = false;  // any window
    bool lastRan = false;   // the last window's run started
    std::optional<std::string> lastFailure;
};

// The window as the last window of the batch leaves it.
void showLastWindow(Form1& f, batch::BatchAnalysis& engine, const Ending& end) {
    const batch::WindowState& s = engine.state();
    SessionState& st = f.state;
    st.firstFourText = s.firstFour;
    st.diffText = s.diffText;
    st.rateText = s.rateText;
    st.derivedFlag = s.derivedFlag;
    st.reportTick = s.reportTick;
    if (!end.analysed) return;
    f.List1.clear();
    if (s.typeCaption) {
        if (!s.typeCaption->empty()) f.lbtype.setForeColor(tk::Color::black());
        f.lbtype.setCaption(*s.typeCaption);
    }
    if (s.derived) {
        f.txA.setText(s.a);
        f.txB.setText(s.b);
        f.txC.setText(s.c);
        f.txEq_Change();
        const bool asked = st.absRootsRequested;
        st.absRootsRequested = s.derivedAbsolute;
        f.showRoots(*s.derived->a, *s.derived->b, *s.derived->c);
        st.absRootsRequested = asked;
    }
    f.composeEquation();
    const batch::RunLeft& left = engine.runLeft();
    st.squaresText = end.lastRan ? left.squaresText : std::string();
    st.firstTenText = left.firstTenText;
    if (!left.primesCaption.empty()) f.lbPrimes.setCaption(left.primesCaption);
    if (!end.lastRan) {
        f.evaluateTerm(15, false);
        return;
    }
    for (const std::string& row : left.rows) f.List1.addItem(row);
    if (left.lastTermN > 0) f.evaluateTerm(left.lastTermN, false);
    if (left.ended) {
        f.cmGenerate.setEnabled(false);
        f.cmClear.setEnabled(true);
        f.cmClear.setDefault();
        f.List1.setSelected(0, true);
    }
    stopRequested = left.stopped;
    f.finishRun();
    if (end.lastFailure) {
        generation::showRunFailed(f);
        f.cmClear.setEnabled(true);
    }
    f.lbStatus.setToolTipText("");
}

}  // namespace

void Form1::batchAnalysis() {
    if (!state.batchArmed) {
        state.batchMode = false;
        return;
    }
    state.batchRunning = true;

    // The list is shared with the box, which shows the rest of it from a place on without
    // copying it; the engine walks it by index.
    auto seeds = std::make_shared<std::string>();
    skipOnError([&] { *seeds = Text1.Text(); });
    skipOnError([&] {
        form2.ensureLoaded();
        form2.Show();
    });
    // The run record: the batch's range, and its lines start again in an empty output window.
    skipOnError([&] { generation::recordBatchStart(*this); });
    batch::BlockPlan plan = planOf(*this);
    // Each window's rate counts the primes of its own run from this base, which its block
    // report never moves; a run that ended by an error leaves it at its last block's primes and
    // needs no Clear before the batch, so it starts here from nothing, as Clear leaves it.
    state.blockPrimeBase = 0;
    // The table of primes the blocks look their values up in, sieved on every core.
    batch::preparePrimeTable(std::max(1u, std::thread::hardware_concurrency()));
    const std::optional<std::string> refusal = plan.refusal;
    batch::BatchAnalysis engine(seeds, std::move(plan), windowState(*this));

    int lines = 0;
    bool runBegun = false;
    Ending end;
    while (engine.more() && !batchStopRequested) {
        // The run record: the windows' runs take the list, the run it showed is gone.
        if (!end.analysed) state.record.clearRun();
        end.analysed = true;
        const batch::WindowOutcome w =
            engine.analyse(state.includeNonQuadratic, state.absRootsRequested);
        if (w.deriveFailure)
            tk::platform().messageBox(*w.deriveFailure, tk::MsgIcon::None, tk::MsgButtons::Ok);
        if (w.decided && refusal)
            tk::platform().messageBox(*refusal, tk::MsgIcon::Information, tk::MsgButtons::Ok);
        end.lastRan = w.ran;
        end.lastFailure = w.runFailure;
        if (w.ran) {
            if (!runBegun) showRunBegun(*this);
            runBegun = true;
            yieldInRun(*this);
        }
        if (w.runFailure)
            tk::platform().messageBox(*w.runFailure, tk::MsgIcon::None, tk::MsgButtons::Ok);
        if (w.writesLine) {
            const std::string line = engine.line(state.absRootsRequested);
            skipOnError([&] {
                appendLine(*this, line, engine);
                ++lines;
            });
        }
        engine.advance();
        skipOnError([&] { Text1.setTextTail(seeds, engine.restAt()); });
        tk::platform().yieldToEvents();
    }
    if (const std::optional<int32_t> k = engine.lastBlockPrimes()) state.record.noteBlockPrimes(*k);
    skipOnError([&] { showLastWindow(*this, engine, end); });

    state.nonQuadratic = false;
    state.batchTermsText.clear();
    lbStatus.setCaption(batchEndStatus(batchStopRequested, lines));
    cmClear.setEnabled(true);
    state.batchArmed = false;
    state.batchRunning = false;
    state.batchMode = false;
    state.absRootsRequested = false;
    state.includeNonQuadratic = false;
}

}  // namespace vorlo
