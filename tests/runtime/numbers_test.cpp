// Number texts and conversions: numberText and its relatives, parseLeadingNumber, formatNumber,
// the integer conversions and checked integer arithmetic, as tables of exact texts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "support/runtime_checks.h"

namespace vorlo {
namespace {

using testing::D;
using testing::errorOf;

// Pins the separator to '.' around each test, whatever a test sets.
class NumbersTest : public ::testing::Test {
  protected:
    void SetUp() override { setDecimalSeparator('.'); }
    // Runs even when an assertion ends the test early. The tests that switch to ',' rely on this,
    // as they don't switch back themselves.
    void TearDown() override { setDecimalSeparator('.'); }
};

TEST_F(NumbersTest, NumberTextOfDecimal) {
    EXPECT_EQ(numberText(Decimal(41) - 0.5 - 0.5), " 40");
    const struct {
        const char* v;
        const char* text;
    } cases[] = {
        {"1.50", " 1.5"},
        {"0.5", " .5"},
        {"-0.5", "-.5"},
        {"-22.5", "-22.5"},
        {"0", " 0"},
        {"-0.00", " 0"},
        {"79228162514264337593543950335", " 79228162514264337593543950335"},
        {"-18446744073709551616", "-18446744073709551616"},
        {"0.0000000000000000000000000001", " .0000000000000000000000000001"},
        {"7922816251426433759354395033.5", " 7922816251426433759354395033.5"},
        {"100.000", " 100"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(D(c.v)), c.text) << c.v;
    // A quotient that doesn't end stops at 28 decimals, as many as the smallest value in the table
    // has.
    EXPECT_EQ(numberText(D("1") / D("3")), " .3333333333333333333333333333");
    // textOf follows the same rules without the leading space.
    EXPECT_EQ(textOf(D("-0.5")), "-.5");
    EXPECT_EQ(textOf(D("0.5")), ".5");
    EXPECT_EQ(textOf(D("40.0")), "40");
}

TEST_F(NumbersTest, NumberTextOfIntegers) {
    EXPECT_EQ(numberText(7), " 7");
    EXPECT_EQ(numberText(-3), "-3");
    EXPECT_EQ(numberText(0), " 0");
    // The smallest value has no positive counterpart in long long, so a text made by negating
    // first would overflow.
    EXPECT_EQ(numberText(std::numeric_limits<long long>::min()), "-9223372036854775808");
    EXPECT_EQ(textOf(4149), "4149");
    EXPECT_EQ(textOf(-1), "-1");
}

// A double is written with up to 15 significant digits. The square root of 2 rounds to
// 1.41421356237310 and then loses its last zero. 123456789012345 still fits and stays plain, while
// 999999999999999.9 rounds up to a sixteenth digit and turns into " 1E+15". Among small values,
// 0.000012345 stays plain but 0.000001 gets an exponent, written with at least two digits.
TEST_F(NumbersTest, NumberTextOfDouble) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {0.5, " .5"},
        {-0.5, "-.5"},
        {0.0, " 0"},
        {-0.0, " 0"},
        {41, " 41"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {std::sqrt(2.0), " 1.4142135623731"},
        {123456789012345, " 123456789012345"},
        {999999999999999.9, " 1E+15"},
        {1e15, " 1E+15"},
        {1e20, " 1E+20"},
        {-1.5e20, "-1.5E+20"},
        {1.7976931348623157e308, " 1.79769313486232E+308"},
        {0.00001, " .00001"},
        {0.000012345, " .000012345"},
        {0.000001, " 1E-06"},
        {1e-20, " 1E-20"},
        {-2.5e-100, "-2.5E-100"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.v), c.text) << c.text;
    EXPECT_EQ(textOf(-22.5), "-22.5");
    EXPECT_EQ(textOf(0.25), ".25");
}

// Unlike numberText, this form keeps the zero before the separator and puts no space before a
// positive value.
TEST_F(NumbersTest, NumberTextLocalUsesTheUsersSeparator) {
    EXPECT_EQ(numberTextLocal(D("0.5")), "0.5");
    EXPECT_EQ(numberTextLocal(D("-0.5")), "-0.5");
    EXPECT_EQ(numberTextLocal(D("40.0")), "40");
    EXPECT_EQ(numberTextLocal(D("1") / D("3")), "0.3333333333333333333333333333");
    EXPECT_EQ(numberTextLocal(-0.25), "-0.25");
    EXPECT_EQ(numberTextLocal(7.0), "7");
    setDecimalSeparator(',');
    EXPECT_EQ(numberTextLocal(D("-22.5")), "-22,5");
    EXPECT_EQ(numberTextLocal(0.5), "0,5");
    EXPECT_EQ(numberTextLocal(1.5e20), "1,5E+20");
    // The other texts keep '.' whatever the user's separator.
    EXPECT_EQ(numberText(D("1.5")), " 1.5");
    EXPECT_EQ(numberText(1.5), " 1.5");
    EXPECT_EQ(parseLeadingNumber("1.5"), 1.5);
    // The user's separator is still ',' here, so the result 1 shows that parsing stops at the
    // comma regardless of that setting.
    EXPECT_EQ(parseLeadingNumber("1,5"), 1);
    EXPECT_EQ(D("1.5").toString(), "1.5");
}

// Spaces are skipped wherever they stand, even between digits, so " 4 3," is 43 and "1 . 5" is
// 1.5. Parsing ends at the first character that can't continue the number, and a text with no
// number gives 0. An 'e' without digits after it is ignored: "2e" is 2.
TEST_F(NumbersTest, ParseLeadingNumber) {
    const struct {
        const char* text;
        double v;
    } cases[] = {
        {" 4 3,", 43},
        {"2x", 2},
        {"abc", 0},
        {"+ 3", 3},
        {"- 5", -5},
        {"1.0", 1},
        {"40 words", 40},
        {"1.5e2", 150},
        {"1.5E-1", 0.15},
        {"2e", 2},
        {"2ex", 2},
        {"", 0},
        {"   ", 0},
        {",", 0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1 . 5", 1.5},
        {"3-5", 3},
        {"--5", 0},
        {"0.1", 0.1},
        {"12345678901234567890", 12345678901234567890.0},
        {"100000000", 100000000},
        {"1e-999", 0},
    };
    // The comparison is exact, so "0.1" has to parse to the same double as the literal, not just
    // to one close by.
    for (const auto& c : cases) EXPECT_EQ(parseLeadingNumber(c.text), c.v) << "'" << c.text << "'";
    // Too large a value becomes the largest finite double with its sign, neither infinity nor an
    // error.
    EXPECT_EQ(parseLeadingNumber("1e999"), std::numeric_limits<double>::max());
    EXPECT_EQ(parseLeadingNumber("-1e999"), -std::numeric_limits<double>::max());
    EXPECT_EQ(parseLeadingNumber(std::string(400, '9')), std::numeric_limits<double>::max());
    // Out of range, the leading non-zero digit tells the side, however many zeros come first,
    // and an exponent is never cut short, however long the text.
    auto zerosBetween = [](std::string text, size_t zeros, const char* rest) {
        text.append(zeros, '0');
        return text.append(rest);
    };
    // The 1 stands at decimal 401, so with e5 the value is 10^-396, too small for a double despite
    // the positive exponent.
    EXPECT_EQ(parseLeadingNumber(zerosBetween("0.", 400, "1e5")), 0);
    EXPECT_EQ(parseLeadingNumber(zerosBetween("", 500, "1e-450")), 0);
    EXPECT_EQ(parseLeadingNumber(zerosBetween("", 500, "1e400")),
              std::numeric_limits<double>::max());
    // Digits and exponent cancel out exactly: 10^1000000 times 10^-1000000 is 1. Judging the range
    // by either part alone would give the largest double or 0.
    EXPECT_EQ(parseLeadingNumber(zerosBetween("1", 1000000, "e-1000000")), 1);
    EXPECT_EQ(parseLeadingNumber(zerosBetween("0.", 1000000, "1e1000001")), 1);
}

TEST_F(NumbersTest, FormatNumberRoundsHalvesAwayFromZero) {
    const struct {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {1, "#0.0#########", "1.0"},
        {6.38357266744, "#0.0#########", "6.3835726674"},
        {-2, "#0.0#########", "-2.0"},
        {0.05, "#0.0#########", "0.05"},
        {1.0 / 3, "#0.0#########", "0.3333333333"},
        {2.0 / 3, "#0.0#########", "0.6666666667"},
        {58.1, "#0.00", "58.10"},
        {41.4858514148585, "#0.00", "41.49"},
        {0.125, "#0.00", "0.13"},
        {2.675, "#0.00", "2.68"},
        {1.005, "#0.00", "1.01"},
        {99.995, "#0.00", "100.00"},
        {0.001, "#0.00", "0.00"},
        {-0.001, "#0.00", "0.00"},
        {57.9, "#0", "58"},
        {0.5, "#0", "1"},
        {2.5, "#0", "3"},
        {-0.5, "#0", "-1"},
        {0.4, "#0", "0"},
        {1e20, "#0", "100000000000000000000"},
    };
    // Halves are judged on the decimal digits, not on the binary value: the double 1.005 lies
    // slightly below 1.005, yet gives "1.01". A negative value that rounds to zero loses its sign,
    // so -0.001 gives "0.00", while -0.5 with "#0" gives "-1".
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.pattern), c.text) << c.v << " " << c.pattern;
    EXPECT_EQ(formatNumber(D("2.5"), "#0"), "3");
    EXPECT_EQ(formatNumber(D("-22.45"), "#0.0"), "-22.5");
    EXPECT_EQ(formatNumber(D("1") / D("3"), "#0.0#########"), "0.3333333333");
    // The result has 31 digits, more than a Decimal can hold, so the two zeros can't come from
    // rescaling the value.
    EXPECT_EQ(formatNumber(D("79228162514264337593543950335"), "#0.00"),
              "79228162514264337593543950335.00");
    setDecimalSeparator(',');
    // The pattern still marks the decimals with '.'; only the result uses the user's separator.
    EXPECT_EQ(formatNumber(1, "#0.0#########"), "1,0");
    EXPECT_EQ(formatNumber(D("41.4858"), "#0.00"), "41,49");
    EXPECT_EQ(errorOf([] { formatNumber(1.0, "0.0x"); }), InvalidArgument);
}

// The range is checked after rounding. -32768.5 goes to the even -32768 and fits 16 bits, while
// 32767.5 goes to 32768 and overflows.
TEST_F(NumbersTest, IntegerConversionRoundsTiesToEven) {
    const struct {
        double v;
        int expected;
    } cases[] = {
        {2.5, 2},    {3.5, 4},       {-2.5, -2},       {-3.5, -4},
        {0.4999, 0}, {1.5000001, 2}, {32767.4, 32767}, {-32768.5, -32768},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toInt16(c.v), c.expected) << c.v;
        EXPECT_EQ(toInt32(c.v), c.expected) << c.v;
        EXPECT_EQ(toInt16(Decimal::fromDouble(c.v)), c.expected) << c.v;
        EXPECT_EQ(toInt32(Decimal::fromDouble(c.v)), c.expected) << c.v;
    }
    EXPECT_EQ(toInt32(2147483647.4), 2147483647);
    EXPECT_EQ(toInt32(-2147483648.5), -2147483648);
    EXPECT_EQ(toInt32(D("-2147483648.5")), -2147483648);
    // NaN has no integer to round to and is reported as Overflow too.
    for (double v : {32767.5, -32769.0, std::nan("")})
        EXPECT_EQ(errorOf([v] { toInt16(v); }), Overflow) << v;
    for (double v : {2147483647.5, -2147483649.0, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(errorOf([v] { toInt32(v); }), Overflow) << v;
    EXPECT_EQ(errorOf([] { toInt16(D("32767.5")); }), Overflow);
    EXPECT_EQ(errorOf([] { toInt32(D("79228162514264337593543950335")); }), Overflow);
}

TEST_F(NumbersTest, CheckedArithmeticAndWholePart) {
    EXPECT_EQ(add32(2147483646, 1), 2147483647);
    EXPECT_EQ(errorOf([] { add32(2147483647, 1); }), Overflow);
    EXPECT_EQ(errorOf([] { sub32(-2147483647 - 1, 1); }), Overflow);
    // The product is 2^31, one more than the largest int; with the sign changed, on the next line,
    // it is exactly the smallest.
    EXPECT_EQ(errorOf([] { mul32(65536, 32768); }), Overflow);
    EXPECT_EQ(mul32(-65536, 32768), -2147483647 - 1);
    // The sum 32768 would fit an int, so the check has to be against the 16-bit range.
    EXPECT_EQ(errorOf([] { add16(32767, 1); }), Overflow);
    EXPECT_EQ(add16(-32767, -1), -32768);
    // wholePart goes down to the next integer rather than cutting off the decimals, which shows
    // only below zero: -2.5 gives -3.
    EXPECT_EQ(wholePart(-2.5), -3);
    EXPECT_EQ(wholePart(2.5), 2);
    EXPECT_EQ(wholePart(-3), -3);
    EXPECT_EQ(squareRoot(1e8), 1e4);
    EXPECT_EQ(errorOf([] { squareRoot(-1); }), InvalidArgument);
}

TEST(Errors, NumbersAndDescriptions) {
    for (int n : {5, 6, 9, 11, 13, 75}) {
        RuntimeError e(n);
        EXPECT_EQ(e.number(), n);
        EXPECT_EQ(e.description(), errorDescription(n));
        EXPECT_FALSE(e.description().empty());
    }
    EXPECT_EQ(errorDescription(Overflow), "Overflow");
    EXPECT_EQ(errorDescription(TypeMismatch), "Type mismatch");
    EXPECT_EQ(errorDescription(DivisionByZero), "Division by zero");
    // Two numbers must not share one general text.
    EXPECT_NE(errorDescription(5), errorDescription(9));
    EXPECT_EQ(RuntimeError(6, "Custom").description(), "Custom");
    EXPECT_EQ(errorOf([] { raise(IndexOutOfRange); }), IndexOutOfRange);
}

}  // namespace
}  // namespace vorlo
