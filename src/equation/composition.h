// The equation text as the program writes it from the three coefficient boxes: the n^2 part,
// the n part and the constant, e.g. 'n^2 - n + 41'. Pure; composeEquation writes the parts one
// after another into the equation box.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

// "n^2", "-n^2", the box's text followed by "n^2", or nothing when a reads as 0.
std::string squareTerm(std::string_view aText);
// The n term; leading (no n^2 term before it) drops the blanks around its sign.
std::string linearTerm(std::string_view bText, bool leading);
// linearTerm appended to out, for a caller that puts the text together in a buffer it keeps.
void appendLinearTerm(std::string& out, std::string_view bText, bool leading);
// " + " and the constant box verbatim, when there is a term before it and the box holds text.
std::string constantTerm(std::string_view before, std::string_view cText);
// The whole text: both terms, then " + " and the constant box verbatim when a term exists.
std::string equationText(std::string_view aText, std::string_view bText, std::string_view cText);

}  // namespace vorlo
