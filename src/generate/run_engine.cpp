#include "generate/run_engine.h"
#include "generate/progress.h"
#include "generate/run_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "runtime/text.h"

namespace vorlo::generation {

namespace {

// Values sieved at once, and between two looks at stop: long blocks carry the pass over the
// sieve's primes less often (see VerdictsAhead::kBlockLength), and take some 20 ms.
constexpr int64_t kSliceBlock = int64_t{1} << 20;

u128 magnitudeOf(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

std::string captionOf(int64_t count, int64_t primes) {
    RunText caption;
    putPrimesCaption(caption, primes, count);
    return std::string(caption.view());
}

// What a slice or a random run keeps of one value: its verdict, whether it is a perfect square,
// and its sign.
struct ValueFacts {
    bool prime = false;
    bool square = false;
    bool marked = false;  // negative: listed by its size with "-" before it
};

// The row of a value: n (as text), " = ", the mark and digits, ":P" where every value is listed.
void appendRow(std::string& out, const RunPlan& plan, std::string_view n, const ValueFacts& f,
               std::string_view digits) {
    putRow(out, n, f.marked, digits, f.prime && !plan.primesOnly);
}

// The most characters a row takes: n, " = -", 29 digits and ":P".
constexpr size_t kRowRoom = 64;

// A short copy (up to 32 characters) by a few moves of fixed size (two that overlap where the
// length lies between their sizes): a row's pieces are short, and a call of memcpy for each
// costs more than the moves.
inline void copyShort(char* to, const char* from, size_t n) {
    if (n > 32) {
        std::memcpy(to, from, n);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// The same row written at the end of a step's texts in one piece, returning where it ends:
// its parts appended one by one would each go through a string's checks, for every value of a
// stepped run. The texts have kRowRoom characters free at `at`.
size_t writeRow(std::vector<char>& texts, size_t at, std::string_view n, bool marked,
                std::string_view digits, bool primeMark) {
    char* out = texts.data() + at;
    copyShort(out, n.data(), n.size());
    out += n.size();
    std::memcpy(out, " = -", 4);  // the "-" is written over when not marked
    out += marked ? 4 : 3;
    copyShort(out, digits.data(), digits.size());
    out += digits.size();
    if (primeMark) {
        std::memcpy(out, ":P", 2);
        out += 2;
    }
    return static_cast<size_t>(out - texts.data());
}

// The line of a value as its file gets it, with the annotation when asked.
void appendLine(std::string& out, const RunPlan& plan, std::string_view n, const ValueFacts& f,
                std::string_view digits, std::string_view annotation) {
    appendRow(out, plan, n, f, digits);
    if (plan.annotate) {
        out += " (";
        out += annotation;
        out += ')';
    }
    out += "\r\n";
}

// The annotation of a whole value: its distance from r^2 + r and that pronic number.
std::string wholePronicText(u128 v) {
    const u128 r = integerSqrt(v);
    const u128 m = r * r + r;
    const Decimal value = Decimal::fromParts(v, 0, false);
    const Decimal middle = Decimal::fromParts(m, 0, false);
    return textOf(value - middle) + " : " + textOf(middle);
}

// One sieve per thread, kept while the coefficients stay the same, so consecutive slices on a
// thread share the roots it found.
PolySieve& sieveFor(const WholeCoefficients& w, const PolyRootTable* table) {
    thread_local std::unique_ptr<PolySieve> sieve;
    thread_local WholeCoefficients kept;
    thread_local uint64_t keptTable = 0;
    const uint64_t tableId = table ? table->id : 0;
    if (!sieve || kept.a != w.a || kept.b != w.b || kept.c != w.c || keptTable != tableId) {
        sieve = table ? std::make_unique<PolySieve>(w.a, w.b, w.c, table)
                      : std::make_unique<PolySieve>(w.a, w.b, w.c);
        kept = w;
        keptTable = tableId;
    }
    return *sieve;
}

// Where a walk puts the values it lists: the file's lines (each with CR LF), or rows as data.
// A walk for rows may stop at the first negative value (see SteppedRun).
struct WalkSink {
    std::string* lines = nullptr;
    std::vector<RunRow>* rows = nullptr;
    std::vector<char>* texts = nullptr;  // the rows' texts
    bool stopAtNegative = false;
};

// Walks a slice's values and keeps its statistics.
class SliceWalk {
  public:
    SliceWalk(const RunPlan& plan, int64_t first, int64_t last, WalkSink sink)
        : plan_(plan), sink_(sink), composites_(!plan.primesOnly) {
        s_.first = first;
        s_.last = last;
        // The first block report at or after the slice's first pass.
        const int64_t pass = first - plan.firstN + 1;
        if (reportPass(plan, 1)) {
            report_ = std::max<int64_t>(1, (pass - 1000) / 1000);
            while (*reportPass(plan, report_) < pass) ++report_;
            nextReport_ = *reportPass(plan, report_);
        }
    }

    // digits() gives the value's digits, annotation() its annotation: each is worked out only
    // when something needs it (a listed line, a perfect square). False, with nothing taken,
    // at a negative value the walk stops at.
    template <typename Digits, typename Annotation, typename Value>
    bool take(int64_t n, const ValueFacts& f, Digits digits, Annotation annotation, Value value) {
        if (f.marked && sink_.stopAtNegative) {
            s_.negativeAt = n;
            return false;
        }
        ++s_.count;
        if (f.prime) {
            ++s_.primes;
            ++run_;
            if (run_ == s_.count) s_.lead = run_;
        } else {
            s_.longest = std::max(s_.longest, run_);
            run_ = 0;
        }
        const bool listed = (sink_.lines || sink_.rows) && (f.prime || composites_);
        if (!f.square && !listed && n - plan_.firstN + 1 != nextReport_) return true;
        const std::string_view text = f.square || listed ? digits() : std::string_view();
        if (f.square) appendSquare(s_.squares, f.marked, text);
        if (n - plan_.firstN + 1 == nextReport_) {
            s_.primesAtReports.push_back(s_.primes);
            nextReport_ = *reportPass(plan_, ++report_);
        }
        if (listed && sink_.lines)
            appendLine(*sink_.lines, plan_, nText_.of(n), f, text,
                       plan_.annotate ? annotation() : "");
        // Rows: the listed values, and the squares among the others (their client keeps the
        // squares text as the values come).
        if (sink_.rows && (listed || f.square)) {
            // A row left by an earlier step is written over: its texts keep their room, so a
            // client stepping a value at a time allocates nothing per row.
            std::vector<RunRow>& rows = *sink_.rows;
            RunRow& row = rowsUsed_ < rows.size() ? rows[rowsUsed_] : rows.emplace_back();
            ++rowsUsed_;
            row.n = n;
            row.pass = s_.count;
            row.primes = s_.primes;
            // Into the step's texts, one after another; the row's view of them is made once
            // the step has written all of them (the texts may move as they grow).
            std::vector<char>& texts = *sink_.texts;
            if (texts.size() < textsUsed_ + kRowRoom) texts.resize(2 * texts.size() + kRowRoom);
            row.textFrom = textsUsed_;
            textsUsed_ = writeRow(texts, textsUsed_, nText_.of(n), f.marked, text,
                                  f.prime && !plan_.primesOnly);
            row.textEnd = textsUsed_;
            row.annotation.clear();
            if (plan_.annotate) row.annotation = annotation();
            row.value = value();
            row.prime = f.prime;
            row.square = f.square;
            row.marked = f.marked;
            row.listed = listed;
            row.squaresEnd = s_.squares.size();
            if (listed) {
                ++listedUsed_;
                --rowsLeft_;
            }
        }
        return true;
    }
    // The rows written so far (rows beyond them are an earlier step's), the listed among them.
    size_t rowsUsed() const { return rowsUsed_; }
    int64_t listedUsed() const { return listedUsed_; }
    // The step's listed rows are all taken: it ends here.
    bool full() const { return rowsLeft_ <= 0; }
    // A stepped run's walk goes on over its steps: each writes its rows over the step's own,
    // up to its number of listed rows, and after the client's answer negative values are taken
    // too.
    void writeRowsTo(std::vector<RunRow>* rows, std::vector<char>* texts,
                     int64_t most = INT64_MAX) {
        sink_.rows = rows;
        sink_.texts = texts;
        textsUsed_ = 0;
        rowsUsed_ = 0;
        listedUsed_ = 0;
        rowsLeft_ = most;
    }
    void takeNegatives() { sink_.stopAtNegative = false; }
    void listComposites(bool on) { composites_ = on; }

    SliceStats done() {
        s_.trail = run_;
        s_.longest = std::max(s_.longest, run_);
        s_.values = s_.count;
        s_.reported = s_.count;
        return std::move(s_);
    }
    SliceStats& stats() { return s_; }

  private:
    const RunPlan& plan_;
    WalkSink sink_;
    SliceStats s_;
    int64_t run_ = 0;
    int64_t report_ = 0;
    int64_t nextReport_ = -1;
    size_t rowsUsed_ = 0;
    size_t textsUsed_ = 0;
    int64_t listedUsed_ = 0;
    int64_t rowsLeft_ = INT64_MAX;
    bool composites_;     // values that are not prime are listed too
    CountingText nText_;  // n's text, counted on from the last n listed
};

// The values of n = from .. to through the sieve (the formed values are exact there). False
// where the walk stopped at a negative value.
bool walkSieved(SliceWalk& walk, const RunPlan& plan, int64_t from, int64_t to,
                std::vector<uint8_t>& verdicts) {
    const WholeCoefficients& w = *plan.whole;
    PolySieve& sieve = sieveFor(w, plan.roots.get());
    const size_t len = static_cast<size_t>(to - from + 1);
    verdicts.resize(len);
    sieve.decide(from, len, verdicts.data());
    i128 v = sieve.valueAt(from);
    i128 step = static_cast<i128>(w.a) * (2 * static_cast<i128>(from) + 1) + w.b;
    const i128 twoA = 2 * static_cast<i128>(w.a);
    char digits[40];
    for (size_t i = 0; i < len; ++i) {
        const u128 m = magnitudeOf(v);
        ValueFacts f;
        f.marked = v < 0;
        f.prime = verdicts[i] != 0;
        f.square = isSquareWhole(m);
        const bool taken = walk.take(
            from + static_cast<int64_t>(i), f,
            [&digits, m] {
                return std::string_view(digits,
                                        static_cast<size_t>(Decimal::writeDigits(m, digits)));
            },
            [m] { return wholePronicText(m); }, [m] { return Decimal::fromParts(m, 0, false); });
        if (!taken) return false;
        v += step;
        step += twoA;
    }
    return true;
}

// Whether the window forms every value of n = from .. to (it forms them as the exact
// polynomial wherever the coefficients are whole; beyond the Decimal range it cannot).
bool sievedAsFormed(const WholeCoefficients& w, int64_t from, int64_t to) {
    return formsExactly(w, from, to);
}

// The facts of a formed value (any Decimal): false when it could not be formed.
bool formedFacts(const RunPlan& plan, int64_t n, Decimal& value, ValueFacts& f) {
    const MaybeDecimal formed = formValue(plan.k, n);
    if (!formed) return false;
    value = *formed;
    f.marked = value.isNegative();
    if (f.marked || value.isZero()) value = value.abs();
    const std::optional<u128> whole = wholeValue(value);
    f.prime = whole && *whole >= 2 && strongVerdict(*whole);
    f.square = isPerfectSquare(value);
    return true;
}

// The values of n = from .. to, each formed as the window forms it. False at an unformable one
// (or where the walk stopped at a negative value).
bool walkFormed(SliceWalk& walk, const RunPlan& plan, int64_t from, int64_t to) {
    NumberChars text;
    for (int64_t n = from; n <= to; ++n) {
        Decimal value;
        ValueFacts f;
        if (!formedFacts(plan, n, value, f)) {
            walk.stats().unformedAt = n;
            return false;
        }
        if (!walk.take(
                n, f, [&] { return textOf(value, text); }, [&value] { return pronicText(value); },
                [&value] { return value; }))
            return false;
    }
    return true;
}

}  // namespace

std::string blockRateText(int64_t k, double per) {
    return textOf(static_cast<long long>(k)) +
           " Primes = " + formatNumber(quotient(static_cast<double>(k), per) * 100, "#0.00") + "%";
}

std::string blockRow(int32_t blockStart, int64_t k, double per) {
    return textOf(blockStart) + ": " + blockRateText(k, per);
}

std::string squaresSummary(const std::string& text) {
    std::string squares = trim(text);
    if (!squares.empty() && squares.back() == ',') squares.pop_back();
    return squares.empty() ? "none" : squares;
}

std::string pronicText(const Decimal& v) {
    const u128 r = integerSqrt(*wholeValue(v.floor()));
    const Decimal m = Decimal::fromParts(r * r + r, 0, false);
    return textOf(v - m) + " : " + textOf(m);
}

int32_t drawBetween(int32_t low, int32_t high) {
    const int32_t span = add32(sub32(high, low), 1);
    const double x = nextRandom();
    return toInt32(std::floor(x * span) + low);
}

bool strongVerdict(u128 v) {
    if (v < 2) return false;
    return (v >> 64) == 0 ? millerRabin64(static_cast<uint64_t>(v)) : isPrimeWide(v);
}

RunPlan runPlan(int mode, bool primesOnly, std::string_view equation, std::string_view boundText,
                std::string_view rateText, const Coefficients& k) {
    RunPlan plan;
    plan.mode = mode;
    plan.primesOnly = primesOnly;
    plan.header = headerText(mode, primesOnly, equation, rateText);
    if (isRandomMode(mode)) plan.rate = toInt16(parseLeadingNumber(rateText));
    plan.bound = parseLeadingNumber(boundText);
    const Range range = rangeOf(mode, plan.bound);
    plan.firstN = range.firstN;
    plan.lastN = range.lastN;
    plan.k = k;
    plan.whole = wholeCoefficients(k);
    return plan;
}

void shareRoots(RunPlan& plan, int64_t first, int64_t last, unsigned threads) {
    if (!plan.whole || last < first) return;
    const WholeCoefficients& w = *plan.whole;
    const uint64_t need = integerSqrt(largestMagnitude(w.a, w.b, w.c, first, last));
    const uint32_t bound = static_cast<uint32_t>(std::min<uint64_t>(need, kPolySieveCap));
    plan.roots = std::make_shared<const PolyRootTable>(w.a, w.b, w.c, bound, threads);
}

std::optional<int64_t> reportPass(const RunPlan& plan, int64_t b) {
    if (plan.lastN <= 999 || isRandomMode(plan.mode)) return std::nullopt;
    const int64_t offset = plan.firstN % 1000;
    const int64_t end = (offset == 0 ? 1000 : 1000 - offset) + 1000 * (b - 1);
    return end == 1 ? 1 : (end + 9) / 10 * 10;
}

namespace {

// The values of n = first to last into the sink, a block of values at a time.
SliceStats walkRange(const RunPlan& plan, int64_t first, int64_t last, WalkSink sink,
                     const std::atomic<bool>* stop) {
    SliceWalk walk(plan, first, last, sink);
    std::vector<uint8_t> verdicts;
    for (int64_t from = first; from <= last; from += kSliceBlock) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        const int64_t to = std::min(last, from + kSliceBlock - 1);
        if (plan.whole && (plan.exact || sievedAsFormed(*plan.whole, from, to))) {
            if (!walkSieved(walk, plan, from, to, verdicts)) break;
        } else if (!walkFormed(walk, plan, from, to)) {
            break;
        }
    }
    SliceStats s = walk.done();
    // Stopped (by the flag or at a negative value): the slice ends at its last value taken.
    if (!s.unformedAt && s.count < last - first + 1) s.last = first + s.count - 1;
    return s;
}

}  // namespace

SliceStats computeSlice(const RunPlan& plan, int64_t first, int64_t last, std::string* lines,
                        const std::atomic<bool>* stop) {
    return walkRange(plan, first, last, WalkSink{lines, nullptr, nullptr, false}, stop);
}

namespace {

// The join's sums: a slice read back from a part may hold any figure, and a sum past 64 bits is
// the overflow the window would report, never a wrapped count.
int64_t joinSum(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum)) raise(Overflow);
    return sum;
}

}  // namespace

RunJoin::RunJoin(const RunPlan& plan) : plan_(plan) {
    blockStart_ = startsFromBound(plan.mode) ? plan.firstN : 0;
}

void RunJoin::add(const SliceStats& s) {
    if (stopped_) return;
    for (int64_t atReport : s.primesAtReports) reportBlock(atReport);
    if (s.values > 0 && s.lead == s.values) {
        run_ = joinSum(run_, s.values);
    } else if (s.values > 0) {
        t_.longest = std::max({t_.longest, joinSum(run_, s.lead), s.longest});
        run_ = s.trail;
    }
    t_.count = joinSum(t_.count, s.count);
    t_.primes = joinSum(t_.primes, s.primes);
    reported_ = joinSum(reported_, s.reported);
    t_.squaresText += s.squares;
    pending_ = s.pending;
    if (s.unformedAt) t_.unformedAt = s.unformedAt;
    if (s.failure) t_.failure = s.failure;
    if (s.unformedAt || s.failure || s.endsRun) stopped_ = true;
}

BlockReport RunJoin::reportBlock(int64_t atReport) {
    const double per = isRandomMode(plan_.mode) ? plan_.rate : 1000;
    BlockReport b;
    b.primesAtPass = joinSum(t_.primes, atReport);
    blockStart_ = add32(blockStart_, 1000);
    b.label = blockStart_;
    b.primes = joinSum(b.primesAtPass, -basePrimes_);
    b.rate = blockRateText(b.primes, per);
    b.row = textOf(b.label) + ": " + b.rate;
    t_.fileBlockRows.push_back(b.row);
    basePrimes_ = b.primesAtPass;
    ++reportsDone_;
    return b;
}

RunTotals RunJoin::finish() {
    RunTotals t = t_;
    t.longest = std::max(t.longest, run_);
    t.squaresText = squaresSummary(t.squaresText);
    t.listBlockRows = t.fileBlockRows;
    try {
        if (t.unformedAt || t.failure) {
            // The run ends in its loop: no end-of-run steps; the caption is the last report's
            // (a failing report never reached its caption).
            const int64_t last = t.failure ? reported_ - 1 : reported_;
            if (last > 0) t.caption = captionOf(last, t.primes);
            return t;
        }
        t.ended = true;
        // The last report, one tick after the loop's: a block completed but not yet reported
        // is reported now when that tick makes a status update (into the list only).
        const int64_t tick = reported_ + 1;
        const bool update = tick == 1 || tick % 10 == 0 || t.count % 10 == 0;
        bool pending = pending_;
        if (!isRandomMode(plan_.mode)) {
            const int64_t offset = plan_.firstN % 1000;
            const int64_t pendingEnd = (offset == 0 ? 1000 : 1000 - offset) + 1000 * reportsDone_;
            pending = reportPass(plan_, reportsDone_ + 1) && pendingEnd <= t.count;
        }
        // Until the last report has made its caption, the file gets the loop's last one.
        if (reported_ > 0) t.caption = captionOf(reported_, t.primes);
        if (update) statusCheck(plan_, t.count);
        if (update && pending) {
            const double per = isRandomMode(plan_.mode) ? plan_.rate : 1000;
            BlockReport& b = t.lastBlock.emplace();
            b.pass = tick;
            b.label = add32(blockStart_, 1000);
            b.primes = t.primes - basePrimes_;
            b.primesAtPass = t.primes;
            b.rate = blockRateText(b.primes, per);
            b.row = textOf(b.label) + ": " + b.rate;
            t.listBlockRows.push_back(b.row);
        }
        t.caption = captionOf(t.count, t.primes);
    } catch (const RuntimeError& e) {
        t.failure = e.description();
    }
    return t;
}

namespace {

// The random modes as the window's loop runs them, pass by pass, for the blocks j0 to j1 - 1
// (block j: its rate + 1 draws from firstN + 1000 j). The generator stands where block j0's
// first draw is. Block reports fall inside the slice of their block: a block is reported within
// nine passes of its start, and a block has at least 26.
//
// The walk can be taken a number of passes at a time (a stepped run of a random mode, with the
// whole run as its one slice): its place in the draws is kept between the calls, the value lines
// then go out as rows, and the first negative value may be waited at, its draw kept for the
// client's answer.
class RandomSlice {
  public:
    RandomSlice(const RunPlan& plan, int64_t j0, int64_t j1,
                const std::function<void(std::string_view)>* emit)
        : plan_(plan),
          j0_(j0),
          j1_(j1),
          blocks_(randomBlocks(plan)),
          emit_(emit),
          composites_(!plan.primesOnly) {
        s_.first = j0;
        s_.last = j1 - 1;
        s_.values = 0;
        pass_ = j0_ * (int64_t{plan_.rate} + 1);  // passes before the slice
        // The pass before the slice closed block j0 - 1: the first pass here starts block j0.
        blockLow_ = static_cast<int32_t>(plan_.firstN + 1000 * std::max<int64_t>(j0_ - 1, 0));
        blockFill_ = j0_ > 0 ? plan_.rate + 1 : 0;
        block_ = std::max<int64_t>(j0_ - 1, 0);
        n_ = plan_.firstN;
        // A draw lies at most 1000 past the last n.
        exact_ =
            plan_.whole && formsExactly(*plan_.whole, plan_.firstN,
                                        std::min<int64_t>(int64_t{plan_.lastN} + 1000, INT32_MAX));
    }

    // The whole slice (or up to the stop).
    void run(const std::atomic<bool>* stop) { walkOn(stop, INT64_MAX); }

    // The next passes, up to the given count, or up to the end of the slice, a negative value
    // waited at (its pass counted, its value not taken), or the listed row that fills the rows.
    void walkOn(const std::atomic<bool>* stop, int64_t passes) {
        for (int64_t made = 0; made < passes; ++made) {
            if (held_) {
                // The value waited at, after the client's answer: its pass was drawn already.
                held_ = false;
                s_.negativeAt.reset();
            } else if (!drawPass(stop)) {
                return;
            }
            n_ = add32(n_, 1);
            take(facts_, value_);
            report(pass_);
            if (facts_.prime || composites_) {
                if (emit_) emitLine();
                if (rows_ && put(true) && --rowsLeft_ <= 0) break;
            } else if (rows_ && facts_.square) {
                put(false);
            }
        }
        // The loop's test, as the next pass would make it.
        if (!held_ && n_ > plan_.lastN) endRun();
    }

    // A stepped run's rows: each step writes its rows over the step's own, up to its number of
    // listed rows.
    void writeRowsTo(std::vector<RunRow>* rows, std::vector<char>* texts,
                     int64_t most = INT64_MAX) {
        rows_ = rows;
        texts_ = texts;
        textsUsed_ = 0;
        rowsUsed_ = 0;
        listedUsed_ = 0;
        rowsLeft_ = most;
    }
    size_t rowsUsed() const { return rowsUsed_; }
    int64_t listedUsed() const { return listedUsed_; }

    // A stepped run's answers and settings.
    void waitAtNegatives() { waitAtNegative_ = true; }
    void takeNegatives() { waitAtNegative_ = false; }
    void listComposites(bool on) { composites_ = on; }
    void skipStatus() { checkStatus_ = false; }
    // The pass that waited ends the run: counted, never reported.
    void cancel() {
        held_ = false;
        s_.negativeAt.reset();
        endRun();
    }

    bool ended() const { return ended_; }
    bool held() const { return held_; }
    // The run's last pass drew no value (past the range, or one that could not be formed).
    bool emptyLast() const { return emptyLast_; }
    int64_t lastTaken() const { return n_ - 1; }  // the n of the last value taken
    const SliceStats& stats() const { return s_; }
    // The passes and the n whose reports made each block report.
    const std::vector<int64_t>& reportPasses() const { return reportPasses_; }
    const std::vector<int64_t>& reportNs() const { return reportNs_; }

    // The client stopped the run here (Esc): the loop ends as at its bound.
    void stopHere() {
        if (!ended_) endRun();
    }

    SliceStats done() {
        s_.trail = run_;
        s_.longest = std::max(s_.longest, run_);
        return std::move(s_);
    }

  private:
    // The next pass: its draw, and the facts of its value. False where the walk stops there:
    // the slice or the run ends, the value cannot be formed, or it is negative and waited at.
    bool drawPass(const std::atomic<bool>* stop) {
        if (n_ > plan_.lastN || (stop && stop->load(std::memory_order_relaxed))) {
            endRun();
            return false;
        }
        if (blockFill_ > plan_.rate) {
            // Block j1 belongs to the next slice, unless it is the one past the range, whose
            // first pass ends the run.
            if (block_ + 1 == j1_ && j1_ < blocks_) {
                ended_ = true;
                return false;
            }
            ++block_;
            blockLow_ = add32(blockLow_, 1000);
            blockFill_ = 0;
            blockDone_ = true;
        }
        ++pass_;
        ++s_.count;
        n_ = drawBetween(blockLow_, add32(blockLow_, 1000));
        blockFill_ = add32(blockFill_, 1);
        if (blockLow_ > plan_.lastN) {
            emptyLast_ = true;
            endRun();
            return false;
        }
        if (exact_) {
            wholeFacts(n_);
        } else if (!formedFacts(plan_, n_, value_, facts_)) {
            s_.unformedAt = n_;
            emptyLast_ = true;
            ended_ = true;
            return false;
        }
        if (facts_.marked && waitAtNegative_) {
            held_ = true;
            s_.negativeAt = n_;
            return false;
        }
        return true;
    }

    void endRun() {
        ended_ = true;
        s_.endsRun = true;
        s_.pending = blockDone_;
    }

    void take(const ValueFacts& f, const Decimal& value) {
        ++s_.values;
        if (f.prime) {
            ++s_.primes;
            ++run_;
            if (run_ == s_.values) s_.lead = run_;
        } else {
            s_.longest = std::max(s_.longest, run_);
            run_ = 0;
        }
        if (f.square) appendSquare(s_.squares, f.marked, textOf(value));
    }

    // reportProgress, once per pass with a value (the pass count is the report count then):
    // the status line's arithmetic, which may fail, and the block report.
    void report(int64_t pass) {
        ++s_.reported;
        if (pass != 1 && pass % 10 != 0) return;
        if (checkStatus_) statusCheck(plan_, pass);
        if (blockDone_) {
            s_.primesAtReports.push_back(s_.primes);
            if (!emit_) {
                reportPasses_.push_back(pass);
                reportNs_.push_back(n_ - 1);
            }
            blockDone_ = false;
        }
    }

    // The facts of the value at n where every drawn value is formed exactly: from the whole
    // coefficients, without a Decimal's arithmetic.
    void wholeFacts(int32_t n) {
        const WholeCoefficients& w = *plan_.whole;
        const i128 v = (static_cast<i128>(w.a) * n + w.b) * n + w.c;
        const u128 m = magnitudeOf(v);
        facts_.marked = v < 0;
        facts_.prime = strongVerdict(m);
        facts_.square = isSquareWhole(m);
        value_ = Decimal::fromParts(m, 0, false);
    }

    void emitLine() {
        line_.clear();
        NumberChars text;
        NumberChars nText;
        appendLine(line_, plan_, textOf(static_cast<long long>(n_ - 1), nText), facts_,
                   textOf(value_, text), plan_.annotate ? pronicText(value_) : "");
        (*emit_)(line_);
    }

    // The value's row (listed, or a perfect square that is not): true when listed.
    bool put(bool listed) {
        std::vector<RunRow>& rows = *rows_;
        RunRow& row = rowsUsed_ < rows.size() ? rows[rowsUsed_] : rows.emplace_back();
        ++rowsUsed_;
        row.n = n_ - 1;
        row.pass = pass_;
        row.primes = s_.primes;
        std::vector<char>& texts = *texts_;
        if (texts.size() < textsUsed_ + kRowRoom) texts.resize(2 * texts.size() + kRowRoom);
        NumberChars text;
        NumberChars nText;
        row.textFrom = textsUsed_;
        textsUsed_ =
            writeRow(texts, textsUsed_, textOf(static_cast<long long>(n_ - 1), nText),
                     facts_.marked, textOf(value_, text), facts_.prime && !plan_.primesOnly);
        row.textEnd = textsUsed_;
        row.annotation.clear();
        if (plan_.annotate) row.annotation = pronicText(value_);
        row.value = value_;
        row.prime = facts_.prime;
        row.square = facts_.square;
        row.marked = facts_.marked;
        row.listed = listed;
        row.squaresEnd = s_.squares.size();
        if (listed) ++listedUsed_;
        return listed;
    }

    const RunPlan& plan_;
    int64_t j0_, j1_;
    int64_t blocks_;
    const std::function<void(std::string_view)>* emit_;
    SliceStats s_;
    int64_t run_ = 0;
    bool blockDone_ = false;
    // Where the walk stands in the draws.
    int64_t pass_ = 0;
    int32_t blockLow_ = 0;
    int32_t blockFill_ = 0;
    int64_t block_ = 0;
    int32_t n_ = 0;  // the last sample plus 1
    bool ended_ = false;
    bool emptyLast_ = false;
    // The value of the pass drawn last, and whether it waits for the client's answer.
    Decimal value_;
    ValueFacts facts_;
    bool held_ = false;
    bool waitAtNegative_ = false;
    bool composites_;
    bool checkStatus_ = true;
    bool exact_ = false;  // every value drawn is formed exactly (wholeFacts)
    std::string line_;
    // A stepped run's rows.
    std::vector<RunRow>* rows_ = nullptr;
    std::vector<char>* texts_ = nullptr;
    size_t textsUsed_ = 0;
    size_t rowsUsed_ = 0;
    int64_t listedUsed_ = 0;
    int64_t rowsLeft_ = INT64_MAX;
    std::vector<int64_t> reportPasses_;
    std::vector<int64_t> reportNs_;
};

}  // namespace

// A stepped run is one walk over its whole range, taken a step at a time: the walk keeps the
// counts, the run of primes and the block timing between steps, and the sieve is held for the
// whole run, deciding the next block while this one is read.
struct SteppedRun::Walk {
    explicit Walk(const RunPlan& plan)
        : walk(plan, plan.firstN, plan.lastN, WalkSink{nullptr, nullptr, nullptr, true}) {
        if (plan.whole && plan.firstN <= plan.lastN)
            ahead = std::make_unique<VerdictsAhead>(*plan.whole, int64_t{plan.lastN});
    }
    SliceWalk walk;
    std::unique_ptr<VerdictsAhead> ahead;
    size_t reportsJoined = 0;  // the walk's block reports the join has made rows of
};

// A random mode's stepped run: the whole run as one slice of blocks, walked a few passes at a
// time. The client shows the status line from its own inputs, so the walk leaves it alone.
struct SteppedRun::RandomWalk {
    explicit RandomWalk(const RunPlan& plan) : slice(plan, 0, randomBlocks(plan), nullptr) {
        slice.waitAtNegatives();
        slice.skipStatus();
    }
    RandomSlice slice;
    size_t reportsJoined = 0;
};

SteppedRun::SteppedRun(RunPlan plan) : plan_(std::move(plan)), join_(plan_), next_(plan_.firstN) {
    if (isRandomMode(plan_.mode))
        random_ = std::make_unique<RandomWalk>(plan_);
    else
        walk_ = std::make_unique<Walk>(plan_);
    finished_ = next_ > plan_.lastN;
}

SteppedRun::~SteppedRun() = default;

void SteppedRun::listComposites(bool on) {
    if (random_)
        random_->slice.listComposites(on);
    else
        walk_->walk.listComposites(on);
}

const std::string& SteppedRun::squares() const {
    return random_ ? random_->slice.stats().squares : walk_->walk.stats().squares;
}

int64_t SteppedRun::lastTaken() const {
    return random_ ? random_->slice.lastTaken() : next_ - 1;
}

void SteppedRun::goOnWithNegatives() {
    if (random_)
        random_->slice.takeNegatives();
    else
        walk_->walk.takeNegatives();
}

namespace {

// A value the sieve held ahead decided, into the walk: false where the walk stopped there.
bool takeSieved(SliceWalk& walk, VerdictsAhead& ahead, int64_t n, bool prime) {
    const i128 v = ahead.valueAt(n);
    const u128 m = magnitudeOf(v);
    ValueFacts f;
    f.marked = v < 0;
    f.prime = prime;
    f.square = ahead.squareAt(n);
    return walk.take(
        n, f, [&ahead, n] { return ahead.digitsAt(n); }, [m] { return wholePronicText(m); },
        [m] { return Decimal::fromParts(m, 0, false); });
}

// The values of n = from .. to into a stepped run's walk: read from the sieve held ahead where
// it decides them, formed one by one elsewhere. Stops where the walk stops (a negative value
// waited at, or one that could not be formed).
void walkHeld(SliceWalk& walk, const RunPlan& plan, VerdictsAhead* ahead, int64_t from,
              int64_t to) {
    NumberChars text;
    for (int64_t n = from; n <= to; ++n) {
        if (const std::optional<bool> verdict = ahead ? ahead->verdict(n) : std::nullopt) {
            if (!takeSieved(walk, *ahead, n, *verdict) || walk.full()) return;
            continue;
        }
        Decimal value;
        ValueFacts f;
        if (!formedFacts(plan, n, value, f)) {
            walk.stats().unformedAt = n;
            return;
        }
        if (!walk.take(
                n, f, [&] { return textOf(value, text); }, [&value] { return pronicText(value); },
                [&value] { return value; }) ||
            walk.full())
            return;
    }
}

}  // namespace

RunStep SteppedRun::step(int64_t values) {
    RunStep out;
    step(values, out);
    return out;
}

void SteppedRun::step(int64_t values, RunStep& out, int64_t rows) {
    out.taken = 0;
    out.primes = 0;
    out.listed = 0;
    out.blocks.clear();
    out.negativeAt.reset();
    out.unformedAt.reset();
    out.emptyLastPass = false;
    if (finished_) {
        out.rows.clear();
        out.finished = true;
        return;
    }
    if (random_) {
        stepRandom(values, out, rows);
        return;
    }
    const int64_t last = std::min<int64_t>(plan_.lastN, next_ + std::max<int64_t>(values, 1) - 1);
    SliceWalk& walk = walk_->walk;
    SliceStats& s = walk.stats();
    const int64_t countBefore = s.count;
    const int64_t primesBefore = s.primes;
    s.negativeAt.reset();
    walk.writeRowsTo(&out.rows, &out.texts, std::max<int64_t>(rows, 1));
    walkHeld(walk, plan_, walk_->ahead.get(), next_, last);
    out.rows.resize(walk.rowsUsed());
    out.listed = walk.listedUsed();
    walk.writeRowsTo(nullptr, nullptr);
    for (RunRow& row : out.rows)
        row.text = std::string_view(out.texts.data() + row.textFrom, row.textEnd - row.textFrom);
    for (; walk_->reportsJoined < s.primesAtReports.size(); ++walk_->reportsJoined) {
        BlockReport& b =
            out.blocks.emplace_back(join_.reportBlock(s.primesAtReports[walk_->reportsJoined]));
        b.pass = *reportPass(plan_, static_cast<int64_t>(walk_->reportsJoined) + 1);
        b.n = plan_.firstN + b.pass - 1;
    }
    out.taken = s.count - countBefore;
    out.primes = s.primes - primesBefore;
    count_ += out.taken;
    primes_ += out.primes;
    next_ += out.taken;
    out.negativeAt = s.negativeAt;
    out.unformedAt = s.unformedAt;
    finished_ = s.unformedAt.has_value() || next_ > plan_.lastN;
    out.finished = finished_;
}

void SteppedRun::stepRandom(int64_t values, RunStep& out, int64_t rows) {
    RandomSlice& walk = random_->slice;
    const SliceStats& s = walk.stats();
    walk.writeRowsTo(&out.rows, &out.texts, std::max<int64_t>(rows, 1));
    walk.walkOn(nullptr, std::max<int64_t>(values, 1));
    out.rows.resize(walk.rowsUsed());
    out.listed = walk.listedUsed();
    walk.writeRowsTo(nullptr, nullptr);
    for (RunRow& row : out.rows)
        row.text = std::string_view(out.texts.data() + row.textFrom, row.textEnd - row.textFrom);
    for (size_t& i = random_->reportsJoined; i < s.primesAtReports.size(); ++i) {
        BlockReport& b = out.blocks.emplace_back(join_.reportBlock(s.primesAtReports[i]));
        b.pass = walk.reportPasses()[i];
        b.n = walk.reportNs()[i];
    }
    // A pass whose value waits for the answer is not yet taken.
    const int64_t count = s.count - (walk.held() ? 1 : 0);
    out.taken = count - count_;
    out.primes = s.primes - primes_;
    count_ = count;
    primes_ = s.primes;
    out.negativeAt = s.negativeAt;
    out.unformedAt = s.unformedAt;
    out.emptyLastPass = walk.emptyLast();
    finished_ = walk.ended();
    out.finished = finished_;
}

void SteppedRun::cancelAtNegative() {
    if (finished_) return;
    if (random_) {
        // The pass that asked was counted at its draw; it ends the run.
        random_->slice.cancel();
        ++count_;
        finished_ = true;
        return;
    }
    // The pass that asked: counted, never reported, and the end of the run (joined after the
    // walk's values, at the finish).
    cancelled_ = true;
    ++count_;
    ++next_;
    finished_ = true;
}

RunTotals SteppedRun::finish() {
    if (!joined_ && random_) {
        joined_ = true;
        random_->slice.stopHere();
        SliceStats s = random_->slice.done();
        s.primesAtReports.clear();  // their rows are made already, as the steps reported them
        join_.add(s);
    }
    if (!joined_) {
        joined_ = true;
        SliceStats s = walk_->walk.done();
        if (!s.unformedAt) s.last = s.first + s.count - 1;
        // Their rows are made already, as the steps reported them.
        s.primesAtReports.clear();
        join_.add(s);
        if (cancelled_) {
            SliceStats asked;
            asked.first = asked.last = next_ - 1;
            asked.count = 1;
            asked.values = 1;
            asked.endsRun = true;
            join_.add(asked);
        }
    }
    return join_.finish();
}

std::vector<std::string> summaryRows(const RunTotals& t) {
    return {"Perfect Squares: " + t.squaresText, "Total " + t.caption,
            "Most Consecutive Primes: " + textOf(static_cast<long long>(t.longest))};
}

void statusCheck(const RunPlan& plan, int64_t count) {
    if (plan.mode != RandomTo || plan.bound <= 100) return;
    const double total = quotient(squareRoot(plan.bound), quotient(1000, plan.rate));
    const int32_t whole = toInt32(wholePart(total));
    // A sample of less than one value has no percentage to show, as the window's status says.
    if (whole == 0) return;
    (void)toInt16(wholePart(quotient(static_cast<double>(count), whole) * 100));
}

int64_t randomBlocks(const RunPlan& plan) {
    return plan.lastN < plan.firstN ? 1 : (int64_t{plan.lastN} - plan.firstN) / 1000 + 1;
}

SliceStats computeRandomSlice(const RunPlan& plan, int64_t j0, int64_t j1,
                              const std::function<void(std::string_view)>& emit,
                              const std::atomic<bool>* stop) {
    RandomSlice r(plan, j0, j1, &emit);
    try {
        r.run(stop);
    } catch (const RuntimeError& e) {
        // A failure in a report: the run closes there, with the caption it had.
        SliceStats s = r.done();
        s.failure = e.description();
        return s;
    }
    return r.done();
}

RunTotals runRandom(const RunPlan& plan, const std::function<void(std::string_view)>& emit,
                    const std::atomic<bool>* stop) {
    RunJoin join(plan);
    join.add(computeRandomSlice(plan, 0, randomBlocks(plan), emit, stop));
    return join.finish();
}

}  // namespace vorlo::generation
