// Lines put aside on the disk and read back in the order they came: what a long run can no
// longer keep in memory but must still write at its end (the block rows its list trims). The
// lines live in an unnamed temporary file, gone when the spill is cleared or destroyed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace vorlo {

class LineSpill {
  public:
    LineSpill() = default;
    ~LineSpill();
    LineSpill(const LineSpill&) = delete;
    LineSpill& operator=(const LineSpill&) = delete;

    // One line (without a line break of its own). FileAccessError (75) with the system's
    // reason when the temporary file cannot be made or written.
    void append(std::string_view line);
    // Each line, in the order appended. FileAccessError when the file cannot be read back.
    void forEach(const std::function<void(const std::string&)>& take);
    // Forgets every line and gives back the disk space.
    void clear();
    int64_t size() const { return lines_; }

  private:
    std::FILE* file_ = nullptr;
    int64_t lines_ = 0;
};

}  // namespace vorlo
