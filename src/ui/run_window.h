// The steps of the Generate click that share a run's record: the window reads its inputs and
// shows the run; the record and the run's pure pieces are generate/'s.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generate/run_state.h"

namespace vorlo {
class Form1;
}

namespace vorlo::generation {

// The status line of a failed run (kFailedStatus).
void showRunFailed(Form1& f);
// Before the set-up: in a random mode the sample rate is checked as its box checks it on losing
// the focus (Enter or a mnemonic click skip that), and in a "from" mode a bound beyond the
// largest start is refused with a message. False when the run cannot start; nothing else has
// changed then.
bool acceptRunInputs(Form1& form);
// Fading out the ready mark, ending the caching, locking, the header row, the range and the
// output file. Throws RuntimeError (the header may already be listed then).
void setUpRun(Form1& form, RunState& run);
// The values for n = 1 to 10, appended to the first-ten text.
void evaluateFirstTen(Form1& form);
// The run: stepped by the engine and shown step by step, in every mode.
void runLoop(Form1& form, RunState& run);
// Reports in quick succession, with no yield nor anything else between them that could look
// at the window: what acts on the list as the rows come (the selection every hundredth report,
// the row limit and the paint at each status update) is done at each report, what only the
// last one leaves (the run record, the status line, lbPrimes) once, at the flush. None may be
// a report with a block row or with a status line that fails: those are reportProgress's.
struct QuickReports {
    int32_t count = 0;
    int32_t primes = 0;
    int32_t statusCount = 0;  // the count of the last status update (0: none)
    bool pending = false;
};
void quickReport(Form1& form, QuickReports& q, int32_t count, int32_t primes);
// The reports of the passes from .. to, none of them listed, all with the same primes.
void quickReportsUnlisted(Form1& form, QuickReports& q, int32_t from, int32_t to, int32_t primes);
void flushReports(Form1& form, QuickReports& q, int16_t rate);
// Whether the status line of a report at this count would fail (a bound changed during the run
// can make its percentage overflow). It can only fail from some count on.
bool statusFailsAt(const Form1& form, int32_t count, int16_t rate);
// Block rows to the file, the buttons, the last report and the three summary rows.
void endOfRun(Form1& form, RunState& run);
// The file's last line, unlocking, the final status and, after a failure, its message.
void closeRun(Form1& form, std::optional<std::string> failure);

// Builds the path (creating the documents' Vorlo folder when that is the output folder), sets
// Generate's tool tip, opens the file that is to replace any file of that name at the run's
// closing and writes the header row the set-up has just added. RuntimeError with a
// description that names the file when it cannot.
void openOutputFile(Form1& form, RunState& run);

// For tests: past `most` block rows the list keeps the newest `after` of them (in place of
// twenty thousand and sixteen thousand), so a short run shows the trim. 0, 0 puts them back.
void setBlockRowTrimForTesting(int32_t most, int32_t after);

}  // namespace vorlo::generation
