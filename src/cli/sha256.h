// SHA-256 (FIPS 180-4), for the digests that let merge tell a part as written from one that was
// damaged, cut, edited or taken from another job. Fed in pieces of any size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlo::cli {

class Sha256 {
  public:
    Sha256();
    void add(std::string_view bytes);
    // The digest of everything added, as 64 lowercase hexadecimal digits; ends the object's use.
    std::string hex();

  private:
    void block(const uint8_t* p);

    std::array<uint32_t, 8> h_;
    std::array<uint8_t, 64> pending_{};
    size_t filled_ = 0;
    uint64_t length_ = 0;  // bytes added
};

// The digest of one text.
std::string sha256Hex(std::string_view bytes);

}  // namespace vorlo::cli
