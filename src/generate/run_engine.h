// A generation run computed without the window: the lines its output file receives (header,
// value lines, block rows, the prime total) and the summary rows its list ends with, for a run
// started on a fresh window with the same inputs, as the window computes them. The command
// line drives it; tests hold it against the window itself.
//
// A sequential run is cut into slices of consecutive n that can be computed apart (on several
// threads, or on several machines) and joined: each slice gives its value lines and its
// statistics (primes, the runs of primes at its ends, its primes at each block report that
// falls inside it, its perfect squares), and the join rebuilds the block rows and totals the
// whole run gives, whatever the slicing. The random modes draw their n one after another from
// the program's generator, in blocks of draws that slice them the same way.
//
// Where the window asks the user (the first negative value), a slice answers OK: negative
// values are listed by their size with a "-" before them. A stepped run (SteppedRun), of any
// mode, stops there instead and waits for its client's answer.
//
// The texts every client shows come from here alone: the value rows, the block rows, the prime
// total, the squares and the annotation.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/run_setup.h"
#include "generate/run_values.h"

namespace vorlo::generation {

struct RunPlan {
    int mode = EndWith;
    bool primesOnly = false;
    // Value lines as the list shows them after O: the annotation follows each value.
    bool annotate = false;
    std::string header;
    int32_t firstN = 0;
    int32_t lastN = 0;
    int16_t rate = 0;  // random modes
    double bound = 0;  // the leading number of the bound box
    Coefficients k;
    std::optional<WholeCoefficients> whole;
    // The sieve's roots, worked out once for every thread (see shareRoots); without them each
    // thread finds its own.
    std::shared_ptr<const PolyRootTable> roots;
    // The values as the polynomial's exact integers wherever the coefficients are whole, also
    // beyond the Decimal range, where the window cannot form them (count's reckoning).
    bool exact = false;
};

// Works out the sieve's roots for the values of n = first to last on the given threads.
void shareRoots(RunPlan& plan, int64_t first, int64_t last, unsigned threads);

// The set-up's reading of the inputs. Throws RuntimeError where the window's set-up fails
// (a negative bound, a rate or a range beyond their integers), with the same description.
RunPlan runPlan(int mode, bool primesOnly, std::string_view equation, std::string_view boundText,
                std::string_view rateText, const Coefficients& k);

// The block row of a report: the new block start and the block's prime rate; the rate alone
// (what the batch keeps of a window's first block).
std::string blockRateText(int64_t k, double per);
std::string blockRow(int32_t blockStart, int64_t k, double per);
// The squares as the summary row shows them: the collected "mark digits, " texts without the
// last comma, "none" when there were none.
std::string squaresSummary(const std::string& text);
// The annotation of a value (0 or more): its distance from the pronic number r^2 + r that lies
// midway between the squares around it, and that number. r is the exact integer square root of
// the whole part, so it holds beyond what a 64-bit float resolves.
std::string pronicText(const Decimal& v);

// What one slice of a sequential run, n = first to last, contributes.
struct SliceStats {
    int64_t first = 0;
    int64_t last = -1;
    int64_t count = 0;  // values taken (the n before unformedAt, or all of them)
    int64_t primes = 0;
    int64_t lead = 0;     // primes from the slice's start to its first value that is not
    int64_t trail = 0;    // primes at its end
    int64_t longest = 0;  // the longest run of primes inside it (lead and trail included)
    std::vector<int64_t> primesAtReports;  // its primes through each block report inside it
    std::string squares;                   // "mark digits, " for each perfect square
    std::optional<int64_t> unformedAt;     // the value of this n could not be formed
    std::optional<int64_t> negativeAt;     // a stepped run waits at this n's negative value
    // The random modes, whose slices are blocks of draws (first and last: block numbers):
    int64_t values = 0;    // passes with a value (count: every pass, the run's last included)
    int64_t reported = 0;  // passes that reported progress
    bool endsRun = false;  // the run's loop ended in this slice
    bool pending = false;  // ... with a block begun and not yet reported
    std::optional<std::string> failure;  // a report failed (the loop ended there)
};

// Computes the slice; appends its value lines (each with CR LF) to lines when given. Returns
// early, with the values so far, when stop is set (checked between blocks of values).
SliceStats computeSlice(const RunPlan& plan, int64_t first, int64_t last, std::string* lines,
                        const std::atomic<bool>* stop = nullptr);

// A block report: the block's row as the list and the file show it, the pass (1-based count of
// values) whose progress report makes it, and what the row says.
struct BlockReport {
    int64_t pass = 0;
    int64_t n = 0;             // the n of that pass's value
    int32_t label = 0;         // the number the row begins with
    int64_t primes = 0;        // the block's primes, as the rate counts them
    int64_t primesAtPass = 0;  // the run's primes through that pass
    std::string rate;          // the row after its label: "581 Primes = 58.10%"
    std::string row;
};

// What the window holds at the end of the run.
struct RunTotals {
    int64_t count = 0;
    int64_t primes = 0;
    int64_t longest = 0;
    std::vector<std::string> fileBlockRows;  // the block rows the file receives
    std::vector<std::string> listBlockRows;  // the list's: one more when the last report added it
    std::string caption;                     // the prime total, the file's last line
    std::string squaresText;                 // as the summary row shows it ("none" when empty)
    // The run failed: the message of its closing. An unformable value names its n.
    std::optional<std::string> failure;
    std::optional<int64_t> unformedAt;
    bool ended = false;  // the end-of-run steps ran (no failure before them)
    // The block the last report adds to the list alone (the one more of listBlockRows).
    std::optional<BlockReport> lastBlock;
};

// Joins the slices of one run in order of n; each starts where the one before ended.
class RunJoin {
  public:
    explicit RunJoin(const RunPlan& plan);
    void add(const SliceStats& slice);
    // The block report of a slice to be added next, its primes through the report given: a
    // stepped run shows each block row as it comes.
    BlockReport reportBlock(int64_t primesAtReport);
    // The block rows of the slices added so far.
    const std::vector<std::string>& blockRows() const { return t_.fileBlockRows; }
    // After the last slice (or the last one computed before a stop).
    RunTotals finish();

  private:
    const RunPlan& plan_;
    RunTotals t_;
    int64_t run_ = 0;       // the run of primes going on at the join
    bool stopped_ = false;  // a slice ended at an unformable value: later ones do not count
    int64_t reportsDone_ = 0;
    int64_t reported_ = 0;  // progress reports so far (the window's report tick)
    bool pending_ = false;
    int64_t basePrimes_ = 0;  // primes at the last block report
    int32_t blockStart_ = 0;
};

// One listed value of a stepped run, or a perfect square it does not list.
struct RunRow {
    int64_t n = 0;
    int64_t pass = 0;    // its place in the run: the count of values through it
    int64_t primes = 0;  // the run's primes through it
    // n, " = ", the mark and digits, ":P": the row and the file line, in its step's texts (valid
    // until the step is written over)
    std::string_view text;
    size_t textFrom = 0, textEnd = 0;
    std::string annotation;  // the value's annotation (pronicText), when the plan annotates
    Decimal value;           // the value as listed: its size when it is negative
    bool prime = false;
    bool square = false;
    bool marked = false;    // negative: listed by its size with "-" before it
    bool listed = true;     // false: a perfect square among the values the step does not list
    size_t squaresEnd = 0;  // a square: where it ends in the run's squares text (squares())
};

// What one step of a stepped run gives. Its rows' texts are views of its own texts: a step is
// moved or written over, never copied.
struct RunStep {
    int64_t taken = 0;                // values taken in the step
    int64_t primes = 0;               // primes among them
    std::vector<RunRow> rows;         // the listed values and the squares, in order of n
    std::vector<char> texts;          // the rows' texts, one after another
    int64_t listed = 0;               // how many of the rows are listed
    std::vector<BlockReport> blocks;  // the block reports made in the step, in order
    // The run waits at this n: its value is the first negative one. Nothing of it is taken
    // until the client answers (goOnWithNegatives, or cancelAtNegative).
    std::optional<int64_t> negativeAt;
    bool finished = false;  // the range is done, or a value could not be formed (unformedAt)
    std::optional<int64_t> unformedAt;
    // A random run's last pass drew no value (a sample past the range, or one not formed): it is
    // counted, never reported.
    bool emptyLastPass = false;
};

// A run stepped a number of values at a time, for a client that shows each step before it asks
// for the next (the window yields between steps). A sequential run takes the same walk as
// computeSlice, so the same rows, block rows and totals as a slice of the whole range joined; a
// random one the same passes as computeRandomSlice, drawing from the program's generator as it
// goes (a step's values are its passes then: the draws, the last one perhaps without a value).
// At the first negative value a step stops and reports it, where a slice answers OK; a random
// run keeps the draw for the answer. A step may also end after a given number of listed rows,
// so a client that must act after a particular row (the window's yields) never has values
// taken past it.
class SteppedRun {
  public:
    explicit SteppedRun(RunPlan plan);
    ~SteppedRun();
    SteppedRun(const SteppedRun&) = delete;
    SteppedRun& operator=(const SteppedRun&) = delete;
    // The next values, up to the given count (at least one).
    RunStep step(int64_t values);
    // The same into a step kept by the client: its rows are written over in place, so stepping
    // a value at a time allocates nothing per row. Ends after the listed row `rows` (at least
    // one) when it comes before the values' end.
    void step(int64_t values, RunStep& out, int64_t rows = INT64_MAX);
    // Whether the following steps list the values that are not prime (at first: unless the plan
    // lists primes only). Where a prime carries ":P" stays the plan's.
    void listComposites(bool on);
    // The perfect squares so far, each "mark digits, " as the summary row collects them.
    const std::string& squares() const;
    // The answer to a negative value: go on, listing negatives by their size with "-" ...
    void goOnWithNegatives();
    // ... or end the run there: the value waited at counts as taken (and is neither prime nor
    // listed), as in the window, whose count includes the pass that asked.
    void cancelAtNegative();
    bool finished() const { return finished_; }
    int64_t next() const { return next_; }  // the next n to take (a sequential run)
    // The n of the last value taken.
    int64_t lastTaken() const;
    int64_t count() const { return count_; }
    int64_t primes() const { return primes_; }
    // The totals after the last step (the summary rows, the caption).
    RunTotals finish();

  private:
    RunPlan plan_;
    RunJoin join_;
    int64_t next_;
    int64_t count_ = 0;
    int64_t primes_ = 0;
    bool finished_ = false;
    bool cancelled_ = false;  // ended at the first negative value
    bool joined_ = false;     // the walk is joined (finish)
    void stepRandom(int64_t values, RunStep& out, int64_t rows);
    struct Walk;
    std::unique_ptr<Walk> walk_;
    struct RandomWalk;
    std::unique_ptr<RandomWalk> random_;  // a random mode's walk, in place of walk_
};

// The list's three summary rows, in their order.
std::vector<std::string> summaryRows(const RunTotals& totals);

// The pass (1-based count of values) at which the b-th block (b from 1) of a sequential run
// is reported, or nothing when the run has no block reports.
std::optional<int64_t> reportPass(const RunPlan& plan, int64_t b);

// The blocks of draws of a random run (each of rate + 1 draws, the last one's first draw ending
// the run), and the passes of blocks j0 to j1 - 1, the generator standing where block j0's first
// draw is (advanceRandom moves it there: j0 (rate + 1) draws on from the seed).
int64_t randomBlocks(const RunPlan& plan);
SliceStats computeRandomSlice(const RunPlan& plan, int64_t j0, int64_t j1,
                              const std::function<void(std::string_view)>& emit,
                              const std::atomic<bool>* stop = nullptr);
// The status line's arithmetic at the count, which fails where the window's fails.
void statusCheck(const RunPlan& plan, int64_t count);

// A random mode, from the generator's current state: the value lines go to emit as they come,
// then the totals.
RunTotals runRandom(const RunPlan& plan, const std::function<void(std::string_view)>& emit,
                    const std::atomic<bool>* stop = nullptr);

// The random modes' draw: a whole number from low to high, both included, from the program's
// generator.
int32_t drawBetween(int32_t low, int32_t high);

// The strong test, safe on any thread (no shared table).
bool strongVerdict(u128 v);

}  // namespace vorlo::generation
