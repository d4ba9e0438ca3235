#include "runtime/numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "runtime/errors.h"

namespace vorlo {

namespace {

char gDecimalSeparator = '.';

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as its significant digits: value = ±digits × 10^exp10, no leading or trailing zeros
// in digits (empty for zero).
struct DigitForm {
    bool neg = false;
    char digits[40];
    int len = 0;
    int exp10 = 0;

    int pointPos() const { return len + exp10; }  // digits before the point
    void stripTrailingZeros() {
        while (len > 0 && digits[len - 1] == '0') --len, ++exp10;
    }
};

DigitForm digitsOf(const Decimal& v) {
    DigitForm f;
    f.neg = v.isNegative();
    if (v.isZero()) return f;
    f.len = Decimal::writeDigits(v.magnitude(), f.digits);
    f.exp10 = -v.scale();
    f.stripTrailingZeros();
    return f;
}

// The 15-significant-digit form of a finite double, correctly rounded (ties to even).
DigitForm digitsOf(double v) {
    DigitForm f;
    f.neg = std::signbit(v) && v != 0;
    double a = std::fabs(v);
    if (a == 0) return f;
    if (a < 1e15 && static_cast<double>(static_cast<uint64_t>(a)) == a) {
        f.len = static_cast<int>(
            std::to_chars(f.digits, f.digits + 20, static_cast<uint64_t>(a)).ptr - f.digits);
    } else {
        char buf[40];
        auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
        f.digits[0] = buf[0];
        for (int i = 2; i < 16; ++i) f.digits[i - 1] = buf[i];
        f.len = 15;
        int exp = 0;
        std::from_chars(buf + (buf[17] == '+' ? 18 : 17), res.ptr, exp);
        f.exp10 = exp - 14;
    }
    f.stripTrailingZeros();
    return f;
}

// Plain digits with the point where it belongs; leadingZero writes "0.5" rather than ".5".
void appendPlain(std::string& out, const DigitForm& f, bool leadingZero, char sep) {
    if (f.len == 0) {
        out += '0';
        return;
    }
    int p = f.pointPos();
    if (p >= f.len) {
        out.append(f.digits, f.len);
        out.append(static_cast<size_t>(p - f.len), '0');
    } else if (p > 0) {
        out.append(f.digits, p);
        out += sep;
        out.append(f.digits + p, f.len - p);
    } else {
        if (leadingZero) out += '0';
        out += sep;
        out.append(static_cast<size_t>(-p), '0');
        out.append(f.digits, f.len);
    }
}

// Doubles are written plainly from 1E-05 up to below 1E+15; outside that range 15 significant
// digits would need leading or trailing filler zeros, so the exponent form is used.
void appendDouble(std::string& out, double v, bool leadingZero, char sep) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += "Infinity";
        return;
    }
    DigitForm f = digitsOf(v);
    int e = f.pointPos() - 1;
    if (f.len == 0 || (e >= -5 && e < 15)) {
        appendPlain(out, f, leadingZero, sep);
        return;
    }
    out += f.digits[0];
    if (f.len > 1) {
        out += sep;
        out.append(f.digits + 1, f.len - 1);
    }
    out += e < 0 ? "E-" : "E+";
    int ae = e < 0 ? -e : e;
    if (ae < 10) out += '0';
    out += std::to_string(ae);
}

std::string signedText(const DigitForm& f, bool blank, bool leadingZero, char sep) {
    std::string out;
    if (f.neg) {
        out += '-';
    } else if (blank) {
        out += ' ';
    }
    appendPlain(out, f, leadingZero, sep);
    return out;
}

std::string integerText(long long v, bool blank) {
    char buf[24];
    char* p = buf;
    if (blank && v >= 0) *p++ = ' ';
    p = std::to_chars(p, buf + sizeof buf, v).ptr;
    return std::string(buf, p);
}

std::string decimalText(const Decimal& v, bool blank) {
    if (v.scale() == 0 && (v.magnitude() >> 64) == 0) {
        char buf[24];
        char* p = buf;
        if (v.isNegative()) {
            *p++ = '-';
        } else if (blank) {
            *p++ = ' ';
        }
        p = std::to_chars(p, buf + sizeof buf, static_cast<uint64_t>(v.magnitude())).ptr;
        return std::string(buf, p);
    }
    return signedText(digitsOf(v), blank, false, '.');
}

std::string doubleText(double v, bool blank, bool leadingZero, char sep) {
    std::string out;
    if (std::signbit(v) && v != 0 && !std::isnan(v)) {
        out += '-';
    } else if (blank) {
        out += ' ';
    }
    appendDouble(out, v, leadingZero, sep);
    return out;
}

// "#0.0#########": the zeros before the point are the least count of whole digits, the zeros
// after it the least count of decimals, every '0' or '#' after it one more allowed decimal.
struct Pattern {
    int minWhole = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Pattern parsePattern(std::string_view pattern) {
    Pattern p;
    size_t i = 0;
    for (; i < pattern.size() && pattern[i] != '.'; ++i) {
        if (pattern[i] == '0') {
            ++p.minWhole;
        } else if (pattern[i] != '#') {
            raise(InvalidArgument);
        }
    }
    if (i < pattern.size()) ++i;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == '0') {
            ++p.minDecimals;
        } else if (pattern[i] != '#') {
            raise(InvalidArgument);
        }
        ++p.maxDecimals;
    }
    return p;
}

std::string formatDigits(const DigitForm& f, std::string_view patternText) {
    Pattern pat = parsePattern(patternText);
    // The value times 10^maxDecimals, rounded half away from zero on its decimal digits.
    std::string n;
    int keep = f.pointPos() + pat.maxDecimals;
    if (keep >= f.len) {
        n.assign(f.digits, f.len);
        n.append(static_cast<size_t>(keep - f.len), '0');
    } else if (keep >= 0) {
        n.assign(f.digits, keep);
        if (f.digits[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0 && n[i] == '9'; --i) n[i] = '0';
            if (i >= 0) {
                ++n[i];
            } else {
                n.insert(n.begin(), '1');
            }
        }
    }
    bool nonZero = n.find_first_not_of('0') != std::string::npos;
    size_t width = static_cast<size_t>(pat.maxDecimals + pat.minWhole);
    if (n.size() < width) n.insert(0, width - n.size(), '0');
    size_t wholeLen = n.size() - static_cast<size_t>(pat.maxDecimals);
    size_t decimals = static_cast<size_t>(pat.maxDecimals);
    while (decimals > static_cast<size_t>(pat.minDecimals) && n[wholeLen + decimals - 1] == '0')
        --decimals;
    std::string out;
    if (f.neg && nonZero) out += '-';
    out.append(n, 0, wholeLen);
    if (decimals > 0) {
        out += gDecimalSeparator;
        out.append(n, wholeLen, decimals);
    }
    if (wholeLen == 0 && decimals == 0) out += '0';
    return out;
}

size_t skipBlanks(std::string_view text, size_t i) {
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

// The usual case of a leading number: a whole number of at most 15 digits (blanks among them)
// with no point or exponent after it. Its value needs no conversion text; nothing when the
// number at i is not such a one.
std::optional<double> shortWholeNumber(std::string_view text, size_t i) {
    uint64_t whole = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (!isDigit(text[i])) break;
        whole = whole * 10 + static_cast<uint64_t>(text[i] - '0');
        if (++digits > 15) return std::nullopt;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == 'e' || text[i] == 'E'))
        return std::nullopt;
    return static_cast<double>(whole);
}

// Gathers the digits from i on into the number, skipping blanks, up to the first other
// character, which it returns the place of.
size_t gatherDigits(std::string_view text, size_t i, LeadingNumber& m, bool afterPoint) {
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (!isDigit(c)) break;
        m.digits += c;
        ++(afterPoint ? m.digitsAfter : m.digitsBefore);
        if (!m.seenNonZero && c == '0') ++(afterPoint ? m.zerosLeading : m.zerosBefore);
        m.seenNonZero |= c != '0';
    }
    return i;
}

// The exponent that an 'e' or 'E' at i begins: blanks, an optional sign, then digits with
// blanks among them. Nothing when no digit follows; the letter then ends the number.
std::optional<long long> readExponent(std::string_view text, size_t& i) {
    if (i >= text.size() || (text[i] != 'e' && text[i] != 'E')) return std::nullopt;
    size_t j = skipBlanks(text, i + 1);
    bool negative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
    bool any = false;
    long long exponent = 0;
    for (; j < text.size(); ++j) {
        if (text[j] == ' ') continue;
        if (!isDigit(text[j])) break;
        any = true;
        // Capped far beyond any text's length, so that the cap never changes the side of the
        // range a value leaves it by (a million leading zeros and e1000001 is still 1).
        if (exponent < 1000000000000000LL) exponent = exponent * 10 + (text[j] - '0');
    }
    if (!any) return std::nullopt;
    i = j;
    return negative ? -exponent : exponent;
}

// digits times 10^exponent as a Decimal: rounded past 28 decimals, nothing beyond the range.
MaybeDecimal scaledDigits(std::string digits, long long exponent, bool negative) {
    const size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) return Decimal();
    digits.erase(0, lead);
    const auto count = static_cast<long long>(digits.size());
    if (count + exponent > 29) return std::nullopt;
    if (count + exponent < -29) return Decimal();  // below half of the smallest step
    std::string text = negative ? "-" : "";
    if (exponent >= 0) {
        text += digits;
        text.append(static_cast<size_t>(exponent), '0');
    } else if (count + exponent > 0) {
        text += digits.substr(0, static_cast<size_t>(count + exponent));
        text += '.';
        text += digits.substr(static_cast<size_t>(count + exponent));
    } else {
        text += "0.";
        text.append(static_cast<size_t>(-(count + exponent)), '0');
        text += digits;
    }
    try {
        return Decimal::fromText(text);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}
}  // namespace

LeadingNumber scanLeadingNumber(std::string_view text) {
    LeadingNumber m;
    size_t i = skipBlanks(text, 0);
    m.negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    i = gatherDigits(text, i, m, false);
    if (i < text.size() && text[i] == '.') i = gatherDigits(text, i + 1, m, true);
    // A sign, a point or an exponent without digits is no number.
    if (!m.isNumber()) return LeadingNumber{};
    m.exponent = readExponent(text, i);
    m.end = i;
    return m;
}

double LeadingNumber::toDouble() const {
    // A sign without digits is no number, and no negative zero.
    if (!isNumber()) return 0;
    std::string chars = digits;
    chars.insert(static_cast<size_t>(digitsBefore), 1, '.');
    if (exponent) {
        chars += 'e';
        chars += std::to_string(*exponent);
    }
    double v = 0;
    auto res = std::from_chars(chars.data(), chars.data() + chars.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond the range of a double: the largest finite one when the number is large, zero
        // when it is tiny; the decade of the leading non-zero digit tells which.
        const long long significantBefore = digitsBefore - zerosBefore;
        const long long lead = significantBefore > 0 ? significantBefore - 1 : -(zerosLeading + 1);
        v = seenNonZero && lead + exponent.value_or(0) > 0 ? std::numeric_limits<double>::max()
                                                           : 0.0;
    }
    return negative ? -v : v;
}

MaybeDecimal LeadingNumber::toDecimal() const {
    if (!isNumber()) return Decimal();
    return scaledDigits(digits, exponent.value_or(0) - digitsAfter, negative);
}

char decimalSeparator() {
    return gDecimalSeparator;
}
void setDecimalSeparator(char c) {
    gDecimalSeparator = c;
}

double parseLeadingNumber(std::string_view text) {
    size_t i = skipBlanks(text, 0);
    const bool neg = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (const std::optional<double> whole = shortWholeNumber(text, i))
        return neg ? -*whole : *whole;
    return scanLeadingNumber(text).toDouble();
}

MaybeDecimal leadingDecimal(std::string_view text) {
    return scanLeadingNumber(text).toDecimal();
}

std::string numberText(const Decimal& v) {
    return decimalText(v, true);
}
std::string numberText(long long v) {
    return integerText(v, true);
}
std::string numberText(double v) {
    return doubleText(v, true, false, '.');
}
std::string textOf(const Decimal& v) {
    return decimalText(v, false);
}
std::string textOf(long long v) {
    return integerText(v, false);
}
std::string textOf(double v) {
    return doubleText(v, false, false, '.');
}
namespace {

constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

constexpr auto kPowersOfTen = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t p = 1;
    for (uint64_t& power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}();

// 1 for 0 to 9, ..., 20 for 10^19 and above. The bit length times log10(2) (1233 / 4096) is
// the count or one short of it; one comparison tells which.
int digitCount(uint64_t v) {
    const int bits = 64 - std::countl_zero(v | 1);
    const int guess = (bits * 1233) >> 12;
    return guess + (v >= kPowersOfTen[static_cast<size_t>(guess)]) + (v == 0);
}

}  // namespace

namespace {

// The digits of v below 10^8 at out, without leading zeros; returns the end. 32-bit steps.
char* writeBelow1e8(char* out, uint32_t v) {
    char* const end = out + digitCount(v);
    char* p = end;
    while (v >= 100) {
        const uint32_t pair = v % 100;
        v /= 100;
        p -= 2;
        std::memcpy(p, &kDigitPairs[2 * pair], 2);
    }
    if (v >= 10) {
        std::memcpy(p - 2, &kDigitPairs[2 * v], 2);
    } else {
        p[-1] = static_cast<char>('0' + v);
    }
    return end;
}

// Exactly eight digits of v below 10^8, leading zeros kept: four independent pairs.
void writeEight(char* out, uint32_t v) {
    const uint32_t high = v / 10000, low = v % 10000;
    std::memcpy(out, &kDigitPairs[2 * (high / 100)], 2);
    std::memcpy(out + 2, &kDigitPairs[2 * (high % 100)], 2);
    std::memcpy(out + 4, &kDigitPairs[2 * (low / 100)], 2);
    std::memcpy(out + 6, &kDigitPairs[2 * (low % 100)], 2);
}

}  // namespace

// In pieces of eight digits, so all but one 64-bit division become 32-bit ones.
char* writeWhole(char* out, uint64_t v) {
    constexpr uint64_t k1e8 = 100000000;
    if (v < k1e8) return writeBelow1e8(out, static_cast<uint32_t>(v));
    const auto low = static_cast<uint32_t>(v % k1e8);
    const uint64_t high = v / k1e8;
    if (high < k1e8) {
        out = writeBelow1e8(out, static_cast<uint32_t>(high));
    } else {
        out = writeBelow1e8(out, static_cast<uint32_t>(high / k1e8));
        writeEight(out, static_cast<uint32_t>(high % k1e8));
        out += 8;
    }
    writeEight(out, low);
    return out + 8;
}

char* writeText(char* out, const Decimal& v) {
    if (v.scale() == 0 && (v.magnitude() >> 64) == 0) {
        if (v.isNegative()) *out++ = '-';
        return writeWhole(out, static_cast<uint64_t>(v.magnitude()));
    }
    // The longest text, a sign, a point and 29 digits, fits.
    const std::string text = decimalText(v, false);
    return std::copy_n(text.data(), std::min(text.size(), kNumberRoom), out);
}
char* writeText(char* out, long long v) {
    if (v < 0) *out++ = '-';
    // The magnitude as unsigned: -v would overflow for the smallest value.
    return writeWhole(out, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
}

std::string numberTextLocal(const Decimal& v) {
    return signedText(digitsOf(v), false, true, gDecimalSeparator);
}
std::string numberTextLocal(double v) {
    return doubleText(v, false, true, gDecimalSeparator);
}

std::string formatNumber(double v, std::string_view pattern) {
    if (!std::isfinite(v)) return doubleText(v, false, true, gDecimalSeparator);
    return formatDigits(digitsOf(v), pattern);
}
std::string formatNumber(const Decimal& v, std::string_view pattern) {
    return formatDigits(digitsOf(v), pattern);
}

namespace {

// Nearest whole number, ties to even, for a finite double.
double roundHalfEven(double v) {
    double f = std::floor(v);
    double diff = v - f;  // exact for every double that has a fraction
    if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0)) f += 1;
    return f;
}

template <typename T>
T toIntegerChecked(double v) {
    if (!std::isfinite(v)) raise(Overflow);
    double r = roundHalfEven(v);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        raise(Overflow);
    return static_cast<T>(r);
}

template <typename T>
T toIntegerChecked(const Decimal& v) {
    using u128 = Decimal::u128;
    u128 m = v.magnitude();
    if (v.scale() > 0) {
        u128 p = 1;
        for (int i = 0; i < v.scale(); ++i) p *= 10;
        u128 q = m / p, r = m % p;
        if (2 * r > p || (2 * r == p && (q & 1))) ++q;
        m = q;
    }
    u128 limit = v.isNegative()
                     ? static_cast<u128>(-static_cast<long long>(std::numeric_limits<T>::min()))
                     : static_cast<u128>(std::numeric_limits<T>::max());
    if (m > limit) raise(Overflow);
    long long s = static_cast<long long>(m);
    return static_cast<T>(v.isNegative() ? -s : s);
}

}  // namespace

int16_t toInt16(double v) {
    return toIntegerChecked<int16_t>(v);
}
int32_t toInt32(double v) {
    return toIntegerChecked<int32_t>(v);
}
int16_t toInt16(const Decimal& v) {
    return toIntegerChecked<int16_t>(v);
}
int32_t toInt32(const Decimal& v) {
    return toIntegerChecked<int32_t>(v);
}

void raiseOverflow() {
    raise(Overflow);
}

double wholePart(double v) {
    return std::floor(v);
}

double squareRoot(double v) {
    if (v < 0) raise(InvalidArgument);
    return std::sqrt(v);
}

}  // namespace vorlo
