// The buffer form of textOf against the string form it stands in for, across the kinds of
// value a run meets: whole values inside and beyond 64 bits, negatives, a negative zero, values
// with a scale, the longest texts a Decimal has.
#include <gtest/gtest.h>

#include <climits>
#include <string>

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

}  // namespace
}  // namespace vorlo
