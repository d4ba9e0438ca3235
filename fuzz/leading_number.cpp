// The leading-number reader, as the a and b boxes, the bound and the terms are read: never a
// NaN or an infinity, whatever the text, and the value of the number the text begins with
// (blanks anywhere skipped, beyond the double range the largest finite double of its sign),
// checked against the C library's own correctly rounded reading of the same characters.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "runtime/numbers.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The characters of the leading number without blanks, read by a grammar of its own: sign,
// digits, point and digits, then an exponent only when it has digits.
std::string leadingNumber(std::string_view t) {
    size_t i = 0, n = t.size();
    auto blanks = [&] {
        while (i < n && t[i] == ' ') ++i;
    };
    auto digits = [&](std::string& out) {
        size_t count = 0;
        for (; i < n; ++i) {
            if (isDigit(t[i])) {
                out += t[i];
                ++count;
            } else if (t[i] != ' ') {
                break;
            }
        }
        return count;
    };
    std::string out;
    blanks();
    if (i < n && (t[i] == '+' || t[i] == '-')) out += t[i++];
    size_t mantissa = digits(out);
    if (i < n && t[i] == '.') {
        out += '.';
        ++i;
        mantissa += digits(out);
    }
    if (mantissa == 0) return "0";
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        blanks();
        std::string exponent = "e";
        if (i < n && (t[i] == '+' || t[i] == '-')) exponent += t[i++];
        if (digits(exponent) > 0) out += exponent;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const double v = parseLeadingNumber(text);
    check(std::isfinite(v), "the leading number is finite", text, "read " + fuzz::digitsOf(v));

    const std::string number = leadingNumber(text);
    errno = 0;
    double expected = std::strtod(number.c_str(), nullptr);
    if (std::isinf(expected)) expected = std::copysign(DBL_MAX, expected);
    // Below the normal range a reader may keep the subnormal or give zero; both are "nothing".
    const bool bothTiny = std::fabs(v) < DBL_MIN && std::fabs(expected) < DBL_MIN;
    check(v == expected || bothTiny, "the leading number has the value of its digits", text,
          "read " + fuzz::digitsOf(v) + ", the digits '" + number + "' are " +
              fuzz::digitsOf(expected));
    return 0;
}
