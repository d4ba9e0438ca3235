// Parsing: the box texts read back from a typed equation (pure tables, with the values the
// readers then take from them), and the equation box in the window: the A key, the re-parse on
// a change while A is down, and the generation controls following the text.
#include "equation/parsing.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/numbers.h"
#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

struct Expected {
    const char* equation;
    const char *a, *b, *c;  // nullptr: not written
};

void expectTexts(const ParsedEquation& r, const Expected& e) {
    auto same = [&](const std::optional<std::string>& got, const char* want, const char* box) {
        if (want) {
            EXPECT_EQ(got.value_or("(not written)"), want) << e.equation << " " << box;
        } else {
            EXPECT_FALSE(got) << e.equation << " " << box << " holds " << *got;
        }
    };
    same(r.a, e.a, "txA");
    same(r.b, e.b, "txB");
    same(r.c, e.c, "txC");
    EXPECT_EQ(r.parsed, e.a != nullptr) << e.equation;
}

TEST(ParseEquationText, TheComposedFormsReadBack) {
    const Expected cases[] = {
        {"n^2 - n + 41", "1", "-1", "+ 41"},
        {"n^2 + n + 41", "1", "1", "+ 41"},
        {"2n^2 + 3n + 5", "2", "+ 3", "+ 5"},
        {"-3n^2 - 3n + 0", "-3", "- 3", "+ 0"},
        {"-n^2 + 41", "-1", nullptr, "41"},
        {"2.5n^2 + -41", "2.5", nullptr, "-41"},
        {"n^2", "1", nullptr, ""},
        {"n^2 + 41", "1", nullptr, "41"},
        {"2n^2 - 3n + -5", "2", "- 3", "-5"},  // a negative constant after an n term
    };
    for (const Expected& e : cases) expectTexts(parseEquationText(e.equation, ""), e);
}

TEST(ParseEquationText, TypedForms) {
    const Expected cases[] = {
        {"x^2 + x + 41", "1", "1", "+ 41"},     {"X^2 - X - 41", "1", "-1", "- 41"},
        {"n^2 - 41", "1", nullptr, "- 41"},     {"N^2+41", "1", nullptr, "41"},
        {"-2n^2 - 5n - 7", "-2", "- 5", "- 7"}, {"3X^2+X", "3", "1", "0"},
        {"3n + 1", nullptr, nullptr, nullptr},   // no power: not parsed
        {"n^3 + 1", nullptr, nullptr, nullptr},  // a power other than 2: a failure
        {"", nullptr, nullptr, nullptr},
    };
    for (const Expected& e : cases) expectTexts(parseEquationText(e.equation, ""), e);
}

// The forms the marker rules alone would read wrongly: each gives texts that read as the typed
// equation's values.
TEST(ParseEquationText, EveryFormReadsAsItsOwnValues) {
    const struct {
        Expected texts;
        double b;  // what the readers take from the texts
        const char* c;
    } cases[] = {
        {{"n^2 + 3n", "1", "+ 3", "0"}, 3, "0"},
        {{"n^2 - 3n", "1", "- 3", "0"}, -3, "0"},
        {{"n^2 + n", "1", "1", "0"}, 1, "0"},
        {{"n^2 + 3n - 41", "1", "+ 3", "- 41"}, 3, "-41"},
        {{"n^2+3n+41", "1", "+3", "+41"}, 3, "41"},
        {{"n^2+3n-41", "1", "+3", "-41"}, 3, "-41"},
        {{"n^2-3n+41", "1", "-3", "+41"}, -3, "41"},
        {{"n^2 + 3n + -41", "1", "+ 3", "-41"}, 3, "-41"},
        {{"n^2 - 3n - 41", "1", "- 3", "- 41"}, -3, "-41"},
        {{"n^2 + -3n + 41", "1", "-3", "+ 41"}, -3, "41"},
        // A bare sign left by the merge stands for one, as a bare sign typed alone does.
        {{"n^2 + -n + 41", "1", "-1", "+ 41"}, -1, "41"},
        {{"n^2 - -n + 41", "1", "1", "+ 41"}, 1, "41"},
        {{"n^2 - +n - 41", "1", "-1", "- 41"}, -1, "-41"},
        {{"n^2 + +n", "1", "1", "0"}, 1, "0"},
        {{"n^2 - 3n - -41", "1", "- 3", "+41"}, -3, "41"},
        {{"2n^2 - 5n + 0", "2", "- 5", "+ 0"}, -5, "0"},
        {{" n^2 + n + 41", "1", "1", "+ 41"}, 1, "41"},  // a blank typed first is no coefficient
        {{"- n^2 + 41", "-1", nullptr, "41"}, 0, "41"},
    };
    for (const auto& c : cases) {
        const ParsedEquation r = parseEquationText(c.texts.equation, "");
        expectTexts(r, c.texts);
        if (!r.b || !r.c) continue;
        EXPECT_EQ(parseLeadingNumber(*r.b), c.b) << c.texts.equation;
        EXPECT_EQ(Decimal::fromText(*r.c), Decimal::fromText(c.c)) << c.texts.equation;
    }
}

TEST(ParseEquationText, NoNTermEmptiesAStaleB) {
    const struct {
        const char* equation;
        const char* currentB;
        const char* b;  // nullptr: not written
    } cases[] = {
        {"n^2 + 41", "5", ""},         {"n^2 + 41", "+ 3", ""},
        {"-n^2 - 41", "-1", ""},       {"n^2", "2", ""},
        {"n^2 + 41", "", nullptr},     {"n^2 + 41", "0", nullptr},
        {"n^2 + 41", "abc", nullptr},  // reads as 0 already
        {"n^2 + 2n + 41", "5", "+ 2"},
    };
    for (const auto& c : cases) {
        const ParsedEquation r = parseEquationText(c.equation, c.currentB);
        if (c.b) {
            EXPECT_EQ(r.b.value_or("(not written)"), c.b) << c.equation << " " << c.currentB;
        } else {
            EXPECT_FALSE(r.b) << c.equation << " " << c.currentB;
        }
    }
}

TEST(MergeSigns, TwoSignsBecomeOne) {
    const struct {
        const char *in, *out;
    } cases[] = {{"+ -41", "-41"}, {"- -41", "+41"}, {"- +41", "-41"}, {"++41", "+41"},
                 {"+ 41", "+ 41"}, {"-41", "-41"},   {"41", "41"},     {"", ""},
                 {"+", "+"},       {"- x", "- x"}};
    for (const auto& c : cases) EXPECT_EQ(mergeSigns(c.in), c.out) << c.in;
}

// ---- the equation box in the window ----

void pressA(Harness& h, int shift = 0) {
    h.form.keyDown(65, shift);
    h.form.keyUp(65, shift);
}

TEST(ApplyEquation, TheAKeyFillsTheBoxesAndFocusesGenerate) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("n^2 + n + 41");
    h.focus(f.txEq);
    pressA(h);
    EXPECT_EQ(f.txA.Text(), "1");
    EXPECT_EQ(f.txB.Text(), "1");
    EXPECT_EQ(f.txC.Text(), "+ 41");
    EXPECT_EQ(f.txEq.Text(), "n^2 + n + 41");  // still as typed
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_TRUE(f.cmGenerate.hasFocus());
    EXPECT_FALSE(f.state.parsingEquation);
    EXPECT_FALSE(f.state.applyingEquation);  // the release cleared it
    EXPECT_EQ(f.evaluateTerm(10, false).value_or(Decimal(-1)), Decimal(151));
}

TEST(ApplyEquation, TheBoxesHoldTheTypedEquationsValues) {
    const struct {
        const char* equation;
        int value2;  // the value for n = 2
    } cases[] = {
        {"n^2 + 41", 45},        {"n^2 + 3n", 10},        {"n^2 + 3n - 41", -31},
        {"n^2+3n+41", 51},       {"n^2 + 3n + -41", -31}, {"n^2 - 3n - 41", -43},
        {"-2n^2 - 5n - 7", -25}, {"X^2 - X - 41", -39},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        // A stale b must not survive an equation without an n term.
        h.setCoefficients("9", "9", "9");
        f.txEq.setText(c.equation);
        h.focus(f.txEq);
        pressA(h);
        EXPECT_EQ(f.evaluateTerm(2, false).value_or(Decimal(-99999)), Decimal(c.value2))
            << c.equation << ": " << f.txA.Text() << " | " << f.txB.Text() << " | " << f.txC.Text();
        EXPECT_EQ(f.txEq.Text(), c.equation);
    }
}

TEST(ApplyEquation, AnXEquationEnablesOnlyGenerate) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("x^2 - x + 41");
    EXPECT_FALSE(f.Combo1.Enabled());  // no lower-case n
    EXPECT_FALSE(f.NTimes.Enabled());
    h.focus(f.txEq);
    pressA(h);
    EXPECT_EQ(f.txB.Text(), "-1");
    EXPECT_EQ(f.txC.Text(), "+ 41");
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_FALSE(f.Combo1.Enabled());
    EXPECT_FALSE(f.NTimes.Enabled());
    EXPECT_FALSE(f.ckPrimes.Enabled());
}

TEST(ApplyEquation, TextsWithoutASquareChangeNothing) {
    for (const char* equation : {"3n + 1", "", "n^3 + 1"}) {
        Harness h;
        Form1& f = h.form;
        f.txA.setText("7");
        f.txEq.setText(equation);
        const std::string eq = f.txEq.Text();
        h.focus(f.txEq);
        pressA(h);
        EXPECT_EQ(f.txA.Text(), "7") << equation;
        EXPECT_EQ(f.txB.Text(), "") << equation;
        EXPECT_EQ(f.txC.Text(), "") << equation;
        EXPECT_EQ(f.txEq.Text(), eq) << equation;
        EXPECT_FALSE(f.cmGenerate.Enabled()) << equation;
        EXPECT_TRUE(f.txEq.hasFocus()) << equation;
        EXPECT_FALSE(f.state.parsingEquation) << equation;
    }
}

TEST(ApplyEquation, ShiftAAndCtrlAApplyToo) {
    for (int shift : {tk::ShiftKey, tk::CtrlKey}) {
        Harness h;
        Form1& f = h.form;
        f.txEq.setText("2n^2 + 3n + 5");
        h.focus(f.txEq);
        f.txEq.userSelect(0, 0);
        f.pressKey(65, shift);
        EXPECT_EQ(f.txA.Text(), "2") << shift;
        EXPECT_EQ(f.txB.Text(), "+ 3") << shift;
        EXPECT_EQ(f.txC.Text(), "+ 5") << shift;
        EXPECT_EQ(f.txEq.SelLength(), 0) << shift;  // Ctrl+A does not select the text
        EXPECT_EQ(f.txEq.Text(), "2n^2 + 3n + 5") << shift;
    }
}

TEST(ApplyEquation, AChangeWhileAIsDownParsesAgain) {
    Harness h;
    Form1& f = h.form;
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    ASSERT_EQ(f.lbtype.Caption(), "Finite difference = 2");
    f.txEq.setText("n^2 + n + 41");
    h.focus(f.txEq);
    f.keyDown(65);
    EXPECT_TRUE(f.state.applyingEquation);
    f.txEq.setText("2n^2 + 3n + 5");  // as a drop or a paste would
    EXPECT_EQ(f.txA.Text(), "2");
    EXPECT_EQ(f.txB.Text(), "+ 3");
    EXPECT_EQ(f.txC.Text(), "+ 5");
    EXPECT_EQ(f.lbtype.Caption(), "");
    EXPECT_FALSE(f.state.applyingEquation);
    f.keyUp(65);
    // A later change of a coefficient box composes again, copying the kept signs.
    f.txA.setText("3");
    EXPECT_EQ(f.txEq.Text(), "3n^2 + + 3n + + 5");
}

TEST(EquationBox, TheGenerationControlsFollowTheText) {
    const struct {
        const char* text;
        int mode;  // Combo1 entry
        bool range, rate, tabStop;
    } cases[] = {
        {"", 0, false, false, false},
        {"abc", 2, false, false, true},
        {"N^2 + X", 2, false, false, true},
        {"n^2 + n + 41", 0, true, false, true},
        {"n^2 + n + 41", 1, true, false, true},
        {"n^2 + n + 41", 2, true, true, true},
        {"3n", 3, true, true, true},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        f.txEq.setText("n");  // range controls on, so each case shows what it turns off
        f.Combo1.choose(c.mode);
        f.cmGenerate.setEnabled(true);
        f.txEq.setText(c.text);
        f.txEq_Change();  // as the derivation and the start-up run it, whether or not it changed
        EXPECT_EQ(f.Combo1.Enabled(), c.range) << c.text;
        EXPECT_EQ(f.NTimes.Enabled(), c.range) << c.text;
        EXPECT_EQ(f.ckPrimes.Enabled(), c.range) << c.text;
        EXPECT_EQ(f.txPer.Enabled(), c.rate) << c.text << " " << c.mode;
        EXPECT_EQ(f.lbPer.Enabled(), c.rate) << c.text << " " << c.mode;
        EXPECT_EQ(f.cmGenerate.Enabled(), c.range) << c.text;  // off without an n, else kept
        EXPECT_EQ(f.txEq.TabStop(), c.tabStop) << c.text;
    }
}

TEST(EquationBox, FocusSelectsTheWholeText) {
    Harness h;
    Form1& f = h.form;
    f.txEq.setText("n^2 + n + 41");
    h.focus(f.txEq);
    EXPECT_EQ(f.txEq.SelStart(), 0);
    EXPECT_EQ(f.txEq.SelLength(), 12);
}

}  // namespace
}  // namespace vorlo
