// The texts of a run's hot loop, built in place.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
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

}  // namespace vorlo::generation
