/*
 * Gathers list entries in order and passes text to the current platform, which must be installed
 * first because platform() dereferences its pointer unchecked.
 */
#include "ui/clipboard.h"

#include "runtime/toolkit/platform.h"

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

}  // namespace vorlo
