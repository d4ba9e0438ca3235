// The tidying of the sequence box, as every change of its text runs it: the tidied text holds
// no character below code 20 and no ",,", keeps the length (so the caret can stay), changes
// only what it must (control characters to commas, the second of two commas to a blank), and
// a tidied text needs no further tidying.
#include <string>

#include "fuzz_check.h"
#include "ui/sequence_box.h"

using namespace vorlo;
using vorlo::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::string tidy = tidySequence(text);
    check(tidy.size() == text.size(), "tidying keeps the length", text);
    check(tidy.find(",,") == std::string::npos, "no doubled comma is left", text, tidy);
    for (size_t i = 0; i < tidy.size(); ++i) {
        const unsigned char was = static_cast<unsigned char>(text[i]);
        const unsigned char now = static_cast<unsigned char>(tidy[i]);
        check(now >= 20, "no character below code 20 is left", text);
        const bool commaLike = was < 20 || was == ',';
        check(now == was || (was < 20 && now == ',') || (commaLike && now == ' '),
              "only control characters and doubled commas change", text, "at " + std::to_string(i));
    }
    check(tidySequence(tidy) == tidy, "a tidied text stays as it is", text);
    return 0;
}
