// The command table walked row by row against the four places that read it: the window's
// KeyDown handler reaches each row by its key (and no other row), with the lock the row says;
// each menu item is a row's, with its text and key, and runs that row's command; every key the
// window answers has its line in the key list. A row added at start-up, or a key bound then,
// shows up in all of them. The rows' real commands are replaced by recorders, so that Esc, G
// and the rest run nothing of their own here (their behaviour is keyboard_test's and
// menu_test's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"
#include "ui/commands.h"
#include "ui/menu_commands.h"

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

int ownRuns = 0;
int otherRuns = 0;
void own(Form1& /*form*/, bool /*repeated*/) {
    ++ownRuns;
}
void other(Form1& /*form*/, bool /*repeated*/) {
    ++otherRuns;
}
void ownBound(Form1& /*form*/) {
    ++ownRuns;
}

// The program's table is restored after each test, whatever it changed.
struct TableGuard {
    std::vector<Command> saved = commandTable();
    TableGuard() { ownRuns = otherRuns = 0; }
    ~TableGuard() { commandTable() = saved; }
    TableGuard(const TableGuard&) = delete;
    TableGuard& operator=(const TableGuard&) = delete;
};

// Every row's key command a recorder of "another row", the given row's its own.
void recordOnly(size_t row) {
    for (size_t i = 0; i < commandTable().size(); ++i) {
        Command& c = commandTable()[i];
        if (c.onKey) c.onKey = i == row ? own : other;
    }
}

struct MenuHarness : Harness {
    int keyListShown = 0;
    int aboutShown = 0;
    void install() {
        DesktopServices d;
        d.showKeyboardCommands = [this] { ++keyListShown; };
        d.showAbout = [this] { ++aboutShown; };
        installMenus(form, d);
    }
};

std::string unmarked(const char* text) {
    return tk::withoutAccessMarks(text);
}

TEST(CommandTable, EveryKeyReachesItsOwnRowWithItsLock) {
    TableGuard guard;
    Harness h;
    Form1& f = h.form;
    const size_t rows = commandTable().size();
    for (size_t i = 0; i < rows; ++i) {
        const Command row = commandTable()[i];
        // Keys the window leaves to others and does not lock (Enter, F1, the pictures' keys).
        if (!row.key || (!row.onKey && !row.locks)) continue;
        SCOPED_TRACE(row.helpKeys);
        // A row without Ctrl answers its key with Shift, Alt, and Ctrl with Alt held too.
        std::vector<int> shifts = {tk::CtrlKey};
        if (!row.ctrl) shifts = {0, tk::ShiftKey, tk::AltKey, tk::CtrlKey | tk::AltKey};
        for (int shift : shifts) {
            SCOPED_TRACE(shift);
            recordOnly(i);
            ownRuns = otherRuns = 0;
            f.keyDown(row.key, shift);
            EXPECT_EQ(ownRuns, row.onKey ? 1 : 0);
            EXPECT_EQ(otherRuns, 0);
            EXPECT_EQ(inputsLocked(f), row.locks);
            if (!row.locks) {
                EXPECT_TRUE(inputsUnlocked(f));
            }
            f.keyUp(row.key, shift);
            EXPECT_TRUE(inputsUnlocked(f));
        }
        // The list tells the user of every key the window answers.
        EXPECT_NE(*row.helpKeys, '\0');
    }
    EXPECT_FALSE(h.platform.ended());
}

TEST(CommandTable, EveryMenuItemIsARowsAndRunsItsCommand) {
    TableGuard guard;
    bindKeyCommand(tk::vk::F3, ownBound);  // as the pictures do; F2 and F4 left unbound
    MenuHarness h;
    h.install();
    Form1& f = h.form;
    size_t shown = 0;
    for (size_t i = 0; i < commandTable().size(); ++i) {
        const Command row = commandTable()[i];
        if (!row.inMenu()) continue;
        SCOPED_TRACE(row.text);
        ++shown;
        tk::Menu* menu = f.findMenu(unmarked(menuTitle(row.menu)));
        ASSERT_NE(menu, nullptr);
        const tk::MenuItem* item = menu->find(unmarked(row.text));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, row.text);
        EXPECT_EQ(item->keyText, row.keyText);
        EXPECT_EQ(item->shortcut, row.shortcut);
        EXPECT_EQ(static_cast<bool>(item->checked), row.checked != nullptr);
        if (row.menuAction || (row.enabled && !row.enabled(f))) continue;
        // The key's command (or what was bound, or the desktop's service), without the lock.
        recordOnly(i);
        ownRuns = otherRuns = 0;
        const int services = h.keyListShown + h.aboutShown;
        item->trigger();
        EXPECT_EQ(ownRuns + h.keyListShown + h.aboutShown - services, 1);
        EXPECT_EQ(otherRuns, 0);
        EXPECT_TRUE(inputsUnlocked(f));
    }
    // No item outside the table.
    size_t items = 0;
    for (const tk::Menu& m : f.menus())
        for (const tk::MenuItem& i : m.items()) items += i.separator() ? 0 : 1;
    EXPECT_EQ(items, shown);
    // F2's and F4's rows have no action yet: their items are left out, F3's is there.
    tk::Menu* view = f.findMenu("View");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->items().size(), 1u);
}

// What a user sees of the menus: their order, their items' order and separators, the keys
// beside them. The rows' places decide it, so it is pinned here as the user reads it.
TEST(CommandTable, TheMenusAsTheUserSeesThem) {
    TableGuard guard;
    for (int16_t key : {tk::vk::F2, tk::vk::F3, tk::vk::F4}) bindKeyCommand(key, ownBound);
    MenuHarness h;
    h.install();
    std::string seen;
    for (const tk::Menu& m : h.form.menus()) {
        seen += m.title() + ":";
        for (const tk::MenuItem& i : m.items()) {
            seen += ' ';
            seen += i.separator() ? "-" : i.text;
            if (!i.keyText.empty()) seen.append("=").append(i.keyText);
        }
        seen += "\n";
    }
    EXPECT_EQ(seen,
              "&File: Generate and Sa&ve to File=Ctrl+click Save Output &List As... - "
              "Q&uit=Ctrl+Q\n"
              "Ed&it: Copy Output &List=C Copy &First Ten Values=Q Copy Perfect Sq&uares=R "
              "Cop&y Equation=E Put First &Ten Values in Sequence Box=S\n"
              "R&un: Genera&te Stop=Esc - Pr&imes in a Range=P &Batch Analysis=G "
              "Annotate O&utput=O Include Non-quadratic &Windows=D "
              "Show Roots of Absolute &Values=X New Sequence &from Output Lines=N\n"
              "&View: Prime Ra&tes Chart=F2 Prime Spira&l=F3 &Batch Chart=F4\n"
              "&Help: &Keyboard Commands About &Vorlo\n");
}

// A key added at start-up is one row: the window answers it with its lock, its menu lists it
// where its place says, the key list names it, and no mnemonic may take its letter.
TEST(CommandTable, ARowAddedAtStartUpReachesAllFourPlaces) {
    TableGuard guard;
    ASSERT_EQ(commandOfKey('K', 0), nullptr);
    addCommand({.key = 'K',
                .onKey = own,
                .locks = true,
                .helpKeys = "K",
                .help = "Keeps a test's count.",
                .menu = MenuId::Edit,
                .order = 15,
                .text = "Keep Count",
                .keyText = "K"});
    MenuHarness h;
    h.install();
    Form1& f = h.form;

    f.keyDown('K');
    EXPECT_EQ(ownRuns, 1);
    EXPECT_TRUE(inputsLocked(f));
    f.keyUp('K');
    EXPECT_TRUE(inputsUnlocked(f));

    const tk::Menu* edit = f.findMenu("Edit");
    ASSERT_NE(edit, nullptr);
    ASSERT_GE(edit->items().size(), 2u);
    EXPECT_EQ(edit->items()[1].text, "Keep Count");
    edit->items()[1].trigger();
    EXPECT_EQ(ownRuns, 2);
    EXPECT_TRUE(inputsUnlocked(f));

    const std::vector<KeyHelp> lines = keyboardCommands();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().keys, "K");
    EXPECT_EQ(lines.back().does, "Keeps a test's count.");
    EXPECT_NE(menuKeysInUse().find('K'), std::string::npos);
}

}  // namespace
}  // namespace vorlo
