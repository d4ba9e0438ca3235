// Decimal: exact results, rounding at the edge of the 96-bit range, division, the conversions
// from double and from text, comparisons, as tables of exact texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "runtime/decimal.h"
#include "runtime/errors.h"
#include "support/runtime_checks.h"

namespace vorlo {
namespace {

using testing::D;
using testing::errorOf;

// The largest magnitude 96 bits can hold, 2^96 - 1, written at scale 0. One more, or a tie that
// rounds up from here, needs a 97th bit and has to fail. It is kept as text so that a table can
// use it both as an operand and as an expected result.
constexpr const char* kMax = "79228162514264337593543950335";

// Operands are texts so that their digits and scale reach Decimal exactly, with no double in
// between. Results are compared as text too, which checks the value but not the scale: trailing
// zeros are not printed, so 40.5 - 0.5 reads "40".
struct OpCase {
    const char* a;
    char op;
    const char* b;
    const char* expected;  // the result's text, or "#n" for failure n
};

// Anything but + - * falls to the default and divides. An error raised by an operator passes
// through, so callers wrap the call in errorOf when a row expects a failure.
Decimal apply(const Decimal& a, char op, const Decimal& b) {
    switch (op) {
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '*':
            return a * b;
        default:
            return a / b;
    }
}

TEST(DecimalArithmetic, ExactAndRoundedResults) {
    const OpCase cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"40.5", '-', "0.5", "40"},
        {"-22.5", '+', "0", "-22.5"},
        {"1", '-', "1.0000000000000000000000000001", "-0.0000000000000000000000000001"},
        {kMax, '+', "0", kMax},
        {kMax, '-', kMax, "0"},
        {"-79228162514264337593543950335", '-', "0.4", "-79228162514264337593543950335"},
        {kMax, '+', "1", "#6"},
        {kMax, '-', "-0.5", "#6"},  // the tie goes to 2^96, which does not fit
        // One digit too many: rounded at scale 0, ties to even.
        {"7922816251426433759354395033.5", '+', "0.1", "7922816251426433759354395034"},
        {"3961408125713216879677197517", '+', "3961408125713216879677197517.5",
         "7922816251426433759354395034"},
        {"3961408125713216879677197518", '+', "3961408125713216879677197517.5",
         "7922816251426433759354395036"},
        // Scales 28 apart, aligned beyond 128 bits.
        {"1000000000000000000000000000", '+', "0.0000000000000000000000000001",
         "1000000000000000000000000000"},
        {"1", '+', "0.0000000000000000000000000001", "1.0000000000000000000000000001"},
        {"1.5", '*', "2", "3"},
        {"0.1", '*', "0.1", "0.01"},
        {"-2.5", '*', "4", "-10"},
        {"-2.5", '*', "-0.4", "1"},
        {kMax, '*', "1", kMax},
        {kMax, '*', "2", "#6"},
        {"39614081257132168796771975168", '*', "2", "#6"},
        {"0.0000000000000000000000000015", '*', "0.1", "0.0000000000000000000000000002"},
        {"0.0000000000000000000000000025", '*', "0.1", "0.0000000000000000000000000002"},
        {"0.0000000000000000000000000005", '*', "0.1", "0"},
        {"1.0000000000000000000000000001", '*', "1.0000000000000000000000000001",
         "1.0000000000000000000000000002"},
        {"12345678901234567890.123", '*', "98765432109876543210.9", "#6"},
        {"1234567890123456.7890123", '*', "9876543210.98765", "12193263113702174187928266.269"},
    };
    for (const auto& c : cases) {
        // Starting from a std::string makes the char operator append as a character; added to a
        // plain literal it would move the pointer instead.
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        if (c.expected[0] == '#') {
            // Skipping the '#' leaves the number to parse: "#6" expects error 6, the overflow.
            EXPECT_EQ(errorOf([&] { apply(D(c.a), c.op, D(c.b)); }), std::atoi(c.expected + 1));
        } else {
            EXPECT_EQ(apply(D(c.a), c.op, D(c.b)).toString(), c.expected);
        }
    }
}

// The limit on a quotient is its magnitude, not a fixed count of digits. 100 / 3 keeps 27 decimals
// because 29 threes are still below kMax; 800 / 9 with 27 decimals would be 29 digits starting
// with 8, above kMax, so it drops to 26. A zero divisor is error 11 even when the dividend is
// zero, and whatever the scale of that zero.
TEST(DecimalArithmetic, DivisionRoundsToTwentyEightDigitsOrFewer) {
    const OpCase cases[] = {
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"10", '/', "3", "3.3333333333333333333333333333"},
        {"100", '/', "3", "33.333333333333333333333333333"},
        {"800", '/', "9", "88.88888888888888888888888889"},  // 29 digits would not fit
        {"1", '/', "7", "0.1428571428571428571428571429"},
        {"-1", '/', "3", "-0.3333333333333333333333333333"},
        {"3", '/', "2", "1.5"},
        {"2", '/', "2", "1"},
        {"1", '/', "-0.5", "-2"},
        {"0", '/', "5", "0"},
        {"0.0000000000000000000000000001", '/', "3", "0"},
        {"0.0000000000000000000000000001", '/', "2", "0"},  // a tie, to even
        {"0.0000000000000000000000000003", '/', "2", "0.0000000000000000000000000002"},
        {kMax, '/', "1", kMax},
        {kMax, '/', kMax, "1"},
        {"39614081257132168796771975168", '/', "19807040628566084398385987584", "2"},
        {"1", '/', "39614081257132168796771975168", "0"},
        {"12345678901234567890", '/', "0.000000001", "12345678901234567890000000000"},
        {kMax, '/', "0.1", "#6"},
        {"1", '/', "0", "#11"},
        {"0", '/', "0.000", "#11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        if (c.expected[0] == '#') {
            EXPECT_EQ(errorOf([&] { apply(D(c.a), c.op, D(c.b)); }), std::atoi(c.expected + 1));
        } else {
            EXPECT_EQ(apply(D(c.a), c.op, D(c.b)).toString(), c.expected);
        }
    }
}

TEST(DecimalArithmetic, DoubleOperandIsConvertedFirst) {
    EXPECT_EQ((D("41") - 0.5 - 0.5).toString(), "40");
    // Subtraction keeps the larger scale of its operands, so the value is held as 40.0 although it
    // prints as "40".
    EXPECT_EQ((D("41") - 0.5 - 0.5).scale(), 1);
    EXPECT_EQ((D("1") + 0.1).toString(), "1.1");
    // The division runs in double; its result becomes 0.333333333333333 on conversion, and three
    // times that is fifteen nines, not 1.
    EXPECT_EQ((1.0 / 3 * D("3")).toString(), "0.999999999999999");
    EXPECT_EQ((D("1") / 4.0).toString(), "0.25");
    // 1e300 already fails while being converted, before any addition.
    EXPECT_EQ(errorOf([] { D("1") + 1e300; }), Overflow);
}

// Rounding is to 15 significant digits first, ties to even: 1000000000000005 has 16 digits, its
// last one a tie, and goes down to the even ...000, while ...015 goes up to ...020. The 28-decimal
// limit applies as well, so 1.5e-28 becomes 2e-28 and 1e-30 becomes 0.
TEST(DecimalConversion, FromDoubleKeepsFifteenSignificantDigits) {
    const struct {
        double v;
        const char* expected;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {41, "41"},
        {-0.5, "-0.5"},
        {-0.0, "0"},
        {0.125, "0.125"},
        {2.675, "2.675"},
        {123.456, "123.456"},
        {1e-7, "0.0000001"},
        {99999999999999.99, "100000000000000"},
        {999999999999999, "999999999999999"},
        {1000000000000001, "1000000000000000"},
        {1000000000000005, "1000000000000000"},  // ties to even
        {1000000000000015, "1000000000000020"},
        {123456789012345678.0, "123456789012346000"},
        {7.9e28, "79000000000000000000000000000"},
        {1.5e-28, "0.0000000000000000000000000002"},
        {1e-30, "0"},
        {5e-324, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Decimal::fromDouble(c.v).toString(), c.expected);
    }
    // 8e28 lies just above kMax, about 7.92e28, where 7.9e28 in the table still fits. Infinity and
    // NaN report the same Overflow as numbers that are too large.
    for (double v : {8e28, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(errorOf([v] { Decimal::fromDouble(v); }), Overflow) << v;
}

// Blanks may surround the number and follow its sign, but not split the digits. Digits beyond the
// range are rounded, not refused: 7922816251426433759354395033.45 fits only with one decimal, and
// the tie goes to the even .4.
TEST(DecimalConversion, FromText) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"+ 41", "41"},
        {"- 5", "-5"},
        {" 41 ", "41"},
        {"1.5", "1.5"},
        {".5", "0.5"},
        {"-.5", "-0.5"},
        {"5.", "5"},
        {"-0", "0"},
        {"007", "7"},
        {"  -  22.50  ", "-22.5"},
        {kMax, kMax},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002"},
        {"7922816251426433759354395033.45", "7922816251426433759354395033.4"},
        {"1.000000000000000000000000000000000000000000000000000000000000000000001", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(D(c.text).toString(), c.expected);
    }
    // A lone point or sign has no digit, and neither an exponent nor a comma is part of the
    // accepted form; these are type mismatches, not overflows.
    for (const char* bad :
         {"", " ", "abc", "+ -41", "2x", "1,5", "1e5", ".", "-", "+", "1 2", "--1", "1..2"})
        EXPECT_EQ(errorOf([bad] { D(bad); }), TypeMismatch) << "'" << bad << "'";
    // Well-formed numbers whose rounded value needs more than 96 bits. The one ending in 335.5 is
    // a tie whose even neighbour is 2^96.
    for (const char* big :
         {"79228162514264337593543950336", "79228162514264337593543950335.5",
          "100000000000000000000000000000000000", "-79228162514264337593543950336"})
        EXPECT_EQ(errorOf([big] { D(big); }), Overflow) << big;
}

TEST(DecimalConversion, FromPartsChecksItsRange) {
    EXPECT_EQ(Decimal::fromParts(15, 1, true).toString(), "-1.5");
    // Zero never carries a sign here, even when one is asked for.
    EXPECT_FALSE(Decimal::fromParts(0, 3, true).isNegative());
    // The sum fits in the 128-bit argument without wrapping, so the range check sees the real
    // value.
    EXPECT_EQ(errorOf([] { Decimal::fromParts(Decimal::kMaxMagnitude + 1, 0, false); }), Overflow);
    EXPECT_EQ(errorOf([] { Decimal::fromParts(1, 29, false); }), Overflow);
    // The magnitude 2^63 has no positive long long, so it cannot be obtained by negating the
    // argument in its own type.
    EXPECT_EQ(Decimal(std::numeric_limits<long long>::min()).toString(), "-9223372036854775808");
}

// Exact equality is meant: each result must be the very double the literal gives. For 1 / 3 the 28
// decimals are far finer than the spacing of doubles there, and kMax becomes 2^96, its nearest
// double.
TEST(DecimalConversion, ToDouble) {
    EXPECT_EQ(D("0.1").toDouble(), 0.1);
    EXPECT_EQ(D("-22.5").toDouble(), -22.5);
    EXPECT_EQ((D("1") / D("3")).toDouble(), 1.0 / 3);
    EXPECT_EQ(D(kMax).toDouble(), 79228162514264337593543950335.0);
    EXPECT_EQ(D("0.0000000000000000000000000001").toDouble(), 1e-28);
}

TEST(DecimalComparison, ByValue) {
    EXPECT_EQ(D("1.50"), D("1.5"));
    EXPECT_EQ(D("0"), D("-0.000"));
    EXPECT_LT(D("-1"), D("0.5"));
    EXPECT_LT(D("-2"), D("-1.5"));
    EXPECT_GT(D("0.0000000000000000000000000001"), D("0"));
    // Bringing kMax to scale 1 multiplies it by ten, past 96 bits, so comparing needs more room
    // than a Decimal magnitude has.
    EXPECT_GT(D(kMax), D("7922816251426433759354395033.5"));
    EXPECT_LT(D("7922816251426433759354395033.5"), D("7922816251426433759354395034"));
    EXPECT_LT(D("0.9999999999999999999999999999"), D("1"));
    EXPECT_NE(D("1.0000000000000000000000000001"), D("1"));
    // 10^28 at scale 26 is 100. It is too large for a 64-bit literal, hence the product taken in
    // 128 bits.
    EXPECT_EQ(D("100"), Decimal::fromParts(Decimal::u128{1000000000000000000ull} * 10000000000ull,
                                           26, false));
}

// floor goes towards minus infinity rather than cutting decimals off: -2.5 gives -3, and the
// smallest negative step below zero gives -1. Wholeness depends on the value, not the scale, so
// 4.000 counts as whole.
TEST(DecimalParts, FloorAndWholeness) {
    const struct {
        const char* v;
        const char* floor;
        bool whole;
    } cases[] = {
        {"-2.5", "-3", false},
        {"2.5", "2", false},
        {"-3", "-3", true},
        {"4.000", "4", true},
        {"-0.0000000000000000000000000001", "-1", false},
        {"0.999", "0", false},
        {kMax, kMax, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.v).floor().toString(), c.floor) << c.v;
        EXPECT_EQ(D(c.v).isWhole(), c.whole) << c.v;
    }
    EXPECT_EQ((-D("-2.5")).toString(), "2.5");
    EXPECT_EQ((-D("2.5")).toString(), "-2.5");
    EXPECT_EQ(D("-2.5").abs().toString(), "2.5");
}

}  // namespace
}  // namespace vorlo
