// Reading a value back from an output line, for the command that turns output lines into a new
// sequence.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "batch/sequence_from_output.h"
#include "runtime/errors.h"

namespace vorlo {
namespace {

TEST(OutputLine, ValueAfterTheEqualsSign) {
    const struct {
        const char* line;
        std::optional<std::string> value;
    } cases[] = {
        {"5 = 61:P", "61"},
        {"8 = 97", "97"},
        {"3 = -12", "-12"},
        {"1000: 581 Primes = 58.10%", "58.10%"},
        // The mark is taken as the last two characters, so an annotated row loses its end instead.
        {"0 = 41:P (-1 : 42)", "41:P (-1 : 4"},
        {"5 = ", ""},
        {"Series for n^2 + n + 41 (primes only)", std::nullopt},
        {"Total Primes: 40 = 100.00%", "100.00%"},
        {"5=61", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(outputLineValue(c.line), c.value) << c.line;
    // Nothing follows " =": there is no value to take.
    EXPECT_THROW(outputLineValue("5 ="), RuntimeError);
}

}  // namespace
}  // namespace vorlo
