// The main window's single-key commands, which work wherever the focus is (the window sees
// every key first), and the key release that drops the options armed by a held key.
#include "ui/keyboard.h"

#include <string_view>
#include <utility>

#include "runtime/errors.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/menu_commands.h"
#include "ui/module1.h"

namespace vorlo {

std::string listCopyText(const tk::ListBox& list) {
    std::string text;
    for (const std::string& entry : list.items()) {
        text += entry;
        text += "\r\n";
    }
    return text;
}

void copyToClipboard(const std::string& text) {
    tk::platform().clipboardClear();
    tk::platform().clipboardSetText(text);
}

namespace {

// The command keys whose letters must never reach an input box: they lock the inputs until the
// key is released. A (the equation box's own command) is among them; Esc and Ctrl are not.
bool locksInputs(int16_t code) {
    constexpr std::string_view kLockingKeys = "ACDEGNXQRSPO";
    return code > 0 && code < 128 &&
           kLockingKeys.find(static_cast<char>(code)) != kLockingKeys.npos;
}

}  // namespace

void Form1::Form_KeyDown(int16_t& keyCode, int /*shift*/) {
    // A menu item runs the command alone: no key release follows to undo the lock.
    const bool fromMenu = std::exchange(keyCommandFromMenu, false);
    try {
        switch (keyCode) {
            case tk::vk::Escape:
                stopRequested = true;
                if (!state.generating) tk::platform().endProgram();
                break;
            case 'Q':
                copyToClipboard(state.firstTenText);
                break;
            case 'S':
                Text1.setText("");
                Text1.setText(state.firstTenText);
                break;
            case 'E':
                copyToClipboard(txEq.Text());
                break;
            case tk::vk::Control:
                state.saveToFile = true;
                break;
            case 'P':
                state.seedSearchArmed = true;
                break;
            case 'O':
                state.annotateOutput = true;
                break;
            case 'D':
                if (state.batchMode) state.includeNonQuadratic = true;
                break;
            case 'G':
                state.batchMode = true;
                batchAnalysis();
                break;
            case 'X':
                if (state.batchMode) state.absRootsRequested = true;
                break;
            case 'N':
                sequenceFromOutput();
                break;
            case 'R':
                copyToClipboard(state.squaresText);
                break;
            case 'C':
                copyToClipboard(listCopyText(List1));
                break;
            default:
                break;
        }
        if (locksInputs(keyCode) && !fromMenu) lockInputs();
    } catch (const RuntimeError&) {
        // A failing command ends the handler silently, lock step included.
    }
}

void Form1::Form_KeyUp(int16_t& /*keyCode*/, int /*shift*/) {
    state.saveToFile = false;
    state.applyingEquation = false;
    // During a run the inputs stay locked; the run unlocks them when it ends.
    if (!state.generating) unlockInputs();
}

}  // namespace vorlo
