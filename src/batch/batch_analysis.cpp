// The batch analysis: walks the seed list in the sequence box one window at a time, deriving,
// evaluating terms 5 to 15 and running one block for each window, and writes a summary line per
// window to the output window.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "batch/summary_line.h"
#include "model/derivation.h"
#include "primes/bateman_horn.h"
#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"
#include "ui/run_recording.h"

namespace vorlo {

namespace {

// A window's text must be longer than this for the window to be analysed.
constexpr size_t kShortestWindow = 15;

void writeSummaryLine(Form1& f) {
    SessionState& s = f.state;
    RootsCase kind =
        rootsCase(f.lbRoots.Caption(), f.txRoot1.Text(), f.txRoot2.Text(), s.absRootsRequested);
    // The squares are tidied in place: the R key copies what the line shows.
    s.squaresText = tidySquares(s.squaresText);
    SummaryPieces pieces{.firstFour = s.firstFourText,
                         .equation = f.txEq.Text(),
                         .nonQuadratic = s.nonQuadratic,
                         .diffText = s.diffText,
                         .roots = rootsText(kind, f.txRoot1.Text(), f.txRoot2.Text()),
                         .rateText = s.rateText,
                         .terms = termsField(s.batchTermsText),
                         .squares = squaresField(s.squaresText)};
    std::string line = summaryLine(pieces);

    // The user may have closed the output window meanwhile: the line then goes to a new one,
    // loaded but not shown, which the next batch shows.
    f.form2.ensureLoaded();
    tk::ListBox& list = f.form2.List1;
    list.addItem(line);
    // The run record: the line and its polynomial, the first of a window that was shown anew.
    f.state.record.addBatchLine(
        line,
        s.nonQuadratic ? std::nullopt
                       : primes::quadraticFromTexts(f.txA.Text(), f.txB.Text(), f.txC.Text()),
        list.ListCount() == 1);
    int count = list.ListCount();
    if (count > 1) list.setSelected(count - 2, false);
    list.setSelected(count - 1, true);
    f.form2.Refresh();
}

// The status line at the end of a batch: whether it ran to its end, and the lines it gave
// (the last window's run has left its own "Interrupted..." there).
std::string batchEndStatus(bool stopped, int lines) {
    return std::string(stopped ? "Batch analysis stopped: " : "Batch analysis complete: ") +
           std::to_string(lines) + (lines == 1 ? " line" : " lines") +
           "... click Clear to generate a new series";
}

}  // namespace

void Form1::batchAnalysis() {
    if (!state.batchArmed) {
        state.batchMode = false;
        return;
    }
    state.batchRunning = true;

    // The remaining text is the box's text from `start` on; advancing moves `start` rather than
    // cutting the front off a text that may be tens of thousands of characters long.
    // Shared with the box, which shows the rest of it from `start` on without copying it.
    auto seeds = std::make_shared<std::string>();
    const std::string& remaining = *seeds;
    size_t start = 0;
    char separator = ' ';
    // When the whole text needs no cleaning neither does any window's remainder of it, so the
    // derivation of each window may skip that pass over tens of thousands of characters.
    bool cleanRemainders = false;
    skipOnError([&] {
        *seeds = Text1.Text();
        separator = remaining.find(',') != std::string::npos ? ',' : ' ';
        cleanRemainders = cleanWithEveryRemainder(remaining);
    });
    skipOnError([&] {
        form2.ensureLoaded();
        form2.Show();
    });
    // The run record: the batch's range, and its lines start again in an empty output window.
    skipOnError([&] { generation::recordBatchStart(*this); });

    // Without a separator left the window cannot move on: it is analysed this once and the
    // analysis ends, instead of analysing the same window again and again.
    bool lastWindow = false;
    int lines = 0;
    while (!lastWindow && remaining.size() - start >= kShortestWindow && !batchStopRequested) {
        skipOnError([&] { List1.clear(); });
        // The run record: the windows' runs take the list, the run it showed is gone.
        state.record.clearRun();
        skipOnError([&] { cmDerive_Click(); });
        skipOnError([&] {
            state.batchTermsText.clear();
            for (int32_t n = 5; n <= 15; ++n) {
                evaluateTerm(n, true);
                state.batchTermsText = state.firstTenText;
            }
        });
        if (state.includeNonQuadratic || !state.nonQuadratic) {
            skipOnError([&] { cmGenerate_Click(); });
            if (state.derivedFlag)
                skipOnError([&] {
                    writeSummaryLine(*this);
                    ++lines;
                });
        }
        skipOnError([&] {
            size_t at = remaining.find(separator, start);
            if (at == std::string::npos)
                lastWindow = true;
            else
                start = at + 1;
        });
        skipOnError([&] {
            std::string_view rest = std::string_view(remaining).substr(start);
            const size_t blanks = std::min(rest.find_first_not_of(' '), rest.size());  // trimStart
            Text1.setTextTail(seeds, start + blanks);
            if (cleanRemainders) state.cleanSequenceStamp = Text1.textStamp();
        });
        tk::platform().yieldToEvents();
        state.nonQuadratic = false;
        state.batchTermsText.clear();
    }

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
