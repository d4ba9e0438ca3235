// The main window's single-key commands, which work wherever the focus is (the window sees
// every key first), the KeyDown handler that answers each key with its row of the command
// table (ui/commands.h), and the key release that drops the options armed by a held key.
#include "ui/keyboard.h"

#include <utility>

#include "runtime/errors.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "ui/clipboard.h"
#include "ui/commands.h"
#include "ui/form1.h"
#include "ui/menu_commands.h"
#include "ui/module1.h"

namespace vorlo {

HeldKeys& heldKeys() {
    static HeldKeys keys;
    return keys;
}

namespace command {

void escape(Form1& f, bool repeated) {
    stopRequested = true;
    // The keyboard repeats a held Esc: the repeat of the press that stopped a run comes when
    // the run is over, and must not end the program and lose the list.
    if (!f.state.generating && !repeated) tk::platform().endProgram();
}

void copyFirstTen(Form1& f) {
    copyToClipboard(f.state.firstTenText);
}

void refillSequenceBox(Form1& f) {
    f.Text1.setText("");
    f.Text1.setText(f.state.firstTenText);
}

void copyEquation(Form1& f) {
    copyToClipboard(f.txEq.Text());
}

void saveNextRun(Form1& f) {
    f.state.saveToFile = true;
}

void armSeedSearch(Form1& f) {
    f.state.seedSearchArmed = true;
}

void annotateRows(Form1& f) {
    f.state.annotateOutput = true;
}

void includeNonQuadratic(Form1& f) {
    if (f.state.batchMode) f.state.includeNonQuadratic = true;
}

namespace {

// A batch of a hundred thousand seeds is over in a fraction of a second, before anybody could
// press D or X during it: the keys already down at the G press count for the batch it starts,
// and so do the options the menu armed (used up by that batch). Only for a batch that will
// run: an unarmed G leaves the flags as they are, and the armed options for the next batch.
void takeBatchOptions(Form1& f) {
    SessionState& s = f.state;
    if (!s.batchArmed) return;
    if (heldKeys().held('D') || s.nonQuadraticArmed) s.includeNonQuadratic = true;
    if (heldKeys().held('X') || s.absRootsArmed) s.absRootsRequested = true;
    s.nonQuadraticArmed = false;
    s.absRootsArmed = false;
}

}  // namespace

void startBatch(Form1& f) {
    // A held G repeats, and the analysis and the runs yield: a second analysis inside the
    // first would work on its half-walked windows, and one inside a run would empty its list.
    if (f.state.batchRunning || f.state.generating) return;
    f.state.batchMode = true;
    takeBatchOptions(f);
    f.batchAnalysis();
}

void absoluteRoots(Form1& f) {
    if (f.state.batchMode) f.state.absRootsRequested = true;
}

void toggleNonQuadratic(Form1& f) {
    bool& on = f.state.batchMode ? f.state.includeNonQuadratic : f.state.nonQuadraticArmed;
    on = !on;
}

void toggleAbsoluteRoots(Form1& f) {
    bool& on = f.state.batchMode ? f.state.absRootsRequested : f.state.absRootsArmed;
    on = !on;
}

bool nonQuadraticOn(const Form1& f) {
    return f.state.batchMode ? f.state.includeNonQuadratic : f.state.nonQuadraticArmed;
}

bool absoluteRootsOn(const Form1& f) {
    return f.state.batchMode ? f.state.absRootsRequested : f.state.absRootsArmed;
}

void sequenceFromOutput(Form1& f) {
    f.sequenceFromOutput();
}

void copySquares(Form1& f) {
    copyToClipboard(f.state.squaresText);
}

void copyOutputList(Form1& f) {
    copyToClipboard(listCopyText(f.List1));
}

}  // namespace command

namespace {

// With Ctrl down (Alt up) A, X and Z are the boxes' own select all, cut and undo: they run no
// command, lock nothing (a cut and an undo change the box) and go no further than the window.
// What they type is a control code, never their letter. The equation box is the exception for
// A: there Ctrl+A applies the equation as A does, and selects nothing.
bool isEditingKey(const Form1& form, int16_t code, int shift) {
    if (!(shift & tk::CtrlKey) || (shift & tk::AltKey)) return false;
    if (code == 'A') return form.focused() != &form.txEq;
    return code == 'X' || code == 'Z';
}

// Whether a command key is down, whose release is still to unlock the inputs. Other keys do not
// count: the keys that work a menu (Alt, its letters, Enter) come up unseen by the window.
bool commandKeyHeld() {
    for (const Command& c : commandTable())
        if (c.locks && heldKeys().held(c.key)) return true;
    return false;
}

}  // namespace

void Form1::Form_KeyDown(int16_t& keyCode, int shift) {
    // A menu item runs the command alone: no key went down, and no release follows to undo
    // the lock.
    const bool fromMenu = std::exchange(keyCommandFromMenu, false);
    // Still down since its last key-down here, or a repeat the platform recognised after a
    // release it took for real.
    const bool repeated = !fromMenu && (heldKeys().held(keyCode) || keyRepeated());
    if (!fromMenu) heldKeys().down(keyCode);
    state.dropKeyPress = false;
    if (!fromMenu && isEditingKey(*this, keyCode, shift)) {
        keyCode = 0;
        return;
    }
    const Command* command = commandOfKey(keyCode, shift);
    if (!command) return;
    try {
        if (command->onKey) command->onKey(*this, repeated);
        if (command->locks && !fromMenu) {
            // A batch yields while G is down, and G is normally released before it ends: the
            // release has found nothing to unlock, so with no command key down any more there
            // is none to come, and a lock now would swallow the next key typed.
            if (commandKeyHeld()) {
                lockInputs();
            } else {
                unlockInputs();
                state.dropKeyPress = true;
            }
        }
        // Ctrl+A applied the equation box's text: its control code must not select it too.
        if ((shift & tk::CtrlKey) && keyCode == 'A') state.dropKeyPress = true;
    } catch (const RuntimeError&) {
        // A failing command ends the handler silently, lock step included.
    }
}

void Form1::Form_KeyPress(int16_t& keyAscii) {
    if (std::exchange(state.dropKeyPress, false)) keyAscii = 0;
}

void Form1::Form_KeyUp(int16_t& keyCode, int /*shift*/) {
    heldKeys().up(keyCode);
    state.saveToFile = false;
    state.applyingEquation = false;
    // During a run the inputs stay locked; the run unlocks them when it ends.
    if (!state.generating) unlockInputs();
}

}  // namespace vorlo
