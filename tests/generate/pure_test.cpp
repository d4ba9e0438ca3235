// The run's pure pieces with tables of cases: the range of each mode, the header line, the
// divisions of the statistics, value rows, the random draw and the pronic annotation.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <string>

#include "generate/progress.h"
#include "generate/run_setup.h"
#include "generate/run_text.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using namespace generation;

// A sequential or random range turns on the square root of the bound. As an end the root is cut
// down, as a start it is rounded to the nearest whole: 2.25 has the root 1.5, so a run ending
// there stops at n = 1, while one starting there begins at 2.
TEST(RunRange, EachModeFromItsBound) {
    const struct {
        int mode;
        double bound;
        int32_t first, last;
    } cases[] = {
        {EndWith, 1e8, 0, 10000},
        {StartFrom, 1e8, 10000, kLastNFrom},
        {RandomTo, 1e8, 0, 10000},
        {RandomFrom, 1e8, 10000, kLastNFrom},
        {EndWith, 2.25, 0, 1},
        {StartFrom, 2.25, 2, kLastNFrom},
        {EndWith, 6.25, 0, 2},
        {StartFrom, 6.25, 2, kLastNFrom},  // ties to even
        {EndWith, 0, 0, 0},
        {EndWith, 1e12, 0, 1000000},
        {StartFrom, 1e18, 1000000000, kLastNFrom},
    };
    for (const auto& c : cases) {
        const Range r = rangeOf(c.mode, c.bound);
        EXPECT_EQ(r.firstN, c.first) << c.mode << " " << c.bound;
        EXPECT_EQ(r.lastN, c.last) << c.mode << " " << c.bound;
    }
}

// A negative bound has no real root, and the root of 5e18, about 2236067977, lies above the
// largest 32-bit n, 2147483647.
TEST(RunRange, BoundsThatGiveNoRange) {
    const struct {
        double bound;
        int error;
    } cases[] = {{-4, InvalidArgument}, {5e18, Overflow}};
    for (const auto& c : cases) {
        try {
            rangeOf(EndWith, c.bound);
            // Reached only when nothing was thrown; without it a bound that was wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << c.bound;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error) << c.bound;
        }
    }
}

// The last argument shows only in the random modes, as typed, as the rate per 1000; the sequential
// headers leave it out.
TEST(RunHeader, SequentialAndRandomModes) {
    EXPECT_EQ(headerText(EndWith, false, "n^2 + n + 41", "100"),
              "Series for n^2 + n + 41 (primes and composites)");
    EXPECT_EQ(headerText(StartFrom, true, "n^2 + n + 41", "100"),
              "Series for n^2 + n + 41 (primes only)");
    EXPECT_EQ(headerText(RandomTo, true, "n^2 + n + 41", "30.5"),
              "Random sample for n^2 + n + 41 (primes only): 30.5 per 1000");
    EXPECT_EQ(headerText(RandomFrom, false, "n^2", "100"),
              "Random sample for n^2 (primes and composites): 100 per 1000");
}

// Plain floating-point division would give infinity or NaN here and carry on. The zero divisor
// must throw instead, with an error number that depends on the dividend: 1 / 0 and 0 / 0 differ.
TEST(RunStatistics, DivisionsFailAsTheRunExpects) {
    EXPECT_DOUBLE_EQ(quotient(581, 1000), 0.581);
    const struct {
        double a;
        int error;
    } cases[] = {{1, DivisionByZero}, {0, Overflow}};
    for (const auto& c : cases) {
        try {
            quotient(c.a, 0);
            ADD_FAILURE() << c.a;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
}

// A value row is one or more digits followed directly by " = ". The cases include digit runs of
// eight and more, rows that end too early, and '/' and ':', the characters just before '0' and
// just after '9'.
TEST(RunRows, ValueRowsAreTellable) {
    const struct {
        const char* row;
        bool value;
    } cases[] = {
        {"0 = 41:P", true},
        {"10000 = 100010041", true},
        {"3 = -1 (-3 : 2)", true},
        {"1000: 581 Primes = 58.10%", false},
        {"Series for n^2 + n + 41 (primes only)", false},
        {"Total Primes: 40 = 100.00%", false},
        {" = 5", false},
        {"", false},
        {"12345678 = 2", true},
        {"123456789012 = 2", true},
        {"1234567 =", false},
        {"12345678", false},
        {"\xb0"
         "1 = 41:P",
         false},  // '0' with the high bit set
        {"1/ = 41:P", false},
        {"1: = 41:P", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValueRow(c.row), c.value) << c.row;
    // Every byte at every place of the first eight, against the plain reading.
    auto plain = [](std::string_view row) {
        size_t d = 0;
        while (d < row.size() && row[d] >= '0' && row[d] <= '9') ++d;
        // When the row is digits to its end, d equals its size and substr gives an empty view
        // rather than throwing.
        return d > 0 && row.substr(d, 3) == " = ";
    };
    // Place 7 is just behind the last digit: an inserted '8' gives "12345678 = 41", still a value
    // row, while a second space there makes it none.
    for (size_t at = 0; at < 8; ++at)
        for (int b = 0; b < 256; ++b) {
            std::string row = "1234567 = 41";
            row.insert(at, 1, static_cast<char>(b));
            ASSERT_EQ(isValueRow(row), plain(row)) << at << " " << b;
        }
}

TEST(Rand, StaysWithinItsBounds) {
    testing::Harness h;
    // A fixed seed makes the draws, and so any failure, repeatable.
    seedRandom(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(h.form.Rand(0, 0), 0);
        const int32_t r = h.form.Rand(5, 7);
        EXPECT_TRUE(r >= 5 && r <= 7) << r;
        seen.insert(r);
    }
    // Both bounds are inclusive, and a thousand draws must have hit each of the three values.
    EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7}));
    // This span holds 2^32 values, more than a 32-bit count can express, so it must throw.
    EXPECT_THROW(h.form.Rand(INT32_MIN, INT32_MAX), RuntimeError);
}

// With k the whole part of the value's root, the text is the value minus k * (k + 1), then that
// product. For 41, k is 6 and the product 42, giving -1. In the last case a root rounded up to
// 10^10 would give the wrong product.
TEST(PronicOffset, DistanceFromTheMidpointOfTwoSquares) {
    testing::Harness h;
    const struct {
        const char* value;
        const char* text;
    } cases[] = {
        {"41", "-1 : 42"},
        {"43", "1 : 42"},
        {"0", "0 : 0"},
        {"1", "-1 : 2"},
        {"2.5", ".5 : 2"},
        // Beyond what a float square root resolves: (10^10)^2 + 10^10 + 5.
        {"100000000010000000005", "5 : 100000000010000000000"},
        {"99999999999999999999", "9999999999 : 99999999990000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(h.form.pronicOffset(Decimal::fromText(c.value)), c.text) << c.value;
}

// The run's own texts must be exactly those of the number services they stand in for.
TEST(RunTexts, TheSameAsTheNumberServices) {
    for (const char* v :
         {"0", "41", "-10", "100010041", "79228162514264337593543950335", "2.5", "-0.25"}) {
        RunText out;
        out.putValue(Decimal::fromText(v));
        EXPECT_EQ(out.view(), textOf(Decimal::fromText(v)));
    }
    RunText whole;
    whole.putWhole(-2147483648LL);
    EXPECT_EQ(whole.view(), "-2147483648");

    // The counted n: carries through every digit, a new leading digit, jumps either way and
    // through the sign, each the text putWhole writes.
    CountingText counted;
    // One counter takes the whole list in order, so each text is built with the previous number's
    // state behind it; reordering the list changes which carries and jumps are tested.
    std::vector<long long> ns;
    for (long long from : {-3LL, 95LL, 9990LL, 1999998LL, 99999999LL, 2147483645LL})
        for (long long n = from; n < from + 8; ++n) ns.push_back(n);
    ns.insert(ns.end(), {5, 4, 1000, 0, 1, -1, 0, 9223372036854775806LL, 9223372036854775807LL});
    for (const long long n : ns) {
        RunText expected;
        expected.putWhole(n);
        ASSERT_EQ(counted.of(n), expected.view()) << n;
    }

    // Pieces beyond the room are cut short, numbers as any other text.
    RunText full;
    // The 120 characters of filler leave room for eight more, so the value is cut to "-7.92281"
    // and the later pieces add nothing.
    const std::string filler(120, 'x');
    full.put(filler);
    full.putValue(Decimal::fromText("-7.9228162514264337593543950335"));
    full.putWhole(-1234567890123456789LL);
    full.put('!');
    EXPECT_EQ(full.view(), filler + "-7.92281");

    // Every share of small wholes (exact halves such as 1 / 32 = 3.125% among them), then
    // random ones up to the 32-bit range; seed printed.
    const uint64_t seed = 20261222;
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    auto check = [](int32_t part, int32_t count) {
        RunText out;
        out.putPercent(part, count);
        ASSERT_EQ(out.view(), formatNumber(static_cast<double>(part) / count * 100, "#0.00"))
            << part << " / " << count;
    };
    for (int32_t count = 1; count <= 400; ++count)
        for (int32_t part = 0; part <= count; ++part) check(part, count);
    for (int i = 0; i < 200000; ++i) {
        // The remainder is at most INT32_MAX - 1, so adding 1 gives a count from 1 to INT32_MAX,
        // never a zero divisor. The next line widens to 64 bits because count + 1 could overflow,
        // and lets part equal count, a share of 100%.
        const auto count = static_cast<int32_t>(random() % INT32_MAX) + 1;
        check(static_cast<int32_t>(random() % (static_cast<uint64_t>(count) + 1)), count);
    }
    setDecimalSeparator(',');
    RunText local;
    local.putPercent(1, 3);
    // Put back before the check, since the separator is set outside this test's own objects and
    // would otherwise carry over into later formatting.
    setDecimalSeparator('.');
    EXPECT_EQ(local.view(), "33,33");
}

}  // namespace
}  // namespace vorlo
