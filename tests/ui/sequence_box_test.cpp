// The sequence box the derivation reads: its tidying of pasted and typed sequences, the prompt
// giving way to the first key, Delete, and its own clipboard keys.
#include "ui/sequence_box.h"

#include <gtest/gtest.h>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

TEST(TidySequence, LineBreaksBecomeCommasAndDoubledCommasGetABlank) {
    const struct {
        const char *in, *out;
    } cases[] = {
        {"41\r\n43\r\n47", "41, 43, 47"},
        {"41\n43", "41,43"},
        {"41,,43", "41, 43"},
        {",,,", ", ,"},
        {",,,,", ", , "},
        {"41\t43", "41,43"},
        {"1\x13"
         "2",
         "1,2"},  // code 19 is below 20
        {"1\x14"
         "2",
         "1\x14"
         "2"},  // code 20 is not
        {"41, 43", "41, 43"},
        {"\r\n", ", "},
    };
    for (const auto& c : cases) EXPECT_EQ(tidySequence(c.in), c.out) << c.in;
}

TEST(SequenceBox, PastedAndTypedSequencesAreTidied) {
    Harness h;
    Form1& f = h.form;
    h.focus(f.Text1);
    f.Text1.setText("1, 2");
    h.platform.clipboard = "41\r\n43\r\n47";
    f.keyPress(22);  // Ctrl+V replaces the whole content
    EXPECT_EQ(f.Text1.Text(), "41, 43, 47");

    h.platform.clipboard = "41\n43";
    f.pressKey('V', tk::CtrlKey);
    EXPECT_EQ(f.Text1.Text(), "41,43");

    f.Text1.setText("");
    h.type("41,,43");
    EXPECT_EQ(f.Text1.Text(), "41, 43");

    f.Text1.setText("   ");  // only blanks: left as it is
    EXPECT_EQ(f.Text1.Text(), "   ");
}

TEST(SequenceBox, EveryChangeMakesDeriveTheDefaultButtonOutsideTheBatch) {
    Harness h;
    Form1& f = h.form;
    f.cmGenerate.setDefault();
    f.Text1.setText("");
    EXPECT_TRUE(f.cmDerive.Default());

    f.state.batchRunning = true;  // the batch analysis writes the box untouched
    f.cmGenerate.setDefault();
    f.Text1.setText("41\n43,,47");
    EXPECT_EQ(f.Text1.Text(), "41\n43,,47");
    EXPECT_TRUE(f.cmGenerate.Default());
}

TEST(SequenceBox, ThePromptGivesWayToTheFirstKey) {
    {
        Harness h;
        h.focus(h.form.Text1);
        h.type("7");
        EXPECT_EQ(h.form.Text1.Text(), "7");
    }
    {
        // A command key clears the prompt too, and its letter is not typed (the box is locked).
        Harness h;
        h.focus(h.form.Text1);
        h.press('Q');
        EXPECT_EQ(h.form.Text1.Text(), "");
        EXPECT_FALSE(h.form.Text1.Locked());
    }
}

TEST(SequenceBox, DeleteEmptiesTheWholeBox) {
    Harness h;
    Form1& f = h.form;
    f.Text1.setText("41, 43, 47");
    h.focus(f.Text1);
    f.Text1.userSelect(4, 2);
    h.press(tk::vk::Delete);
    EXPECT_EQ(f.Text1.Text(), "");
}

TEST(SequenceBox, ItsOwnClipboardKeys) {
    Harness h;
    Form1& f = h.form;
    f.List1.addItem("a");
    f.List1.addItem("b");
    f.Text1.setText("41, 43, 47");
    h.focus(f.Text1);

    // Ctrl+C: the window's C command copies the list, then the box copies its selection.
    f.Text1.userSelect(4, 2);
    f.pressKey('C', tk::CtrlKey);
    EXPECT_EQ(h.platform.clipboard, "43");
    EXPECT_EQ(f.Text1.Text(), "41, 43, 47");

    f.Text1.userSelect(0, 3);
    const int clears = h.platform.clipboardClears;
    f.keyPress(24);  // Ctrl+X
    EXPECT_EQ(h.platform.clipboard, "41,");
    EXPECT_GT(h.platform.clipboardClears, clears);
    EXPECT_EQ(f.Text1.Text(), " 43, 47");

    f.Text1.userSelect(1, 2);
    f.pressKey('X', tk::CtrlKey);  // X is also a command key: the box is locked meanwhile
    EXPECT_EQ(h.platform.clipboard, "43");
    EXPECT_EQ(f.Text1.Text(), " , 47");

    f.keyPress(1);  // Ctrl+A
    EXPECT_EQ(f.Text1.SelStart(), 0);
    EXPECT_EQ(f.Text1.SelLength(), 5);
}

}  // namespace
}  // namespace vorlo
