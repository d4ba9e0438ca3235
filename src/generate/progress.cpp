// The progress report of a run: the list scrolled every 100 reports, the status line and the
// block rows every tenth value, the prime total on every value; and the row limit that keeps
// the list below the 16-bit row count its users rely on.
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "generate/progress.h"
#include "generate/run_setup.h"
#include "generate/run_text.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo {

namespace generation {

double quotient(double a, double b) {
    if (b == 0) raise(a == 0 ? Overflow : DivisionByZero);
    return a / b;
}

bool isValueRow(std::string_view row) {
    // A trim asks this of thousands of rows at once: the first eight characters are looked at
    // together where the row has them, the first that is no digit found in one step.
    size_t digits = 0;
    if (row.size() >= 8) {
        constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
        uint64_t w;
        std::memcpy(&w, row.data(), sizeof w);
        const uint64_t low = w & ~kHigh;  // no byte carries into the next below
        const uint64_t fromZero = low + (0x80 - '0') * kOnes;      // high bit: low >= '0'
        const uint64_t pastNine = low + (0x80 - '9' - 1) * kOnes;  // high bit: low > '9'
        const uint64_t notDigit = ~(fromZero & ~pastNine & ~w) & kHigh;
        digits = notDigit != 0 ? static_cast<size_t>(std::countr_zero(notDigit)) / 8 : 8;
    }
    while (digits < row.size() && row[digits] >= '0' && row[digits] <= '9') ++digits;
    return digits > 0 && row.substr(digits, 3) == " = ";
}

namespace {

constexpr int kRowLimit = 32000;
// A trimmed list keeps this many rows. Each trim moves every row it keeps, so it takes a
// batch: the next trim is four thousand rows away.
constexpr int kRowsAfterTrim = 28000;
// The most block rows a list keeps, and how many a trim of them leaves.
constexpr int32_t kMostBlockRows = 20000;
constexpr int32_t kBlockRowsAfterTrim = 16000;
int32_t mostBlockRows = kMostBlockRows;
int32_t blockRowsAfterTrim = kBlockRowsAfterTrim;

// Removes the oldest value rows, those just below the block rows, so the header, the block
// rows and the newest values stay. Rows of other kinds met on the way (an earlier run's header
// after a failed run) are stepped over, never removed.
constexpr int kRowsFetchedAhead = 16;

void limitRows(Form1& f) {
    tk::ListBox& list = f.List1;
    // A block row comes every thousand values, so a run of tens of millions of values would
    // pass the limit with block rows alone and grow for as long as it goes on: past
    // kMostBlockRows the oldest go, down to kBlockRowsAfterTrim, and the newest stay.
    if (f.state.blockRow > mostBlockRows && list.ListCount() > f.state.blockRow) {
        const int32_t drop = f.state.blockRow - blockRowsAfterTrim;
        // The output file takes every block row of its run at the end: the run's own among
        // those going are put aside on the disk first, so memory stays flat and the file whole.
        if (f.outputFile.isOpen())
            for (int32_t row = std::max(f.fileBlockBase + 1, 1); row <= drop; ++row)
                f.fileBlockSpill.append(list.List(row));
        f.fileBlockBase = std::max(f.fileBlockBase - drop, 0);
        list.removeItems(1, drop);
        f.state.blockRow -= drop;
    }
    if (list.ListCount() <= kRowLimit) return;
    int excess = list.ListCount() - kRowsAfterTrim;
    int row = std::max(f.state.blockRow + 1, 1);
    while (excess > 0 && row < list.ListCount()) {
        const auto& items = list.items();
        int end = row;
        const int count = list.ListCount();
        while (end < count && end - row < excess) {
            // The rows about to be read were written thousands of rows ago and have left the
            // cache: their slots are fetched well ahead, then their texts, so the misses overlap.
            if (end + 2 * kRowsFetchedAhead < count) items.prefetch(end + 2 * kRowsFetchedAhead);
            if (end + kRowsFetchedAhead < count)
                __builtin_prefetch(items[end + kRowsFetchedAhead].data());
            if (!isValueRow(items[end])) break;
            ++end;
        }
        if (end == row) {
            ++row;
            continue;
        }
        list.removeItems(row, end - row);
        excess -= end - row;
    }
}

}  // namespace

void setBlockRowTrimForTesting(int32_t most, int32_t after) {
    mostBlockRows = most ? most : kMostBlockRows;
    blockRowsAfterTrim = most ? after : kBlockRowsAfterTrim;
}

namespace {

// The count of values the status line measures a run against: none for a bound up to 100.
// The mode and the bound are read anew for every status line (both may change during a run),
// so the reckoning is kept against the mode, the rate and the bound box's text stamp and done
// again only when one of them changed. A reckoning that fails is not kept: it fails again.
struct StatusTotal {
    int mode = -1;
    uint64_t boundStamp = 0;
    int16_t rate = 0;
    std::optional<int32_t> whole;
};

const std::optional<int32_t>& statusTotal(const Form1& f, int mode, int16_t rate) {
    static StatusTotal kept;
    const uint64_t stamp = f.NTimes.textStamp();
    if (kept.mode == mode && kept.boundStamp == stamp && kept.rate == rate) return kept.whole;
    kept.mode = -1;
    std::optional<int32_t> whole;
    const double bound = parseLeadingNumber(f.NTimes.Text());
    if (bound > 100) {
        double total = squareRoot(bound);
        if (mode == RandomTo) total = quotient(total, quotient(1000, rate));
        whole = toInt32(wholePart(total));
        // A random sample of less than one value (a bound below (1000 / rate)^2) has no
        // percentage to show, like a bound up to 100.
        if (*whole == 0) whole.reset();
    }
    kept = {mode, stamp, rate, whole};
    return kept.whole;
}

// The status line, from the mode and bound read now. Built in place: it is written every
// tenth value.
void showStatus(Form1& f, int mode, int32_t count, int16_t rate) {
    RunText status;
    if (mode == EndWith || mode == RandomTo) {
        const std::optional<int32_t> total = statusTotal(f, mode, rate);
        if (!total) return;
        const int32_t whole = *total;
        int16_t percent = toInt16(wholePart(quotient(count, whole) * 100));
        if (mode == RandomTo && percent > 99) percent = 99;
        status.putWhole(percent);  // a whole number's "#0" form is its digits
        status.put("% complete... Press Esc. to stop");
    } else {
        status.put("Generating numbers... ");  // the blank numberText puts before the count
        status.putWhole(count);
        status.put(". Press Esc. to stop");
    }
    f.lbStatus.setCaption(status.view());
}

// lbPrimes for primes of count values (0 <= primes, 0 < count).
void formPrimesCaption(std::string& out, const tk::CaptionNumbers& numbers) {
    RunText caption;
    caption.put("Primes: ");
    caption.putWhole(numbers.first);
    caption.put(" = ");
    caption.putPercent(static_cast<int32_t>(numbers.first), static_cast<int32_t>(numbers.second));
    caption.put('%');
    out.assign(caption.view());
}

}  // namespace
}  // namespace generation

void Form1::reportProgress(int32_t count, int32_t primes, int16_t rate) {
    using namespace generation;
    state.reportTick = add32(state.reportTick, 1);
    // The run record: how far the run got and its primes (a batch's windows are not recorded).
    if (!state.batchMode) state.record.report(count, primes);
    if (state.reportTick % 100 == 0) List1.setSelected(List1.ListCount() - 1, true);

    if (state.reportTick == 1 || state.reportTick % 10 == 0 || count % 10 == 0) {
        // The run's own mode, not the drop-down's: that unlocks on a key release even during a
        // run, and a sequential run has no rate to divide by.
        const int mode = state.runMode;
        showStatus(*this, mode, count, rate);
        limitRows(*this);
        if (state.blockDone) {
            const int32_t k = sub32(primes, state.blockPrimeBase);
            const double per = isRandomMode(mode) ? rate : 1000;
            state.rateText =
                textOf(k) + " Primes = " + formatNumber(quotient(k, per) * 100, "#0.00") + "%";
            // The run record: the primes of the rate a summary line gives.
            state.record.noteBlockPrimes(k);
            if (state.batchMode) {
                // The batch needs one block's rate; the run stops here.
                stopRequested = true;
                return;
            }
            state.blockRow = add32(state.blockRow, 1);
            state.blockPrimeBase = primes;
            state.blockStart = add32(state.blockStart, 1000);
            List1.addItem(textOf(state.blockStart) + ": " + state.rateText, state.blockRow);
            // The run record keeps every block, where the list trims the oldest rows.
            state.record.addBlock(state.blockStart, k);
            state.blockDone = false;
        }
        Refresh();
    }

    // Written for every value: the usual caption keeps its two numbers until it is read; the
    // rare one whose percentage may fail (no value yet, a negative total) is formed at once.
    if (primes >= 0 && count > 0) {
        lbPrimes.setCaptionFrom(formPrimesCaption, {Decimal(), primes, count});
        return;
    }
    RunText caption;
    caption.put("Primes: ");
    caption.putWhole(primes);
    caption.put(" = ");
    caption.put(formatNumber(quotient(primes, count) * 100, "#0.00"));
    caption.put('%');
    lbPrimes.setCaption(caption.view());
}

}  // namespace vorlo
