// The one polynomial type and the one reader of the coefficient boxes, without a window.
#include "model/quadratic.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/numbers.h"

namespace vorlo {
namespace {

std::string shown(const MaybeDecimal& d) {
    return d ? d->toString() : "(none)";
}

std::string wholeShown(const std::optional<WholeQuadratic>& w) {
    if (!w) return "(not whole)";
    const bool negative = w->c < 0;
    auto m = static_cast<unsigned __int128>(negative ? -w->c : w->c);
    std::string c;
    do {
        c.insert(c.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return std::to_string(w->a) + " " + std::to_string(w->b) + " " + (negative ? "-" : "") + c;
}

TEST(ReadQuadratic, TheBoxesAsTheRunReadsThem) {
    struct Case {
        const char *a, *b, *c;
        const char *exactA, *exactB, *exactC;
        const char* whole;
    };
    const Case cases[] = {
        {"1", "1", "41", "1", "1", "41", "1 1 41"},
        // A fraction of zeros, blanks inside a number, a sign with blanks after it.
        {"2.0", " - 3", " - 41 ", "2", "-3", "-41", "2 -3 -41"},
        {"0.5", "-0.5", "1", "0.5", "-0.5", "1", "(not whole)"},
        // Exponents make whole numbers of a and b; the constant takes none.
        {"1e3", "2.5E1", "7", "1000", "25", "7", "1000 25 7"},
        {"1", "0", "1.5e3", "1", "0", "(none)", "(not whole)"},
        // The leading number: blanks skipped, the rest ignored; no number reads as 0.
        {"4 1x", "-", "abc", "41", "0", "(none)", "(not whole)"},
        {"", "+", "0", "0", "0", "0", "0 0 0"},
        // Past 10^15 and up to 2^63 - 1 the integer form stays exact.
        {"1000000000000001", "9223372036854775807", "1000000000000000000000000001",
         "1000000000000001", "9223372036854775807", "1000000000000000000000000001",
         "1000000000000001 9223372036854775807 1000000000000000000000000001"},
        // Past 2^63 a and b stay exact Decimals with no integer form; c has 128 bits.
        {"9223372036854775808", "1", "-79228162514264337593543950335", "9223372036854775808", "1",
         "-79228162514264337593543950335", "(not whole)"},
        {"1", "1", "-79228162514264337593543950335", "1", "1", "-79228162514264337593543950335",
         "1 1 -79228162514264337593543950335"},
        // Beyond the Decimal range.
        {"1e29", "1", "79228162514264337593543950336", "(none)", "1", "(none)", "(not whole)"},
    };
    for (const Case& k : cases) {
        const Quadratic q = readQuadratic(k.a, k.b, k.c);
        const std::string at = std::string(k.a) + " | " + k.b + " | " + k.c;
        EXPECT_EQ(shown(q.a), k.exactA) << at;
        EXPECT_EQ(shown(q.b), k.exactB) << at;
        EXPECT_EQ(shown(q.c), k.exactC) << at;
        EXPECT_EQ(wholeShown(q.whole), k.whole) << at;
        // The float readings are the leading-number reader's, whatever the exact one holds.
        EXPECT_EQ(q.floatA, parseLeadingNumber(k.a)) << at;
        EXPECT_EQ(q.floatB, parseLeadingNumber(k.b)) << at;
        // A whole a is at scale 0, so its products are whole Decimals.
        if (q.whole) {
            EXPECT_EQ(q.a->scale(), 0) << at;
            EXPECT_EQ(q.b->scale(), 0) << at;
        }
    }
}

// One scan serves both readings: they agree wherever the float holds the number exactly, and
// the scan says where the number stops (blanks inside it and after its digits belong to it).
TEST(ReadQuadratic, OneScanForTheFloatAndTheExactReading) {
    struct Case {
        const char* text;
        double value;
        size_t end;
    };
    const Case cases[] = {
        {"41", 41, 2}, {"- 4 3.5 e 2x", -4350, 11}, {"5e", 5, 1},       {".5e1", 5, 4}, {"+", 0, 0},
        {"n^2", 0, 0}, {"1e-3 rest", 0.001, 5},     {"-0.25", -0.25, 5}};
    for (const Case& c : cases) {
        const LeadingNumber scan = scanLeadingNumber(c.text);
        EXPECT_EQ(scan.end, c.end) << c.text;
        EXPECT_EQ(scan.toDouble(), c.value) << c.text;
        EXPECT_EQ(parseLeadingNumber(c.text), c.value) << c.text;
        ASSERT_TRUE(scan.toDecimal()) << c.text;
        EXPECT_EQ(scan.toDecimal()->toDouble(), c.value) << c.text;
    }
    // Beyond the double range the float saturates; the exact reading has nothing.
    EXPECT_EQ(parseLeadingNumber("1e400"), std::numeric_limits<double>::max());
    EXPECT_FALSE(leadingDecimal("1e400"));
    EXPECT_EQ(parseLeadingNumber("-1e-400"), 0);
    EXPECT_EQ(shown(leadingDecimal("-1e-400")), "0");
}

TEST(WholeQuadratic, ExactValuesAndTheirLimit) {
    const WholeQuadratic euler{1, 1, 41};
    EXPECT_EQ(euler.valueAt(40), 1681);
    EXPECT_EQ(euler.at(40.0), 1681.0);
    EXPECT_EQ(euler.valueAt(-1), 41);
    // 2^63 - 1 squared times 2^63 - 1 leaves 128 bits.
    const WholeQuadratic wide{INT64_MAX, 0, 0};
    EXPECT_EQ(wide.valueAt(3), static_cast<__int128>(INT64_MAX) * 9);
    EXPECT_FALSE(wide.valueAt(INT64_MAX));
    // The whole form goes back to exact Decimals, unless c lies beyond their range.
    const Quadratic back = Quadratic::of(WholeQuadratic{2, -3, 5});
    EXPECT_EQ(shown(back.c), "5");
    EXPECT_EQ(wholeShown(back.whole), "2 -3 5");
    EXPECT_FALSE(Quadratic::of(WholeQuadratic{1, 0, static_cast<__int128>(1) << 100}).whole);
}

// A derivation's coefficients keep the scale they were computed at: the boxes show them so.
TEST(WholeQuadratic, FromDecimalsKeepsTheirScale) {
    const Quadratic q = Quadratic::of(Decimal::fromText("2.50"), Decimal(3), Decimal(-7));
    EXPECT_EQ(q.a->scale(), 2);
    EXPECT_EQ(q.floatA, 2.5);
    EXPECT_FALSE(q.whole);
    EXPECT_EQ(wholeShown(Quadratic::of(Decimal::fromText("2.0"), 0, 1).whole), "2 0 1");
}

TEST(WholeQuadratic, FromTextsThatAreWholeNumbersOnly) {
    EXPECT_EQ(wholeShown(wholeQuadraticFromTexts(" 1", "- 1 ", "+41")), "1 -1 41");
    EXPECT_EQ(wholeShown(wholeQuadraticFromTexts("2.0", "0", "-29")), "2 0 -29");
    for (const char* bad : {"1.5", "", "-", "+ ", "abc", "1e3", "4 1", "1234567890123456789"})
        EXPECT_FALSE(wholeQuadraticFromTexts(bad, "1", "1")) << bad;
    // Past 18 digits a text is still a whole number, only too wide for the 64-bit form.
    EXPECT_TRUE(isWholeNumberText("- 12345678901234567890.00"));
    for (const char* bad : {"1.5", "", "+ ", "1e3", "4 1", "0x10"})
        EXPECT_FALSE(isWholeNumberText(bad)) << bad;
}

}  // namespace
}  // namespace vorlo
