// Reading a typed equation ('n^2 + n + 41', 'x^2 - x - 41', '2n^2+3n+5') back into the texts of
// the three coefficient boxes. A scanner for a few fixed markers, not an expression reader; the
// texts it gives keep the sign and blank the equation has ('+ 3', '- 41'), and they read as the
// equation's own values: b through the leading-number reader, c as a whole decimal text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// The box writes the A key makes, not a polynomial: texts written verbatim ('+ 3' keeps its
// blank), a box it leaves alone, a parameter such as "A" where a family is read. The polynomial
// comes from the texts through the boxes' reader (readQuadratic or wholeQuadraticFromTexts,
// model/quadratic.h), as it does from the boxes themselves.
struct ParsedEquation {
    // Texts to write, in the order a, b, c; an empty optional leaves that box alone.
    std::optional<std::string> a, b, c;
    // The whole text was read: the Generate button is enabled and focused.
    bool parsed = false;
};

// currentB is what the n box holds now: an equation without an n term empties it, unless it
// already reads as 0 (then it is not written at all).
ParsedEquation parseEquationText(std::string_view equation, std::string_view currentB);

// '+ -41' gives '-41', '- -41' gives '+41': two signs in a row become one. Other texts are
// returned unchanged.
std::string mergeSigns(std::string_view text);

}  // namespace vorlo
