/*
 * Searches, cuts and trims texts by byte. Callers give 1-based positions; the code turns them into
 * 0-based offsets and adds 1 again on the way out, which leaves 0 free to mean absent. Counts and
 * positions out of range are raised before the text is read, and a text result is a copy of its
 * own.
 */
#include "runtime/text.h"

#include <algorithm>

#include "runtime/errors.h"

namespace vorlo {

std::string trimStart(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string trimEnd(std::string_view s) {
    size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::string();
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

std::string left(std::string_view s, long k) {
    if (k < 0) raise(InvalidArgument);
    return std::string(s.substr(0, static_cast<size_t>(k)));
}

std::string right(std::string_view s, long k) {
    if (k < 0) raise(InvalidArgument);
    // Without the cap, s.size() - n would wrap round for a k above the length; right("abc", 5)
    // gives "abc".
    size_t n = std::min(s.size(), static_cast<size_t>(k));
    return std::string(s.substr(s.size() - n));
}

std::string mid(std::string_view s, long pos, long k) {
    if (pos < 1) raise(InvalidArgument);
    size_t start = static_cast<size_t>(pos - 1);
    // substr throws when its start lies beyond the end, so that case is answered first.
    if (start >= s.size()) return std::string();
    return std::string(s.substr(start, k < 0 ? std::string_view::npos : static_cast<size_t>(k)));
}

long instr(std::string_view s, std::string_view what, long start) {
    if (start < 1) raise(InvalidArgument);
    size_t from = static_cast<size_t>(start - 1);
    // A start just past the last character is still searched: instr("abc", "", 4) gives 4.
    if (from > s.size()) return 0;
    size_t p = s.find(what, from);
    return p == std::string_view::npos ? 0 : static_cast<long>(p) + 1;
}

long instrRev(std::string_view s, std::string_view what) {
    size_t p = s.rfind(what);
    return p == std::string_view::npos ? 0 : static_cast<long>(p) + 1;
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

}  // namespace vorlo
