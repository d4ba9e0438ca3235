// The texts of a run's hot loop, built in place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace vorlo::generation {

// A text of the hot loop (a row, a caption) built in place: fixed room on the stack, no
// allocation, and no library call for a piece. The room holds any row or caption of a run
// with plenty to spare (a value's text has at most 31 characters); a piece beyond it would be
// cut short, never written past it.
class RunText {
  public:
    void clear() { size_ = 0; }
    std::string_view view() const { return {chars_, size_}; }

    void put(char c) {
        if (size_ < kRoom) chars_[size_++] = c;
    }
    void put(std::string_view s) {
        const size_t n = std::min(s.size(), kRoom - size_);
        std::memcpy(chars_ + size_, s.data(), n);
        size_ += n;
    }
    RunText& operator+=(char c) {
        put(c);
        return *this;
    }
    RunText& operator+=(std::string_view s) {
        put(s);
        return *this;
    }
    // The text of a whole number.
    void putWhole(long long v);
    // The text of a value, as textOf writes it.
    void putValue(const Decimal& v);
    // What formatNumber(part / whole * 100, "#0.00") writes, for 0 <= part and 0 < whole.
    void putPercent(int32_t part, int32_t whole);

  private:
    static constexpr size_t kRoom = 128;
    char chars_[kRoom];
    size_t size_ = 0;
};

// A value's row, the one form every client lists and writes: n, " = ", "-" for a negative value
// listed by its size, its digits, and ":P" for a prime where every value is listed. Into a
// RunText (the window's loop) or a string (the slices' lines); inline, as it runs for every value.
// The head and the mark apart, for a client that writes the digits in place between them.
template <typename Text>
void putRowHead(Text& row, std::string_view n, bool marked) {
    row += n;
    row += std::string_view(" = ");
    if (marked) row += '-';
}
template <typename Text>
void putPrimeMark(Text& row, bool primeMark) {
    if (primeMark) row += std::string_view(":P");
}
template <typename Text>
void putRow(Text& row, std::string_view n, bool marked, std::string_view digits, bool primeMark) {
    putRowHead(row, n, marked);
    row += digits;
    putPrimeMark(row, primeMark);
}
// A perfect square's entry in the squares text: "-" for a negative value, its digits, ", ".
void appendSquare(std::string& squares, bool marked, std::string_view digits);

// lbPrimes' prime total: "Primes: p = x%" for primes of count values. The percentage of a run
// without values fails as the run's statistics divide (0 / 0 is Overflow).
void putPrimesCaption(RunText& caption, int64_t primes, int64_t count);

// The text of a whole number that mostly goes up by one from one call to the next (the n of a
// sequential run): then the digits are counted on in place, a carry at a time, instead of
// being written anew. Any other number is written whole. The same characters as putWhole.
class CountingText {
  public:
    std::string_view of(long long v) {
        if (v > 0 && v - 1 == last_ && size_ > 0) {
            char* d = chars_ + kRoom - 1;
            while (d >= chars_ + kRoom - size_ && *d == '9') *d-- = '0';
            if (d >= chars_ + kRoom - size_)
                ++*d;
            else
                chars_[kRoom - ++size_] = '1';
            last_ = v;
            return {chars_ + kRoom - size_, size_};
        }
        return writeAnew(v);
    }

  private:
    std::string_view writeAnew(long long v);

    static constexpr size_t kRoom = 24;  // a sign and 19 digits, and room to carry
    char chars_[kRoom];                  // the text ends at the end of the room
    size_t size_ = 0;
    long long last_ = -1;
};

}  // namespace vorlo::generation
