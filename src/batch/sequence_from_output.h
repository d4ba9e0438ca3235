// Reading a value back from an output line of a run ("n = value", "n = value:P", or a block
// row "1000: 581 Primes = 58.10%"), for the command that turns four output lines into a new
// sequence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {

// The text after " =" and the one character that follows it, trimmed, without a trailing ":P"
// mark; nothing when the line holds no " =". A line that ends right after " =" is an
// InvalidArgument error.
std::optional<std::string> outputLineValue(std::string_view line);

}  // namespace vorlo
