// The main window's menu bar and the commands behind it. A menu item runs the same command as
// its key (the window's KeyDown handler), without the key's lock of the input boxes: no key
// release follows a menu click to undo it. The menus are plain toolkit data; what they need of
// the desktop beyond the toolkit (the help and about windows, the file dialog) comes in as
// DesktopServices, so the commands run on the headless platform too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlo {

class Form1;

struct DesktopServices {
    std::function<void()> showKeyboardCommands;
    std::function<void()> showAbout;
    // Asks where to save, proposing the given file name; empty when the user cancels.
    std::function<std::string(const std::string& proposedName)> askSavePath;
};

// Set while a menu item runs a key's command: the KeyDown handler then skips its lock step.
extern bool keyCommandFromMenu;

// The command of a key as the window's KeyDown handler runs it, without the lock.
void runKeyCommand(Form1& form, int16_t keyCode, int shift = 0);
// Generate with the output file, as a click with Ctrl held: nothing when Generate is disabled.
void generateAndSave(Form1& form);
// Stops a run, or a batch analysis between its runs. Unlike Esc it never ends the program
// (Quit does): a user stopping from the menu wants the window to stay.
void stopFromMenu(Form1& form);
// Writes the copy text of the output list (each entry followed by CR LF, as C copies it) to
// the path; the text of the failure, or empty when it was written.
std::string saveOutputList(const Form1& form, const std::string& path);
// Asks for a path and saves there; a failure goes to a message box.
void saveOutputListAs(Form1& form, const DesktopServices& desktop);

// Builds the menus of the command table's rows on the window (File, Edit, Run, View once the
// pictures have bound theirs, Help). Mnemonics and shortcuts never take a key the window uses
// (see menuKeysInUse).
void installMenus(Form1& form, DesktopServices desktop);

// The keys a menu mnemonic (Alt+letter) must not take: the command letters (which act with Alt
// held too) and the access letters of the buttons and the check box.
const std::string& menuKeysInUse();

// Gives every control of both windows the name a sighted user reads for it.
void nameControls(Form1& form);

// The lines of the Keyboard Commands window, the command table's in its order: a key or key
// stroke, what it does and when.
struct KeyHelp {
    std::string keys;
    std::string does;
};
std::vector<KeyHelp> keyboardCommands();

}  // namespace vorlo
