// The batch analysis computed without a window: a seed list walked one window at a time, each
// window derived (its first four terms, the finite differences, the quadratic through its first
// three terms and that quadratic's roots), its terms 5 to 15 evaluated, its one block of values
// run, and its summary line formed, as the main window has always done it.
//
// A window carries some texts over from the one before (a window too short for four terms keeps
// the finite-difference text of the last one that had them; a derivation that fails keeps the
// coefficients, roots and verdict of the last one that succeeded): WindowState holds them, so a
// batch may start from the window's own state and hand its state back at the end.
//
// The list is walked by index: the text is shared, never copied per window, so memory stays flat
// however long the list is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/derivation.h"
#include "primes/primality.h"
#include "runtime/decimal.h"

namespace vorlo::batch {

// What each window's block reads from the run's inputs, read once for the whole batch.
struct BlockPlan {
    int mode = 0;  // generation::RangeMode
    bool primesOnly = true;
    std::string rateText;  // the rate box, as the header shows it
    int16_t rate = 0;      // the random modes' samples per 1000
    int32_t firstN = 0;
    int32_t lastN = 0;
    // The run would not start (a bound no run can be made of): the window's information box;
    // the window then gets its line from what the windows before it left.
    std::optional<std::string> refusal;
    // The run's set-up fails (its header row is listed first): the failure's message.
    std::optional<std::string> setupFailure;
    // The random modes' draw of a whole number from low to high (the window's generator).
    std::function<int32_t(int32_t, int32_t)> draw;
    // Keep the rows of each window's run as the main list shows them (the window shows the last).
    bool keepRows = false;
};
// modeName: the mode's entry in the drop-down, for the refusal's text.
BlockPlan blockPlan(int mode, std::string_view modeName, bool primesOnly,
                    std::string_view boundText, std::string_view rateText);

// What the root boxes and their caption hold.
struct RootBoxes {
    std::string caption = "Intersects X";
    std::string root1, root2;
};

// What a window leaves for the next, and for the window once the batch is over.
struct WindowState {
    std::string firstFour;  // "t1, t2, t3, t4"
    std::string diffText;   // "FD:2", "No FD"
    std::string rateText;   // "454 Primes = 45.40%"
    std::string a, b, c;    // the coefficient boxes
    std::string equation;   // the equation box
    RootBoxes roots;
    bool derivedFlag = false;
    int32_t reportTick = 0;  // the window's count of progress reports, over every run
    int32_t blockPrimeBase = 0;
    // The type label's caption as the last derivation wrote it ("" or "Finite difference = 2"),
    // nothing while no derivation of the batch wrote it.
    std::optional<std::string> typeCaption;
    // The quadratic the coefficient boxes were last written from, and whether its roots were
    // asked as roots of the absolute value, for showing them (nothing while none was derived).
    std::optional<Quadratic> derived;
    bool derivedAbsolute = false;
};

// The state the window is in after deriving a typed sequence outside a batch (what the command
// line's batch starts from, as the window it stands for did).
WindowState stateAfterDerive(std::string_view typed);

// What the last window's run left in the main window.
struct RunLeft {
    std::vector<std::string> rows;  // the main list, top to bottom (keepRows only)
    std::string primesCaption;      // lbPrimes
    std::string squaresText;        // as the summary row shows it
    std::string firstTenText;       // terms 5 to 15, then 1 to 10, each with ", "
    int32_t lastTermN = 0;          // the n of the last value evaluated
    bool stopped = false;           // the run stopped at its block report
    bool ended = false;             // the end of the run was reached (no failure)
};

// One window's outcome.
struct WindowOutcome {
    std::optional<std::string> deriveFailure;  // the derivation's message box
    bool decided = false;                      // the window was put to a run
    bool ran = false;                          // ... and its run started (not refused)
    std::optional<std::string> runFailure;     // the run's message box
    bool writesLine = false;                   // derivedFlag after the run
};

class BatchAnalysis {
  public:
    // A window must hold more than this many characters to be analysed.
    static constexpr size_t kShortestWindow = 15;

    BatchAnalysis(std::shared_ptr<const std::string> seeds, BlockPlan plan, WindowState start);
    // Moves to window `index`, whose text starts at `at` (see windowStarts), as the analysis
    // would after the windows before it; their state is not worked out (see warmUp).
    void seek(size_t index, size_t at);

    // Whether there is a window left to analyse.
    bool more() const;
    // Derives the window and runs its block: includeNonQuadratic (D) puts a non-quadratic
    // window to a run; absRoots (X) asks its roots as roots of the absolute value.
    WindowOutcome analyse(bool includeNonQuadratic, bool absRoots);
    // The summary line of the window analysed (when it writes one); absRoots as X stands now.
    std::string line(bool absRoots);
    // On to the next window.
    void advance();

    // Where the sequence box's text starts after the last advance (blanks skipped).
    size_t restAt() const { return restAt_; }
    // The window analysed is not quadratic (its verdict, or a = 0).
    bool nonQuadratic() const { return nonQuadratic_; }
    // The primes of the last block any run of the batch reported (nothing before the first).
    std::optional<int32_t> lastBlockPrimes() const { return lastBlockPrimes_; }
    size_t index() const { return index_; }
    // The state so far, its texts worked out.
    const WindowState& state();
    // What the last run left (rows only with keepRows).
    const RunLeft& runLeft();

  private:
    class Block;
    void derive(std::string_view cleaned, bool absRoots);
    void runBlock();
    std::string_view cleanedWindow();
    void workOutTexts();
    std::string termsText(int32_t from, int32_t to);

    std::shared_ptr<const std::string> seeds_;
    BlockPlan plan_;
    WindowState s_;
    RunLeft left_;
    // Where the text is walked: the window starts at start_; the text needs no cleaning
    // (clean_) or is cleaned once into filtered_, with keptBefore_ its characters before start_.
    char separator_ = ' ';
    bool clean_ = true;
    std::string filtered_;
    size_t start_ = 0;
    size_t keptBefore_ = 0;
    size_t restAt_ = 0;
    size_t index_ = 0;
    bool lastWindow_ = false;
    // The window analysed.
    bool nonQuadratic_ = false;
    bool ranBlock_ = false;
    std::string squares_;
    // The last run's header and listed values, rowCount_ of them.
    struct ListedValue {
        int32_t n = 0;
        bool marked = false, prime = false, exact = false;
        u128 magnitude = 0;  // exact: |value|
        std::string text;    // otherwise: its text
    };
    std::string header_;
    std::vector<ListedValue> rows_;
    size_t rowCount_ = 0;
    std::array<std::string, 3> summary_;
    std::optional<std::array<Decimal, 4>> firstFourTerms_;
    std::optional<int32_t> lastBlockPrimes_;
    bool textsStale_ = false;
    bool derivedStale_ = false;
};

// The table of primes the blocks' values are looked up in is sieved when first used; a caller
// with threads to spare may have it sieved on them beforehand.
void preparePrimeTable(unsigned threads);

// Where each window's text starts in the list (the window with no separator after it is the
// last), and after the last where the box's text would start: windows + 1 entries.
std::vector<size_t> windowStarts(std::string_view seeds);

}  // namespace vorlo::batch
