// The values one generation run keeps while the Generate click runs it, and the steps of that
// click which share them. The record lives on the handler's stack: nothing of it survives the
// run, and a run inside a yield of another is refused before it could make a second one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vorlo {
class Form1;
}

namespace vorlo::generation {

// The status line of a run that a failure ended (its message box says which): never the
// completion of a run that did not complete.
inline constexpr const char* kFailedStatus =
    "Stopped by an error... click Clear to generate a new series";
void showRunFailed(Form1& f);

struct RunState {
    // Set up at the click.
    int mode = 0;  // Combo1.ListIndex when the run began
    bool primesOnly = false;
    bool random = false;
    int16_t rate = 0;  // samples per 1000, random modes only
    int32_t firstN = 0;
    int32_t lastN = 0;
    std::string filePath;

    // The loop.
    int32_t n = 0;  // sequential: the next n; random: the last sample plus 1
    int32_t count = 0;
    int32_t primes = 0;
    int32_t run = 0;  // current run of consecutive primes
    int32_t longest = 0;
    int32_t squares = 0;
    int32_t blockLow = 0;
    int32_t blockFill = 0;
    bool negativesAccepted = false;
};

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
// The message of a run whose value for n cannot be formed from the coefficient boxes.
std::string unformableReason(const Form1& form, int32_t n);
// Block rows to the file, the buttons, the last report and the three summary rows.
void endOfRun(Form1& form, RunState& run);
// The file's last line, unlocking, the final status and, after a failure, its message.
void closeRun(Form1& form, std::optional<std::string> failure);

}  // namespace vorlo::generation
