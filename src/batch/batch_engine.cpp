#include "batch/batch_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <system_error>
#include <thread>

#include "batch/summary_line.h"
#include "equation/composition.h"
#include "generate/progress.h"
#include "generate/run_setup.h"
#include "generate/run_text.h"
#include "generate/run_values.h"
#include "model/quadratic.h"
#include "model/roots.h"
#include "primes/primality.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace vorlo::batch {

namespace {

using i128 = __int128;

bool kept(char ch) {
    return ch == ' ' || ch == ',' || (ch >= '0' && ch <= '9');
}

size_t blanksAt(std::string_view text, size_t from) {
    size_t i = from;
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// The odd primes below kTableBound, one bit each (bit i: 2i + 1), sieved once for the whole
// process in segments that fit a core's cache, read by every thread. The quadratic windows of the
// seeds below 100000 (a > 0) stay below 8.1 * 10^6 to n = 999, so a batch of them is a look-up
// per value; a value beyond the table goes to the strong tests. Sieving it takes some 6 ms on
// one core: twice the bound would double that for the few values of the non-quadratic windows.
constexpr uint64_t kTableBound = uint64_t{1} << 23;

class OddPrimes {
  public:
    // Sieved by `threads` threads, each taking every threads-th segment.
    explicit OddPrimes(unsigned threads) : bits_(kOdds / 64, ~uint64_t{0}) {
        for (uint64_t p = 3; p * p < kTableBound; p += 2) {
            bool prime = true;
            for (uint64_t q : small_) {
                if (q * q > p) break;
                if (p % q == 0) prime = false;
            }
            if (prime) small_.push_back(p);
        }
        // The shares of helpers the system would not start are this thread's.
        threads = std::max(threads, 1u);
        std::vector<std::thread> helpers;
        unsigned mine = 1;
        try {
            for (; mine < threads; ++mine)
                helpers.emplace_back([this, mine, threads] { sieveEvery(mine, threads); });
        } catch (const std::system_error&) {
        }
        for (unsigned t = mine; t < threads; ++t) sieveEvery(t, threads);
        sieveEvery(0, threads);
        for (std::thread& h : helpers) h.join();
        bits_[0] &= ~uint64_t{1};  // 1
    }
    // n odd, below kTableBound.
    bool prime(uint64_t n) const {
        const uint64_t i = n >> 1;
        return ((bits_[i >> 6] >> (i & 63)) & 1) != 0;
    }

  private:
    static constexpr uint64_t kOdds = kTableBound / 2;
    // 2^18 odd numbers: 32 KB of bits, a core's first-level cache.
    static constexpr uint64_t kSegment = uint64_t{1} << 18;

    void sieveEvery(unsigned first, unsigned step) {
        for (uint64_t low = first * kSegment; low < kOdds; low += step * kSegment) {
            const uint64_t high = std::min(kOdds, low + kSegment);
            for (const uint64_t p : small_) {
                // The first odd multiple of p from p^2 on in the segment: bit i is 2i + 1,
                // a multiple of p when i = (p - 1) / 2 modulo p.
                uint64_t i = low + ((p - 1) / 2 + p - low % p) % p;
                i = std::max(i, p * p / 2);
                for (; i < high; i += p) bits_[i >> 6] &= ~(uint64_t{1} << (i & 63));
            }
        }
    }

    std::vector<uint64_t> bits_;
    std::vector<uint64_t> small_;
};

std::once_flag tableMade;
std::unique_ptr<OddPrimes> table;

const OddPrimes& oddPrimes(unsigned threads = 1) {
    std::call_once(tableMade, [threads] { table = std::make_unique<OddPrimes>(threads); });
    return *table;
}

// Exact primality of a whole value, on any thread: the table below its bound, beyond it the
// strong tests.
bool primeWhole(const OddPrimes& table, u128 v) {
    if (v >> 64) return isPrime128(v);
    const auto n = static_cast<uint64_t>(v);
    if (n % 2 == 0) return n == 2;
    if (n < kTableBound) return table.prime(n);
    return millerRabin64(n);
}

// The residues of squares modulo 64: 12 of the 64, so most values need no square root.
constexpr uint64_t kSquaresModulo64 = [] {
    uint64_t mask = 0;
    for (uint64_t k = 0; k < 64; ++k) mask |= uint64_t{1} << (k * k % 64);
    return mask;
}();

// And modulo 63: 16 of the 63.
constexpr uint64_t kSquaresModulo63 = [] {
    uint64_t mask = 0;
    for (uint64_t k = 0; k < 63; ++k) mask |= uint64_t{1} << (k * k % 63);
    return mask;
}();

bool squareWhole(u128 v) {
    if (((kSquaresModulo64 >> static_cast<unsigned>(v & 63)) & 1) == 0) return false;
    const auto low = static_cast<uint64_t>(v);
    if ((v >> 64) == 0 && ((kSquaresModulo63 >> (low % 63)) & 1) == 0) return false;
    const u128 r = integerSqrt(v);
    return r * r == v;
}

std::string primesCaption(int32_t primes, int32_t count) {
    generation::RunText caption;
    caption.put("Primes: ");
    caption.putWhole(primes);
    caption.put(" = ");
    if (primes >= 0 && count > 0)
        caption.putPercent(primes, count);
    else
        caption.put(formatNumber(generation::quotient(primes, count) * 100, "#0.00"));
    caption.put('%');
    return std::string(caption.view());
}

}  // namespace

BlockPlan blockPlan(int mode, std::string_view modeName, bool primesOnly,
                    std::string_view boundText, std::string_view rateText) {
    BlockPlan plan;
    plan.mode = mode;
    plan.primesOnly = primesOnly;
    plan.rateText = std::string(rateText);
    plan.refusal = generation::startBeyondLargest(mode, modeName, boundText);
    if (plan.refusal) return plan;
    try {
        if (generation::isRandomMode(mode)) plan.rate = toInt16(parseLeadingNumber(rateText));
        const generation::Range range = generation::rangeOf(mode, parseLeadingNumber(boundText));
        plan.firstN = range.firstN;
        plan.lastN = range.lastN;
    } catch (const RuntimeError& e) {
        plan.setupFailure = e.description();
    }
    return plan;
}

WindowState stateAfterDerive(std::string_view typed) {
    WindowState s;
    const std::string cleaned = cleanSequence(typed);
    const TermSlots terms = readTerms(cleaned);
    const Decimal t1 = terms.at(1), t2 = terms.at(2), t3 = terms.at(3), t4 = terms.at(4);
    const Verdict v = classify(t1, t2, t3, t4);
    if (v.kind == SequenceKind::NonQuadratic) s.diffText = "No FD";
    if (v.kind == SequenceKind::Quadratic) s.diffText = "FD:" + textOf(v.second);
    const Quadratic q = quadraticThrough(t1, t2, t3);
    const CoefficientTexts texts = coefficientTexts(q);
    s.a = texts.a;
    s.b = texts.b;
    s.c = texts.c;
    s.equation = equationText(s.a, s.b, s.c);
    const RootsView r = rootTexts(*q.a, *q.b, *q.c, {false, false});
    s.roots = {r.caption, r.root1, r.root2};
    s.derivedFlag = true;
    return s;
}

BatchAnalysis::BatchAnalysis(std::shared_ptr<const std::string> seeds, BlockPlan plan,
                             WindowState start)
    : seeds_(std::move(seeds)), plan_(std::move(plan)), s_(std::move(start)) {
    const std::string& text = *seeds_;
    separator_ = text.find(',') != std::string::npos ? ',' : ' ';
    clean_ = cleanWithEveryRemainder(text);
    if (!clean_) {
        // Cleaning keeps characters, never moves them: the cleaned remainder of a window is the
        // cleaned whole from the count of characters kept before it, made once.
        for (char ch : text)
            if (kept(ch)) filtered_ += ch;
        filtered_ = trimEnd(filtered_);
    }
    seek(0, 0);
}

void BatchAnalysis::seek(size_t index, size_t at) {
    const std::string_view text = *seeds_;
    index_ = index;
    start_ = std::min(at, text.size());
    lastWindow_ = false;
    restAt_ = blanksAt(text, start_);
    if (!clean_)
        keptBefore_ = static_cast<size_t>(
            std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start_), kept));
}

bool BatchAnalysis::more() const {
    return !lastWindow_ && seeds_->size() - start_ >= kShortestWindow;
}

std::string_view BatchAnalysis::cleanedWindow() {
    if (clean_) {
        const std::string_view text = *seeds_;
        return text.substr(blanksAt(text, start_));
    }
    const std::string_view f = filtered_;
    return f.substr(blanksAt(f, std::min(keptBefore_, f.size())));
}

void BatchAnalysis::advance() {
    const std::string_view text = *seeds_;
    const size_t at = text.find(separator_, start_);
    if (at == std::string_view::npos) {
        lastWindow_ = true;
    } else {
        if (!clean_)
            keptBefore_ += static_cast<size_t>(
                std::count_if(text.begin() + static_cast<std::ptrdiff_t>(start_),
                              text.begin() + static_cast<std::ptrdiff_t>(at + 1), kept));
        start_ = at + 1;
    }
    restAt_ = blanksAt(text, start_);
    ++index_;
}

// The derivation of a batch window, step by step as the window takes them, so that a failure
// leaves what the steps before it wrote: the first four terms, then the verdict, then the
// coefficients and roots. The texts of the terms, coefficients and roots are worked out only
// when something reads them (most windows give no line).
void BatchAnalysis::derive(std::string_view cleaned, bool absRoots) {
    const TermSlots terms = readTerms(cleaned);
    const Decimal t1 = terms.at(1), t2 = terms.at(2), t3 = terms.at(3), t4 = terms.at(4);
    firstFourTerms_ = std::array<Decimal, 4>{t1, t2, t3, t4};
    textsStale_ = true;
    const Verdict verdict = classify(t1, t2, t3, t4);
    switch (verdict.kind) {
        case SequenceKind::Short:
            s_.typeCaption = std::string();
            break;
        case SequenceKind::NonQuadratic:
            nonQuadratic_ = true;
            s_.diffText = "No FD";
            break;
        case SequenceKind::Quadratic: {
            const std::string second = textOf(verdict.second);
            s_.typeCaption = "Finite difference = " + second;
            s_.diffText = "FD:" + second;
            break;
        }
    }
    const Quadratic q = quadraticThrough(t1, t2, t3);
    if (q.a->isZero()) nonQuadratic_ = true;
    s_.derived = q;
    s_.derivedAbsolute = absRoots;
    derivedStale_ = true;
    s_.derivedFlag = true;
}

void BatchAnalysis::workOutTexts() {
    if (textsStale_ && firstFourTerms_) {
        NumberChars chars;
        s_.firstFour.clear();
        for (size_t i = 0; i < 4; ++i) {
            if (i > 0) s_.firstFour += ", ";
            s_.firstFour += textOf((*firstFourTerms_)[i], chars);
        }
    }
    textsStale_ = false;
    if (derivedStale_ && s_.derived) {
        const Quadratic& q = *s_.derived;
        CoefficientTexts texts = coefficientTexts(q);
        s_.a = std::move(texts.a);
        s_.b = std::move(texts.b);
        s_.c = std::move(texts.c);
        s_.equation = equationText(s_.a, s_.b, s_.c);
        const RootsView r = rootTexts(*q.a, *q.b, *q.c, {true, s_.derivedAbsolute});
        s_.roots = {r.caption, r.root1, r.root2};
    }
    derivedStale_ = false;
}

const WindowState& BatchAnalysis::state() {
    workOutTexts();
    return s_;
}

std::string BatchAnalysis::termsText(int32_t from, int32_t to) {
    workOutTexts();
    const generation::Coefficients k = generation::readCoefficients(s_.a, s_.b, s_.c);
    std::string text;
    NumberChars chars;
    for (int32_t n = from; n <= to; ++n) {
        const MaybeDecimal v = generation::formValue(k, n);
        if (!v) continue;
        text += textOf(*v, chars);
        text += ", ";
    }
    return text;
}

WindowOutcome BatchAnalysis::analyse(bool includeNonQuadratic, bool absRoots) {
    WindowOutcome out;
    nonQuadratic_ = false;
    ranBlock_ = false;
    try {
        derive(cleanedWindow(), absRoots);
    } catch (const RuntimeError& e) {
        out.deriveFailure = e.description();
    }
    squares_.clear();
    if (!includeNonQuadratic && nonQuadratic_) return out;
    out.decided = true;
    if (!plan_.refusal) {
        out.ran = true;
        ranBlock_ = true;
        try {
            runBlock();
        } catch (const RuntimeError& e) {
            out.runFailure = e.description();
        }
    }
    out.writesLine = s_.derivedFlag;
    return out;
}

// One block of the window's run, as the window runs it in a batch: values from the first n,
// each tested for being a perfect square (the first nine listed) and prime, until the first
// progress report that finds the block done, which takes the block's rate and stops the run.
// A negative value clears derivedFlag (the window gets no line); one before any value that is
// not negative ends the run at once.
class BatchAnalysis::Block {
  public:
    explicit Block(BatchAnalysis& a)
        : a_(a),
          plan_(a.plan_),
          k_(generation::readCoefficients(a.s_.a, a.s_.b, a.s_.c)),
          whole_(generation::wholeCoefficients(k_)),
          random_(generation::isRandomMode(plan_.mode)),
          table_(oddPrimes()),
          tick_(a.s_.reportTick),
          n_(plan_.firstN),
          blockLow_(plan_.firstN) {
        const int32_t firstN = plan_.firstN, lastN = plan_.lastN;
        exact_ = whole_ &&
                 generation::formsExactly(*whole_, firstN, random_ ? int64_t{lastN} + 1001 : lastN);
        if (!exact_) return;
        // In 64 bits where every value of the range fits them.
        const auto reach = static_cast<double>(
            std::max<int64_t>(std::abs(int64_t{firstN}), lastN + int64_t{1001}));
        const double largest = std::fabs(static_cast<double>(whole_->a)) * reach * reach +
                               std::fabs(static_cast<double>(whole_->b)) * reach +
                               std::fabs(static_cast<double>(whole_->c));
        narrow_ = largest < 0x1p61;
        if (narrow_) narrowC_ = static_cast<int64_t>(whole_->c);
    }
    // The report count is the window's, however the block ends.
    ~Block() { a_.s_.reportTick = tick_; }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    void run() {
        while (n_ <= plan_.lastN && !stop_) {
            count_ = add32(count_, 1);
            if (!chooseN()) break;
            Value v;
            if (!(exact_ ? exactValue(v) : decimalValue(v))) break;
            countSquare(v);
            if (v.prime) {
                primes_ = add32(primes_, 1);
                run_ = add32(run_, 1);
            } else {
                longest_ = std::max(longest_, run_);
                run_ = 0;
                // A composite while only primes are listed: reported, not listed.
                if (plan_.primesOnly) {
                    report();
                    continue;
                }
            }
            report();
            if (plan_.keepRows) keepRow(v);
        }
        finish();
    }

  private:
    struct Value {
        bool square = false, prime = false, marked = false;
        u128 magnitude = 0;
        std::string_view text;  // the digits, for a square (and every row of a decimal value)
    };

    // The n of this pass; false when a random sample has passed the range.
    bool chooseN() {
        if (random_) {
            if (blockFill_ > plan_.rate) {
                blockLow_ = add32(blockLow_, 1000);
                blockFill_ = 0;
                blockDone_ = true;
            }
            n_ = plan_.draw(blockLow_, add32(blockLow_, 1000));
            blockFill_ = add32(blockFill_, 1);
            return blockLow_ <= plan_.lastN;
        }
        if (plan_.lastN > 999 && add32(plan_.firstN, count_) % 1000 == 0) blockDone_ = true;
        return true;
    }

    // The sign of the value: false when it ends the run (negative before any value that is not).
    bool settleSign(bool negative) {
        if (negative)
            a_.s_.derivedFlag = false;
        else
            negativesAccepted_ = true;
        a_.left_.lastTermN = n_;
        n_ = add32(n_, 1);
        return !negative || negativesAccepted_;
    }

    bool exactValue(Value& v) {
        const generation::WholeCoefficients& w = *whole_;
        bool negative = false;
        if (narrow_) {
            const int64_t x = (w.a * n_ + w.b) * n_ + narrowC_;
            negative = x < 0;
            v.magnitude = negative ? static_cast<uint64_t>(-x) : static_cast<uint64_t>(x);
        } else {
            const i128 x = (static_cast<i128>(w.a) * n_ + w.b) * n_ + w.c;
            negative = x < 0;
            v.magnitude = negative ? static_cast<u128>(-x) : static_cast<u128>(x);
        }
        if (!settleSign(negative)) return false;
        v.marked = negative;
        v.square = squareWhole(v.magnitude);
        if (v.square) {
            if (v.magnitude >> 64)
                v.text = textOf(Decimal::fromParts(v.magnitude, 0, false), chars_);
            else
                v.text = {
                    chars_.text,
                    static_cast<size_t>(
                        writeWhole(chars_.text, static_cast<uint64_t>(v.magnitude)) - chars_.text)};
        }
        v.prime = primeWhole(table_, v.magnitude);
        return true;
    }

    bool decimalValue(Value& v) {
        const MaybeDecimal formed = generation::formValue(k_, n_);
        if (!formed) throw RuntimeError(Overflow, unformedValueMessage(a_.s_.c, n_));
        Decimal value = *formed;
        const bool negative = value.isNegative();
        if (!settleSign(negative)) return false;
        v.marked = negative;
        if (v.marked || value.isZero()) value = value.abs();
        v.square = isPerfectSquare(value);
        if (v.square || plan_.keepRows) v.text = textOf(value, chars_);
        if (plan_.keepRows) listedText_.assign(v.text);
        const std::optional<u128> whole = wholeValue(value);
        v.prime = whole && primeWhole(table_, *whole);
        return true;
    }

    void countSquare(const Value& v) {
        if (!v.square) return;
        squares_ = add32(squares_, 1);
        if (squares_ > 9) return;
        std::string& text = a_.squares_;
        if (v.marked) text += '-';
        text += v.text;
        text += ", ";
    }

    // The progress report: the block's rate and the run's stop once the block is done (and a
    // report looks at it), otherwise the prime total of the caption.
    void report() {
        tick_ = add32(tick_, 1);
        if (blockDone_ && (tick_ == 1 || tick_ % 10 == 0 || count_ % 10 == 0)) {
            const int32_t blockPrimes = sub32(primes_, a_.s_.blockPrimeBase);
            a_.lastBlockPrimes_ = blockPrimes;
            const double per = random_ ? plan_.rate : 1000;
            a_.s_.rateText = textOf(blockPrimes) + " Primes = " +
                             formatNumber(generation::quotient(blockPrimes, per) * 100, "#0.00") +
                             "%";
            stop_ = true;
            return;
        }
        captionPrimes_ = primes_;
        captionCount_ = count_;
        captioned_ = true;
    }

    void keepRow(const Value& v) {
        if (a_.rowCount_ == a_.rows_.size()) a_.rows_.emplace_back();
        ListedValue& r = a_.rows_[a_.rowCount_++];
        r.n = n_ - 1;
        r.magnitude = v.magnitude;
        r.marked = v.marked;
        r.prime = v.prime;
        r.exact = exact_;
        if (!exact_) r.text.swap(listedText_);
    }

    // The end of the run: one more report, the squares tidied, the summary rows.
    void finish() {
        report();
        longest_ = std::max(longest_, run_);
        std::string& squares = a_.squares_;
        std::string tidied = trim(squares);
        if (!tidied.empty() && tidied.back() == ',') {
            tidied.pop_back();
            squares = tidied;
        }
        if (squares.empty()) squares = "none";
        RunLeft& left = a_.left_;
        left.squaresText = squares;
        left.primesCaption =
            captioned_ ? primesCaption(captionPrimes_, captionCount_) : std::string();
        left.stopped = stop_;
        left.ended = true;
        a_.summary_ = {"Perfect Squares: " + squares, "Total " + left.primesCaption,
                       "Most Consecutive Primes: " + textOf(longest_)};
    }

    BatchAnalysis& a_;
    const BlockPlan& plan_;
    const generation::Coefficients k_;
    const std::optional<generation::WholeCoefficients> whole_;
    const bool random_;
    const OddPrimes& table_;
    bool exact_ = false, narrow_ = false;
    int64_t narrowC_ = 0;
    int32_t tick_;
    int32_t n_, blockLow_, blockFill_ = 0;
    int32_t count_ = 0, primes_ = 0, run_ = 0, longest_ = 0, squares_ = 0;
    int32_t captionPrimes_ = 0, captionCount_ = 0;
    bool blockDone_ = false, negativesAccepted_ = false, stop_ = false, captioned_ = false;
    NumberChars chars_;
    std::string listedText_;  // the text of a value that is no whole number, for its row
};

void BatchAnalysis::runBlock() {
    workOutTexts();
    left_ = RunLeft();
    // The rows are kept as numbers, their texts written only for the run the window shows (a
    // batch lists a few hundred thousand values), in room kept from window to window.
    rowCount_ = 0;
    header_ = plan_.keepRows ? generation::headerText(plan_.mode, plan_.primesOnly, s_.equation,
                                                      plan_.rateText)
                             : std::string();
    if (plan_.setupFailure) throw RuntimeError(Overflow, *plan_.setupFailure);
    left_.lastTermN = 10;  // the run's first ten values
    Block(*this).run();
}

std::string BatchAnalysis::line(bool absRoots) {
    workOutTexts();
    const RootsCase kind = rootsCase(s_.roots.caption, s_.roots.root1, s_.roots.root2, absRoots);
    // The squares are tidied in place: the R key copies what the line shows.
    squares_ = tidySquares(squares_);
    left_.squaresText = squares_;
    const std::string terms = termsText(5, 15);
    const SummaryPieces pieces{.firstFour = s_.firstFour,
                               .equation = s_.equation,
                               .nonQuadratic = nonQuadratic_,
                               .diffText = s_.diffText,
                               .roots = rootsText(kind, s_.roots.root1, s_.roots.root2),
                               .rateText = s_.rateText,
                               .terms = termsField(terms),
                               .squares = squaresField(squares_)};
    return summaryLine(pieces);
}

const RunLeft& BatchAnalysis::runLeft() {
    // The list as the run left it: the header, the three summary rows its end put in under it,
    // the value rows.
    left_.rows.clear();
    if (!header_.empty()) {
        left_.rows.push_back(header_);
        if (left_.ended) left_.rows.insert(left_.rows.end(), summary_.begin(), summary_.end());
        generation::CountingText nText;
        NumberChars chars;
        for (size_t i = 0; i < rowCount_; ++i) {
            const ListedValue& r = rows_[i];
            std::string row(nText.of(r.n));
            row += " = ";
            if (r.marked) row += '-';
            row += r.exact ? textOf(Decimal::fromParts(r.magnitude, 0, false), chars)
                           : std::string_view(r.text);
            if (r.prime && !plan_.primesOnly) row += ":P";
            left_.rows.push_back(std::move(row));
        }
    }
    left_.firstTenText = termsText(5, 15);
    if (ranBlock_ && left_.lastTermN > 0) left_.firstTenText += termsText(1, 10);
    return left_;
}

void preparePrimeTable(unsigned threads) {
    (void)oddPrimes(threads);
}

std::vector<size_t> windowStarts(std::string_view seeds) {
    std::vector<size_t> at;
    const char separator = seeds.find(',') != std::string_view::npos ? ',' : ' ';
    size_t from = 0;
    while (seeds.size() - from >= BatchAnalysis::kShortestWindow) {
        at.push_back(from);
        const size_t next = seeds.find(separator, from);
        if (next == std::string_view::npos) break;  // the window has no separator after it
        from = next + 1;
    }
    at.push_back(from);
    return at;
}

}  // namespace vorlo::batch
