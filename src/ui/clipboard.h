// The copy text of a list, shared by the C command of both windows and the menu's "Save Output
// List As...": every entry from the first to the last, each followed by CR LF; an empty list
// gives an empty text.
#pragma once

#include <string>

#include "runtime/toolkit/control.h"

namespace vorlo {

std::string listCopyText(const tk::ListBox& list);

// Clears the clipboard and gives it the text.
void copyToClipboard(const std::string& text);

}  // namespace vorlo
