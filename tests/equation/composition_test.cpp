// Composition: the equation text from the three coefficient boxes (pure table), and the
// cascade in the window: each box change rewrites the equation, the Generate button follows,
// the parser's writes leave a typed equation alone, a key released in a box empties the
// sequence box.
#include "equation/composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

TEST(EquationText, FromTheCoefficientTexts) {
    const struct {
        const char *a, *b, *c, *equation;
    } cases[] = {
        {"1", "-1", "41", "n^2 - n + 41"},
        {"1", "1", "41", "n^2 + n + 41"},
        {"2", "3", "-5", "2n^2 + 3n + -5"},
        {"2", "-3", "0", "2n^2 - 3n + 0"},
        {"-1", "", "7", "-n^2 + 7"},
        {"-3", "1.0", "1", "-3n^2 + 1.0n + 1"},
        {"0", "-3", "13", "-3n + 13"},
        {"0", "-1", "4", "-n + 4"},
        {"0", "3", "1", "3n + 1"},
        {"", "1", "1", "n + 1"},
        {"0", "0", "5", ""},
        {"1", "", "", "n^2"},
        {"1.0", "", "", "n^2"},  // a is read by value, b's unit texts as typed
        {"-1.0", "", "2", "-n^2 + 2"},
        {"2.5", "-2.5", "", "2.5n^2 - 2.5n"},
        {"1", "-0.5", "1", "n^2 - .5n + 1"},  // a negative b is rewritten from its value
        {"1", "- 3", "1", "n^2 - 3n + 1"},
        {"1", "+ 3", "+ 41", "n^2 + + 3n + + 41"},  // a positive b keeps its typed text
        {"abc", "2x", "c", "2xn + c"},              // the constant is copied verbatim
        {"", "", "41", ""},
        // Leading numbers beyond the float range read as the largest float of their sign.
        {"1e999", "1e999", "1", "1e999n^2 + 1e999n + 1"},
        {"-1e999", "-1e999", "1", "-1e999n^2 - 1.79769313486232E+308n + 1"},
        {"0", "-1e999", "", "-1.79769313486232E+308n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(equationText(c.a, c.b, c.c), c.equation) << c.a << "|" << c.b << "|" << c.c;
}

TEST(ComposeEquation, TypedCoefficientsShowAsTheEquation) {
    Harness h;
    Form1& f = h.form;
    h.typeInto(f.txA, "2");
    EXPECT_EQ(f.txEq.Text(), "2n^2");
    EXPECT_EQ(f.Text1.Text(), "");  // the key's release emptied the sequence box
    EXPECT_TRUE(f.cmDerive.Default());
    h.typeInto(f.txC, "-5");
    EXPECT_EQ(f.txEq.Text(), "2n^2 + -5");
    // One box still empty: the equation is composed, Generate is not enabled by it.
    EXPECT_FALSE(f.cmGenerate.Enabled());
    EXPECT_TRUE(f.NTimes.Enabled());  // the text holds an n
    h.typeInto(f.txB, "3");
    EXPECT_EQ(f.txEq.Text(), "2n^2 + 3n + -5");
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_TRUE(f.cmGenerate.Default());
    h.typeInto(f.txA, "0");
    EXPECT_EQ(f.txEq.Text(), "3n + -5");
    h.typeInto(f.txB, "0");
    // No term left: the equation box empties and its Change handler turns the range controls
    // off. Generate is on again at once: the composition's last step finds all three boxes
    // holding text.
    EXPECT_EQ(f.txEq.Text(), "");
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_FALSE(f.Combo1.Enabled());
    EXPECT_FALSE(f.NTimes.Enabled());
    EXPECT_FALSE(f.ckPrimes.Enabled());
    EXPECT_FALSE(f.txEq.TabStop());
}

TEST(ComposeEquation, EveryWriteOfADerivationComposesFromTheBoxesAsTheyStand) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("2", "3", "5");
    std::vector<std::string> seen;
    f.txEq.Change = [&] {
        seen.push_back(f.txEq.Text());
        f.txEq_Change();
    };
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    EXPECT_EQ(seen, (std::vector<std::string>{"n^2", "n^2 + 3n", "n^2 + 3n + 5",    // txA "1"
                                              "n^2", "n^2 - n", "n^2 - n + 5",      // txB "-1"
                                              "n^2", "n^2 - n", "n^2 - n + 41"}));  // txC "41"
}

TEST(ComposeEquation, TheGenerateButtonIsLeftAloneAfterARun) {
    Harness h;
    Form1& f = h.form;
    f.List1.addItem("41 = 41:P");
    h.setCoefficients("1", "1", "41");
    EXPECT_EQ(f.txEq.Text(), "n^2 + n + 41");
    EXPECT_FALSE(f.cmGenerate.Enabled());
    EXPECT_TRUE(f.cmDerive.Default());
}

TEST(ComposeEquation, WhileParsingTheEquationTextIsLeftAlone) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("typed");
    f.state.parsingEquation = true;
    h.setCoefficients("1", "1", "41");
    EXPECT_EQ(f.txEq.Text(), "typed");
    EXPECT_FALSE(f.cmGenerate.Enabled());
    f.state.parsingEquation = false;
    f.txC.setText("43");
    EXPECT_EQ(f.txEq.Text(), "n^2 + n + 43");
}

TEST(ComposeEquation, EachWriteEmptiesTheTermLabels) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    f.evaluateTerm(10, false);
    ASSERT_EQ(f.lbA.Caption(), "100");
    f.txC.setText("43");
    EXPECT_EQ(f.lbA.Caption(), "");
    EXPECT_EQ(f.lbB.Caption(), "");
    EXPECT_EQ(f.lbC.Caption(), "");
}

TEST(CoefficientBoxes, AnyKeyReleasedEmptiesTheSequenceBoxAndFocusSelectsAll) {
    Harness h;
    Form1& f = h.form;
    f.txB.setText("-12");
    for (tk::TextBox* box : {&f.txA, &f.txB, &f.txC}) {
        f.Text1.setText("41, 43, 47, 53");
        f.cmGenerate.setDefault();
        h.focus(*box);
        EXPECT_EQ(box->SelStart(), 0);
        EXPECT_EQ(box->SelLength(), static_cast<int>(box->Text().size()));
        h.press(tk::vk::Left);
        EXPECT_EQ(f.Text1.Text(), "") << box->name();
        EXPECT_TRUE(f.cmDerive.Default()) << box->name();
    }
}

TEST(ComposeEquation, HugeCoefficientsAreWrittenAndEvaluationFailsQuietly) {
    Harness h;
    Form1& f = h.form;
    f.txA.setText("1e999");  // pasted: E is a command key and is never typed
    f.txB.setText("-1e999");
    h.typeInto(f.txC, "1");
    EXPECT_EQ(f.txEq.Text(), "1e999n^2 - 1.79769313486232E+308n + 1");
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_FALSE(f.evaluateTerm(1, false));
    EXPECT_TRUE(h.platform.boxes().empty());
}

}  // namespace
}  // namespace vorlo
