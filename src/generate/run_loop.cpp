// The loop of a run and its end. Each pass forms one value, settles its sign, counts it as a
// perfect square and tests it for primality, then lists it, writes it to the file and yields.
// Per value the cost is the evaluation, the two exact tests, one report (a caption write; the
// status only every tenth value) and one row; the texts are built in place, once.
//
// Handlers run inside the yields (and inside the primality test): Esc sets stopRequested, O
// sets annotateOutput, ckPrimes may change. So the flags are read where they are used, and no
// row of the list is held across a yield.
#include <string>

#include "generate/generation.h"
#include "generate/run_state.h"
#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo::generation {

namespace {

constexpr const char* kNegativeWarning =
    "The series contains negative integers.\r\nTo stop, click Cancel.";

// Why evaluateTerm gave nothing for this n: its constant is not a number, or the value lies
// beyond the program's numbers.
[[noreturn]] void raiseUnformable(const Form1& f, int32_t n) {
    std::string why;
    try {
        (void)Decimal::fromText(f.txC.Text());
        why = "The value for n = " + textOf(n) +
              " cannot be formed from the coefficients: it lies beyond the program's numbers.";
    } catch (const RuntimeError& e) {
        why = "The value for n = " + textOf(n) +
              " cannot be formed from the coefficients: " + "the constant '" + f.txC.Text() +
              (e.number() == Overflow ? "' is beyond the largest number the program holds, "
                                        "79228162514264337593543950335."
                                      : "' is not a number.");
    }
    throw RuntimeError(Overflow, why);
}

// Step 2 of a pass: the n of this value. False when a random sample has passed the range.
bool chooseN(Form1& f, RunState& run) {
    if (run.random) {
        if (run.blockFill > run.rate) {
            run.blockLow = add32(run.blockLow, 1000);
            run.blockFill = 0;
            f.state.blockDone = true;
        }
        run.n = f.Rand(run.blockLow, add32(run.blockLow, 1000));
        run.blockFill = add32(run.blockFill, 1);
        return run.blockLow <= run.lastN;
    }
    if (run.lastN > 999 && add32(run.firstN, run.count) % 1000 == 0) f.state.blockDone = true;
    return true;
}

}  // namespace

void runLoop(Form1& f, RunState& run) {
    run.n = run.firstN;
    run.blockLow = run.firstN;
    RunText valueText;
    RunText line;
    std::string fileLine;  // the file takes a string: one kept for the whole run
    while (run.n <= run.lastN && !stopRequested) {
        run.count = add32(run.count, 1);
        if (!chooseN(f, run)) break;

        const MaybeDecimal formed = f.evaluateTerm(run.n, false);
        if (!formed) raiseUnformable(f, run.n);
        Decimal value = *formed;

        if (f.state.batchMode) {
            if (value.isNegative())
                f.state.derivedFlag = false;
            else
                run.negativesAccepted = true;
        } else if (value.isNegative() && !run.negativesAccepted) {
            if (tk::platform().messageBox(kNegativeWarning, tk::MsgIcon::Warning,
                                          tk::MsgButtons::OkCancel) == tk::kButtonCancel)
                break;
            run.negativesAccepted = true;
        }
        bool marked = false;  // the value was negative: its row shows "-" before it
        if (run.negativesAccepted) {
            marked = value.isNegative();
            // Only where it changes something (a negative value, or a zero that may carry a
            // sign): the copy back through memory costs more than the test.
            if (marked || value.isZero()) value = value.abs();
        }
        run.n = add32(run.n, 1);

        // A negative value still here (batch manner, before any value that is not) ends the
        // window's run quietly: derivedFlag is already down, so the window gets no line, and
        // the batch goes on with the next window.
        if (value.isNegative()) break;
        valueText.clear();
        if (marked) valueText.put('-');
        valueText.putValue(value);
        if (isPerfectSquare(value)) {
            run.squares = add32(run.squares, 1);
            if (!(f.state.batchMode && run.squares > 9)) {
                f.state.squaresText += valueText.view();
                f.state.squaresText += ", ";
            }
        }

        line.clear();
        line.putWhole(run.n - 1);
        line.put(" = ");
        line.put(valueText.view());
        if (f.testPrime(value) == -1) {
            if (!run.primesOnly) line.put(":P");
            run.primes = add32(run.primes, 1);
            run.run = add32(run.run, 1);
        } else {
            if (run.run > run.longest) run.longest = run.run;
            run.run = 0;
            // Read now: the box is not locked during a run.
            if (f.ckPrimes.Value() != 0) {
                f.reportProgress(run.count, run.primes, run.rate);
                // An unlisted composite is neither painted nor yielded for, but a polynomial
                // with no prime values at all (every value even, say) would then never yield:
                // the window would freeze and Esc could not stop the run. So a yield every
                // 1024th pass.
                if (run.count % 1024 == 0) {
                    tk::platform().yieldToEvents();
                    if (stopRequested) break;
                }
                continue;
            }
        }
        f.reportProgress(run.count, run.primes, run.rate);

        if (f.state.annotateOutput)
            f.List1.addItem(std::string(line.view()) + " (" + f.pronicOffset(value) + ")");
        else
            f.List1.addItem(line.view());
        if (f.outputFile.isOpen()) {
            fileLine.assign(line.view());
            f.outputFile.writeLine(fileLine);
        }

        f.Refresh();
        tk::platform().yieldToEvents();
        if (stopRequested) break;
    }
}

void endOfRun(Form1& f, RunState& run) {
    if (f.outputFile.isOpen()) {
        for (int32_t row = 1; row <= f.state.blockRow; ++row)
            f.outputFile.writeLine(f.List1.List(row));
    }
    f.cmGenerate.setEnabled(false);
    f.cmClear.setEnabled(true);
    f.cmClear.setDefault();
    f.reportProgress(run.count, run.primes, run.rate);
    if (run.run > run.longest) run.longest = run.run;
    if (f.List1.ListCount() < 1) return;

    std::string squares = trim(f.state.squaresText);
    if (!squares.empty() && squares.back() == ',') {
        squares.pop_back();
        f.state.squaresText = squares;
    }
    if (f.state.squaresText.empty()) f.state.squaresText = "none";
    f.List1.addItem("Perfect Squares: " + f.state.squaresText, 1);
    f.List1.addItem("Total " + f.lbPrimes.Caption(), 2);
    f.List1.addItem("Most Consecutive Primes: " + textOf(run.longest), 3);
    f.List1.setSelected(0, true);
}

}  // namespace vorlo::generation
