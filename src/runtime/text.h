// The text operations the behaviour counts in: 1-based positions, case-sensitive searches,
// blank trimming. Texts are UTF-8 std::string; every position the behaviour counts falls on
// ASCII, so byte positions are character positions there. A negative count for left or right, or
// a position below 1, is InvalidArgument (5).
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

std::string trim(std::string_view s);           // blanks (' ') at both ends
std::string trimStart(std::string_view s);      // blanks at the start
std::string trimEnd(std::string_view s);        // blanks at the end
std::string left(std::string_view s, long k);   // first k characters (all when k >= length)
std::string right(std::string_view s, long k);  // last k characters
// k characters from 1-based position pos (to the end when k < 0); empty past the end.
std::string mid(std::string_view s, long pos, long k = -1);
// 1-based position of the first occurrence of what at or after start; 0 when absent.
long instr(std::string_view s, std::string_view what, long start = 1);
// 1-based position of the last occurrence; 0 when absent.
long instrRev(std::string_view s, std::string_view what);
std::string lowerCase(std::string_view s);  // ASCII letters only
bool contains(std::string_view s, std::string_view what);

}  // namespace vorlo
