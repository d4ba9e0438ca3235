// The buffer forms of the number texts against what they stand in for: textOf into a buffer
// against textOf (whole values inside and beyond 64 bits, negatives, a negative zero, values
// with a scale, the longest texts a Decimal has), and the digit writer against the library.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "runtime/numbers.h"

namespace vorlo {
namespace {

TEST(NumberChars, TheSameTextAsTextOf) {
    const Decimal::u128 two64 = static_cast<Decimal::u128>(1) << 64;
    const Decimal values[] = {
        Decimal(0),
        Decimal::fromDouble(-0.0),
        Decimal(41),
        Decimal(-7),
        Decimal::fromParts(two64 - 1, 0, false),
        Decimal::fromParts(two64, 0, true),
        Decimal::fromText("79228162514264337593543950335"),
        Decimal::fromText("-7.9228162514264337593543950335"),
        Decimal::fromText("-0.0000000000000000000000000001"),
        Decimal::fromText("2.50"),
        Decimal::fromText("1000000000000.5"),
        Decimal::fromDouble(0.1),
    };
    for (const Decimal& v : values) {
        NumberChars buffer;
        EXPECT_EQ(textOf(v, buffer), textOf(v)) << textOf(v);
    }
    for (long long v : {0LL, -1LL, 1000000LL, LLONG_MAX, LLONG_MIN}) {
        NumberChars buffer;
        EXPECT_EQ(textOf(v, buffer), textOf(v)) << v;
    }
    NumberChars buffer;
    EXPECT_EQ(textOf(Decimal::fromText("-7.9228162514264337593543950335"), buffer),
              "-7.9228162514264337593543950335");
}

// Every digit count, at both of its ends, then random values of every width; seed printed.
TEST(NumberChars, WholeDigitsAsTheLibraryWritesThem) {
    std::vector<uint64_t> values = {0, UINT64_MAX};
    for (uint64_t p = 1; p <= UINT64_MAX / 10; p *= 10)
        for (uint64_t v : {p - 1, p, p + 1, p * 10 - 1}) values.push_back(v);
    const uint64_t seed = 20261222;
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    for (int i = 0; i < 100000; ++i) values.push_back(random() >> (random() % 64));
    for (uint64_t v : values) {
        char ours[24];
        char theirs[24];
        const std::string_view written(ours, static_cast<size_t>(writeWhole(ours, v) - ours));
        const std::string_view expected(
            theirs, static_cast<size_t>(std::to_chars(theirs, theirs + 24, v).ptr - theirs));
        ASSERT_EQ(written, expected);
    }
}

}  // namespace
}  // namespace vorlo
