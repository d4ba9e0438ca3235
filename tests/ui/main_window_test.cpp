// The main window as a person meets it: its state at start-up, the range-mode drop-down, the
// sample-rate check, Clear and closing, driven through the input doors of the headless harness.
#include <gtest/gtest.h>

#include <string>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

// Checks the main form from outside: controls are set, focused, clicked or sent keys, and the
// results are read back from their properties, from f.state and from what h.platform recorded. A
// test that repeats a scenario either builds a new Harness for each case, so boxes and state start
// afresh, or keeps one and lets each case follow the last. The range controls start disabled, so
// tests that use them first put an equation in txEq. One flag, batchStopRequested, is not a member
// of the form.
TEST(MainWindow, StartUpState) {
    Harness h;
    Form1& f = h.form;
    EXPECT_EQ(f.Caption(), "Vorlo");
    EXPECT_EQ(f.Text1.Text(), kSequencePrompt);
    EXPECT_EQ(f.txPer.Text(), "100");
    EXPECT_FALSE(f.txPer.Enabled());
    EXPECT_FALSE(f.lbPer.Enabled());
    EXPECT_EQ(f.Combo1.Text(), "End with...");
    // Four entries, so valid indices run from 0 to 3; the tests below pick modes by these numbers.
    EXPECT_EQ(f.Combo1.ListCount(), 4);
    EXPECT_EQ(f.Combo1.List(3), "Random from...");
    EXPECT_FALSE(f.Combo1.Enabled());
    EXPECT_FALSE(f.cmGenerate.Enabled());
    EXPECT_FALSE(f.NTimes.Enabled());
    EXPECT_FALSE(f.ckPrimes.Enabled());
    EXPECT_EQ(f.ckPrimes.Value(), 1);
    EXPECT_FALSE(f.cmClear.Enabled());
    EXPECT_TRUE(f.cmDerive.Default());
    EXPECT_FALSE(f.txEq.TabStop());
    EXPECT_EQ(f.lbStatus.Caption(),
              "Enter a sequence or coefficients to derive a quadratic equation");
    EXPECT_EQ(f.lbPrimes.Caption(), "Caching primes...");
    EXPECT_FALSE(f.lbPrimes.Enabled());
    // The prime cache is still being built at this point: flag, running timer and caption agree on
    // it, and the label stays disabled.
    EXPECT_TRUE(f.state.cachingPrimes);
    EXPECT_TRUE(f.Timer1.isEnabled());
    EXPECT_EQ(f.NTimes.Text(), "100000000");
}

TEST(MainWindow, RangeModeSwitchesTheSampleRateBox) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("n^2 + n + 41");  // an equation enables the range controls
    ASSERT_TRUE(f.Combo1.Enabled());
    // The order alternates on purpose: the box starts disabled, then each choice must flip it (on,
    // off, on, off). A handler that did nothing, or only ever enabled the box, would fail.
    const struct {
        int index;
        bool rate;
    } cases[] = {{2, true}, {1, false}, {3, true}, {0, false}};
    for (const auto& c : cases) {
        f.Combo1.choose(c.index);
        EXPECT_EQ(f.txPer.Enabled(), c.rate) << c.index;
        EXPECT_EQ(f.lbPer.Enabled(), c.rate) << c.index;
    }
}

TEST(MainWindow, KeysInTheDropDownLeaveItsEntryUnchanged) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("n^2 + n + 41");
    // Entry 1 has neighbours on both sides, so Down, Up and Home would each have somewhere to move
    // the selection if the lock failed.
    f.Combo1.choose(1);
    h.focus(f.Combo1);
    for (int16_t key : {tk::vk::Down, tk::vk::Up, tk::vk::Home, int16_t('R'), int16_t('5')}) {
        f.keyDown(key);
        // The lock must already be in place between press and release, since that is when the key
        // could change the entry.
        EXPECT_TRUE(f.Combo1.Locked());
        f.keyUp(key);
        EXPECT_EQ(f.Combo1.ListIndex(), 1) << key;
    }
    // A held key repeats its KeyDown; the box stays locked until the release.
    f.keyDown(tk::vk::Down);
    f.keyDown(tk::vk::Down);
    EXPECT_EQ(f.Combo1.ListIndex(), 1);
    f.keyUp(tk::vk::Down);
    EXPECT_FALSE(f.Combo1.Locked());
    // The mouse still changes it.
    f.Combo1.choose(2);
    EXPECT_EQ(f.Combo1.ListIndex(), 2);
}

TEST(MainWindow, SampleRateIsHeldBetween25And975WhenTheBoxLosesFocus) {
    // 24 and 976 lie just outside the limits, 25 and 975 exactly on them. Text with no number is
    // treated like a value that is too low, while "30.5" and "40 words" pass and keep their exact
    // text: the check replaces what is out of range but does not tidy the rest.
    const struct {
        const char* typed;
        const char* kept;
        const char* message;
    } cases[] = {
        {"24", "25", "The minimum random sample rate is 25."},
        {"976", "975", "The maximum random sample rate is 975."},
        {"25", "25", nullptr},
        {"975", "975", nullptr},
        {"abc", "25", "The minimum random sample rate is 25."},
        {"30.5", "30.5", nullptr},
        {"40 words", "40 words", nullptr},
    };
    for (const auto& c : cases) {
        // A new harness for each case keeps the count of message boxes below down to this case's
        // own.
        Harness h;
        Form1& f = h.form;
        f.txEq.setText("n^2 + n + 41");
        f.Combo1.choose(2);
        h.focus(f.txPer);
        f.txPer.setText(c.typed);
        // Moving the focus away is what runs the check; setting the text alone does not show its
        // result.
        h.focus(f.NTimes);
        EXPECT_EQ(f.txPer.Text(), c.kept) << c.typed;
        if (c.message) {
            // ASSERT rather than EXPECT, because the next lines index element 0 and must not run
            // on an empty list.
            ASSERT_EQ(h.platform.boxes().size(), 1u) << c.typed;
            EXPECT_EQ(h.platform.boxes()[0].text, c.message);
            EXPECT_EQ(h.platform.boxes()[0].icon, tk::MsgIcon::Information);
            EXPECT_EQ(h.platform.boxes()[0].buttons, tk::MsgButtons::Ok);
        } else {
            EXPECT_TRUE(h.platform.boxes().empty()) << c.typed;
        }
        // The whole text ends up selected whether it was replaced or kept: "976" becomes "975"
        // with length 3, "30.5" stays with length 4.
        EXPECT_EQ(f.txPer.SelStart(), 0) << c.typed;
        EXPECT_EQ(f.txPer.SelLength(), static_cast<int>(f.txPer.Text().size())) << c.typed;
    }
}

TEST(MainWindow, FocusSelectsTheWholeRangeBound) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("n^2 + n + 41");
    h.focus(f.NTimes);
    EXPECT_EQ(f.NTimes.SelStart(), 0);
    // Nine is the length of the start-up bound, "100000000".
    EXPECT_EQ(f.NTimes.SelLength(), 9);
}

TEST(MainWindow, ClearResetsTheRunAndKeepsTheEquation) {
    // Both rounds differ only in whether txRoot1 holds text, which decides the caption lbRoots has
    // after Clear.
    for (bool rootShown : {true, false}) {
        Harness h;
        Form1& f = h.form;
        h.setCoefficients("1", "1", "41");
        // From here on the leftovers of a run are planted by hand, each with a value different
        // from the one Clear must restore, so an unchanged one shows up.
        f.List1.addItem("Series for n^2 + n + 41 (primes and composites)");
        f.cmGenerate.setEnabled(false);
        f.cmClear.setEnabled(true);
        f.cmClear.setDefault();
        f.lbRoots.setCaption("Complex roots");
        f.lbRoots.setEnabled(false);
        f.txRoot1.setText(rootShown ? "-0.5+6.3835726674i" : "");
        f.txRoot2.setBackColor(tk::Color::buttonFace());
        f.state.reportTick = 7;
        f.state.blockRow = 3;
        f.state.firstTenText = "43, ";
        f.List1.setToolTipText("Press C to copy contents; Q to copy first 10 integers.");
        batchStopRequested = true;
        f.Text1.setText("41, 43, 47, 53");

        f.cmClear.click();

        EXPECT_EQ(f.List1.ListCount(), 0);
        EXPECT_FALSE(f.cmClear.Enabled());
        EXPECT_TRUE(f.cmGenerate.Enabled());
        EXPECT_TRUE(f.cmDerive.Default());
        EXPECT_TRUE(f.lbRoots.Enabled());
        // With a root on display its caption still describes it and stays; with txRoot1 empty it
        // returns to "Intersects X".
        EXPECT_EQ(f.lbRoots.Caption(), rootShown ? "Complex roots" : "Intersects X");
        EXPECT_EQ(f.txRoot2.BackColor(), tk::Color::windowBackground());
        EXPECT_EQ(f.state.reportTick, 0);
        EXPECT_EQ(f.state.blockRow, 0);
        EXPECT_EQ(f.state.firstTenText, "");
        EXPECT_FALSE(batchStopRequested);
        EXPECT_TRUE(f.Text1.hasFocus());
        // The sequence is kept but fully selected, all 14 characters of it, so typing replaces it.
        EXPECT_EQ(f.Text1.SelLength(), 14);
        EXPECT_EQ(f.lbStatus.Caption(),
                  "Enter a new sequence or coefficients or click Generate again");
        EXPECT_EQ(f.List1.ToolTipText(), "");
        EXPECT_EQ(f.txA.Text(), "1");
        EXPECT_EQ(f.txC.Text(), "41");
        EXPECT_EQ(f.Text1.Text(), "41, 43, 47, 53");
    }
}

TEST(MainWindow, ClosingTheWindowEndsTheProgram) {
    Harness h;
    // In the harness the end of the program arrives as an exception, which lets the test carry on
    // and check the platform's record of it.
    EXPECT_THROW(h.form.close(), tk::ProgramEnded);
    EXPECT_TRUE(h.platform.ended());
}

}  // namespace
}  // namespace vorlo
