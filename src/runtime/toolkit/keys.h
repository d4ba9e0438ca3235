// Key codes and shift states as the handlers see them: 16-bit virtual-key codes (letters are
// their upper-case ASCII code, digits theirs) and a shift mask. Also the mapping from a typed
// character to the key that types it, for the headless typing helpers.
#pragma once

#include <cstdint>

namespace vorlo::tk {

enum ShiftMask : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

namespace vk {
constexpr int16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27,
                  Space = 32, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
                  Delete = 46, F1 = 112, F2 = 113, F3 = 114, F4 = 115, Comma = 188, Minus = 189,
                  Period = 190;
}

struct KeyStroke {
    int16_t code = 0;  // virtual-key code
    int shift = 0;     // ShiftMask bits
};

// The key (and shift) that types an ASCII character on a US layout.
KeyStroke keyForChar(char c);
// The character code a key produces in KeyPress with the given shift state, or 0 for none
// (Ctrl+letter gives 1..26, Enter 13, Esc 27, Backspace 8).
int16_t charForKey(int16_t code, int shift);

}  // namespace vorlo::tk
