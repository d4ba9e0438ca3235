// The derivation: cleaning and reading a typed sequence (pure tables), and the Derive click as
// a person sees it: the sequence box, the type label, the coefficient boxes, the equation, the
// focus and the failure box; the path that fills an empty sequence box from the equation; the
// batch manner.
#include "model/derivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;
using tk::Color;

TEST(CleanSequence, KeepsDigitsBlanksAndCommasTrimmed) {
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {kSequencePrompt, "41, 43, 47, 53"},
        {"-1, 0, 3, 8", "1, 0, 3, 8"},
        {"1.5, 2.5", "15, 25"},
        {" 41\r\n43/47 ", "414347"},
        {"abc", ""},
        {"  5  0  ", "5  0"},
    };
    for (const auto& c : cases) EXPECT_EQ(cleanSequence(c.typed), c.cleaned) << c.typed;
}

// The batch analysis skips the cleaning of a window's remainder on this verdict: wherever it
// says so, every remainder (from any character on, leading blanks removed) must come back from
// cleanSequence unchanged.
TEST(CleanSequence, CleanWithEveryRemainderOnlyWhenEveryRemainderIsClean) {
    const struct {
        const char* text;
        bool clean;
    } cases[] = {
        {"", true},       {"2, 3, 5, 7", true}, {"  2 3  5", true},
        {"2,,3", true},   {"2, 3, 5 ", false},  {"2, 3, x5", false},
        {"2, -3", false}, {"2.5, 3", false},    {"2,\r\n3", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cleanWithEveryRemainder(c.text), c.clean) << c.text;
        if (!c.clean) continue;
        const std::string text = c.text;
        for (size_t i = 0; i <= text.size(); ++i) {
            std::string rest = text.substr(i);
            rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
            EXPECT_EQ(cleanSequence(rest), rest) << c.text << " from " << i;
        }
    }
}

// Slots as read: "-" for an empty slot; the number of slots created is the vector's size.
std::vector<std::string> slotsOf(const TermSlots& t) {
    std::vector<std::string> out;
    for (int k = 0; k < t.count; ++k) {
        const MaybeDecimal& s = t.slot[static_cast<size_t>(k)];
        out.push_back(s ? s->toString() : "-");
    }
    return out;
}

TEST(ReadTerms, SlotsAsRead) {
    using V = std::vector<std::string>;
    const struct {
        const char* cleaned;
        V slots;
    } cases[] = {
        {"41, 43, 47, 53", {"41", "43", "47", "53", "0"}},
        {"41, 43, 47, 53, 61, 71", {"41", "43", "47", "53", "61"}},
        {"41, 43, 47", {"41", "43", "47", "0", "0"}},
        {"2 4 6 8", {"2", "4", "6", "8", "0"}},
        {"41 43, 47, 53", {"4143", "47", "53", "0", "0"}},  // a comma: blanks do not separate
        {"41,,43,47", {"41", "0", "43", "47", "0"}},
        {"41, 43,47", {"41", "43", "47", "0", "0"}},
        {"5  7", {"5", "7", "0", "0", "0"}},  // a run of blanks with a number after it
        {"5  0", {"5", "-"}},                 // ... with nothing but 0 after it: reading stops
        {"1 2 3  0", {"1", "2", "3", "-"}},
        {"", {"0", "0", "0", "0", "0"}},
    };
    for (const auto& c : cases) EXPECT_EQ(slotsOf(readTerms(c.cleaned)), c.slots) << c.cleaned;
}

// A pasted text may hold a long run of blanks; reading it takes one pass over the run, not one
// per blank (a million blanks once took minutes; the fuzz corpus keeps such a case, where
// libFuzzer's time limit catches a slow reading).
TEST(ReadTerms, ALongRunOfBlanksIsReadAtOnce) {
    using V = std::vector<std::string>;
    const struct {
        const char* after;
        V slots;
    } cases[] = {{"7", {"5", "7", "0", "0", "0"}}, {"0", {"5", "-"}}};
    for (const auto& c : cases) {
        const std::string cleaned = "5" + std::string(1000000, ' ') + c.after;
        EXPECT_EQ(slotsOf(readTerms(cleaned)), c.slots) << c.after;
    }
}

TEST(ReadTerms, MissingSlotsAndHugeTermsFail) {
    const TermSlots stopped = readTerms("5  0");
    EXPECT_EQ(stopped.at(1), Decimal(5));
    EXPECT_EQ(stopped.at(2), Decimal(0));  // created, empty: counts as 0
    try {
        stopped.at(3);
        FAIL() << "slot 3 was never created";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), IndexOutOfRange);
    }
    // A fourth slot left empty counts as 0 and nothing fails.
    EXPECT_EQ(readTerms("1 2 3  0").at(4), Decimal(0));
    try {
        readTerms("1, 99999999999999999999999999999999");
        FAIL() << "a term beyond the Decimal range";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), Overflow);
    }
}

TEST(Quadratic, ThroughTheFirstThreeTermsAndTheVerdict) {
    const struct {
        int t1, t2, t3, t4;
        const char *a, *b, *c;
        SequenceKind kind;
        const char* second;
    } cases[] = {
        {41, 43, 47, 53, "1", "-1", "41", SequenceKind::Quadratic, "2"},
        {1, 3, 7, 15, "1", "-1", "1", SequenceKind::NonQuadratic, "2"},
        {41, 43, 47, 0, "1", "-1", "41", SequenceKind::Short, "2"},
        {5, 5, 5, 5, "0", "0", "5", SequenceKind::Quadratic, "0"},
        {1, 2, 4, 7, "0.5", "-0.5", "1", SequenceKind::Quadratic, "1"},
        {10, 12, 12, 10, "-1", "5", "6", SequenceKind::Quadratic, "-2"},
    };
    for (const auto& c : cases) {
        const Quadratic q = quadraticThrough(c.t1, c.t2, c.t3);
        ASSERT_TRUE(q.a && q.b && q.c) << c.t1;
        EXPECT_EQ(q.a->toString(), c.a) << c.t1;
        EXPECT_EQ(q.b->toString(), c.b) << c.t1;
        EXPECT_EQ(q.c->toString(), c.c) << c.t1;
        const Verdict v = classify(c.t1, c.t2, c.t3, c.t4);
        EXPECT_EQ(v.kind, c.kind) << c.t1;
        if (v.kind == SequenceKind::Quadratic) {
            EXPECT_EQ(v.second.toString(), c.second) << c.t1;
        }
    }
}

// ---- the Derive click ----

const Color kRed = Color::red();
const Color kBlack = Color::black();

TEST(Derive, SequencesAsThePersonSeesThem) {
    const struct {
        const char* typed;  // nullptr: the start-up prompt is still in the box
        bool untidied;      // written while the box's tidying stands aside (batch analysis)
        const char* box;
        const char *a, *b, *c;
        const char* label;
        Color color;
        const char* diff;
    } cases[] = {
        {nullptr, false, "41, 43, 47, 53", "1", "-1", "41", "Finite difference = 2", kBlack,
         "FD:2"},
        {"41, 43, 47, 53, 61, 71", false, "41, 43, 47, 53, 61, 71", "1", "-1", "41",
         "Finite difference = 2", kBlack, "FD:2"},
        {"1, 3, 7, 15", false, "1, 3, 7, 15", "1", "-1", "1", "Sequence is non-quadratic", kRed,
         "No FD"},
        // Three terms: the label is emptied and keeps its colour, diffText stays.
        {"41, 43, 47", false, "41, 43, 47", "1", "-1", "41", "", kRed, "(before)"},
        // Second difference 0, then a = 0 turns the label red.
        {"5, 5, 5, 5", false, "5, 5, 5, 5", "0", "", "5", "Sequence is non-quadratic", kRed,
         "FD:0"},
        {"2 4 6 8", false, "2 4 6 8", "0", "2", "0", "Sequence is non-quadratic", kRed, "FD:0"},
        {"41 43, 47, 53", false, "41 43, 47, 53", "2051", "-10249", "12341", "", kRed, "(before)"},
        {"-1, 0, 3, 8", false, "1, 0, 3, 8", "2", "-7", "6", "Sequence is non-quadratic", kRed,
         "No FD"},
        {"1, 4, 9, 16", false, "1, 4, 9, 16", "1", "", "0", "Finite difference = 2", kBlack,
         "FD:2"},
        // A doubled comma left in the box is the term 0: terms 41, 0, 43, 47.
        {"41,,43,47", true, "41,,43,47", "42", "-167", "166", "Sequence is non-quadratic", kRed,
         "No FD"},
        // Pasted, the box tidies it first to '41, 43,47': terms 41, 43, 47.
        {"41,,43,47", false, "41, 43,47", "1", "-1", "41", "", kRed, "(before)"},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        f.state.diffText = "(before)";
        f.state.firstTenText = "1, 2, ";
        f.state.batchRunning = c.untidied;
        if (c.typed) f.Text1.setText(c.typed);
        f.state.batchRunning = false;
        f.cmDerive.click();
        const std::string name = c.typed ? c.typed : "prompt";
        EXPECT_EQ(f.Text1.Text(), c.box) << name;
        EXPECT_EQ(f.txA.Text(), c.a) << name;
        EXPECT_EQ(f.txB.Text(), c.b) << name;
        EXPECT_EQ(f.txC.Text(), c.c) << name;
        EXPECT_EQ(f.lbtype.Caption(), c.label) << name;
        EXPECT_EQ(f.lbtype.ForeColor(), c.color) << name;
        EXPECT_EQ(f.state.diffText, c.diff) << name;
        EXPECT_TRUE(f.state.derivedFlag) << name;
        EXPECT_TRUE(f.state.firstTenText.empty()) << name;
        EXPECT_TRUE(h.platform.boxes().empty()) << name;
    }
}

// The box reads whole numbers only: a '.' or '-' between two digits is dropped by the cleaning,
// and the status line says which number was read as what, whatever the derivation then finds
// (a failure included). A minus before a number, or marks away from digits, merge nothing.
TEST(Derive, AMergedNumberIsNamedOnTheStatusLine) {
    const char* const kNormal = "Click Generate to generate a series using the equation";
    const struct {
        const char* typed;
        const char* box;
        const char* status;
        bool fails;
    } cases[] = {
        {"1, 2.5, 5, 8.5", "1, 25, 5, 85",
         "Whole numbers only: \"2.5\" was read as 25 (and 1 more)", false},
        {"10-20, 30, 40, 50", "1020, 30, 40, 50", "Whole numbers only: \"10-20\" was read as 1020",
         false},
        {"1, 4, 9, 1.6.2", "1, 4, 9, 162", "Whole numbers only: \"1.6.2\" was read as 162", false},
        {"1.5, 2.5", "15, 25", "Whole numbers only: \"1.5\" was read as 15 (and 1 more)", false},
        {"5  0.0", "5  00",  // reading stops at term 2: the failure's box, and the notice
         "Whole numbers only: \"0.0\" was read as 00", true},
        {"-1, 0, 3, 8", "1, 0, 3, 8", kNormal, false},
        {"41. 43 -47, 53", "41 43 47, 53", kNormal, false},
        {"41, 43, 47, 53", "41, 43, 47, 53", kNormal, false},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        f.Text1.setText(c.typed);
        f.cmDerive.click();
        EXPECT_EQ(f.Text1.Text(), c.box) << c.typed;
        EXPECT_EQ(f.lbStatus.Caption(), c.status) << c.typed;
        EXPECT_EQ(h.platform.boxes().size(), c.fails ? 1u : 0u) << c.typed;
    }
}

TEST(Derive, ReadiesGenerateAndShowsTheEquationAndRoots) {
    Harness h;
    Form1& f = h.form;
    h.focus(f.Text1);
    f.Text1.setText("41, 43, 47, 53");
    h.press(tk::vk::Return);  // Enter clicks Derive, the default button
    EXPECT_EQ(f.txEq.Text(), "n^2 - n + 41");
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_TRUE(f.cmGenerate.hasFocus());
    EXPECT_TRUE(f.NTimes.Enabled());
    EXPECT_EQ(f.lbStatus.Caption(), "Click Generate to generate a series using the equation");
    EXPECT_EQ(f.lbRoots.Caption(), "Complex roots");
    EXPECT_EQ(f.txRoot1.Text(), "0.5+6.3835726674i");
    EXPECT_EQ(f.txRoot2.Text(), "0.5-6.3835726674i");
    // The direct run of the equation box's Change handler empties the term labels.
    EXPECT_EQ(f.lbA.Caption(), "");
}

TEST(Derive, AfterARunTheFocusGoesToClear) {
    Harness h;
    Form1& f = h.form;
    f.List1.addItem("41 = 41:P");
    f.cmClear.setEnabled(true);
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    EXPECT_TRUE(f.cmClear.hasFocus());
    EXPECT_FALSE(f.cmGenerate.Enabled());  // a run left it disabled; the derivation leaves it
}

TEST(Derive, FailuresShowTheirDescriptionAndKeepWhatWasWritten) {
    const struct {
        const char* typed;
        const char* box;
        int number;
    } cases[] = {
        {"5  0", "5  0", IndexOutOfRange},  // reading stopped at term 2
        {"1 2  0", "1 2  0", IndexOutOfRange},
        {"1, 99999999999999999999999999999999", "1, 99999999999999999999999999999999", Overflow},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        f.txA.setText("7");
        f.state.firstTenText = "1, 2, ";
        f.Text1.setText(c.typed);
        f.cmDerive.click();
        ASSERT_EQ(h.platform.boxes().size(), 1u) << c.typed;
        const auto& box = h.platform.boxes()[0];
        EXPECT_EQ(box.text, RuntimeError(c.number).description()) << c.typed;
        EXPECT_EQ(box.icon, tk::MsgIcon::None);
        EXPECT_EQ(box.buttons, tk::MsgButtons::Ok);
        EXPECT_EQ(f.Text1.Text(), c.box) << c.typed;
        EXPECT_EQ(f.txA.Text(), "7") << c.typed;
        EXPECT_TRUE(f.state.firstTenText.empty()) << c.typed;
        EXPECT_FALSE(f.state.derivedFlag) << c.typed;
    }
}

TEST(Derive, NothingToReadAndNoEquationBringsThePromptBack) {
    for (const char* typed : {"", "abc"}) {
        Harness h;
        Form1& f = h.form;
        f.Text1.setText(typed);
        f.state.firstTenText = "1, 2, ";
        f.lbtype.setCaption("(label)");
        h.focus(f.cmDerive);
        f.cmDerive.click();
        EXPECT_EQ(f.Text1.Text(), kSequencePrompt) << typed;
        EXPECT_TRUE(f.Text1.hasFocus()) << typed;
        EXPECT_EQ(f.lbtype.Caption(), "(label)") << typed;
        EXPECT_EQ(f.state.firstTenText, "1, 2, ") << typed;  // no end step
        EXPECT_EQ(f.txA.Text(), "") << typed;
        EXPECT_FALSE(f.state.derivedFlag) << typed;
    }
}

TEST(Derive, AnEmptyBoxIsFilledFromTheEquation) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    ASSERT_EQ(f.txEq.Text(), "n^2 + n + 41");
    f.Text1.setText("");
    f.cmDerive.click();
    EXPECT_EQ(f.Text1.Text(), "43, 47, 53, 61, 71, 83, 97, 113, 131, 151");
    EXPECT_EQ(f.txA.Text(), "1");
    EXPECT_EQ(f.txB.Text(), "1");
    EXPECT_EQ(f.txC.Text(), "41");
    EXPECT_EQ(f.lbA.Caption(), "100");
    EXPECT_EQ(f.lbB.Caption(), "10");
    EXPECT_EQ(f.lbC.Caption(), "10");
    EXPECT_EQ(f.lbtype.Caption(), "Finite difference = 2");
    EXPECT_EQ(f.lbtype.ForeColor(), kBlack);
    EXPECT_EQ(f.txRoot1.Text(), "-0.5+6.3835726674i");
    EXPECT_FALSE(f.state.equationOnlyDerive);
    EXPECT_TRUE(f.state.firstTenText.empty());
    EXPECT_TRUE(h.platform.boxes().empty());
}

TEST(Derive, ValuesAlreadyInTheFirstTenTextStandInFront) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    f.Text1.setText("");
    f.state.firstTenText = "7, ";
    f.cmDerive.click();
    EXPECT_EQ(f.Text1.Text(), "7, 43, 47, 53, 61, 71, 83, 97, 113, 131, 151");
    // The terms are the values themselves, not the text: still n^2 + n + 41.
    EXPECT_EQ(f.lbtype.Caption(), "Finite difference = 2");
}

TEST(Derive, DuringAGenerationRunNothingChanges) {
    Harness h;
    Form1& f = h.form;
    f.state.generating = true;
    f.cmDerive.click();
    EXPECT_EQ(f.Text1.Text(), kSequencePrompt);
    EXPECT_EQ(f.txA.Text(), "");
    EXPECT_FALSE(f.state.derivedFlag);
}

TEST(Derive, BatchManner) {
    const struct {
        const char* window;
        const char* firstFour;
        bool nonQuadratic;
        const char* diff;
        const char* root1;
    } cases[] = {
        {"41, 43, 47, 53, 61", "41, 43, 47, 53", false, "FD:2", "0.5+/-6.3835726674i"},
        {"1, 3, 7, 15", "1, 3, 7, 15", true, "No FD", "0.5+/-0.8660254038i"},
        {"5, 5, 5, 5", "5, 5, 5, 5", true, "FD:0", "0.0"},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        f.state.batchMode = true;
        f.state.batchRunning = true;
        f.lbtype.setCaption("(label)");
        h.focus(f.Text1);
        f.Text1.setText(c.window);
        f.cmDerive.click();
        EXPECT_EQ(f.state.firstFourText, c.firstFour) << c.window;
        EXPECT_EQ(f.state.nonQuadratic, c.nonQuadratic) << c.window;
        EXPECT_EQ(f.state.diffText, c.diff) << c.window;
        EXPECT_EQ(f.txRoot1.Text(), c.root1) << c.window;
        EXPECT_EQ(f.txRoot2.Text(), "") << c.window;
        EXPECT_NE(f.lbtype.Caption(), "Sequence is non-quadratic") << c.window;
        EXPECT_TRUE(f.Text1.hasFocus()) << c.window;  // focus and status are left alone
        EXPECT_NE(f.lbStatus.Caption(), "Click Generate to generate a series using the equation");
        EXPECT_TRUE(f.state.derivedFlag);
    }
}

TEST(Derive, InBatchModeAnEmptyWindowIsNotFilledFromTheEquation) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    f.state.batchMode = true;
    f.state.batchRunning = true;
    f.Text1.setText("");
    f.cmDerive.click();
    EXPECT_EQ(f.Text1.Text(), "");
    EXPECT_EQ(f.state.firstFourText, "0, 0, 0, 0");
    EXPECT_EQ(f.txA.Text(), "0");
}

}  // namespace
}  // namespace vorlo
