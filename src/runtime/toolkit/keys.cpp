/*
 * Translates between characters and key codes with a shift mask, using fixed tests and tables and
 * no state. The two directions are not full inverses: charForKey produces '!' and '?', for which
 * keyForChar has no entry, and '\n' becomes Return, which comes back as 13. In both, a zero code
 * means no match.
 */
#include "runtime/toolkit/keys.h"

#include <cstring>

namespace vorlo::tk {

KeyStroke keyForChar(char c) {
    // 'a' and 'A' both give code 65; only ShiftKey tells them apart.
    if (c >= 'a' && c <= 'z') return {static_cast<int16_t>(c - 'a' + 'A'), 0};
    if (c >= 'A' && c <= 'Z') return {static_cast<int16_t>(c), ShiftKey};
    if (c >= '0' && c <= '9') return {static_cast<int16_t>(c), 0};
    switch (c) {
        case ' ':
            return {vk::Space, 0};
        case ',':
            return {vk::Comma, 0};
        case '<':
            return {vk::Comma, ShiftKey};
        case '.':
            return {vk::Period, 0};
        case '>':
            return {vk::Period, ShiftKey};
        case '-':
            return {vk::Minus, 0};
        case '_':
            return {vk::Minus, ShiftKey};
        case '+':
            return {187, ShiftKey};
        case '=':
            return {187, 0};
        case '^':
            return {'6', ShiftKey};
        case '*':
            return {'8', ShiftKey};
        case '(':
            return {'9', ShiftKey};
        case ')':
            return {'0', ShiftKey};
        case '/':
            return {191, 0};
        case '\r':
            return {vk::Return, 0};
        case '\n':
            return {vk::Return, 0};
        case '\t':
            return {vk::Tab, 0};
        case '\b':
            return {vk::Back, 0};
        default:
            return {0, 0};
    }
}

int16_t charForKey(int16_t code, int shift) {
    if (code >= 'A' && code <= 'Z') {
        // Ctrl is tested before Shift, so Ctrl+C and Ctrl+Shift+C both give 3.
        if (shift & CtrlKey) return static_cast<int16_t>(code - 'A' + 1);
        return static_cast<int16_t>((shift & ShiftKey) ? code : code - 'A' + 'a');
    }
    // Letters have already returned, so Ctrl with any other key, Return and Backspace included,
    // gives no character.
    if (shift & CtrlKey) return 0;
    if (code >= '0' && code <= '9') {
        if (!(shift & ShiftKey)) return code;
        static const char shifted[] = ")!@#$%^&*(";
        // The string is indexed by digit, starting at '0': Shift+2 reads index 2, '@', and Shift+0
        // reads index 0, ')'.
        return shifted[code - '0'];
    }
    switch (code) {
        case vk::Return:
            return 13;
        case vk::Escape:
            return 27;
        case vk::Back:
            return 8;
        case vk::Space:
            return ' ';
        case vk::Comma:
            return (shift & ShiftKey) ? '<' : ',';
        case vk::Period:
            return (shift & ShiftKey) ? '>' : '.';
        case vk::Minus:
            return (shift & ShiftKey) ? '_' : '-';
        case 187:
            return (shift & ShiftKey) ? '+' : '=';
        case 191:
            return (shift & ShiftKey) ? '?' : '/';
        default:
            return 0;
    }
}

}  // namespace vorlo::tk
