// The number texts and conversions the behaviour relies on. Everything here uses '.' as the
// decimal point whatever the locale, except numberTextLocal and formatNumber, which use the
// user's decimal separator (decimalSeparator()).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace vorlo {

// The leading number of a text as a 64-bit float: blanks anywhere are skipped (' 4 3,' is 43);
// optional sign, digits, optional point and digits, optional exponent; stops at the first other
// character; 0 when no number begins the text. A number beyond the double range reads as the
// largest finite double of its sign, so no caller meets an infinity.
double parseLeadingNumber(std::string_view text);

// The one reader of a leading number, for both the float and the exact reading: what
// parseLeadingNumber describes, gathered as its digits (blanks left out), the place of the point
// among them and the exponent, so each reading converts the same scan.
struct LeadingNumber {
    bool negative = false;
    std::string digits;          // the digits before and after the point, one after another
    long long digitsBefore = 0;  // digits before the point
    long long digitsAfter = 0;   // digits after it
    long long zerosBefore = 0;   // zeros before the first non-zero digit, before the point
    long long zerosLeading = 0;  // and after it
    bool seenNonZero = false;
    std::optional<long long> exponent;  // an 'e' with digits after the number
    size_t end = 0;                     // where the number ends in the text (0: no number)

    bool isNumber() const { return digitsBefore + digitsAfter > 0; }
    // As a 64-bit float, as parseLeadingNumber gives it.
    double toDouble() const;
    // Exactly in Decimal: rounded only past 28 decimals or 29 digits; nothing when beyond the
    // Decimal range; 0 when no number begins the text.
    MaybeDecimal toDecimal() const;
};
LeadingNumber scanLeadingNumber(std::string_view text);
// The leading number of a text exactly: scanLeadingNumber(text).toDecimal().
MaybeDecimal leadingDecimal(std::string_view text);

// "-" before a negative value, a blank before any other; no zero before the point when the
// magnitude is below 1 ('-.5', ' .5'); integers and Decimals with all their digits.
std::string numberText(const Decimal& v);
std::string numberText(long long v);
inline std::string numberText(int v) {
    return numberText(static_cast<long long>(v));
}
inline std::string numberText(long v) {
    return numberText(static_cast<long long>(v));
}
// 64-bit floats: up to 15 significant digits (correctly rounded, ties to even), written plainly
// when the rounded magnitude lies in [1E-05, 1E+15) (' .00001', ' 123456789012345'), otherwise
// in exponent form: the digits, 'E', the exponent's sign and at least two digits (' 1E+15',
// '-1.5E+20', ' 1E-06'). NaN and infinities read ' NaN', ' Infinity', '-Infinity'.
std::string numberText(double v);
// The text of a number: numberText without its leading blank.
std::string textOf(const Decimal& v);
std::string textOf(long long v);
inline std::string textOf(int v) {
    return textOf(static_cast<long long>(v));
}
inline std::string textOf(long v) {
    return textOf(static_cast<long long>(v));
}
std::string textOf(double v);
// textOf written into a buffer the caller keeps, for the loops that write a number's text per
// value: the same characters, and no allocation for whole numbers. writeText puts them at out,
// which has room for kNumberRoom characters, and returns their end; the view of textOf points
// into the buffer.
inline constexpr size_t kNumberRoom = 40;
char* writeText(char* out, const Decimal& v);
char* writeText(char* out, long long v);
struct NumberChars {
    char text[kNumberRoom];
};
inline std::string_view textOf(const Decimal& v, NumberChars& out) {
    return {out.text, static_cast<size_t>(writeText(out.text, v) - out.text)};
}
inline std::string_view textOf(long long v, NumberChars& out) {
    return {out.text, static_cast<size_t>(writeText(out.text, v) - out.text)};
}
// The decimal digits of v written at out, which has room for 20; returns the end. What the
// texts above are made of: two digits per step, no library call.
char* writeWhole(char* out, uint64_t v);

// No blank, the zero before the point kept, the user's decimal separator.
std::string numberTextLocal(const Decimal& v);
std::string numberTextLocal(double v);

// Patterns "#0.0#########", "#0.00", "#0" (and others of the form #0[.0...#...]): halves away
// from zero on the number's decimal digits (a double's 15-significant-digit form, so 2.675 gives
// '2.68' with "#0.00"), the user's decimal separator. A value that rounds to zero has no sign
// ('0.00' for -0.001). Any other pattern character is InvalidArgument (5).
std::string formatNumber(double v, std::string_view pattern);
std::string formatNumber(const Decimal& v, std::string_view pattern);

// The user's decimal separator; set once at start-up from the locale (tests pin it to '.').
char decimalSeparator();
void setDecimalSeparator(char c);

// Nearest integer, ties to even; Overflow (6) out of range (NaN and infinities too).
int16_t toInt16(double v);
int32_t toInt32(double v);
int16_t toInt16(const Decimal& v);
int32_t toInt32(const Decimal& v);
// Checked 32-bit and 16-bit arithmetic: Overflow on overflow. Inline: a run counts with them
// several times per value.
[[noreturn]] void raiseOverflow();
inline int32_t add32(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_add_overflow(a, b, &r)) raiseOverflow();
    return r;
}
inline int32_t sub32(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r)) raiseOverflow();
    return r;
}
inline int32_t mul32(int32_t a, int32_t b) {
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r)) raiseOverflow();
    return r;
}
inline int16_t add16(int16_t a, int16_t b) {
    int16_t r;
    if (__builtin_add_overflow(a, b, &r)) raiseOverflow();
    return r;
}
// Whole part: the largest whole number not above the value.
double wholePart(double v);
// Square root of a 64-bit float; InvalidArgument (5) for a negative value.
double squareRoot(double v);

}  // namespace vorlo
