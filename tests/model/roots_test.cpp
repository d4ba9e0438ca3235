// The roots: their texts for every kind of discriminant (pure table), and the root boxes as the
// window shows them: colours, the caption, the tooltips of long roots, the one-time request for
// absolute roots.
#include "model/roots.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

// Coefficients go in as text, so that a row can hold a value in exactly the digits it is written
// with, without passing through a double.
Decimal dec(const char* text) {
    return Decimal::fromText(text);
}

// The imaginary part is the square root of the negated discriminant over 2a: for 1, -1, 41 the
// discriminant is 1 - 164 = -163, and 12.7671453348 / 2 gives 6.3835726674 beside the real part
// 0.5. Real roots take the plus sign of the square root first, so a negative a puts the smaller
// root in front: -1, 5, 6 has discriminant 49, (-5 + 7) / -2 = -1, then (-5 - 7) / -2 = 6.
TEST(RootTexts, EveryKindOfDiscriminant) {
    const struct {
        const char *a, *b, *c;
        // The first flag joins a complex pair into one "+/-" text in root1. The second adds the
        // imaginary part to the real part and subtracts it, 0.5 + 6.3835726674 = 6.8835726674, and
        // wins when both are set.
        RootsMode mode;
        const char* caption;
        // A straight line and a failed calculation carry the same caption as real roots; only this
        // flag tells them apart.
        bool enabled;
        const char *root1, *root2;
        // Kept apart from the texts because an empty text does not always mean an unfilled box:
        // the joined "+/-" form leaves root2 empty and still has filled2 true.
        bool filled1, filled2;
    } cases[] = {
        {"1",
         "-1",
         "41",
         {},
         "Complex roots",
         true,
         "0.5+6.3835726674i",
         "0.5-6.3835726674i",
         true,
         true},
        {"1",
         "-1",
         "41",
         {true, false},
         "Complex roots",
         true,
         "0.5+/-6.3835726674i",
         "",
         true,
         true},
        {"1", "-2", "2", {}, "Complex roots", true, "1+1.0i", "1-1.0i", true, true},
        // The real part shows every digit of its quotient.
        {"3",
         "-1",
         "1",
         {},
         "Complex roots",
         true,
         "0.1666666666666666666666666667+0.5527707984i",
         "0.1666666666666666666666666667-0.5527707984i",
         true,
         true},
        // a < 0: the imaginary part is negative and stays so.
        {"-1", "2", "-5", {}, "Complex roots", true, "1+-2.0i", "1--2.0i", true, true},
        {"1", "3", "1", {}, "Intersects X", true, "-0.3819660113", "-2.6180339887", true, true},
        {"-1", "5", "6", {}, "Intersects X", true, "-1.0", "+6.0", true, true},
        {"1", "-1", "0", {}, "Intersects X", true, "+1.0", "0.0", true, true},
        {"1", "0", "0", {}, "Intersects X", true, "0.0", "", true, false},
        {"1", "-2", "1", {}, "Intersects X", true, "+1.0", "", true, false},
        // A straight line has no roots to show; a constant has the repeated root 0.
        {"0", "2", "0", {}, "Intersects X", false, "", "", false, false},
        {"0", "0", "5", {}, "Intersects X", true, "0.0", "", true, false},
        {"1",
         "-1",
         "41",
         {false, true},
         "Abs. roots",
         true,
         "+6.8835726674",
         "-5.8835726674",
         true,
         true},
        {"1",
         "-1",
         "41",
         {true, true},
         "Abs. roots",
         true,
         "+6.8835726674",
         "-5.8835726674",
         true,
         true},
        // The absolute request only matters for a negative discriminant.
        {"1",
         "3",
         "1",
         {false, true},
         "Intersects X",
         true,
         "-0.3819660113",
         "-2.6180339887",
         true,
         true},
        // b squared beyond the Decimal range: the failed view.
        {"1", "1000000000000000", "0", {}, "Intersects X", false, "", "", false, false},
    };
    for (const auto& c : cases) {
        const RootsView v = rootTexts(dec(c.a), dec(c.b), dec(c.c), c.mode);
        // Starting from a std::string makes each + a concatenation; two bare char pointers cannot
        // be added.
        const std::string name = std::string(c.a) + " " + c.b + " " + c.c;
        EXPECT_EQ(v.caption, c.caption) << name;
        EXPECT_EQ(v.captionEnabled, c.enabled) << name;
        EXPECT_EQ(v.root1, c.root1) << name;
        EXPECT_EQ(v.root2, c.root2) << name;
        EXPECT_EQ(v.filled1, c.filled1) << name;
        EXPECT_EQ(v.filled2, c.filled2) << name;
    }
}

const tk::Color kFilled = tk::Color::windowBackground();
const tk::Color kEmpty = tk::Color::buttonFace();

// One window goes through all four derivations, so each step also shows that nothing of the
// previous one is left in the caption, texts or colours.
TEST(ShowRoots, BoxesCaptionAndColoursFollowEachDerivation) {
    Harness h;
    Form1& f = h.form;
    f.Text1.setText("2 4 6 8");  // a straight line
    f.cmDerive.click();
    EXPECT_FALSE(f.lbRoots.Enabled());
    EXPECT_EQ(f.lbRoots.Caption(), "Intersects X");
    EXPECT_EQ(f.txRoot1.BackColor(), kEmpty);
    EXPECT_EQ(f.txRoot2.BackColor(), kEmpty);

    // These terms give -n^2 + 5n + 6, which has two real roots, so the label that the straight
    // line disabled must be enabled again.
    f.Text1.setText("10, 12, 12, 10");
    f.cmDerive.click();
    EXPECT_TRUE(f.lbRoots.Enabled());
    EXPECT_EQ(f.txRoot1.Text(), "-1.0");
    EXPECT_EQ(f.txRoot2.Text(), "+6.0");
    EXPECT_EQ(f.txRoot1.BackColor(), kFilled);
    EXPECT_EQ(f.txRoot2.BackColor(), kFilled);

    // The terms are n^2, whose single root 0 goes in the first box; the second must lose both the
    // +6.0 and the fill colour of the step before.
    f.Text1.setText("1, 4, 9, 16");  // repeated root
    f.cmDerive.click();
    EXPECT_EQ(f.txRoot1.Text(), "0.0");
    EXPECT_EQ(f.txRoot2.Text(), "");
    EXPECT_EQ(f.txRoot1.BackColor(), kFilled);
    EXPECT_EQ(f.txRoot2.BackColor(), kEmpty);

    // The terms give n^2 - 2n + 2 with discriminant 4 - 8 = -4, hence 1 plus or minus 1.0i, and
    // the second box is coloured again.
    f.Text1.setText("1, 2, 5, 10");
    f.cmDerive.click();
    EXPECT_EQ(f.lbRoots.Caption(), "Complex roots");
    EXPECT_EQ(f.txRoot1.Text(), "1+1.0i");
    EXPECT_EQ(f.txRoot2.Text(), "1-1.0i");
    EXPECT_EQ(f.txRoot2.BackColor(), kFilled);
}

TEST(ShowRoots, AFailureEmptiesTheBoxesAndTheDerivationGoesOn) {
    Harness h;
    Form1& f = h.form;
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    // The boxes must hold roots at this point, or finding them empty after the failure would prove
    // nothing.
    ASSERT_EQ(f.lbRoots.Caption(), "Complex roots");
    // Here b squared is 10^30, past the Decimal maximum of about 7.9 * 10^28. The overflow has to
    // end inside showRoots: no exception reaches the caller and no message box opens.
    f.showRoots(Decimal(1), Decimal(1000000000000000LL), Decimal(0));
    EXPECT_FALSE(f.lbRoots.Enabled());
    EXPECT_EQ(f.lbRoots.Caption(), "Intersects X");
    EXPECT_EQ(f.txRoot1.Text(), "");
    EXPECT_EQ(f.txRoot2.Text(), "");
    EXPECT_EQ(f.txRoot1.BackColor(), kEmpty);
    EXPECT_EQ(f.txRoot2.BackColor(), kEmpty);
    EXPECT_TRUE(h.platform.boxes().empty());
}

TEST(ShowRoots, AbsoluteRootsAreUsedOnceOutsideTheBatchAnalysis) {
    Harness h;
    Form1& f = h.form;
    f.state.absRootsRequested = true;
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    EXPECT_EQ(f.lbRoots.Caption(), "Abs. roots");
    EXPECT_EQ(f.txRoot1.Text(), "+6.8835726674");
    EXPECT_FALSE(f.state.absRootsRequested);
    // The first three terms are unchanged and so is the quadratic; only the spent request can
    // account for the different caption.
    f.Text1.setText("41, 43, 47, 53, 61");
    f.cmDerive.click();
    EXPECT_EQ(f.lbRoots.Caption(), "Complex roots");

    // Setting batchMode alone is enough to keep the request; batchRunning is not touched here.
    f.state.batchMode = true;
    f.state.absRootsRequested = true;
    f.cmDerive.click();
    EXPECT_EQ(f.lbRoots.Caption(), "Abs. roots");
    EXPECT_TRUE(f.state.absRootsRequested);  // kept for every window of the batch
}

TEST(RootBoxes, ALongRootBecomesTheTooltipAndStaysThere) {
    Harness h;
    Form1& f = h.form;
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    EXPECT_EQ(f.txRoot1.ToolTipText(), "0.5+6.3835726674i");
    EXPECT_EQ(f.txRoot2.ToolTipText(), "0.5-6.3835726674i");
    // The new root "0.0" is short and the second box becomes empty, yet neither change clears or
    // replaces the tooltip from the earlier derivation.
    f.Text1.setText("1, 4, 9, 16");
    f.cmDerive.click();
    EXPECT_EQ(f.txRoot1.Text(), "0.0");
    EXPECT_EQ(f.txRoot1.ToolTipText(), "0.5+6.3835726674i");
    EXPECT_EQ(f.txRoot2.ToolTipText(), "0.5-6.3835726674i");

    // The rule is the box's own, at the length boundary.
    for (tk::TextBox* box : {&f.txRoot1, &f.txRoot2}) {
        // More than 10 characters copies the text to the tooltip. The longer text goes in first,
        // so that the shorter one after it has a known tooltip to leave alone.
        box->setText("-1.23456789");  // 11 characters
        EXPECT_EQ(box->ToolTipText(), "-1.23456789");
        box->setText("1.23456789");  // 10
        EXPECT_EQ(box->ToolTipText(), "-1.23456789");
    }
}

TEST(RootBoxes, TheFirstSelectsItsTextOnFocus) {
    Harness h;
    Form1& f = h.form;
    // The terms give n^2 + 3n + 1 with discriminant 5, so the first root is (-3 + 2.2360679775) /
    // 2.
    f.Text1.setText("5, 11, 19, 29");
    f.cmDerive.click();
    ASSERT_EQ(f.txRoot1.Text(), "-0.3819660113");
    ASSERT_EQ(f.txRoot2.Text(), "-2.6180339887");
    h.focus(f.txRoot1);
    EXPECT_EQ(f.txRoot1.SelStart(), 0);
    // 13 is the whole length of "-0.3819660113", sign and point included.
    EXPECT_EQ(f.txRoot1.SelLength(), 13);
}

}  // namespace
}  // namespace vorlo
