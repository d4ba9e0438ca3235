// The batch engine without a window: seed lists to summary lines, window by window. The expected
// lines were worked out independently of the program (the quadratic through each window's first
// three terms, its roots, and its primes and squares among n = 0 to 999 counted by trial
// division); the texts a window carries over are set in the start state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/batch_engine.h"

namespace vorlo {
namespace {

using batch::BatchAnalysis;

// The main window's run inputs as a fresh window has them: "End with...", 10^8, primes only.
batch::BlockPlan freshPlan() {
    return batch::blockPlan(0, "End with...", true, "100000000", "100");
}

struct Batch {
    std::vector<std::string> lines;
    std::vector<std::string> deriveFailures;
    std::vector<size_t> restAt;  // where the box's text starts after each window
};

Batch analyse(const std::string& text, bool d = false, bool x = false,
              batch::WindowState start = {}) {
    BatchAnalysis engine(std::make_shared<const std::string>(text), freshPlan(), start);
    Batch out;
    while (engine.more()) {
        const batch::WindowOutcome w = engine.analyse(d, x);
        if (w.deriveFailure) out.deriveFailures.push_back(*w.deriveFailure);
        if (w.writesLine) out.lines.push_back(engine.line(x));
        engine.advance();
        out.restAt.push_back(engine.restAt());
    }
    return out;
}

const std::string kSquareLine =
    "4, 1, 0, 1 ; n^2 - 6n + 9 ; FD:2; Real Roots: +3.0 ; 0 Primes = 0.00% ; 4, 9, 16, 25, 36, "
    "49, 64, 81, 100, 121, 144 ; Perf.Sqs = 9, 4, 1, 0, 1, 4, 9, 16, 25";
const std::string kNonQuad = "3, 7, 15, 31 ; Non-Quad(+2n^2 - 2n + 3) ; No FD; ";
const std::string kNonQuadRest =
    " ; 88 Primes = 8.80% ; 43, 63, 87, 115, 147, 183, 223, 267, 315, 367, 423 ; Perf.Sqs = none";

TEST(BatchEngine, WindowsToLines) {
    const struct {
        const char* name;
        const char* text;
        bool d, x;
        std::vector<std::string> lines;
    } cases[] = {
        {"quadratic, a repeated root", "4, 1, 0, 1, 4, 9", false, false, {kSquareLine}},
        // The blank separates when no comma does; the second window still has 15 characters.
        {"no comma",
         "4 1 0 1 4 9 16 25",
         false,
         false,
         {kSquareLine,
          "1, 0, 1, 4 ; n^2 - 4n + 4 ; FD:2; Real Roots: +2.0 ; 0 Primes = 0.00% ; 9, 16, 25, 36, "
          "49, 64, 81, 100, 121, 144, 169 ; Perf.Sqs = 4, 1, 0, 1, 4, 9, 16, 25, 36"}},
        // Cleaned as the box cleans it: what is neither digit, comma nor blank goes.
        {"cleaned", "4x, 1, 0, 1, 4, 9", false, false, {kSquareLine}},
        {"14 characters are no window", "4, 1, 0, 1, 4,", false, false, {}},
        // -n^2 + 5n + 6 turns negative at n = 7.
        {"negative a", "10, 12, 12, 10, ", false, false, {}},
        {"non-quadratic, left out", "1, 3, 7, 15, 31, ", false, false, {}},
        {"non-quadratic with D, complex roots",
         "1, 3, 7, 15, 31, ",
         true,
         false,
         {"1, 3, 7, 15 ; Non-Quad(+n^2 - n + 1) ; No FD; Complex Roots: 0.5+/-0.8660254038i ; "
          "189 Primes = 18.90% ; 21, 31, 43, 57, 73, 91, 111, 133, 157, 183, 211 ; Perf.Sqs = 1, "
          "1",
          kNonQuad + "Complex Roots: 0.5+/-1.1180339887i" + kNonQuadRest}},
        {"non-quadratic with D and X",
         "3, 7, 15, 31, 63",
         true,
         true,
         {kNonQuad + "Abs. Roots:+1.6180339887 | -0.6180339887" + kNonQuadRest}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Batch b = analyse(c.text, c.d, c.x);
        EXPECT_EQ(b.lines, c.lines);
        EXPECT_TRUE(b.deriveFailures.empty());
    }
}

// The list is walked by the place each window starts: the box shows the rest from the next
// window on, and a window with no separator after it is the last.
TEST(BatchEngine, TheWalkThroughTheList) {
    // The blanks after a comma are skipped; the window from them has 15 characters.
    const Batch spaced = analyse("4,  1, 0, 1, 4, 9");
    EXPECT_EQ(spaced.restAt, (std::vector<size_t>{4, 7}));
    EXPECT_EQ(spaced.lines.size(), 2u);
    const Batch unseparated = analyse("0, 0, 0, 0, 000000000000000");
    EXPECT_EQ(unseparated.restAt, (std::vector<size_t>{3, 6, 9, 12, 12}));
    EXPECT_EQ(batch::windowStarts("0, 0, 0, 0, 000000000000000"),
              (std::vector<size_t>{0, 2, 5, 8, 11, 11}));
    EXPECT_EQ(batch::windowStarts("4, 1, 0, 1, 4, 9"), (std::vector<size_t>{0, 2}));
}

// What a window carries over: a window too short for four terms keeps the finite differences of
// the one before it, a derivation that fails keeps the coefficients of the last that succeeded.
TEST(BatchEngine, TextsCarriedFromTheWindowBefore) {
    batch::WindowState start = batch::stateAfterDerive("41, 43, 47, 53");
    EXPECT_EQ(start.diffText, "FD:2");
    EXPECT_EQ(start.equation, "n^2 - n + 41");
    start.rateText = "earlier rate";

    // 13n^2 - 37n + 10031 through three seeds; the fourth term reads as 0.
    const Batch shortWindow = analyse("10007,10009,10037,", false, false, start);
    ASSERT_EQ(shortWindow.lines.size(), 1u);
    EXPECT_EQ(shortWindow.lines[0].substr(0, 57),
              "10007, 10009, 10037, 0 ; 13n^2 - 37n + 10031 ; FD:2; Comp");

    // A term beyond the program's numbers: the derivation fails with its message, and the
    // window runs the polynomial the boxes still hold, with the texts of before.
    start.firstFour = "41, 43, 47, 53";
    const Batch failed =
        analyse("100000000000000000000000000000000, 1, 2, 3, 4, 5", false, false, start);
    ASSERT_EQ(failed.deriveFailures.size(), 1u);
    ASSERT_EQ(failed.lines.size(), 1u);
    // The roots as a derivation outside a batch left them: the pair in two boxes.
    EXPECT_EQ(failed.lines[0].substr(0, 73),
              "41, 43, 47, 53 ; n^2 - n + 41 ; FD:2; Complex Roots: 0.5+6.3835726674i ; ");
    EXPECT_NE(failed.lines[0].find("; 582 Primes = 58.20% ; 61, 71, 83,"), std::string::npos)
        << failed.lines[0];
}

// A run the inputs refuse gives no block: the line keeps the rate of before; a bound below a
// block's end runs to the bound and takes no rate either.
TEST(BatchEngine, TheRunsInputs) {
    batch::WindowState start;
    start.rateText = "kept";
    for (const char* bound : {"-5", "400"}) {
        SCOPED_TRACE(bound);
        const batch::BlockPlan plan = batch::blockPlan(0, "End with...", true, bound, "100");
        EXPECT_EQ(plan.setupFailure.has_value() || plan.refusal.has_value(), bound[0] == '-');
        BatchAnalysis engine(std::make_shared<const std::string>("4, 1, 0, 1, 4, 9"), plan, start);
        ASSERT_TRUE(engine.more());
        const batch::WindowOutcome w = engine.analyse(false, false);
        ASSERT_TRUE(w.writesLine);
        EXPECT_NE(engine.line(false).find("; FD:2; Real Roots: +3.0 ; kept ;"), std::string::npos)
            << engine.line(false);
    }
    // From the bound's root on: the block ends at the next multiple of 1000.
    const batch::BlockPlan from = batch::blockPlan(1, "Start from...", true, "250000", "100");
    EXPECT_EQ(from.firstN, 500);
    BatchAnalysis engine(std::make_shared<const std::string>("4, 1, 0, 1, 4, 9"), from, start);
    ASSERT_TRUE(engine.analyse(false, false).writesLine);
    EXPECT_NE(engine.line(false).find("; 0 Primes = 0.00% ; "), std::string::npos);
    EXPECT_EQ(engine.runLeft().squaresText,
              "247009, 248004, 249001, 250000, 251001, 252004, 253009, 254016, 255025");
}

// What the last run leaves in the main list, every value listed: the header, the three summary
// rows under it, then the block's values; the prime total is the one of the value before the
// block's report.
TEST(BatchEngine, TheRowsTheLastRunLeaves) {
    batch::BlockPlan plan = batch::blockPlan(0, "End with...", false, "100000000", "100");
    plan.keepRows = true;
    BatchAnalysis engine(std::make_shared<const std::string>("4, 1, 0, 1, 4, 9"), plan, {});
    ASSERT_TRUE(engine.analyse(false, false).writesLine);
    const batch::RunLeft& left = engine.runLeft();
    ASSERT_EQ(left.rows.size(), 1004u);
    EXPECT_EQ(std::vector<std::string>(left.rows.begin(), left.rows.begin() + 5),
              (std::vector<std::string>{"Series for n^2 - 6n + 9 (primes and composites)",
                                        "Perfect Squares: 9, 4, 1, 0, 1, 4, 9, 16, 25",
                                        "Total Primes: 0 = 0.00%", "Most Consecutive Primes: 0",
                                        "0 = 9"}));
    EXPECT_EQ(left.rows.back(), "999 = 992016");
    EXPECT_TRUE(left.stopped);
    EXPECT_EQ(left.lastTermN, 999);
    // Terms 5 to 15, then the run's first ten.
    EXPECT_EQ(left.firstTenText,
              "4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 4, 1, 0, 1, 4, 9, 16, 25, 36, 49, ");
}

}  // namespace
}  // namespace vorlo
