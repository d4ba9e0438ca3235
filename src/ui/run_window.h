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
// Every value of the range: sign, square, primality, the row, the file line, a yield.
void runLoop(Form1& form, RunState& run);
// The reports of the passes from to to, none of them listed, all with the same primes and
// none with a block row or a status line that fails: what one report after another would
// leave, at once.
void reportUnlisted(Form1& form, int32_t from, int32_t to, int32_t primes, int16_t rate);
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
