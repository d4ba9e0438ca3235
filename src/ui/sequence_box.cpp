// The sequence box: its clipboard keys and prompt removal (KeyPress), Delete (KeyDown) and the
// tidying of every new content (Change).
#include "model/derivation.h"

#include "runtime/errors.h"
#include "runtime/text.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"

namespace vorlo {

void Form1::Text1_KeyPress(int16_t& keyAscii) {
    tk::Platform& p = tk::platform();
    switch (keyAscii) {
        case 24: {  // Ctrl+X
            p.clipboardClear();
            p.clipboardSetText(Text1.SelText());
            const std::string& t = Text1.Text();
            int start = Text1.SelStart();
            std::string rest =
                t.substr(0, start) + t.substr(static_cast<size_t>(start + Text1.SelLength()));
            Text1.setText(rest);
            Text1.setSelStart(start);
            break;
        }
        case 3:  // Ctrl+C: the selection replaces whatever the window's C command copied
            p.clipboardClear();
            p.clipboardSetText(Text1.SelText());
            break;
        case 22:  // Ctrl+V: the box's own paste then fills the emptied box
            Text1.setText("");
            break;
        case 1:  // Ctrl+A
            Text1.selectAll();
            break;
        default:
            break;
    }
    // Typing over the prompt replaces it: the key's character lands in the emptied box.
    if (contains(Text1.Text(), "Enter")) Text1.setText("");
}

void Form1::Text1_KeyDown(int16_t& keyCode, int /*shift*/) {
    if (keyCode == tk::vk::Delete) Text1.setText("");
}

void Form1::Text1_Change() {
    try {
        if (state.batchRunning) return;
        cmDerive.setDefault();
        if (trim(Text1.Text()).empty()) return;
        // A different text runs this handler once more, which then finds nothing to change.
        // Tidying keeps the length, so the caret can stay where the typing left it.
        int caret = Text1.SelStart();
        std::string tidy = tidySequence(Text1.Text());
        if (tidy == Text1.Text()) return;
        Text1.setText(tidy);
        Text1.setSelStart(caret);
    } catch (const RuntimeError& e) {
        tk::platform().messageBox(e.description(), tk::MsgIcon::None, tk::MsgButtons::Ok);
    }
}

}  // namespace vorlo
