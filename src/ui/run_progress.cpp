// The progress report of a run: the list scrolled every 100 reports, the status line and the
// block rows every tenth value, the prime total on every value; and the row limit that keeps
// the list below the 16-bit row count its users rely on.
#include <algorithm>
#include <optional>
#include <string>

#include "generate/progress.h"
#include "generate/run_engine.h"
#include "generate/run_setup.h"
#include "generate/run_text.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "ui/form1.h"
#include "ui/module1.h"
#include "ui/run_window.h"

namespace vorlo {

namespace generation {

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
    putPrimesCaption(caption, numbers.first, numbers.second);
    out.assign(caption.view());
}

// A report's status update: at the first report, every tenth report and every tenth value.
bool updatesStatus(int32_t tick, int32_t count) {
    return tick == 1 || tick % 10 == 0 || count % 10 == 0;
}

// The block row of a report, at row blockRow of the list, and what the state and the record
// keep of it.
void insertBlockRow(Form1& f, const std::string& row, int32_t label, int32_t k,
                    const std::string& rate, int32_t primes) {
    f.state.rateText = rate;
    // The run record: the primes of the rate a summary line gives.
    f.state.record.noteBlockPrimes(k);
    f.state.blockRow = add32(f.state.blockRow, 1);
    f.state.blockPrimeBase = primes;
    f.state.blockStart = label;
    f.List1.addItem(row, f.state.blockRow);
    // The run record keeps every block, where the list trims the oldest rows.
    f.state.record.addBlock(label, k);
}

// lbPrimes after a report.
void showPrimes(Form1& f, int32_t count, int32_t primes) {
    // Written for every value: the usual caption keeps its two numbers until it is read; the
    // rare one whose percentage may fail (no value yet, a negative total) is formed at once.
    if (primes >= 0 && count > 0) {
        f.lbPrimes.setCaptionFrom(formPrimesCaption, {Decimal(), primes, count});
        return;
    }
    RunText caption;
    putPrimesCaption(caption, primes, count);
    f.lbPrimes.setCaption(caption.view());
}

}  // namespace

void quickReport(Form1& f, QuickReports& q, int32_t count, int32_t primes) {
    SessionState& st = f.state;
    st.reportTick = add32(st.reportTick, 1);
    if (st.reportTick % 100 == 0) f.List1.setSelected(f.List1.ListCount() - 1, true);
    if (updatesStatus(st.reportTick, count)) {
        q.statusCount = count;
        limitRows(f);
        f.Refresh();
    }
    q.count = count;
    q.primes = primes;
    q.pending = true;
}

void quickReportsUnlisted(Form1& f, QuickReports& q, int32_t from, int32_t to, int32_t primes) {
    if (to < from) return;
    SessionState& st = f.state;
    const int32_t tick0 = st.reportTick;
    const int32_t tick1 = add32(tick0, sub32(to, from) + 1);
    // Nothing is listed in between: each of these reports would select the same last row.
    if (tick1 / 100 > tick0 / 100) f.List1.setSelected(f.List1.ListCount() - 1, true);
    // The last status update among them shows; the row limit once is the row limit at each.
    for (int32_t count = to, tick = tick1; count >= from && count > to - 10; --count, --tick) {
        if (!updatesStatus(tick, count)) continue;
        q.statusCount = count;
        limitRows(f);
        f.Refresh();
        break;
    }
    st.reportTick = tick1;
    q.count = to;
    q.primes = primes;
    q.pending = true;
}

void flushReports(Form1& f, QuickReports& q, int16_t rate) {
    if (!q.pending) return;
    f.state.record.report(q.count, q.primes);
    if (q.statusCount > 0) showStatus(f, f.state.runMode, q.statusCount, rate);
    showPrimes(f, q.count, q.primes);
    q = QuickReports{};
}

bool statusFailsAt(const Form1& f, int32_t count, int16_t rate) {
    const int mode = f.state.runMode;
    if (mode != EndWith && mode != RandomTo) return false;
    try {
        const std::optional<int32_t>& total = statusTotal(f, mode, rate);
        if (total) (void)toInt16(wholePart(quotient(count, *total) * 100));
    } catch (const RuntimeError&) {
        return true;
    }
    return false;
}

}  // namespace generation

void Form1::reportProgress(int32_t count, int32_t primes, int16_t rate,
                           const generation::BlockReport* block) {
    using namespace generation;
    state.reportTick = add32(state.reportTick, 1);
    // The run record: how far the run got and its primes.
    state.record.report(count, primes);
    if (state.reportTick % 100 == 0) List1.setSelected(List1.ListCount() - 1, true);

    if (updatesStatus(state.reportTick, count)) {
        // The run's own mode, not the drop-down's: that unlocks on a key release even during a
        // run, and a sequential run has no rate to divide by.
        const int mode = state.runMode;
        showStatus(*this, mode, count, rate);
        limitRows(*this);
        // The block the engine timed and counted for this report, in every mode.
        if (block)
            insertBlockRow(*this, block->row, block->label, static_cast<int32_t>(block->primes),
                           block->rate, primes);
        Refresh();
    }
    showPrimes(*this, count, primes);
}

}  // namespace vorlo
