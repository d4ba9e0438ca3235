// The loop of a run and its end. Each pass forms one value, settles its sign, counts it as a
// perfect square and tests it for primality, then lists it, writes it to the file and yields.
// Per value the cost is the evaluation, the two exact tests, one report (a caption write; the
// status only every tenth value) and one row; the texts are built in place, once.
//
// Handlers run inside the yields (and inside the primality test): Esc sets stopRequested, O
// sets annotateOutput, ckPrimes may change. So the flags are read where they are used, and no
// row of the list is held across a yield.
#include <optional>
#include <string>

#include "generate/run_state.h"
#include "generate/run_text.h"
#include "generate/run_values.h"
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
    throw RuntimeError(Overflow, unformedValueMessage(f.txC.Text(), n));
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

namespace {

// What a step tells the loop: go on with this value, go on with the next pass, or leave.
enum class Pass { Go, Next, Leave };

// The texts of one pass, built in place and kept for the whole run.
struct PassTexts {
    RunText line;
    CountingText n;
};

// Step 3: the value for this n. A value that cannot be formed ends the run with its reason.
Decimal formedValue(Form1& f, const RunState& run) {
    const MaybeDecimal formed = f.evaluateTerm(run.n, false);
    if (!formed) raiseUnformable(f, run.n);
    // Rebuilt from its parts rather than copied whole: the evaluation has just written it
    // part by part, and reading such a value back in one piece stalls the processor.
    return Decimal::fromParts(formed->magnitude(), formed->scale(), formed->isNegative());
}

// Step 4: the sign. In batch manner a negative value clears derivedFlag; otherwise the first one
// asks whether to go on. Once negatives are accepted a negative value is listed by its size
// with a "-" before it. Sets marked; Leave when the user stopped the run.
Pass settleSign(Form1& f, RunState& run, Decimal& value, bool& marked) {
    if (f.state.batchMode) {
        if (value.isNegative())
            f.state.derivedFlag = false;
        else
            run.negativesAccepted = true;
    } else if (value.isNegative() && !run.negativesAccepted) {
        if (tk::platform().messageBox(kNegativeWarning, tk::MsgIcon::Warning,
                                      tk::MsgButtons::OkCancel) == tk::kButtonCancel)
            return Pass::Leave;
        run.negativesAccepted = true;
    }
    marked = false;
    if (run.negativesAccepted) {
        marked = value.isNegative();
        // Only where it changes something (a negative value, or a zero that may carry a
        // sign): the copy back through memory costs more than the test.
        if (marked || value.isZero()) value = value.abs();
    }
    return Pass::Go;
}

// What the sieve ahead worked out for this pass's n: the verdict of |f(n)| (with where its
// trial division stops), and, when the value formed is that very |f(n)|, its text and whether
// it is a square.
struct AheadReading {
    bool known = false;
    bool prime = false;
    uint8_t shortDivisor = kShortDivisorUnknown;
    u128 magnitude = 0;
    bool matches = false;  // the formed value is |f(n)|: digits and square hold for it
    bool square = false;
    std::string_view digits;
};

AheadReading readAhead(std::optional<VerdictsAhead>& ahead, int32_t n, const Decimal& value) {
    AheadReading r;
    if (!ahead) return r;
    const std::optional<bool> known = ahead->verdict(n);
    if (!known) return r;
    const i128 exact = ahead->valueAt(n);
    r.known = true;
    r.prime = *known;
    r.shortDivisor = ahead->shortDivisor(n);
    r.magnitude = exact < 0 ? static_cast<u128>(-exact) : static_cast<u128>(exact);
    r.matches = !value.isNegative() && value.scale() == 0 && value.magnitude() == r.magnitude;
    if (r.matches) {
        r.square = ahead->squareAt(n);
        r.digits = ahead->digitsAt(n);
    }
    return r;
}

// Step 6: the value's text, put at the end of the row's text, and the perfect squares (at most
// nine in batch manner).
void countSquare(Form1& f, RunState& run, const Decimal& value, bool marked, RunText& line,
                 const AheadReading& ahead) {
    const size_t from = line.view().size();
    if (marked) line.put('-');
    if (ahead.matches)
        line.put(ahead.digits);
    else
        line.putValue(value);
    if (!(ahead.matches ? ahead.square : isPerfectSquare(value))) return;
    run.squares = add32(run.squares, 1);
    if (f.state.batchMode && run.squares > 9) return;
    f.state.squaresText += line.view().substr(from);
    f.state.squaresText += ", ";
}

// Step 7: the window's test of the value, which a sequential run has decided ahead where the
// value is the polynomial's exact one: the test keeps its yields, stop checks and cache.
bool judgePrime(Form1& f, const Decimal& value, const AheadReading& ahead) {
    // Noted for the sieve's own value: the test takes it only if that is this value.
    if (ahead.known) noteVerdictAhead(ahead.magnitude, ahead.prime, ahead.shortDivisor);
    return f.testPrime(value) == -1;
}

// A composite while ckPrimes is ticked: reported but neither listed, painted nor yielded for.
// A polynomial with no prime values at all (every value even, say) would then never yield:
// the window would freeze and Esc could not stop the run. So a yield every 1024th pass.
Pass skipUnlisted(Form1& f, const RunState& run) {
    f.reportProgress(run.count, run.primes, run.rate);
    if (run.count % 1024 == 0) {
        tk::platform().yieldToEvents();
        if (stopRequested) return Pass::Leave;
    }
    return Pass::Next;
}

// Steps 10 and 11: the row (annotated when O asked for it) and the file line.
void listLine(Form1& f, const Decimal& value, PassTexts& texts) {
    if (f.state.annotateOutput)
        f.List1.addItem(std::string(texts.line.view()) + " (" + f.pronicOffset(value) + ")");
    else
        f.List1.addItem(texts.line.view());
    if (f.outputFile.isOpen()) f.outputFile.writeLine(texts.line.view());
}

// Steps 2 to 12 of one pass, after the count.
Pass onePass(Form1& f, RunState& run, PassTexts& texts, std::optional<VerdictsAhead>& ahead) {
    if (!chooseN(f, run)) return Pass::Leave;
    Decimal value = formedValue(f, run);
    bool marked = false;
    if (settleSign(f, run, value, marked) == Pass::Leave) return Pass::Leave;
    run.n = add32(run.n, 1);
    // A negative value still here (batch manner, before any value that is not) ends the
    // window's run quietly: derivedFlag is already down, so the window gets no line, and the
    // batch goes on with the next window.
    if (value.isNegative()) return Pass::Leave;
    const AheadReading reading = readAhead(ahead, run.n - 1, value);
    texts.line.clear();
    texts.line.put(texts.n.of(run.n - 1));
    texts.line.put(" = ");
    countSquare(f, run, value, marked, texts.line, reading);
    if (judgePrime(f, value, reading)) {
        if (!run.primesOnly) texts.line.put(":P");
        run.primes = add32(run.primes, 1);
        run.run = add32(run.run, 1);
    } else {
        if (run.run > run.longest) run.longest = run.run;
        run.run = 0;
        // Read now: the box is not locked during a run.
        if (f.ckPrimes.Value() != 0) return skipUnlisted(f, run);
    }
    f.reportProgress(run.count, run.primes, run.rate);
    listLine(f, value, texts);

    f.Refresh();
    tk::platform().yieldToEvents();
    return stopRequested ? Pass::Leave : Pass::Go;
}

// The sieve ahead, for the sequential modes whose coefficients are whole. Not in batch manner:
// a window's run stops after its first block of 1000 values, all below the primality test's
// own lookup table, which answers them for less than sieving a block would cost. Nor for the
// random modes, whose values are scattered over blocks of 1001 n.
std::optional<VerdictsAhead> verdictsAheadFor(const Form1& f, const RunState& run) {
    if (run.random || f.state.batchMode) return std::nullopt;
    const std::optional<WholeCoefficients> whole =
        wholeCoefficients(readCoefficients(f.txA.Text(), f.txB.Text(), f.txC.Text()));
    if (!whole) return std::nullopt;
    return std::optional<VerdictsAhead>(std::in_place, *whole, run.lastN);
}

}  // namespace

std::string unformableReason(const Form1& f, int32_t n) {
    try {
        raiseUnformable(f, n);
    } catch (const RuntimeError& e) {
        return e.description();
    }
}

void runLoop(Form1& f, RunState& run) {
    run.n = run.firstN;
    run.blockLow = run.firstN;
    PassTexts texts;
    std::optional<VerdictsAhead> ahead = verdictsAheadFor(f, run);
    while (run.n <= run.lastN && !stopRequested) {
        run.count = add32(run.count, 1);
        if (onePass(f, run, texts, ahead) == Pass::Leave) break;
    }
}

void endOfRun(Form1& f, RunState& run) {
    if (f.outputFile.isOpen()) {
        // The run's block rows in order: those the list trimmed, then the ones it holds.
        f.fileBlockSpill.forEach([&f](const std::string& row) { f.outputFile.writeLine(row); });
        f.fileBlockSpill.clear();
        for (int32_t row = f.fileBlockBase + 1; row <= f.state.blockRow; ++row)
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
