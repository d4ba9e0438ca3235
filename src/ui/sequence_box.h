// The tidying of the sequence box: line breaks and other control characters become commas and
// every doubled comma gets a blank, so a pasted column reads as a comma-separated list. Pure:
// the Change handler of the box writes the result back.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

// Characters below code 20 become ","; then, scanning left to right over the text as it
// changes, every ",," becomes ", " ('41\r\n43' gives '41, 43'; ',,,' gives ', ,').
std::string tidySequence(std::string_view text);

}  // namespace vorlo
