/*
 * Translates Qt key events into the numeric codes the toolkit works with. A press is looked at
 * twice, independently: virtualKey names the key, trying the keypad, then the letter, digit and
 * function key ranges, then named keys and last punctuation, while typedChar finds the character,
 * using shiftMask to see Ctrl and Alt. Either may be 0 while the other is not. No state is kept,
 * so the functions can be called in any order.
 */
#include "runtime/qt/qt_keys.h"

#include "runtime/toolkit/keys.h"

namespace vorlo::qt {

namespace {

// The key of the US layout that types a punctuation character, with or without Shift.
int16_t punctuationKey(int key) {
    // Qt reports the character after Shift is applied, so both characters of a key are listed: a
    // semicolon and a colon both give 186. The character decides, not the physical key, so an
    // exclamation mark gives the code of 1 on every layout.
    switch (key) {
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return 186;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return 187;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return tk::vk::Comma;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return tk::vk::Minus;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return tk::vk::Period;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return 191;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return 192;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return 219;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
            return 220;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return 221;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return 222;
        // Shifted digits keep the digit's key.
        case Qt::Key_Exclam:
            return '1';
        case Qt::Key_At:
            return '2';
        case Qt::Key_NumberSign:
            return '3';
        case Qt::Key_Dollar:
            return '4';
        case Qt::Key_Percent:
            return '5';
        case Qt::Key_AsciiCircum:
            return '6';
        case Qt::Key_Ampersand:
            return '7';
        case Qt::Key_Asterisk:
            return '8';
        case Qt::Key_ParenLeft:
            return '9';
        case Qt::Key_ParenRight:
            return '0';
        default:
            return 0;
    }
}

int16_t keypadKey(int key) {
    // Keypad digits have their own run of codes from 96: Key_5 is 53 and Key_0 is 48, so keypad 5
    // gives 101.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<int16_t>(96 + key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
        // The keypad's decimal key types a comma on some layouts; both forms share one code here,
        // unlike the ordinary comma and period keys.
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            return 0;  // the navigation keys of the keypad map as the ordinary ones
    }
}

}  // namespace

int16_t virtualKey(int key, Qt::KeyboardModifiers modifiers) {
    // Must come before the digit test below, which would turn keypad 5 into 53 instead of 101. A 0
    // from keypadKey falls through to the ordinary keys.
    if (modifiers & Qt::KeypadModifier) {
        if (int16_t k = keypadKey(key)) return k;
    }
    // Qt numbers letters by their upper-case ASCII code, so A is 65 with or without Shift.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<int16_t>(key);
    // Relies on both sides numbering the function keys consecutively: F5 lands four above F1. F25
    // and beyond match nothing further down and end as 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<int16_t>(tk::vk::F1 + key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace:
            return tk::vk::Back;
        case Qt::Key_Tab:
        // Qt turns Shift+Tab into a key of its own; both give Tab, and Shift is still seen in the
        // shift mask.
        case Qt::Key_Backtab:
            return tk::vk::Tab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return tk::vk::Return;
        case Qt::Key_Shift:
            return tk::vk::Shift;
        case Qt::Key_Control:
            return tk::vk::Control;
        case Qt::Key_Alt:
            return tk::vk::Menu;
        case Qt::Key_Pause:
            return 19;
        case Qt::Key_CapsLock:
            return 20;
        case Qt::Key_Escape:
            return tk::vk::Escape;
        case Qt::Key_Space:
            return tk::vk::Space;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return tk::vk::End;
        case Qt::Key_Home:
            return tk::vk::Home;
        case Qt::Key_Left:
            return tk::vk::Left;
        case Qt::Key_Up:
            return tk::vk::Up;
        case Qt::Key_Right:
            return tk::vk::Right;
        case Qt::Key_Down:
            return tk::vk::Down;
        case Qt::Key_Print:
            return 44;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return tk::vk::Delete;
        case Qt::Key_Meta:
            return 91;
        case Qt::Key_Menu:
            return 93;
        case Qt::Key_NumLock:
            return 144;
        case Qt::Key_ScrollLock:
            return 145;
        default:
            return punctuationKey(key);
    }
}

int shiftMask(Qt::KeyboardModifiers modifiers) {
    // Other modifiers, such as Meta and the keypad flag, are left out of the mask.
    int mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= tk::ShiftKey;
    if (modifiers & Qt::ControlModifier) mask |= tk::CtrlKey;
    if (modifiers & Qt::AltModifier) mask |= tk::AltKey;
    return mask;
}

int16_t typedChar(const QKeyEvent& event) {
    int shift = shiftMask(event.modifiers());
    // Alt+key is an access key, not typing.
    if (shift & tk::AltKey) return 0;
    bool ctrl = (shift & tk::CtrlKey) != 0;
    int key = event.key();
    // Settled by key rather than by text, because the text test at the end drops everything below
    // 32 and would lose Enter, Backspace, Esc and Tab.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ctrl ? 10 : 13;
        case Qt::Key_Backspace:
            return ctrl ? 127 : 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        default:
            break;
    }
    if (ctrl) {
        // Ctrl+C gives 67 - 65 + 1 = 3. Ctrl with a digit or punctuation types nothing.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>(key - Qt::Key_A + 1);
        return 0;
    }
    const QString text = event.text();
    if (text.size() != 1) return 0;  // nothing, or a character beyond 16 bits
    char16_t u = text.at(0).unicode();
    // Control characters that arrive as text are dropped, including 127, which Delete can carry.
    if (u < 32 || u == 127) return 0;
    // Characters from 0x8000 up come out negative: 0xAC00 becomes -21504. Convert back to an
    // unsigned 16-bit type before using the result as a character.
    return static_cast<int16_t>(u);
}

bool isFocusKey(const QKeyEvent& event) {
    // Both keys are tested because Shift+Tab arrives as Key_Backtab; without it, moving the focus
    // backwards would not be recognised.
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
}

bool leftToShortcuts(const QKeyEvent& event) {
    if (event.modifiers() & Qt::AltModifier) return true;
    // Reaches past the F24 limit of virtualKey, so F25 to F35 still go to the shortcuts although
    // they have no code.
    return event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35;
}

}  // namespace vorlo::qt
