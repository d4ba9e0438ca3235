// The main window's menus as a person uses them: each item does what its key does, without the
// key's lock; the options an item arms hold for the next Generate click; Stop never ends the
// program; the output list is saved through the dialog as C copies it; and no mnemonic or
// shortcut takes a key the window uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "support/harness.h"
#include "ui/menu_commands.h"

namespace vorlo {
namespace {

using testing::Harness;

bool inputsUnlocked(const Form1& f) {
    return !f.Combo1.Locked() && !f.Text1.Locked() && !f.NTimes.Locked() && !f.txEq.Locked() &&
           !f.txPer.Locked() && !f.txA.Locked() && !f.txB.Locked() && !f.txC.Locked();
}

void enterEquation(Harness& h) {
    h.setCoefficients("1", "1", "41");
}

const tk::MenuItem& itemOf(Form1& f, const char* menu, const char* text) {
    tk::Menu* m = f.findMenu(menu);
    EXPECT_NE(m, nullptr) << menu;
    const tk::MenuItem* i = m ? m->find(text) : nullptr;
    EXPECT_NE(i, nullptr) << text;
    static const tk::MenuItem none;
    return i ? *i : none;
}

std::string fileText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int textFiles(const std::string& folder) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".txt") ++n;
    return n;
}

struct MenuHarness : Harness {
    int keyListShown = 0;
    int aboutShown = 0;
    std::string savePath;  // what the dialog answers
    std::string proposed;

    MenuHarness() {
        DesktopServices d;
        d.showKeyboardCommands = [this] { ++keyListShown; };
        d.showAbout = [this] { ++aboutShown; };
        d.askSavePath = [this](const std::string& name) {
            proposed = name;
            return savePath;
        };
        installMenus(form, d);
    }
    void choose(const char* menu, const char* text) { itemOf(form, menu, text).trigger(); }
};

TEST(Menus, ItemsRunTheirKeysCommandWithoutTheLock) {
    const struct {
        const char* menu;
        const char* item;
        std::string clipboard;  // expected; "-" when the item leaves it alone
        std::string sequence;   // the sequence box afterwards
    } cases[] = {
        {"Edit", "Copy Output List", "Series\r\n5 = 61:P\r\n6 = 71:P\r\n7 = 83:P\r\n8 = 97:P\r\n",
         "old"},
        {"Edit", "Copy First Ten Values", "43, 47, 53, ", "old"},
        {"Edit", "Copy Perfect Squares", "1681", "old"},
        {"Edit", "Copy Equation", "n^2 + n + 41", "old"},
        {"Edit", "Put First Ten Values in Sequence Box", "-", "43, 47, 53, "},
        {"Run", "New Sequence from Output Lines", "-", "61, 71, 83, 97, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        MenuHarness h;
        Form1& f = h.form;
        enterEquation(h);
        f.state.firstTenText = "43, 47, 53, ";
        f.state.squaresText = "1681";
        for (const char* row : {"Series", "5 = 61:P", "6 = 71:P", "7 = 83:P", "8 = 97:P"})
            f.List1.addItem(row);
        f.List1.setListIndex(1);
        f.Text1.setText("old");
        h.platform.clipboard.assign(1, '-');
        h.choose(c.menu, c.item);
        EXPECT_EQ(h.platform.clipboard, c.clipboard);
        EXPECT_EQ(f.Text1.Text(), c.sequence);
        EXPECT_TRUE(inputsUnlocked(f));
    }
}

TEST(Menus, ArmedOptionsHoldForTheNextGenerateClick) {
    // O from the menu annotates the next run (no release drops it), and the file item writes
    // the output file as a click with Ctrl held does, leaving saveToFile clear.
    MenuHarness h;
    Form1& f = h.form;
    h.completeCaching();
    enterEquation(h);
    f.NTimes.setText("1521");
    h.choose("Run", "Annotate Output");
    EXPECT_TRUE(itemOf(f, "Run", "Annotate Output").checked());
    f.cmGenerate.click();
    ASSERT_GT(f.List1.ListCount(), 4);
    EXPECT_EQ(f.List1.List(4), "0 = 41 (-1 : 42)");
    EXPECT_EQ(textFiles(h.folder()), 0);

    f.cmClear_Click();
    h.choose("File", "Generate and Save to File");
    EXPECT_EQ(textFiles(h.folder()), 1);
    EXPECT_FALSE(f.state.saveToFile);
    EXPECT_FALSE(h.platform.ended());

    // Generate disabled (a finished run): the item is greyed and arms nothing.
    EXPECT_FALSE(itemOf(f, "File", "Generate and Save to File").isEnabled());
    h.choose("File", "Generate and Save to File");
    EXPECT_FALSE(f.state.saveToFile);
}

TEST(Menus, PrimesInARangeThenGenerateThenBatchAnalysis) {
    MenuHarness h;
    Form1& f = h.form;
    h.completeCaching();
    enterEquation(h);
    h.typeInto(f.Text1, "0-60");
    EXPECT_FALSE(itemOf(f, "Run", "Batch Analysis").isEnabled());
    h.choose("Run", "Primes in a Range");
    EXPECT_TRUE(f.state.seedSearchArmed);
    EXPECT_TRUE(inputsUnlocked(f));
    h.choose("Run", "Generate");
    EXPECT_EQ(f.Text1.Text().rfind("2,3,5,7,11,13,", 0), 0u) << f.Text1.Text();
    ASSERT_TRUE(itemOf(f, "Run", "Batch Analysis").isEnabled());
    h.choose("Run", "Batch Analysis");
    EXPECT_EQ(f.form2.List1.ListCount(), 2);  // the two quadratic windows of 0-60
    EXPECT_FALSE(f.state.batchMode);
    EXPECT_TRUE(inputsUnlocked(f));
}

TEST(Menus, StopEndsARunOrABatchButNeverTheProgram) {
    MenuHarness h;
    Form1& f = h.form;
    h.completeCaching();
    EXPECT_FALSE(itemOf(f, "Run", "Stop").isEnabled());
    enterEquation(h);
    h.platform.at(h.platform.yieldCount() + 100, [&] { h.choose("Run", "Stop"); });
    f.cmGenerate.click();
    EXPECT_FALSE(h.platform.ended());
    EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");

    // Between two windows of a batch no run is going: Esc would end the program there.
    f.cmClear_Click();
    h.typeInto(f.Text1, "0-1000");
    f.keyDown('P');
    f.keyUp('P');
    f.cmGenerate.click();
    // Stop at the first yield after a window's line, where no run is going.
    bool stopped = false;
    std::function<void()> watch = [&] {
        if (f.state.batchMode && !f.state.generating && f.form2.List1.ListCount() > 0) {
            stopped = true;
            h.choose("Run", "Stop");
        } else {
            h.platform.atNextYield(watch);
        }
    };
    h.platform.atNextYield(watch);
    h.choose("Run", "Batch Analysis");
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(h.platform.ended());
    EXPECT_EQ(f.form2.List1.ListCount(), 1);  // of the many windows of 0-1000
}

TEST(Menus, SaveOutputListAsWritesTheCopyText) {
    MenuHarness h;
    Form1& f = h.form;
    EXPECT_FALSE(itemOf(f, "File", "Save Output List As...").isEnabled());
    f.List1.addItem("Series for n^2 + n + 41 (primes only)");
    f.List1.addItem("0 = 41:P");
    std::filesystem::path path = std::filesystem::path(h.folder()) / "list.txt";

    h.savePath = "";  // cancelled: nothing written
    h.choose("File", "Save Output List As...");
    EXPECT_EQ(h.proposed, "Vorlo output.txt");
    EXPECT_FALSE(std::filesystem::exists(path));

    h.savePath = path.string();
    h.choose("File", "Save Output List As...");
    EXPECT_EQ(fileText(path), "Series for n^2 + n + 41 (primes only)\r\n0 = 41:P\r\n");
    EXPECT_TRUE(h.boxTexts().empty());

    h.savePath = (std::filesystem::path(h.folder()) / "missing" / "list.txt").string();
    h.choose("File", "Save Output List As...");
    ASSERT_EQ(h.boxTexts().size(), 1u);
    EXPECT_NE(h.boxTexts()[0].find(h.savePath), std::string::npos) << h.boxTexts()[0];
}

TEST(Menus, HelpQuitAndTheKeysTheyLeaveAlone) {
    MenuHarness h;
    Form1& f = h.form;
    h.choose("Help", "Keyboard Commands");
    h.choose("Help", "About Vorlo");
    EXPECT_EQ(h.keyListShown, 1);
    EXPECT_EQ(h.aboutShown, 1);
    EXPECT_EQ(itemOf(f, "Help", "Keyboard Commands").shortcut, "F1");

    // Alt+letter of a mnemonic must not be a command letter (they act with Alt held) nor the
    // access letter of a button; within a menu each letter is the only one.
    std::set<char> titles;
    for (const tk::Menu& m : f.menus()) {
        SCOPED_TRACE(m.title());
        char t = tk::accessLetter(m.title());
        EXPECT_NE(t, 0);
        EXPECT_EQ(menuKeysInUse().find(t), std::string::npos);
        EXPECT_TRUE(titles.insert(t).second);
        std::set<char> letters;
        for (const tk::MenuItem& i : m.items()) {
            if (i.separator()) continue;
            char l = tk::accessLetter(i.text);
            if (l) {
                EXPECT_EQ(menuKeysInUse().find(l), std::string::npos) << i.text;
                EXPECT_TRUE(letters.insert(l).second) << i.text;
            }
            // Only function keys are bound: every other key belongs to the window.
            EXPECT_TRUE(i.shortcut.empty() || i.shortcut[0] == 'F') << i.shortcut;
        }
    }
    EXPECT_THROW(h.choose("File", "Quit"), tk::ProgramEnded);
}

// D's and X's options from the Run menu: ticked once armed, kept over key releases and over a
// G that starts no batch, used up by the batch they count for. During a batch the items turn
// the batch's own option on and off.
TEST(Menus, BatchOptionsArmedForTheNextBatch) {
    MenuHarness h;
    Form1& f = h.form;
    h.completeCaching();
    const char* nonQuad = "Include Non-quadratic Windows";
    const char* absRoots = "Show Roots of Absolute Values";
    EXPECT_FALSE(itemOf(f, "Run", nonQuad).checked());
    h.choose("Run", nonQuad);
    h.choose("Run", absRoots);
    h.choose("Run", absRoots);  // a second choice disarms
    EXPECT_TRUE(itemOf(f, "Run", nonQuad).checked());
    EXPECT_FALSE(itemOf(f, "Run", absRoots).checked());
    h.choose("Run", absRoots);
    h.press('Z');
    h.press('G');  // no seed search: no batch, the options wait
    EXPECT_TRUE(itemOf(f, "Run", nonQuad).checked());
    EXPECT_TRUE(itemOf(f, "Run", absRoots).checked());
    EXPECT_FALSE(f.state.includeNonQuadratic);  // a derivation meanwhile keeps its own roots

    f.Text1.setText("1, 3, 7, 15, 31, ");
    f.state.batchArmed = true;
    h.press('G');
    ASSERT_EQ(f.form2.List1.ListCount(), 2);  // both windows, though neither is quadratic
    EXPECT_NE(f.form2.List1.List(1).find(
                  "Non-Quad(+2n^2 - 2n + 3) ; No FD; Abs. Roots:+1.6180339887 | -0.6180339887"),
              std::string::npos)
        << f.form2.List1.List(1);
    EXPECT_FALSE(itemOf(f, "Run", nonQuad).checked());
    EXPECT_FALSE(itemOf(f, "Run", absRoots).checked());

    // During a batch (chosen at its first yield): on for the windows that follow, off again.
    f.form2.List1.clear();
    f.Text1.setText("1, 3, 7, 15, 31, 63, 127, ");
    f.state.batchArmed = true;
    h.platform.atNextYield([&] {
        h.choose("Run", nonQuad);
        EXPECT_TRUE(f.state.includeNonQuadratic);
        EXPECT_TRUE(itemOf(f, "Run", nonQuad).checked());
    });
    h.press('G');
    EXPECT_GE(f.form2.List1.ListCount(), 1);
    EXPECT_FALSE(itemOf(f, "Run", nonQuad).checked());
}

TEST(Menus, TheKeyListNamesEveryCommandKey) {
    std::string keys;
    for (const KeyHelp& k : keyboardCommands()) {
        keys += k.keys;
        keys += '|';
    }
    for (const char* key :
         {"Enter", "Ctrl", "Esc", "A ", "E|", "C|", "Q|", "R|", "S|", "N|", "O|",
          "P, then Generate", "G|", "D (during G)", "X (during G)", "F1", "F2", "F3", "F4"})
        EXPECT_NE(keys.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace vorlo
