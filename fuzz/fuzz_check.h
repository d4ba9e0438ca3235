// What every fuzz target shares: a property check that stops the fuzzer with the failing
// property and the input shown, and the split of one input into the texts of two boxes.
// A failed check aborts, which libFuzzer records as a finding with the input saved.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace vorlo::fuzz {

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as C-style escaped text, for the report of a failed property.
inline std::string shown(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// A double with all the digits that tell it apart.
inline std::string digitsOf(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

[[noreturn]] inline void fail(const char* property, std::string_view input,
                              const std::string& detail = {}) {
    std::fprintf(stderr, "\nPROPERTY FAILED: %s\n  input: '%s'\n", property, shown(input).c_str());
    if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
    std::abort();
}

inline void check(bool holds, const char* property, std::string_view input,
                  const std::string& detail = {}) {
    if (!holds) fail(property, input, detail);
}

// Two texts in one input: before and after the first '|' (the second empty when there is
// none). '|' means nothing to any of the readers, so it is free to mark the split.
inline std::pair<std::string_view, std::string_view> splitAtBar(std::string_view text) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return {text, {}};
    return {text.substr(0, bar), text.substr(bar + 1)};
}

}  // namespace vorlo::fuzz
