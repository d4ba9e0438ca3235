#include "generate/run_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "runtime/text.h"

namespace vorlo::generation {

namespace {

// Values sieved at once, and between two looks at stop: long blocks carry the pass over the
// sieve's primes less often (see VerdictsAhead::kBlockLength), and take some 40 ms.
constexpr int64_t kSliceBlock = int64_t{1} << 20;

u128 magnitudeOf(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

// The block row of a report: the new block start and the block's prime rate.
std::string blockRow(int32_t blockStart, int64_t k, double per) {
    return textOf(blockStart) + ": " + textOf(static_cast<long long>(k)) +
           " Primes = " + formatNumber(quotient(static_cast<double>(k), per) * 100, "#0.00") + "%";
}

// The prime total of lbPrimes for count values, primes of them prime. Throws as the window's
// report does for a run without values (0 / 0).
std::string captionOf(int64_t count, int64_t primes) {
    RunText caption;
    caption.put("Primes: ");
    caption.putWhole(primes);
    caption.put(" = ");
    if (count > 0)
        caption.putPercent(static_cast<int32_t>(primes), static_cast<int32_t>(count));
    else
        caption.put(formatNumber(quotient(static_cast<double>(primes), 0) * 100, "#0.00"));
    caption.put('%');
    return std::string(caption.view());
}

std::string trimmedSquares(const std::string& text) {
    std::string squares = trim(text);
    if (!squares.empty() && squares.back() == ',') squares.pop_back();
    return squares.empty() ? "none" : squares;
}

// One value's share of a slice or a random run: its text, verdict and square.
struct ValueFacts {
    bool prime = false;
    bool square = false;
    bool marked = false;  // negative: listed by its size with "-" before it
};

// The line of a value (n, " = ", the mark and digits, ":P"), with the annotation when asked.
void appendLine(std::string& out, const RunSpec& spec, int64_t n, const ValueFacts& f,
                std::string_view digits, std::string_view annotation) {
    NumberChars nText;
    out += textOf(static_cast<long long>(n), nText);
    out += " = ";
    if (f.marked) out += '-';
    out += digits;
    if (f.prime && !spec.primesOnly) out += ":P";
    if (spec.annotate) {
        out += " (";
        out += annotation;
        out += ')';
    }
    out += "\r\n";
}

// The annotation of a whole value: its distance from r^2 + r and that pronic number.
std::string pronicText(u128 v) {
    const u128 r = integerSqrt(v);
    const u128 m = r * r + r;
    const Decimal value = Decimal::fromParts(v, 0, false);
    const Decimal middle = Decimal::fromParts(m, 0, false);
    return textOf(value - middle) + " : " + textOf(middle);
}

std::string pronicText(const Decimal& v) {
    const u128 r = integerSqrt(*wholeValue(v.floor()));
    const Decimal m = Decimal::fromParts(r * r + r, 0, false);
    return textOf(v - m) + " : " + textOf(m);
}

// One sieve per thread, kept while the coefficients stay the same, so consecutive slices on a
// thread share the roots it found.
PolySieve& sieveFor(const WholeCoefficients& w, const PolyRootTable* table) {
    thread_local std::unique_ptr<PolySieve> sieve;
    thread_local WholeCoefficients kept;
    thread_local const PolyRootTable* keptTable = nullptr;
    if (!sieve || kept.a != w.a || kept.b != w.b || kept.c != w.c || keptTable != table) {
        sieve = table ? std::make_unique<PolySieve>(w.a, w.b, w.c, table)
                      : std::make_unique<PolySieve>(w.a, w.b, w.c);
        kept = w;
        keptTable = table;
    }
    return *sieve;
}

// Walks a slice's values and keeps its statistics.
class SliceWalk {
  public:
    SliceWalk(const RunSpec& spec, int64_t first, int64_t last, std::string* lines)
        : spec_(spec), lines_(lines) {
        s_.first = first;
        s_.last = last;
        // The first block report at or after the slice's first pass.
        const int64_t pass = first - spec.firstN + 1;
        if (reportPass(spec, 1)) {
            report_ = std::max<int64_t>(1, (pass - 1000) / 1000);
            while (*reportPass(spec, report_) < pass) ++report_;
            nextReport_ = *reportPass(spec, report_);
        }
    }

    // digits() gives the value's digits, annotation() its annotation: each is worked out only
    // when something needs it (a listed line, a perfect square).
    template <typename Digits, typename Annotation>
    void take(int64_t n, const ValueFacts& f, Digits digits, Annotation annotation) {
        ++s_.count;
        if (f.prime) {
            ++s_.primes;
            ++run_;
            if (run_ == s_.count) s_.lead = run_;
        } else {
            s_.longest = std::max(s_.longest, run_);
            run_ = 0;
        }
        const bool listed = lines_ && (f.prime || !spec_.primesOnly);
        if (!f.square && !listed && n - spec_.firstN + 1 != nextReport_) return;
        const std::string_view text = f.square || listed ? digits() : std::string_view();
        if (f.square) {
            if (f.marked) s_.squares += '-';
            s_.squares += text;
            s_.squares += ", ";
        }
        if (n - spec_.firstN + 1 == nextReport_) {
            s_.primesAtReports.push_back(s_.primes);
            nextReport_ = *reportPass(spec_, ++report_);
        }
        if (listed) appendLine(*lines_, spec_, n, f, text, spec_.annotate ? annotation() : "");
    }

    SliceStats done() {
        s_.trail = run_;
        s_.longest = std::max(s_.longest, run_);
        return std::move(s_);
    }
    SliceStats& stats() { return s_; }

  private:
    const RunSpec& spec_;
    std::string* lines_;
    SliceStats s_;
    int64_t run_ = 0;
    int64_t report_ = 0;
    int64_t nextReport_ = -1;
};

// The values of n = from .. to through the sieve (the formed values are exact there).
void walkSieved(SliceWalk& walk, const RunSpec& spec, int64_t from, int64_t to,
                std::vector<uint8_t>& verdicts) {
    const WholeCoefficients& w = *spec.whole;
    PolySieve& sieve = sieveFor(w, spec.roots.get());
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
        walk.take(
            from + static_cast<int64_t>(i), f,
            [&digits, m] {
                return std::string_view(digits,
                                        static_cast<size_t>(Decimal::writeDigits(m, digits)));
            },
            [m] { return pronicText(m); });
        v += step;
        step += twoA;
    }
}

// The facts of a formed value (any Decimal): false when it could not be formed.
bool formedFacts(const RunSpec& spec, int64_t n, Decimal& value, ValueFacts& f) {
    const MaybeDecimal formed = formValue(spec.k, n);
    if (!formed) return false;
    value = *formed;
    f.marked = value.isNegative();
    if (f.marked || value.isZero()) value = value.abs();
    const std::optional<u128> whole = wholeValue(value);
    f.prime = whole && *whole >= 2 && strongVerdict(*whole);
    f.square = isPerfectSquare(value);
    return true;
}

// The values of n = from .. to, each formed as the window forms it. False at an unformable one.
bool walkFormed(SliceWalk& walk, const RunSpec& spec, int64_t from, int64_t to) {
    NumberChars text;
    for (int64_t n = from; n <= to; ++n) {
        Decimal value;
        ValueFacts f;
        if (!formedFacts(spec, n, value, f)) {
            walk.stats().unformedAt = n;
            return false;
        }
        walk.take(
            n, f, [&] { return textOf(value, text); }, [&value] { return pronicText(value); });
    }
    return true;
}

}  // namespace

bool strongVerdict(u128 v) {
    if (v < 2) return false;
    return (v >> 64) == 0 ? millerRabin64(static_cast<uint64_t>(v)) : isPrimeWide(v);
}

RunSpec runSpec(int mode, bool primesOnly, std::string_view equation, std::string_view boundText,
                std::string_view rateText, const Coefficients& k) {
    RunSpec spec;
    spec.mode = mode;
    spec.primesOnly = primesOnly;
    spec.header = headerText(mode, primesOnly, equation, rateText);
    if (isRandomMode(mode)) spec.rate = toInt16(parseLeadingNumber(rateText));
    spec.bound = parseLeadingNumber(boundText);
    const Range range = rangeOf(mode, spec.bound);
    spec.firstN = range.firstN;
    spec.lastN = range.lastN;
    spec.k = k;
    spec.whole = wholeCoefficients(k);
    return spec;
}

void shareRoots(RunSpec& spec, int64_t first, int64_t last, unsigned threads) {
    if (!spec.whole || last < first) return;
    const WholeCoefficients& w = *spec.whole;
    const uint64_t need = integerSqrt(largestMagnitude(w.a, w.b, w.c, first, last));
    const uint32_t bound = static_cast<uint32_t>(std::min<uint64_t>(need, kPolySieveCap));
    spec.roots = std::make_shared<const PolyRootTable>(w.a, w.b, w.c, bound, threads);
}

std::optional<int64_t> reportPass(const RunSpec& spec, int64_t b) {
    if (spec.lastN <= 999 || isRandomMode(spec.mode)) return std::nullopt;
    const int64_t offset = spec.firstN % 1000;
    const int64_t end = (offset == 0 ? 1000 : 1000 - offset) + 1000 * (b - 1);
    return end == 1 ? 1 : (end + 9) / 10 * 10;
}

SliceStats computeSlice(const RunSpec& spec, int64_t first, int64_t last, std::string* lines,
                        const std::atomic<bool>* stop) {
    SliceWalk walk(spec, first, last, lines);
    std::vector<uint8_t> verdicts;
    for (int64_t from = first; from <= last; from += kSliceBlock) {
        if (stop && stop->load(std::memory_order_relaxed)) break;
        const int64_t to = std::min(last, from + kSliceBlock - 1);
        if (spec.whole && (spec.exact || formsExactlyTo(*spec.whole, to))) {
            walkSieved(walk, spec, from, to, verdicts);
        } else if (!walkFormed(walk, spec, from, to)) {
            break;
        }
    }
    SliceStats s = walk.done();
    if (!s.unformedAt && s.count < last - first + 1) s.last = first + s.count - 1;  // stopped
    return s;
}

RunJoin::RunJoin(const RunSpec& spec) : spec_(spec) {
    blockStart_ = startsFromBound(spec.mode) ? spec.firstN : 0;
}

void RunJoin::add(const SliceStats& s) {
    if (stopped_) return;
    for (int64_t atReport : s.primesAtReports) {
        const int64_t p = t_.primes + atReport;
        blockStart_ = add32(blockStart_, 1000);
        t_.fileBlockRows.push_back(blockRow(blockStart_, p - basePrimes_, 1000));
        basePrimes_ = p;
        ++reportsDone_;
    }
    if (s.count > 0 && s.lead == s.count) {
        run_ += s.count;
    } else if (s.count > 0) {
        t_.longest = std::max({t_.longest, run_ + s.lead, s.longest});
        run_ = s.trail;
    }
    t_.count += s.count;
    t_.primes += s.primes;
    t_.squaresText += s.squares;
    if (s.unformedAt) {
        stopped_ = true;
        t_.unformedAt = s.unformedAt;
    }
}

RunTotals RunJoin::finish() {
    RunTotals t = t_;
    t.longest = std::max(t.longest, run_);
    t.squaresText = trimmedSquares(t.squaresText);
    t.listBlockRows = t.fileBlockRows;
    try {
        if (t.unformedAt) {
            // The run ends in its loop: no end-of-run steps; the caption is the last report's.
            if (t.count > 0) t.caption = captionOf(t.count, t.primes);
            return t;
        }
        t.ended = true;
        // The last report, one tick after the loop's: a block completed but not yet reported
        // is reported now when that tick makes a status update (into the list only).
        const int64_t tick = t.count + 1;
        const bool update = tick == 1 || tick % 10 == 0 || t.count % 10 == 0;
        const std::optional<int64_t> pending = reportPass(spec_, reportsDone_ + 1);
        const int64_t offset = spec_.firstN % 1000;
        const int64_t pendingEnd = (offset == 0 ? 1000 : 1000 - offset) + 1000 * reportsDone_;
        if (update && pending && pendingEnd <= t.count)
            t.listBlockRows.push_back(
                blockRow(add32(blockStart_, 1000), t.primes - basePrimes_, 1000));
        t.caption = captionOf(t.count, t.primes);
    } catch (const RuntimeError& e) {
        t.failure = e.description();
    }
    return t;
}

std::vector<std::string> summaryRows(const RunTotals& t) {
    return {"Perfect Squares: " + t.squaresText, "Total " + t.caption,
            "Most Consecutive Primes: " + textOf(static_cast<long long>(t.longest))};
}

namespace {

// The random modes as the window's loop runs them, pass by pass.
class RandomRun {
  public:
    RandomRun(const RunSpec& spec, const std::function<void(std::string_view)>& emit)
        : spec_(spec), emit_(emit) {
        blockStart_ = startsFromBound(spec.mode) ? spec.firstN : 0;
    }

    void run(const std::atomic<bool>* stop) {
        int32_t n = spec_.firstN;
        int32_t blockLow = spec_.firstN;
        int32_t blockFill = 0;
        std::string line;
        while (n <= spec_.lastN && !(stop && stop->load(std::memory_order_relaxed))) {
            count_ = add32(static_cast<int32_t>(count_), 1);
            if (blockFill > spec_.rate) {
                blockLow = add32(blockLow, 1000);
                blockFill = 0;
                blockDone_ = true;
            }
            const int32_t span = add32(sub32(add32(blockLow, 1000), blockLow), 1);
            const double x = nextRandom();
            n = toInt32(std::floor(x * span) + blockLow);
            blockFill = add32(blockFill, 1);
            if (blockLow > spec_.lastN) break;

            Decimal value;
            ValueFacts f;
            if (!formedFacts(spec_, n, value, f)) {
                t_.unformedAt = n;
                return;
            }
            n = add32(n, 1);
            if (f.square) {
                if (f.marked) t_.squaresText += '-';
                t_.squaresText += textOf(value);
                t_.squaresText += ", ";
            }
            if (f.prime) {
                ++t_.primes;
                ++run_;
            } else {
                t_.longest = std::max(t_.longest, run_);
                run_ = 0;
            }
            report();
            if (f.prime || !spec_.primesOnly) {
                line.clear();
                NumberChars text;
                appendLine(line, spec_, n - 1, f, textOf(value, text),
                           spec_.annotate ? pronicText(value) : "");
                emit_(line);
            }
        }
    }

    // After the loop; loopFailed: a report in the loop failed, so the end-of-run steps never ran.
    RunTotals finish(bool loopFailed) {
        RunTotals t = t_;
        t.count = count_;
        t.longest = std::max(t.longest, run_);
        t.squaresText = trimmedSquares(t.squaresText);
        t.ended = !loopFailed && !t.unformedAt;
        if (t.ended) {
            const size_t fileRows = t_.fileBlockRows.size();
            try {
                report();
            } catch (const RuntimeError& e) {
                t.failure = e.description();
            }
            t.listBlockRows = t_.fileBlockRows;
            t.fileBlockRows.resize(fileRows);
        } else {
            t.listBlockRows = t.fileBlockRows;
        }
        t.caption = caption_;
        return t;
    }

  private:
    // reportProgress: the status line's arithmetic (which may fail), the block row, the caption.
    void report() {
        ++tick_;
        if (tick_ == 1 || tick_ % 10 == 0 || count_ % 10 == 0) {
            if (spec_.mode == RandomTo && spec_.bound > 100) {
                const double total = quotient(squareRoot(spec_.bound), quotient(1000, spec_.rate));
                const int32_t whole = toInt32(wholePart(total));
                (void)toInt16(wholePart(quotient(static_cast<double>(count_), whole) * 100));
            }
            if (blockDone_) {
                blockStart_ = add32(blockStart_, 1000);
                t_.fileBlockRows.push_back(blockRow(blockStart_, t_.primes - base_, spec_.rate));
                base_ = t_.primes;
                blockDone_ = false;
            }
        }
        caption_ = captionOf(count_, t_.primes);
    }

    const RunSpec& spec_;
    const std::function<void(std::string_view)>& emit_;
    RunTotals t_;
    int64_t count_ = 0;
    int64_t run_ = 0;
    int64_t tick_ = 0;
    int64_t base_ = 0;
    int32_t blockStart_ = 0;
    bool blockDone_ = false;
    std::string caption_;
};

}  // namespace

RunTotals runRandom(const RunSpec& spec, const std::function<void(std::string_view)>& emit,
                    const std::atomic<bool>* stop) {
    RandomRun r(spec, emit);
    try {
        r.run(stop);
    } catch (const RuntimeError& e) {
        // A failure in the loop's report: the run closes with the caption it had.
        RunTotals t = r.finish(true);
        t.failure = e.description();
        return t;
    }
    return r.finish(false);
}

}  // namespace vorlo::generation
