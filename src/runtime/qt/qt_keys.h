// Qt key events as the toolkit's doors take them: the virtual-key code of the key (letters as
// their upper-case ASCII code, digits as theirs, the US layout's codes for punctuation), the
// shift mask, and the character the key types for KeyPress (Ctrl+letter 1..26, Enter 13,
// Backspace 8, Esc 27; 0 for a key that types nothing).
#pragma once

#include <QKeyEvent>
#include <cstdint>

namespace vorlo::qt {

// 0 for a key that has no virtual-key code here.
int16_t virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
int shiftMask(Qt::KeyboardModifiers modifiers);
int16_t typedChar(const QKeyEvent& event);
// Tab and Shift+Tab move the focus along the window's tab order; the doors never see them.
bool isFocusKey(const QKeyEvent& event);
// Keys that go to the window's shortcuts before its doors: Alt+letter (the access letters of
// buttons and menus) and the function keys, which no control uses (F1 opens the key list).
bool leftToShortcuts(const QKeyEvent& event);

}  // namespace vorlo::qt
