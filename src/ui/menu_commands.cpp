// The main window's menus, built from the command table (ui/commands.h): every item runs the
// command of its key, or the button it names.
#include "ui/menu_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "ui/clipboard.h"
#include "ui/commands.h"
#include "ui/form1.h"
#include "ui/keyboard.h"
#include "ui/module1.h"

namespace vorlo {

// Form_KeyDown takes the flag and lowers it in one step on entry. A real key pressed while a long
// command yields, such as the batch analysis, is therefore still treated as a key.
bool keyCommandFromMenu = false;

void runKeyCommand(Form1& form, int16_t keyCode, int shift) {
    keyCommandFromMenu = true;
    int16_t code = keyCode;
    form.Form_KeyDown(code, shift);
    keyCommandFromMenu = false;
}

// The enabled test comes first because the menu condition is separate from this function, and a
// direct caller has to meet the same rule. The flag goes up before the click so that the run finds
// it set.
void generateAndSave(Form1& form) {
    if (!form.cmGenerate.Enabled()) return;
    form.state.saveToFile = true;
    form.cmGenerate.click();
    // What the release of Ctrl would do: the flag never outlives the click.
    form.state.saveToFile = false;
}

// Raises flags only and returns; the loops end when they next look at them. The batch flag is left
// alone outside a batch, so stopping a single run leaves no stop request behind for a later
// analysis.
void stopFromMenu(Form1& form) {
    stopRequested = true;
    if (form.state.batchMode) batchStopRequested = true;
}

std::string saveOutputList(const Form1& form, const std::string& path) {
    // Binary mode keeps the CR LF line ends as listCopyText wrote them, and trunc replaces the
    // content of an existing file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "Cannot open " + path + ": " + std::strerror(errno);
    out << listCopyText(form.List1);
    // Closed before the test because buffered text may reach the disk only now: on a full disk the
    // writes above can seem to succeed and the close is what fails.
    out.close();
    if (!out) return "Cannot write " + path + ".";
    return {};
}

void saveOutputListAs(Form1& form, const DesktopServices& desktop) {
    // An empty std::function throws when called, so without a file dialog, as on a headless
    // platform, the command does nothing.
    if (!desktop.askSavePath) return;
    std::string path = desktop.askSavePath("Vorlo output.txt");
    if (path.empty()) return;
    std::string failure = saveOutputList(form, path);
    if (!failure.empty())
        tk::platform().messageBox(failure, tk::MsgIcon::Error, tk::MsgButtons::Ok);
}

const std::string& menuKeysInUse() {
    // The locking command letters, then the access letters of Derive, Generate, Clear and
    // Primes Only.
    static std::string keys;
    keys.clear();
    auto add = [](char c) {
        if (keys.find(c) == std::string::npos) keys += c;
    };
    for (const Command& c : commandTable())
        if (c.locks && c.key > 0 && c.key < 128) add(static_cast<char>(c.key));
    for (char c : {'D', 'G', 'C', 'P'}) add(c);
    return keys;
}

namespace {

// What the row's item does: its own menu action, the desktop's service, what a library bound
// to it, or else its key's command run as from a menu.
std::function<void()> itemAction(const Command& c, Form1& form, const DesktopServices& desktop) {
    Form1* f = &form;
    if (c.menuAction) return [f, desktop, act = c.menuAction] { act(*f, desktop); };
    if (c.service) return desktop.*c.service;
    if (c.bound) return [f, act = c.bound] { act(*f); };
    const int16_t code = c.key;
    const int shift = c.ctrl ? tk::CtrlKey : 0;
    return [f, code, shift] { runKeyCommand(*f, code, shift); };
}

tk::MenuItem itemOf(const Command& c, Form1& form, const DesktopServices& desktop) {
    Form1* f = &form;
    tk::MenuItem i;
    i.text = c.text;
    i.keyText = c.keyText;
    i.shortcut = c.shortcut;
    i.action = itemAction(c, form, desktop);
    if (c.enabled) i.enabled = [f, test = c.enabled] { return test(*f); };
    if (c.checked) i.checked = [f, test = c.checked] { return test(*f); };
    return i;
}

}  // namespace

void installMenus(Form1& form, DesktopServices desktop) {
    // Mnemonics use only letters outside menuKeysInUse(): Alt+letter of a command key must
    // still reach the window, and inside an open menu the same letters stay out of the way
    // (Stop has no free letter, so it has none). A menu none of whose rows has an action (the
    // pictures' View before they bind theirs) is left out.
    for (MenuId id : {MenuId::File, MenuId::Edit, MenuId::Run, MenuId::View, MenuId::Help}) {
        std::vector<const Command*> rows;
        for (const Command& c : commandTable())
            if (c.menu == id && c.inMenu()) rows.push_back(&c);
        if (rows.empty()) continue;
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Command* a, const Command* b) { return a->order < b->order; });
        tk::Menu& menu = form.addMenu(menuTitle(id));
        for (const Command* c : rows) {
            if (c->separatorBefore && !menu.items().empty()) menu.addSeparator();
            menu.add(itemOf(*c, form, desktop));
        }
    }
}

void nameControls(Form1& f) {
    f.Text1.accessibleName = "Sequence";
    f.txEq.accessibleName = "Equation";
    f.txA.accessibleName = "Coefficient of n squared";
    f.txB.accessibleName = "Coefficient of n";
    f.txC.accessibleName = "Constant term";
    f.txRoot1.accessibleName = "First root";
    f.txRoot2.accessibleName = "Second root";
    f.Combo1.accessibleName = "Range mode";
    f.txPer.accessibleName = "Sample values per 1000";
    f.NTimes.accessibleName = "Range bound";
    f.List1.accessibleName = "Output";
    f.Frame1.accessibleName = "Status bar";
    f.form2.List1.accessibleName = "Batch analysis output";
    // Both windows have the caption "Vorlo": the output window is told apart by its name.
    f.form2.accessibleName = "Vorlo - Batch Analysis";
    // The term captions hold bare numbers: their names say what each number is.
    f.lbC.accessibleName = "n of the last value";
    f.lbA.accessibleName = "a times n squared, of the last value";
    f.lbB.accessibleName = "b times n, of the last value";
    // Buttons, the check box and the other labels are announced by their captions.
}

std::vector<KeyHelp> keyboardCommands() {
    std::vector<KeyHelp> lines;
    for (const Command& c : commandTable())
        if (*c.helpKeys) lines.push_back({c.helpKeys, c.help});
    return lines;
}

}  // namespace vorlo
