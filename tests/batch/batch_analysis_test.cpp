// The batch analysis through the keys a person uses: P and Generate prepare a seed list, G
// walks it, D and X pressed meanwhile change the following windows, Esc in the output window
// or its closing stop it. The expected lines were worked out independently of the program
// (the quadratic through each window's first three terms, its roots, and its primes and
// squares among n = 0 to 999 counted by trial division).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"
#include "ui/menu_commands.h"

namespace vorlo {
namespace {

using testing::Harness;

class Batch : public ::testing::Test {
  protected:
    void SetUp() override { h.completeCaching(); }

    // What a seed search leaves behind: the box holding the sequence, and the batch armed.
    void arm(const std::string& text) {
        f.Text1.setText(text);
        f.state.batchArmed = true;
    }
    void pressAtNextYield(int16_t key) {
        h.platform.atNextYield([this, key] { h.press(key); });
    }
    // The boxes of n^2 + n + 41, bound 1521, every value listed: a run of the boxes is told
    // apart from the batch's windows by its rows.
    void eulerToBound1521() {
        h.setCoefficients("1", "1", "41");
        f.NTimes.setText("1521");
        f.ckPrimes.setValue(0);
    }
    std::vector<std::string> lines() const {
        const auto& rows = f.form2.List1.items();
        return {rows.begin(), rows.end()};
    }

    Harness h;
    Form1& f = h.form;
};

TEST_F(Batch, GWithoutASeedSearchDoesNothing) {
    f.Text1.setText("41, 43, 47, 53, 61, 71, 83, 97");
    h.press('G');
    EXPECT_FALSE(f.state.batchMode);
    EXPECT_FALSE(f.form2.isLoaded());
    EXPECT_EQ(f.Text1.Text(), "41, 43, 47, 53, 61, 71, 83, 97");
    EXPECT_EQ(f.List1.ListCount(), 0);
}

TEST_F(Batch, SeedRange100To200WithNonQuadraticWindowsIncluded) {
    // A derived equation enables Generate; P turns the next click into a seed search.
    h.typeInto(f.Text1, "41, 43, 47, 53");
    f.cmDerive.click();
    h.typeInto(f.Text1, "100-200");
    h.press('P');
    f.cmGenerate.click();
    ASSERT_EQ(f.Text1.Text(),
              "101,103,107,109,113,127,131,137,139,149,151,157,163,167,173,179,181,191,193,197,"
              "199,");
    // Every window of these primes is non-quadratic; D at the first yield (the end of the
    // first window) includes them from the second window on.
    pressAtNextYield('D');
    h.press('G');

    EXPECT_TRUE(f.form2.isVisible());
    // 17 windows are run; those whose values turn negative (windows 2, 5, 7, 9, 12, 15, 17)
    // give no line.
    ASSERT_EQ(lines().size(), 10u);
    EXPECT_EQ(lines()[0],
              "107, 109, 113, 127 ; Non-Quad(+n^2 - n + 107) ; No FD; Complex Roots: "
              "0.5+/-10.3319891599i ; 454 Primes = 45.40% ; 127, 137, 149, 163, 179, 197, 217, "
              "239, 263, 289, 317 ; Perf.Sqs = 289, 11449");
    EXPECT_EQ(lines()[5],
              "151, 157, 163, 167 ; Non-Quad(+6n + 145) ; No FD; No Roots ; 378 Primes = "
              "37.80% ; 175, 181, 187, 193, 199, 205, 211, 217, 223, 229, 235 ; Perf.Sqs = "
              "169, 289, 361, 529, 625, 841, 961, 1225, 1369");
    EXPECT_EQ(lines()[9].substr(0, 45), "191, 193, 197, 199 ; Non-Quad(+n^2 - n + 191)");
    // The newest line alone is selected.
    EXPECT_TRUE(f.form2.List1.Selected(9));
    EXPECT_FALSE(f.form2.List1.Selected(8));
    EXPECT_EQ(f.form2.List1.ListIndex(), 9);

    // The end: the last three seeds stay in the box, the flags of the batch are down.
    EXPECT_EQ(f.Text1.Text(), "193,197,199,");
    EXPECT_FALSE(f.state.batchMode);
    EXPECT_FALSE(f.state.batchArmed);
    EXPECT_FALSE(f.state.batchRunning);
    EXPECT_FALSE(f.state.includeNonQuadratic);
    EXPECT_TRUE(f.state.batchTermsText.empty());
    EXPECT_TRUE(f.cmClear.Enabled());
}

// The seeds 101 to 199 as the seed search of 100-200 leaves them.
constexpr const char* kSeeds100To200 =
    "101,103,107,109,113,127,131,137,139,149,151,157,163,167,173,179,181,191,193,197,199,";

TEST_F(Batch, AHeldGDoesNotStartTheBatchAgain) {
    // D alone at the first yield, then with a repeat of the held G beside it.
    std::vector<std::string> alone;
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "G repeated" : "G once");
        f.form2.List1.clear();
        arm(kSeeds100To200);
        h.platform.atNextYield([&] {
            h.press('D');
            if (repeat) f.keyDown('G');
        });
        h.press('G');
        if (!repeat) {
            alone = lines();
            ASSERT_EQ(alone.size(), 10u);
        } else {
            EXPECT_EQ(lines(), alone);
        }
        EXPECT_EQ(f.Text1.Text(), "193,197,199,");
        EXPECT_FALSE(f.state.batchMode);
    }
}

// Its windows run on the batch's own engine: a Generate click between them (the batch yields
// after each) starts no run of the boxes and no seed search, and the batch ends as it would
// have without it.
TEST_F(Batch, AGenerateClickDuringTheBatchDoesNothing) {
    eulerToBound1521();
    std::vector<std::string> alone, rowsAlone;
    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "clicked" : "alone");
        f.form2.List1.clear();
        arm(kSeeds100To200);
        f.state.seedSearchArmed = true;
        f.state.nonQuadraticArmed = true;  // these windows give lines only so
        int clicked = 0;
        // At the first yield between two windows (a window's run yields too, with its flags up).
        std::function<void()> between = [&] {
            if (f.state.generating) {
                h.platform.atNextYield(between);
                return;
            }
            const int rows = f.List1.ListCount();
            f.cmGenerate_Click();
            EXPECT_EQ(f.List1.ListCount(), rows);
            EXPECT_FALSE(f.state.generating);
            ++clicked;
        };
        if (click) h.platform.atNextYield(between);
        h.press('G');
        EXPECT_EQ(clicked, click ? 1 : 0);
        EXPECT_TRUE(f.state.seedSearchArmed);
        const auto& rows = f.List1.items();
        if (!click) {
            alone = lines();
            rowsAlone.assign(rows.begin(), rows.end());
            ASSERT_EQ(alone.size(), 11u);
        } else {
            EXPECT_EQ(lines(), alone);
            EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.end()), rowsAlone);
        }
    }
}

// A run that ends by an error leaves Generate usable without Clear, and its block counters as
// they were; a batch begun then counts each window's primes from its own run all the same.
TEST_F(Batch, ABatchAfterAFailedRunCountsItsOwnPrimes) {
    const auto batch = [&] {
        f.form2.List1.clear();
        arm(kSeeds100To200);
        f.state.seedSearchArmed = true;
        f.state.nonQuadraticArmed = true;
        h.press('G');
        return lines();
    };
    const std::vector<std::string> afterClear = batch();
    ASSERT_EQ(afterClear.size(), 11u);
    f.cmClear.click();
    f.state.seedSearchArmed = false;  // the seed search took it
    // 10^22 n^2 + n + 41 goes past the program's numbers at n = 2815, after two block reports.
    h.setCoefficients("1E+22", "1", "41");
    f.Combo1.setListIndex(0);
    f.NTimes.setText("100000000");
    f.ckPrimes.setValue(1);
    f.cmGenerate.click();
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    ASSERT_GT(f.state.blockPrimeBase, 0);
    EXPECT_EQ(batch(), afterClear);
}

TEST_F(Batch, GDuringARunDoesNothing) {
    // A seed search armed the batch, but Generate starts an ordinary run: G during it neither
    // empties its list nor uses up the armed batch.
    eulerToBound1521();
    arm(kSeeds100To200);
    h.platform.at(h.platform.yieldCount() + 10, [this] { h.press('G'); });
    f.cmGenerate.click();
    EXPECT_FALSE(f.form2.isLoaded());
    EXPECT_TRUE(f.state.batchArmed);
    EXPECT_EQ(f.Text1.Text(), kSeeds100To200);
    ASSERT_EQ(f.List1.ListCount(), 44);  // header, three summary rows, 40 values
    EXPECT_EQ(f.List1.List(0), "Series for n^2 + n + 41 (primes and composites)");
    EXPECT_EQ(f.List1.List(43), "39 = 1601:P");
}

// G is normally released while its batch goes on, in either window (the first batch shows the
// output window, which takes the keys from then on): the inputs are then unlocked when the
// batch ends, so the next key typed reaches its box. A key still down keeps them locked until
// its release.
TEST_F(Batch, TheInputsAfterABatch) {
    const struct {
        const char* name;
        int releasedIn;  // 0: not during the batch, 1: the main window, 2: the output window
        bool locked;
        bool menuFirst;  // a command run from the menu before (no key went down for it)
    } cases[] = {{"released in the main window", 1, false, false},
                 {"released in the output window", 2, false, false},
                 {"held to the end", 0, true, false},
                 {"after a menu command", 1, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.menuFirst) runKeyCommand(f, 'C');
        arm("4, 1, 0, 1, 4, 9");
        h.platform.atNextYield([&] {
            if (c.releasedIn == 1) f.keyUp('G');
            if (c.releasedIn == 2) f.form2.keyUp('G');
        });
        h.focus(f.Text1);
        f.keyDown('G');
        ASSERT_EQ(lines().size() > 0, true);
        EXPECT_EQ(f.NTimes.Locked(), c.locked);
        EXPECT_EQ(f.Text1.Locked(), c.locked);
        // The key's own character follows its key-down: unlocked or not, it reaches no box.
        const std::string left = f.Text1.Text();
        f.keyPress('g');
        EXPECT_EQ(f.Text1.Text(), left);
        if (c.releasedIn == 0) f.keyUp('G');
        h.typeInto(f.NTimes, "5");
        EXPECT_EQ(f.NTimes.Text(), "5");
    }
}

// Esc held down: the press stops a run, and the keyboard repeats it while the batch goes on,
// between windows too, where no run is going. The repeats stop runs but never end the program.
TEST_F(Batch, AHeldEscNeverEndsTheProgram) {
    for (bool inOutputWindow : {false, true}) {
        SCOPED_TRACE(inOutputWindow ? "pressed in the output window"
                                    : "pressed in the main window");
        f.cmClear_Click();
        f.form2.List1.clear();
        f.ckPrimes.setValue(0);
        arm("4 1 0 1 4 9 16 25");
        std::function<void()> repeat = [&] {
            f.keyDown(tk::vk::Escape);
            if (f.state.batchRunning) h.platform.atNextYield(repeat);
        };
        h.platform.atNextYield([&] {
            if (inOutputWindow)
                f.form2.keyDown(tk::vk::Escape);
            else
                f.keyDown(tk::vk::Escape);
            h.platform.atNextYield(repeat);
        });
        EXPECT_NO_THROW(h.press('G'));
        EXPECT_FALSE(h.platform.ended());
        EXPECT_FALSE(f.state.batchMode);
        // Stopped from the output window the batch ends after its first window; otherwise
        // every window was walked.
        EXPECT_EQ(f.Text1.Text(), inOutputWindow ? "1 0 1 4 9 16 25" : "0 1 4 9 16 25");
        EXPECT_NO_THROW(f.keyDown(tk::vk::Escape));  // one more repeat after the batch
        if (inOutputWindow)
            f.form2.keyUp(tk::vk::Escape);
        else
            f.keyUp(tk::vk::Escape);
    }
    // Released, a fresh press ends it.
    EXPECT_THROW(h.press(tk::vk::Escape), tk::ProgramEnded);
}

TEST_F(Batch, WindowsAndTheirLines) {
    const std::string squareLine =
        "4, 1, 0, 1 ; n^2 - 6n + 9 ; FD:2; Real Roots: +3.0 ; 0 Primes = 0.00% ; 4, 9, 16, 25, "
        "36, 49, 64, 81, 100, 121, 144 ; Perf.Sqs = 9, 4, 1, 0, 1, 4, 9, 16, 25";
    const std::string nonQuad = "3, 7, 15, 31 ; Non-Quad(+2n^2 - 2n + 3) ; No FD; ";
    const std::string nonQuadRest =
        " ; 88 Primes = 8.80% ; 43, 63, 87, 115, 147, 183, 223, 267, 315, 367, 423 ; Perf.Sqs = "
        "none";
    const struct {
        const char* text;
        std::vector<int16_t> keys;  // pressed at the first yield, the end of the first window
        std::vector<std::string> lines;
        bool ran;  // the last window had a run (its rows are in the main list)
    } cases[] = {
        // A repeated root is a real root.
        {"4, 1, 0, 1, 4, 9", {}, {squareLine}, true},
        // 15 characters left run one more window; 14 do not.
        {"4, 1, 0, 1, 4, ", {}, {squareLine}, true},
        {"4, 1, 0, 1, 4,", {}, {}, false},
        // No comma: the blank separates; the second window still has 15 characters.
        {"4 1 0 1 4 9 16 25",
         {},
         {squareLine,
          "1, 0, 1, 4 ; n^2 - 4n + 4 ; FD:2; Real Roots: +2.0 ; 0 Primes = 0.00% ; 9, 16, 25, "
          "36, 49, 64, 81, 100, 121, 144, 169 ; Perf.Sqs = 4, 1, 0, 1, 4, 9, 16, 25, 36"},
         true},
        // -n^2 + 5n + 6 turns negative at n = 7: no line.
        {"10, 12, 12, 10, ", {}, {}, true},
        // Non-quadratic windows: skipped, or with D run and marked; X asks for absolute roots.
        {"1, 3, 7, 15, 31, ", {}, {}, false},
        {"1, 3, 7, 15, 31, ",
         {'D'},
         {nonQuad + "Complex Roots: 0.5+/-1.1180339887i" + nonQuadRest},
         true},
        {"1, 3, 7, 15, 31, ",
         {'X', 'D'},
         {nonQuad + "Abs. Roots:+1.6180339887 | -0.6180339887" + nonQuadRest},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        f.form2.List1.clear();
        f.List1.clear();
        arm(c.text);
        h.platform.atNextYield([&] {
            for (int16_t k : c.keys) h.press(k);
        });
        h.press('G');
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(f.List1.ListCount() > 0, c.ran);
        EXPECT_FALSE(f.state.absRootsRequested);
        EXPECT_FALSE(f.state.includeNonQuadratic);
        EXPECT_TRUE(f.form2.isVisible());
    }
}

// After the batch the window is as its last window left it: the derivation in the boxes and
// captions, that window's run in the list and the prime total, its squares for R.
TEST_F(Batch, TheWindowShowsTheLastWindow) {
    arm("4, 1, 0, 1, 4, 9");
    h.press('G');
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(f.txA.Text(), "1");
    EXPECT_EQ(f.txB.Text(), "-6");
    EXPECT_EQ(f.txC.Text(), "9");
    EXPECT_EQ(f.txEq.Text(), "n^2 - 6n + 9");
    EXPECT_EQ(f.lbtype.Caption(), "Finite difference = 2");
    EXPECT_EQ(f.lbRoots.Caption(), "Intersects X");
    EXPECT_EQ(f.txRoot1.Text(), "+3.0");
    EXPECT_EQ(f.txRoot2.Text(), "");
    ASSERT_EQ(f.List1.ListCount(), 4);  // no prime among the squares: no value row
    EXPECT_EQ(f.List1.List(0), "Series for n^2 - 6n + 9 (primes only)");
    EXPECT_EQ(f.List1.List(1), "Perfect Squares: 9, 4, 1, 0, 1, 4, 9, 16, 25");
    EXPECT_EQ(f.List1.List(2), "Total Primes: 0 = 0.00%");
    EXPECT_EQ(f.List1.List(3), "Most Consecutive Primes: 0");
    EXPECT_EQ(f.lbPrimes.Caption(), "Primes: 0 = 0.00%");
    EXPECT_EQ(f.state.squaresText, "9, 4, 1, 0, 1, 4, 9, 16, 25");
    EXPECT_EQ(f.state.rateText, "0 Primes = 0.00%");
    EXPECT_FALSE(f.cmGenerate.Enabled());
    EXPECT_FALSE(f.state.generating);
}

TEST_F(Batch, AWindowWhoseFirstValueIsNegativeEndsQuietly) {
    // The first window, n^2 + n - 1, is -1 at n = 0; the five after it stay positive.
    arm("1, 5, 11, 19, 29, 41, 55, 71, 89");
    h.press('G');
    EXPECT_TRUE(h.boxTexts().empty());
    ASSERT_EQ(lines().size(), 5u);
    EXPECT_EQ(lines()[0].substr(0, 30), "5, 11, 19, 29 ; n^2 + 3n + 1 ;");
    EXPECT_EQ(lines()[4].substr(0, 18), "41, 55, 71, 89 ; n");
}

TEST_F(Batch, XMakesTwoRealRootsAbsoluteRootsToo) {
    // n^2 + 10n + 5 and n^2 + 12n + 16 (-6 -/+ sqrt(20)); X pressed during the first run.
    arm("16, 29, 44, 61, 80, ");
    pressAtNextYield('X');
    h.press('G');
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NE(lines()[0].find("; FD:2; Abs. Roots:-0.527864045 | -9.472135955 ;"),
              std::string::npos)
        << lines()[0];
    EXPECT_NE(lines()[1].find("; FD:2; Abs. Roots:-1.527864045 | -10.472135955 ;"),
              std::string::npos)
        << lines()[1];
}

TEST_F(Batch, EscInTheMainWindowEndsARunOrTheProgram) {
    // Listing every value makes the first yield fall inside the first window's run: Esc ends
    // that run only, and the next window runs in full.
    f.ckPrimes.setValue(0);
    arm("4 1 0 1 4 9 16 25");
    pressAtNextYield(tk::vk::Escape);
    h.press('G');
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1].substr(0, 10), "1, 0, 1, 4");
    EXPECT_NE(lines()[1].find("; 0 Primes = 0.00% ;"), std::string::npos);
    EXPECT_FALSE(h.platform.ended());

    // Between two windows no run is going: Esc ends the program.
    arm("1, 3, 7, 15, 31, ");
    pressAtNextYield(tk::vk::Escape);
    EXPECT_THROW(h.press('G'), tk::ProgramEnded);
}

TEST_F(Batch, AWindowWithoutSeparatorIsAnalysedOnceAndEndsTheBatch) {
    // Four windows move on at a comma; the fifth, " 000000000000000", has none left.
    arm("0, 0, 0, 0, 000000000000000");
    uint64_t before = h.platform.yieldCount();
    // Should the analysis keep repeating that window, closing the output window stops it.
    h.platform.at(before + 50, [this] { f.form2.close(); });
    h.press('G');
    // Non-quadratic windows without D have no run: one yield per window.
    EXPECT_EQ(h.platform.yieldCount() - before, 5u);
    EXPECT_FALSE(batchStopRequested);
    EXPECT_EQ(f.Text1.Text(), "000000000000000");
    EXPECT_FALSE(f.state.batchMode);
}

// The status line after a batch says how it ended and how many lines it gave, never what the
// last window's run left there ("Interrupted...": each window's run stops after its block).
TEST_F(Batch, TheStatusLineSaysTheBatchIsCompleteAndItsLines) {
    arm("4 1 0 1 4 9 16 25 36 49 64");
    h.press('G');
    ASSERT_EQ(lines().size(), 6u);
    EXPECT_EQ(f.lbStatus.Caption(),
              "Batch analysis complete: 6 lines... click Clear to generate a new series");

    // A second batch counts its own lines: none, every window linear (no D).
    f.cmClear_Click();
    arm("1, 3, 5, 7, 9, 11, 13");
    h.press('G');
    ASSERT_EQ(lines().size(), 6u);
    EXPECT_EQ(f.lbStatus.Caption(),
              "Batch analysis complete: 0 lines... click Clear to generate a new series");

    // Stopped from the output window after its first window.
    f.cmClear_Click();
    arm("4 1 0 1 4 9 16 25");
    h.platform.atNextYield([&] { f.form2.pressKey(tk::vk::Escape); });
    h.press('G');
    ASSERT_EQ(lines().size(), 7u);
    EXPECT_EQ(f.lbStatus.Caption(),
              "Batch analysis stopped: 1 line... click Clear to generate a new series");
}

TEST_F(Batch, StoppedFromTheOutputWindowUntilClear) {
    for (bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "closed" : "Esc");
        f.cmClear_Click();
        f.form2.List1.clear();
        arm("4 1 0 1 4 9 16 25");
        h.platform.atNextYield([&] {
            if (byClosing)
                f.form2.close();
            else
                f.form2.pressKey(tk::vk::Escape);
        });
        h.press('G');
        // The first window is finished, the second is not begun.
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0].substr(0, 10), "4, 1, 0, 1");
        EXPECT_EQ(f.Text1.Text(), "1 0 1 4 9 16 25");
        // A closed window takes the line into a new window that is not shown.
        EXPECT_EQ(f.form2.isVisible(), !byClosing);
        EXPECT_TRUE(batchStopRequested);

        // Armed again, the next G shows the window but analyses nothing.
        arm("4 1 0 1 4 9 16 25");
        h.press('G');
        EXPECT_TRUE(f.form2.isVisible());
        EXPECT_EQ(lines().size(), 1u);
        EXPECT_EQ(f.Text1.Text(), "4 1 0 1 4 9 16 25");
        EXPECT_FALSE(f.state.batchArmed);

        // After Clear it runs again, below the old line.
        f.cmClear_Click();
        arm("4 1 0 1 4 9 16 25");
        h.press('G');
        EXPECT_EQ(lines().size(), 3u);
    }
}

}  // namespace
}  // namespace vorlo
