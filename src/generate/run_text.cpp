// The texts written for every value of a run: the n, the value and the prime total, put into
// a RunText on the stack, so a value costs no string allocation of its own.
#include "generate/run_text.h"
#include "generate/progress.h"
#include "runtime/numbers.h"

namespace vorlo::generation {

// Written in place while the room holds any number's text; only a text already near its end
// goes through a buffer, and put cuts it short.
void RunText::putWhole(long long v) {
    if (kRoom - size_ >= kNumberRoom) {
        size_ = static_cast<size_t>(writeText(chars_ + size_, v) - chars_);
        return;
    }
    NumberChars text;
    put(textOf(v, text));
}

void RunText::putValue(const Decimal& v) {
    if (kRoom - size_ >= kNumberRoom) {
        size_ = static_cast<size_t>(writeText(chars_ + size_, v) - chars_);
        return;
    }
    NumberChars text;
    put(textOf(v, text));
}

// formatNumber rounds the double part / whole * 100 to 15 significant digits, then to two
// decimals, halves away from zero. Here the exact quotient part * 10000 / whole is rounded
// half up instead, which gives the same digits: its fraction is a multiple of 1 / whole, so
// unless it is exactly one half it lies at least 1 / (2 * whole) > 2e-10 from one half, far
// beyond the doubles' error (below 3e-12 in these units); and an exact half survives both
// roundings of the double as a half (their error stays below half a unit of the 15th digit),
// which formatNumber then rounds up as well.
void RunText::putPercent(int32_t part, int32_t whole) {
    const int64_t hundredths =
        (static_cast<int64_t>(part) * 20000 + whole) / (2 * static_cast<int64_t>(whole));
    putWhole(hundredths / 100);
    put(decimalSeparator());
    put(static_cast<char>('0' + hundredths % 100 / 10));
    put(static_cast<char>('0' + hundredths % 10));
}

void appendSquare(std::string& squares, bool marked, std::string_view digits) {
    if (marked) squares += '-';
    squares += digits;
    squares += ", ";
}

// The usual caption keeps to the exact digits of putPercent; the rare one (no value yet, a
// negative total) goes through the float division, which may fail.
void putPrimesCaption(RunText& caption, int64_t primes, int64_t count) {
    caption.put("Primes: ");
    caption.putWhole(primes);
    caption.put(" = ");
    if (primes >= 0 && count > 0)
        caption.putPercent(static_cast<int32_t>(primes), static_cast<int32_t>(count));
    else
        caption.put(formatNumber(
            quotient(static_cast<double>(primes), static_cast<double>(count)) * 100, "#0.00"));
    caption.put('%');
}

std::string_view CountingText::writeAnew(long long v) {
    NumberChars text;
    const std::string_view written = textOf(v, text);
    size_ = std::min(written.size(), kRoom - 1);
    std::memcpy(chars_ + kRoom - size_, written.data(), size_);
    last_ = v;
    return {chars_ + kRoom - size_, size_};
}

}  // namespace vorlo::generation
