// Whole runs as the user sees them: the rows of the list, the summary, the captions and the
// buttons at the end, for the sequential modes, the sign warning, Esc, the annotation and the
// values that cannot be formed.
#include <functional>
#include <string>
#include <vector>

#include "generate/run_setup.h"
#include "generation_fixture.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "ui/module1.h"

namespace vorlo {
namespace {

using generation::EndWith;
using generation::StartFrom;

const std::vector<std::string> kBlockRows41 = {
    "1000: 581 Primes = 58.10%", "2000: 440 Primes = 44.00%", "3000: 428 Primes = 42.80%",
    "4000: 411 Primes = 41.10%", "5000: 401 Primes = 40.10%", "6000: 381 Primes = 38.10%",
    "7000: 394 Primes = 39.40%", "8000: 370 Primes = 37.00%", "9000: 380 Primes = 38.00%",
    "10000: 363 Primes = 36.30%"};

template <typename Rows>
std::vector<std::string> slice(const Rows& v, size_t from, size_t count) {
    return {v.begin() + from, v.begin() + from + count};
}

// n^2 + n + 41 over n = 0 to 10000, listed with or without its composites.
TEST_F(GenerationTest, TenThousandAndOneValuesOfTheFamousPolynomial) {
    for (bool primesOnly : {false, true}) {
        SCOPED_TRACE(primesOnly ? "primes only" : "primes and composites");
        f.cmClear_Click();
        coefficients("1", "1", "41");
        ASSERT_EQ(f.txEq.Text(), "n^2 + n + 41");
        generate(EndWith, "100000000", primesOnly);

        EXPECT_EQ(rows()[0], primesOnly ? "Series for n^2 + n + 41 (primes only)"
                                        : "Series for n^2 + n + 41 (primes and composites)");
        EXPECT_EQ(slice(rows(), 1, 3),
                  (std::vector<std::string>{"Perfect Squares: 1681", "Total Primes: 4149 = 41.49%",
                                            "Most Consecutive Primes: 40"}));
        EXPECT_EQ(f.state.blockRow, 10);
        EXPECT_EQ(slice(rows(), 4, 10), kBlockRows41);

        // Every value row against the tests' own arithmetic.
        std::vector<std::string> expected;
        for (long long n = 0; n <= 10000; ++n) {
            const long long v = n * n + n + 41;
            const bool prime = slowIsPrime(v);
            if (primesOnly && !prime) continue;
            expected.push_back(std::to_string(n) + " = " + std::to_string(v) +
                               (prime && !primesOnly ? ":P" : ""));
        }
        ASSERT_EQ(valueRows().size(), primesOnly ? 4149u : 10001u);
        EXPECT_EQ(valueRows(), expected);
        EXPECT_EQ(valueRows().front(), primesOnly ? "0 = 41" : "0 = 41:P");

        EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
        EXPECT_EQ(f.lbPrimes.Caption(), "Primes: 4149 = 41.49%");
        EXPECT_EQ(f.state.squaresText, "1681");
        EXPECT_FALSE(f.cmGenerate.Enabled());
        EXPECT_TRUE(f.cmClear.Enabled());
        EXPECT_TRUE(f.cmClear.Default());
        EXPECT_TRUE(f.List1.Selected(0));
        EXPECT_FALSE(f.state.generating);
        EXPECT_FALSE(f.txEq.Locked());
        EXPECT_FALSE(f.Combo1.Locked());
        EXPECT_TRUE(h.platform.boxes().empty());
        EXPECT_FALSE(f.lbReady.Visible());
        EXPECT_FALSE(f.fmReady.Visible());
        EXPECT_EQ(f.List1.ToolTipText(), "Press C to copy contents; Q to copy first 10 integers.");
        EXPECT_EQ(f.Text1.ToolTipText(), "Press S to add first 10 generated integers.");
    }
}

TEST_F(GenerationTest, FortyPrimesInARowBelow1521) {
    coefficients("1", "1", "41");
    generate(EndWith, "1521");
    EXPECT_EQ(valueRows().size(), 40u);
    EXPECT_EQ(valueRows().back(), "39 = 1601:P");
    EXPECT_EQ(slice(rows(), 1, 3),
              (std::vector<std::string>{"Perfect Squares: none", "Total Primes: 40 = 100.00%",
                                        "Most Consecutive Primes: 40"}));
    EXPECT_EQ(f.lbPrimes.Caption(), "Primes: 40 = 100.00%");
    // The first ten values went to the first-ten text on the way.
    EXPECT_EQ(f.state.firstTenText, "43, 47, 53, 61, 71, 83, 97, 113, 131, 151, ");
}

TEST_F(GenerationTest, NegativeValuesAskFirst) {
    coefficients("1", "0", "-10");
    ASSERT_EQ(f.txEq.Text(), "n^2 + -10");

    h.platform.queueAnswer(tk::kButtonOk);
    generate(EndWith, "400");
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    const auto& box = h.platform.boxes()[0];
    EXPECT_EQ(box.text, "The series contains negative integers.\r\nTo stop, click Cancel.");
    EXPECT_EQ(box.icon, tk::MsgIcon::Warning);
    EXPECT_EQ(box.buttons, tk::MsgButtons::OkCancel);
    EXPECT_EQ(slice(valueRows(), 0, 6), (std::vector<std::string>{"0 = -10", "1 = -9", "2 = -6",
                                                                  "3 = -1", "4 = 6", "5 = 15"}));
    EXPECT_EQ(valueRows()[8], "8 = 54");
    EXPECT_EQ(valueRows()[9], "9 = 71:P");
    EXPECT_EQ(rows()[1], "Perfect Squares: -9, -1");

    f.cmClear_Click();
    h.platform.clearBoxes();
    h.platform.queueAnswer(tk::kButtonCancel);
    f.cmGenerate.click();
    EXPECT_EQ(h.platform.boxes().size(), 1u);
    EXPECT_EQ(slice(rows(), 0, rows().size()),
              (std::vector<std::string>{"Series for n^2 + -10 (primes and composites)",
                                        "Perfect Squares: none", "Total Primes: 0 = 0.00%",
                                        "Most Consecutive Primes: 0"}));
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
}

TEST_F(GenerationTest, EscStopsAfterTheCurrentValue) {
    coefficients("1", "1", "41");
    h.platform.at(h.platform.yieldCount() + 20000, [this] { h.press(tk::vk::Escape); });
    generate(StartFrom, "100000000");
    const auto values = valueRows();
    ASSERT_GT(values.size(), 10u);
    EXPECT_EQ(values.front(), "10000 = 100010041");
    // The listed values run on without a gap to the one Esc interrupted.
    EXPECT_EQ(values.back().rfind(std::to_string(10000 + values.size() - 1) + " = ", 0), 0u);
    EXPECT_EQ(rows()[3].rfind("Most Consecutive Primes: ", 0), 0u);
    EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
    EXPECT_FALSE(f.state.generating);
}

// Listing primes only, a polynomial without a single prime value lists nothing: Esc must still
// reach the run.
TEST_F(GenerationTest, EscStopsARunThatListsNothing) {
    coefficients("2", "2", "4");  // every value even and above 2
    h.platform.at(h.platform.yieldCount() + 50, [this] { h.press(tk::vk::Escape); });
    generate(EndWith, "1000000000000", true);
    EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
    EXPECT_TRUE(valueRows().empty());
    EXPECT_LT(f.state.reportTick, 1000000);  // stopped long before the bound's million values
}

// The status line reads the bound box anew: a bound changed during the run counts from then on
// (the run's own range stays as it was set up).
TEST_F(GenerationTest, TheStatusFollowsABoundChangedDuringTheRun) {
    coefficients("1", "1", "41");
    std::string before, after;
    std::function<void()> watch = [&] {
        if (f.state.reportTick == 500) {
            before = f.lbStatus.Caption();
            f.NTimes.setText("4000000");  // twice the n
        }
        if (f.state.reportTick == 600) after = f.lbStatus.Caption();
        if (f.state.reportTick < 600) h.platform.atNextYield(watch);
    };
    h.platform.atNextYield(watch);
    generate(EndWith, "1000000");
    EXPECT_EQ(before, "50% complete... Press Esc. to stop");
    EXPECT_EQ(after, "30% complete... Press Esc. to stop");
    EXPECT_EQ(valueRows().back(), "1000 = 1001041:P");
}

// A bound changed during the run so far that the status line's percentage overflows ends the
// run at the first report that shows it (count 3280: 3280 / 10 * 100 is past 32767), listed
// primes only or every value: the rows, the prime total and the captions are those of the
// values before it.
TEST_F(GenerationTest, AStatusThatOverflowsEndsTheRunAtItsReport) {
    for (bool primesOnly : {false, true}) {
        SCOPED_TRACE(primesOnly ? "primes only" : "every value");
        f.cmClear_Click();
        h.platform.clearBoxes();
        coefficients("1", "1", "41");
        std::function<void()> watch = [&] {
            if (f.state.reportTick >= 3000)
                f.NTimes.setText("101");  // its square root, 10, is the status line's total
            else
                h.platform.atNextYield(watch);
        };
        h.platform.atNextYield(watch);
        generate(EndWith, "100000000", primesOnly);

        ASSERT_EQ(h.platform.boxes().size(), 1u);
        EXPECT_EQ(h.platform.boxes()[0].text, "Overflow");
        EXPECT_EQ(f.lbStatus.Caption(),
                  "Stopped by an error... click Clear to generate a new series");
        // No summary rows: the value rows follow the header and the three block rows.
        EXPECT_EQ(f.state.blockRow, 3);
        int primes = 0;
        std::string lastListed;
        for (long long n = 0; n <= 3278; ++n) {
            const long long v = n * n + n + 41;
            const bool prime = slowIsPrime(v);
            primes += prime;
            if (prime || !primesOnly)
                lastListed = std::to_string(n) + " = " + std::to_string(v) +
                             (prime && !primesOnly ? ":P" : "");
        }
        const std::vector<std::string> values(rows().begin() + 4, rows().end());
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.back(), lastListed);
        EXPECT_EQ(f.lbPrimes.Caption(), "Primes: " + std::to_string(primes) + " = " +
                                            formatNumber(primes * 100.0 / 3279, "#0.00") + "%");
        // The captions show the parts of the value whose report failed, n = 3279.
        EXPECT_EQ(f.lbC.Caption(), "3279");
        EXPECT_EQ(f.lbA.Caption(), "10751841");
        EXPECT_TRUE(f.cmGenerate.Enabled());
    }
}

// R copies the perfect squares met so far while the run goes on: those among the values it
// lists and among those it does not (n^2 has no prime value: listing primes only, the run lists
// nothing and yields at every 1024th value).
TEST_F(GenerationTest, TheSquaresCanBeCopiedDuringTheRun) {
    for (bool primesOnly : {false, true}) {
        SCOPED_TRACE(primesOnly);
        f.cmClear_Click();
        coefficients("1", "0", "0");
        std::string copied;
        int32_t taken = 0;  // the values the run had taken when R was pressed
        std::function<void()> watch = [&] {
            if (f.state.reportTick < 2000) {
                h.platform.atNextYield(watch);
                return;
            }
            taken = f.state.reportTick;
            h.press('R');
            copied = h.platform.clipboard;
            h.press(tk::vk::Escape);
        };
        h.platform.atNextYield(watch);
        generate(EndWith, "100000000", primesOnly);
        ASSERT_GE(taken, 2000);
        std::string expected;
        for (long long n = 0; n < taken; ++n) expected += std::to_string(n * n) + ", ";
        EXPECT_TRUE(copied == expected) << copied.size() << " " << expected.size();
        EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
    }
}

// Primes Only is not locked during a run: which values are listed follows the box from the
// value after the click on, while ":P" keeps to the run's start (composites were listed then).
TEST_F(GenerationTest, PrimesOnlyClickedDuringTheRunListsFromTheNextValue) {
    coefficients("1", "1", "41");
    int32_t ticked = 0, unticked = 0;  // the values taken at each click
    std::function<void()> watch = [&] {
        if (!ticked && f.state.reportTick >= 3000) {
            ticked = f.state.reportTick;
            f.ckPrimes.setValue(1);
        } else if (ticked && f.state.reportTick >= 6000) {
            unticked = f.state.reportTick;
            f.ckPrimes.setValue(0);
            return;
        }
        h.platform.atNextYield(watch);
    };
    h.platform.atNextYield(watch);
    generate(EndWith, "100000000");
    ASSERT_GE(ticked, 3000);
    ASSERT_GE(unticked, 6000);
    std::vector<std::string> expected;
    for (long long n = 0; n <= 10000; ++n) {
        const long long v = n * n + n + 41;
        const bool prime = slowIsPrime(v);
        if (!prime && n >= ticked && n < unticked) continue;
        expected.push_back(std::to_string(n) + " = " + std::to_string(v) + (prime ? ":P" : ""));
    }
    EXPECT_EQ(valueRows(), expected);
    EXPECT_EQ(rows()[2], "Total Primes: 4149 = 41.49%");
}

TEST_F(GenerationTest, TheAnnotationGoesToTheListOnly) {
    coefficients("1", "1", "41");
    f.state.annotateOutput = true;
    f.state.saveToFile = true;
    generate(EndWith, "1521");
    EXPECT_EQ(valueRows()[0], "0 = 41:P (-1 : 42)");
    EXPECT_EQ(valueRows()[1], "1 = 43:P (1 : 42)");
    const std::string file = fileBytes("n^2 + n + 41-SQ 0-1521.txt");
    EXPECT_NE(file.find("\r\n0 = 41:P\r\n1 = 43:P\r\n"), std::string::npos);
    EXPECT_EQ(file.find(" : "), std::string::npos);
    // The closing unlocks while the run is still going: the annotation stays armed.
    EXPECT_TRUE(f.state.annotateOutput);
    EXPECT_FALSE(f.state.saveToFile);
}

// A perfect square is judged exactly, also where a 64-bit float square root is off, and never
// for a value with a fraction.
TEST_F(GenerationTest, PerfectSquaresAreExact) {
    const struct {
        const char* a;
        const char* c;
        const char* bound;
        const char* squares;
    } cases[] = {
        // n = 0: (10^8 + 1)^2 - 1, whose float root rounds to 10^8 + 1; n = 1: the square.
        {"1", "10000000200000000", "1", "Perfect Squares: 10000000200000001"},
        {"1", "0.25", "16", "Perfect Squares: none"},
        {"0.25", "0", "16", "Perfect Squares: 0, 1, 4"},  // n^2/4 for n = 0 .. 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        f.cmClear_Click();
        coefficients(c.a, "0", c.c);
        generate(EndWith, c.bound);
        EXPECT_EQ(rows()[1], c.squares);
    }
}

// A value the coefficients cannot form ends the run with a message saying why.
TEST_F(GenerationTest, AValueThatCannotBeFormedEndsTheRun) {
    const struct {
        const char* a;
        const char* c;
        size_t rowsListed;
        const char* message;
    } cases[] = {
        {"1", "abc", 0,
         "The value for n = 0 cannot be formed from the coefficients: the constant 'abc' is not "
         "a number."},
        {"1", "12345678901234567890123456789041", 0,
         "The value for n = 0 cannot be formed from the coefficients: the constant "
         "'12345678901234567890123456789041' is beyond the largest number the program holds, "
         "79228162514264337593543950335."},
        {"1", "79228162514264337593543950336", 0,
         "The value for n = 0 cannot be formed from the coefficients: the constant "
         "'79228162514264337593543950336' is beyond the largest number the program holds, "
         "79228162514264337593543950335."},
        {"1E+28", "0", 3,
         "The value for n = 3 cannot be formed from the coefficients: it lies beyond the "
         "program's numbers."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        f.List1.clear();
        h.platform.clearBoxes();
        coefficients(c.a, "0", c.c);
        generate(EndWith, "100");
        ASSERT_EQ(h.platform.boxes().size(), 1u);
        EXPECT_EQ(h.platform.boxes()[0].text, c.message);
        EXPECT_EQ(h.platform.boxes()[0].icon, tk::MsgIcon::None);
        // No summary rows; not counted as a square; Generate stays available.
        EXPECT_EQ(rows().size(), 1 + c.rowsListed);
        // Never the completion of a run that did not complete.
        EXPECT_EQ(f.lbStatus.Caption(),
                  "Stopped by an error... click Clear to generate a new series");
        EXPECT_TRUE(f.cmGenerate.Enabled());
        EXPECT_FALSE(f.state.generating);
    }
}

TEST_F(GenerationTest, AnArmedSeedSearchTakesTheClickInstead) {
    coefficients("1", "1", "41");
    f.state.seedSearchArmed = true;
    f.cmGenerate.click();
    EXPECT_FALSE(f.state.seedSearchArmed);
    EXPECT_EQ(f.List1.ListCount(), 0);
    EXPECT_FALSE(f.state.generating);
    EXPECT_TRUE(f.cmGenerate.Enabled());
}

TEST_F(GenerationTest, AClickDuringARunDoesNothing) {
    coefficients("1", "1", "41");
    int rowsAtSecondClick = -1;
    // After the twentieth value: the run yields after every value it lists.
    h.platform.at(h.platform.yieldCount() + 20, [this, &rowsAtSecondClick] {
        rowsAtSecondClick = f.List1.ListCount();
        f.cmGenerate_Click();
        EXPECT_EQ(f.List1.ListCount(), rowsAtSecondClick);
    });
    generate(EndWith, "1521");
    EXPECT_GT(rowsAtSecondClick, 0);
    EXPECT_EQ(valueRows().size(), 40u);
}

}  // namespace
}  // namespace vorlo
