// The main window's command keys as a person presses them: the clipboard texts, the options
// armed by a held key, the lock while a command key is down, Esc, N, and the release.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

bool inputsLocked(const Form1& f) {
    return f.Combo1.Locked() && f.Text1.Locked() && f.NTimes.Locked() && f.txEq.Locked() &&
           f.txPer.Locked() && f.txA.Locked() && f.txB.Locked() && f.txC.Locked();
}
bool inputsUnlocked(const Form1& f) {
    return !f.Combo1.Locked() && !f.Text1.Locked() && !f.NTimes.Locked() && !f.txEq.Locked() &&
           !f.txPer.Locked() && !f.txA.Locked() && !f.txB.Locked() && !f.txC.Locked();
}

// Coefficients of n^2 + n + 41; the composition enables Generate.
void enterEquation(Harness& h) {
    h.setCoefficients("1", "1", "41");
}

int textFiles(const std::string& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".txt") ++n;
    return n;
}

TEST(KeyCommands, ClipboardTexts) {
    Harness h;
    Form1& f = h.form;
    f.state.firstTenText = "43, 47, 53, 61, ";
    f.state.squaresText = "1681";
    enterEquation(h);
    const struct {
        int16_t key;
        int shift;
        std::vector<std::string> rows;
        std::string copied;
    } cases[] = {
        {'Q', 0, {}, "43, 47, 53, 61, "},
        {'E', tk::ShiftKey, {}, "n^2 + n + 41"},
        {'R', tk::AltKey, {}, "1681"},
        {'C', 0, {}, ""},
        {'C', 0, {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        f.List1.clear();
        for (const auto& r : c.rows) f.List1.addItem(r);
        h.platform.clipboard = "old";
        int clears = h.platform.clipboardClears;
        f.keyDown(c.key, c.shift);
        EXPECT_EQ(h.platform.clipboard, c.copied);
        EXPECT_EQ(h.platform.clipboardClears, clears + 1);
        EXPECT_TRUE(inputsLocked(f));
        f.keyUp(c.key, c.shift);
        EXPECT_TRUE(inputsUnlocked(f));
    }
}

TEST(KeyCommands, FlagsArmedByKeysAndTheLockStep) {
    Harness h;
    Form1& f = h.form;
    const struct {
        int16_t key;
        bool SessionState::*flag;
        bool whileHeld;
        bool afterRelease;
        bool locks;
        int shift = tk::CtrlKey;
    } cases[] = {
        {tk::vk::Control, &SessionState::saveToFile, true, false, false},
        {'P', &SessionState::seedSearchArmed, true, true, true},
        // With no run going the release drops the annotation again.
        {'O', &SessionState::annotateOutput, true, false, true},
        // D and X act only during a batch, but lock all the same (Ctrl+X and Ctrl+A are the
        // boxes' cut and select all: KeyCommands.EditingKeysInTheOneLineBoxes).
        {'D', &SessionState::includeNonQuadratic, false, false, true},
        {'X', &SessionState::absRootsRequested, false, false, true, tk::ShiftKey},
        {'A', nullptr, false, false, true, tk::ShiftKey},
        // No seed search armed the batch: G clears batchMode again.
        {'G', &SessionState::batchMode, false, false, true},
        {'N', nullptr, false, false, true},
        {'Z', nullptr, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        f.keyDown(c.key, c.shift);
        if (c.flag) {
            EXPECT_EQ(f.state.*c.flag, c.whileHeld);
        }
        EXPECT_EQ(inputsLocked(f), c.locks);
        if (!c.locks) {
            EXPECT_TRUE(inputsUnlocked(f));
        }
        f.keyUp(c.key, c.shift);
        if (c.flag) {
            EXPECT_EQ(f.state.*c.flag, c.afterRelease);
        }
        EXPECT_TRUE(inputsUnlocked(f));
    }
    EXPECT_FALSE(h.platform.ended());
}

TEST(KeyCommands, EveryReleaseDropsSaveToFileAndApplyingEquation) {
    Harness h;
    Form1& f = h.form;
    for (int16_t key : {tk::vk::Shift, int16_t('Z'), int16_t('5'), tk::vk::Control}) {
        f.state.saveToFile = true;
        f.state.applyingEquation = true;
        f.keyUp(key);
        EXPECT_FALSE(f.state.saveToFile) << key;
        EXPECT_FALSE(f.state.applyingEquation) << key;
    }
}

TEST(KeyCommands, SRefillsTheSequenceBox) {
    Harness h;
    Form1& f = h.form;
    for (const char* tenText : {"43, 47, 53, ", ""}) {
        f.state.firstTenText = tenText;
        f.Text1.setText("1, 2, 3, 4");
        h.press('S');
        EXPECT_EQ(f.Text1.Text(), tenText);
    }
}

TEST(KeyCommands, CommandLettersAreNeverTyped) {
    Harness h;
    Form1& f = h.form;
    h.focus(f.txEq);
    h.type("ne");
    EXPECT_EQ(f.txEq.Text(), "");
    // Ctrl+C in the sequence box: the window copies the list first, then the box replaces it
    // with its selection.
    f.List1.addItem("a");
    h.focus(f.Text1);
    f.Text1.setText("41, 43");
    f.Text1.selectAll();
    h.press('C', tk::CtrlKey);
    EXPECT_EQ(h.platform.clipboard, "41, 43");
}

TEST(KeyCommands, EscWithoutARunEndsTheProgram) {
    Harness h;
    EXPECT_THROW(h.press(tk::vk::Escape), tk::ProgramEnded);
    EXPECT_TRUE(stopRequested);
}

TEST(KeyCommands, AnEscHeldSinceItStoppedARunDoesNotEndTheProgram) {
    Harness h;
    Form1& f = h.form;
    h.completeCaching();
    enterEquation(h);
    h.platform.at(h.platform.yieldCount() + 100, [&] { f.keyDown(tk::vk::Escape); });
    f.cmGenerate.click();
    ASSERT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
    const int rows = f.List1.ListCount();
    // The keyboard repeats the held key once the run is over.
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(f.keyDown(tk::vk::Escape));
    EXPECT_EQ(f.List1.ListCount(), rows);
    // A repeat the platform tells after a release it first took for real.
    f.keyUp(tk::vk::Escape);
    EXPECT_NO_THROW(f.keyDown(tk::vk::Escape, 0, true));
    f.keyUp(tk::vk::Escape);
    EXPECT_THROW(f.keyDown(tk::vk::Escape), tk::ProgramEnded);
}

TEST(KeyCommands, KeysDuringARun) {
    Harness h;
    Form1& f = h.form;
    h.completeCaching();
    enterEquation(h);
    bool lockedAfterRelease = false;
    uint64_t start = h.platform.yieldCount();
    h.platform.at(start + 100, [&] {
        h.press('Q');
        lockedAfterRelease = inputsLocked(f) && f.state.generating;
    });
    h.platform.at(start + 101, [&] { h.press(tk::vk::Escape); });
    f.cmGenerate.click();
    EXPECT_TRUE(lockedAfterRelease);
    EXPECT_FALSE(h.platform.ended());
    EXPECT_TRUE(stopRequested);
    EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
    EXPECT_TRUE(inputsUnlocked(f));
}

TEST(KeyCommands, OptionsHeldAtTheGenerateClick) {
    // Ctrl writes the output file and O annotates the rows, but only while held at the click.
    const struct {
        int16_t key;
        bool held;
    } cases[] = {{tk::vk::Control, false}, {tk::vk::Control, true}, {'O', false}, {'O', true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.held ? " held" : " released"));
        Harness h;
        Form1& f = h.form;
        h.completeCaching();
        enterEquation(h);
        f.NTimes.setText("1521");
        if (c.held) {
            f.keyDown(c.key);
        } else {
            h.press(c.key);
        }
        f.cmGenerate.click();
        if (c.held) f.keyUp(c.key);
        EXPECT_EQ(textFiles(h.folder()), c.key == tk::vk::Control && c.held ? 1 : 0);
        bool annotated = f.List1.ListCount() > 4 && f.List1.List(4) == "0 = 41 (-1 : 42)";
        EXPECT_EQ(annotated, c.key == 'O' && c.held) << f.List1.List(4);
        EXPECT_FALSE(f.state.saveToFile);
    }
}

TEST(KeyCommands, PThenGenerateRunsTheSeedSearch) {
    Harness h;
    Form1& f = h.form;
    h.completeCaching();
    enterEquation(h);
    h.typeInto(f.Text1, "2-10");
    h.press('P');
    h.press('Z');  // other releases leave P armed
    f.cmGenerate.click();
    EXPECT_EQ(f.Text1.Text(), "2,3,5,7,");
    EXPECT_TRUE(f.state.batchArmed);
    EXPECT_FALSE(f.state.seedSearchArmed);
    EXPECT_EQ(f.List1.ListCount(), 0);
}

TEST(KeyCommands, NTakesFourValueLinesFromTheSelectedOne) {
    const std::vector<std::string> rows = {"Series for n^2 + n + 41 (primes only)",
                                           "1000: 581 Primes = 58.10%",
                                           "5 = 61:P",
                                           "6 = 71:P",
                                           "7 = 83:P",
                                           "8 = 97:P",
                                           "9 = -12"};
    const struct {
        int selected;
        const char* lastRow;  // appended to the rows when not empty
        const char* box;
    } cases[] = {
        {2, "", "61, 71, 83, 97, "},
        {1, "", "58.10%, 61, 71, 83, "},  // a block row has " =" too
        {3, "", "71, 83, 97, -12, "},
        {-1, "", "old"},  // nothing selected
        {0, "", "old"},   // the header has no " ="
        {4, "", "old"},   // an entry past the end has none either
        // Nothing after " =": the command fails silently, and its lock step is skipped.
        {4, "10 =", "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selected) + c.lastRow);
        Harness h;
        Form1& f = h.form;
        for (const auto& r : rows) f.List1.addItem(r);
        if (*c.lastRow) f.List1.addItem(c.lastRow);
        f.List1.setListIndex(c.selected);
        f.Text1.setText("old");
        f.keyDown('N');
        EXPECT_EQ(f.Text1.Text(), c.box);
        EXPECT_EQ(inputsLocked(f), !*c.lastRow);
        f.keyUp('N');
        EXPECT_TRUE(h.boxTexts().empty());
    }
}

// A batch now ends long before a key pressed during it could count: D and X already down at
// the G press count for the batch G starts (and for that one only), alone or together.
TEST(KeyCommands, DAndXHeldAtTheGPressCountForThatBatch) {
    Harness h;
    Form1& f = h.form;
    h.completeCaching();
    const std::string seeds = "1, 3, 7, 15, 31, ";  // two windows, neither quadratic
    const struct {
        std::vector<int16_t> held;
        std::string roots;  // the roots field of the window's line; empty: no line
    } cases[] = {
        {{}, ""},
        {{'D'}, "Complex Roots: 0.5+/-1.1180339887i"},
        {{'D', 'X'}, "Abs. Roots:+1.6180339887 | -0.6180339887"},
        {{'X'}, ""},  // X alone: the window is still left out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.size());
        f.form2.List1.clear();
        f.Text1.setText(seeds);
        f.state.batchArmed = true;
        for (int16_t k : c.held) f.keyDown(k);
        h.press('G');
        for (int16_t k : c.held) f.keyUp(k);
        if (c.roots.empty()) {
            EXPECT_EQ(f.form2.List1.ListCount(), 0);
        } else {
            // Both windows, 1, 3, 7, 15 and 3, 7, 15, 31: D counted from the first.
            ASSERT_EQ(f.form2.List1.ListCount(), 2);
            EXPECT_EQ(f.form2.List1.List(0).substr(0, 14), "1, 3, 7, 15 ; ");
            EXPECT_NE(f.form2.List1.List(1).find("Non-Quad(+2n^2 - 2n + 3) ; No FD; " + c.roots),
                      std::string::npos)
                << f.form2.List1.List(1);
        }
        EXPECT_FALSE(f.state.includeNonQuadratic);
        EXPECT_FALSE(f.state.absRootsRequested);
        EXPECT_TRUE(inputsUnlocked(f));
    }
    // Held at a G that starts nothing (no seed search armed it), D arms nothing for later.
    f.keyDown('D');
    h.press('G');
    f.keyUp('D');
    EXPECT_FALSE(f.state.includeNonQuadratic);
    EXPECT_FALSE(f.state.nonQuadraticArmed);
}

// Ctrl+A, Ctrl+X and Ctrl+Z in the one-line boxes select all, cut and undo (once more: redo),
// as a desktop's boxes do; no letter reaches a box, and A in the equation box still applies,
// with Ctrl as without.
TEST(KeyCommands, EditingKeysInTheOneLineBoxes) {
    Harness h;
    Form1& f = h.form;
    enterEquation(h);          // the range boxes take the focus once there is an equation
    f.Combo1.setListIndex(2);  // and the rate's box in a random mode
    for (tk::TextBox* box : {&f.NTimes, &f.txPer, &f.txA}) {
        SCOPED_TRACE(box->name());
        box->setText("12345");
        h.focus(*box);
        h.press(tk::vk::End);
        h.press('A', tk::CtrlKey);
        EXPECT_EQ(box->SelStart(), 0);
        EXPECT_EQ(box->SelLength(), 5);
        h.press(tk::vk::Back);  // the whole selection goes, not one character
        EXPECT_EQ(box->Text(), "");
        h.press('Z', tk::CtrlKey);
        EXPECT_EQ(box->Text(), "12345");
        h.press('Z', tk::CtrlKey);  // again: the edit is made again
        EXPECT_EQ(box->Text(), "");
        h.press('Z', tk::CtrlKey);
        EXPECT_EQ(box->Text(), "12345");

        // Characters typed one after another are undone together.
        h.press(tk::vk::End);
        h.type("67");
        EXPECT_EQ(box->Text(), "1234567");
        h.press('Z', tk::CtrlKey);
        EXPECT_EQ(box->Text(), "12345");

        box->userSelect(1, 2);
        h.platform.clipboard = "old";
        h.press('X', tk::CtrlKey);
        EXPECT_EQ(h.platform.clipboard, "23");
        EXPECT_EQ(box->Text(), "145");
        EXPECT_TRUE(inputsUnlocked(f));
        h.press('Z', tk::CtrlKey);
        EXPECT_EQ(box->Text(), "12345");
        EXPECT_EQ(box->SelText(), "23");

        // A text written by code cannot be undone into the user's last one.
        box->setText("9");
        h.press('Z', tk::CtrlKey);
        EXPECT_EQ(box->Text(), "9");
    }
    // The letters themselves still never reach a box.
    h.focus(f.NTimes);
    f.NTimes.setText("");
    h.type("axz");
    EXPECT_EQ(f.NTimes.Text(), "z");
    // In the equation box Ctrl+A applies the equation and selects nothing; Ctrl+X and Ctrl+Z
    // cut and undo there as in the other boxes.
    f.txEq.setText("2n^2 + 3n + 5");
    h.focus(f.txEq);
    f.txEq.userSelect(0, 0);
    h.press('A', tk::CtrlKey);
    EXPECT_EQ(f.txEq.SelLength(), 0);
    EXPECT_EQ(f.txA.Text(), "2");
    EXPECT_EQ(f.txC.Text(), "+ 5");
    h.focus(f.txEq);  // the applied equation moved the focus on to Generate
    f.txEq.userSelect(0, 4);
    h.press('X', tk::CtrlKey);
    EXPECT_EQ(h.platform.clipboard, "2n^2");
    EXPECT_EQ(f.txEq.Text(), " + 3n + 5");
    h.press('Z', tk::CtrlKey);
    EXPECT_EQ(f.txEq.Text(), "2n^2 + 3n + 5");
}

// Ctrl+Q quits from either window (the main window's File > Quit); in the output window Esc
// closes it once no batch is going, and Ctrl+W closes it always.
TEST(KeyCommands, QuitAndCloseKeys) {
    {
        Harness h;
        EXPECT_THROW(h.press('Q', tk::CtrlKey), tk::ProgramEnded);
    }
    {
        Harness h;
        Form2& w = h.form.form2;
        w.ensureLoaded();
        w.Show();
        EXPECT_THROW(w.pressKey('Q', tk::CtrlKey), tk::ProgramEnded);
    }
    Harness h;
    Form2& w = h.form.form2;
    for (int16_t key : {int16_t{tk::vk::Escape}, int16_t{'W'}}) {
        w.ensureLoaded();
        w.Show();
        w.pressKey(key, key == 'W' ? tk::CtrlKey : 0);
        EXPECT_FALSE(w.isLoaded()) << key;
        EXPECT_TRUE(batchStopRequested);
        h.form.cmClear_Click();
    }
    EXPECT_FALSE(h.platform.ended());
}

}  // namespace
}  // namespace vorlo
