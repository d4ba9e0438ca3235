// The output window's design and its handlers: sizing the list to the window, Esc and closing
// as a stop request for the batch analysis, C copying the whole list, and the keys held.
#include "ui/form2.h"

#include "runtime/toolkit/keys.h"
#include "ui/clipboard.h"
#include "ui/keyboard.h"
#include "ui/module1.h"

namespace vorlo {

Form2::Form2() : tk::Window("Form2") {
    setCaption("Vorlo");
    fixedBorder = false;
    maxButton = true;
    // Sized before Resize is bound: the list keeps its design size until the window is shown.
    setSize(10980, 4980);
    KeyPreview = true;
    List1.dragOut = true;

    // The list is the window's only control, so it has the focus whenever the window is loaded.
    LoadEvent = [this] { List1.SetFocus(); };
    UnloadEvent = [this](int& cancel) { Form_Unload(cancel); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int s) { Form_KeyDown(k, s); };
    KeyUp = [this](int16_t& k, int s) { Form_KeyUp(k, s); };
    List1.KeyDown = [this](int16_t& k, int s) { List1_KeyDown(k, s); };
}

void Form2::ensureLoaded() {
    if (isLoaded()) return;
    // A window loaded anew starts with an empty list; a closed one's lines are gone.
    List1.clear();
    Load();
}

void Form2::Form_Resize() {
    // A window dragged smaller than the margins leaves an empty list rather than a negative one.
    int width = Width() - 100;
    int height = Height() - 50;
    List1.setPlace({0, 0, width > 0 ? width : 0, height > 0 ? height : 0});
}

void Form2::Form_KeyDown(int16_t& keyCode, int shift) {
    const bool repeated = heldKeys().held(keyCode) || keyRepeated();
    // Kept for the main window: a key going down here may come up there, and back.
    heldKeys().down(keyCode);
    const bool ctrl = (shift & tk::CtrlKey) && !(shift & tk::AltKey);
    if (keyCode == tk::vk::Escape) {
        // During a batch Esc stops it and the window stays with its lines; with none going a
        // fresh press closes the window, as a dialog's Esc does. A repeat of the Esc held since
        // it stopped the batch does not: its lines stay in view.
        const bool going = batchGoing && batchGoing();
        batchStopRequested = true;
        if (!going && !repeated) {
            keyCode = 0;
            close();
        }
    } else if (ctrl && keyCode == 'W') {
        keyCode = 0;
        close();
    } else if (ctrl && keyCode == 'Q' && quit) {
        keyCode = 0;
        quit();
    }
}

void Form2::Form_KeyUp(int16_t& keyCode, int /*shift*/) {
    heldKeys().up(keyCode);
}

void Form2::List1_KeyDown(int16_t& keyCode, int /*shift*/) {
    if (keyCode == 'C') copyToClipboard(listCopyText(List1));
}

void Form2::Form_Unload(int& /*cancel*/) {
    batchStopRequested = true;
}

}  // namespace vorlo
