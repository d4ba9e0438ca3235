// The table of the main window's commands: one row per key (and per menu item that has no key),
// saying what the key does, whether its letter locks the inputs, which menu lists it with what
// text, and its line in the Keyboard Commands list. The window's KeyDown handler, the menus,
// the locking letters and that list are all read from it, so they cannot disagree; adding a key
// is one row (and its test).
//
// Libraries above ui (the picture windows, the search window) cannot be named here: a key they
// answer has its row here all the same, so the list names it in every build, and the library
// binds the row's action at start-up (bindKeyCommand); an item that is theirs alone is added
// as a row of its own (addCommand). Both before installMenus.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorlo {

class Form1;
struct DesktopServices;

// The menus of the main window, in the order of the menu bar.
enum class MenuId : uint8_t { None, File, Edit, Run, View, Help };
// "&File", "Ed&it", ...: the title with its access letter; empty for None.
const char* menuTitle(MenuId menu);

struct Command {
    // The key as the window's handlers see it: a virtual-key code, a letter as its capital. 0
    // for a menu item that has no key, or a list line that names several.
    int16_t key = 0;
    // Only with Ctrl down and Alt up (Ctrl+Q). A row without it answers its key with any
    // modifiers, except where a Ctrl row takes the key.
    bool ctrl = false;
    // What the window's KeyDown handler runs for the key, told whether the key is a repeat of
    // one still held. Null when something else answers the key (the equation box its A, the
    // default button Enter, the menu's shortcut F1, the pictures their function keys).
    void (*onKey)(Form1& form, bool repeated) = nullptr;
    // The letter must never reach an input box: the inputs stay locked until it is released.
    bool locks = false;
    // The line of the Keyboard Commands list: the keys and what they do; none when empty.
    const char* helpKeys = "";
    const char* help = "";
    // The menu item: which menu, its place there (items go in ascending order), a separator
    // above it, its text with the access letter, the key shown beside it, and a key the
    // platform binds to it (F1).
    MenuId menu = MenuId::None;
    int order = 0;
    bool separatorBefore = false;
    const char* text = "";
    const char* keyText = "";
    const char* shortcut = "";
    // What the item does when that is not the key's command run from a menu (without the lock).
    void (*menuAction)(Form1& form, const DesktopServices& desktop) = nullptr;
    // ... or the service of the desktop it calls (the key list, the About box).
    std::function<void()> DesktopServices::*service = nullptr;
    // ... or what a library above ui bound to it: the item's action, and what that library
    // answers the key with (the pictures answer theirs on its release, in every window).
    void (*bound)(Form1& form) = nullptr;
    bool (*enabled)(const Form1& form) = nullptr;  // null: always enabled
    bool (*checked)(const Form1& form) = nullptr;  // null: not a checkable item

    // Whether the row has a menu item to show: a menu, and something for the item to do.
    bool inMenu() const {
        return menu != MenuId::None && (onKey || menuAction || service || bound);
    }
};

// The rows, in the order of the Keyboard Commands list.
std::vector<Command>& commandTable();
// The row the window answers the key with: a Ctrl row when Ctrl alone (of Ctrl and Alt) is
// down, otherwise the row of the key; null when the key has none.
const Command* commandOfKey(int16_t key, int shift);
// Gives the row of the key its action (a library above ui, at start-up).
void bindKeyCommand(int16_t key, void (*action)(Form1& form));
// Adds a row at the end of the table (a library above ui, at start-up).
void addCommand(Command row);

}  // namespace vorlo
