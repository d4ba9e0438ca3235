// How a text box's UTF-8 text is shown in a Qt text widget, and the mapping of positions between
// the two: the model counts bytes, Qt counts UTF-16 units, and a multi-line box shows a CR LF
// pair (or a lone CR) as one line break. Every function is linear in the text and allocates
// only the QString it returns.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vorlo::qt {

// The text as the widget shows it (multi-line: CR LF and lone CR become LF).
QString displayText(std::string_view text, bool multiLine);
// The widget's text back in the model's form (multi-line: each LF becomes CR LF).
std::string modelText(const QString& shown, bool multiLine);
// A byte position of the model text as a position in displayText. A position inside a UTF-8
// sequence or between CR and LF maps to the start of that character or line break.
int displayPosition(std::string_view text, int bytePos, bool multiLine);
// A position in displayText as a byte position of the model text (clamped to its ends).
int bytePosition(std::string_view text, int displayPos, bool multiLine);
// Lone LF line ends become CR LF, the line end of the program's texts; CR LF stays.
std::string withCrLf(std::string_view text);

}  // namespace vorlo::qt
