// The run engine without a window: a run's values and count's exact reckoning are the same
// numbers wherever both are formed, past 10^15 as below it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "generate/run_engine.h"
#include "runtime/numbers.h"

namespace vorlo {
namespace {

using generation::RunPlan;

RunPlan planOf(const char* a, const char* b, const char* c, bool exact) {
    RunPlan plan =
        generation::runPlan(generation::EndWith, false, "the equation", "10000000000000000", "100",
                            generation::readCoefficients(a, b, c));
    plan.exact = exact;
    return plan;
}

// n^2 - 79n + 1601 from n = 4 * 10^7 (values 1.6 * 10^15) over two of the slices' blocks, and
// n^2 + n + 41 across the n where n^2 passes 10^15.
TEST(RunEngine, RunAndCountAgreePast10To15) {
    const struct {
        const char *a, *b, *c;
        int64_t first, last;
        const char* line;  // one line the run must give
    } cases[] = {
        {"1", "-79", "1601", 40000000, 41200000, "\n40000012 = 1599997800000797"},
        {"1", "1", "41", 31600000, 31700000, "\n31622777 = 1000000056814547"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b);
        const RunPlan run = planOf(c.a, c.b, c.c, false);
        const RunPlan count = planOf(c.a, c.b, c.c, true);
        std::string runLines, countLines;
        const generation::SliceStats r = generation::computeSlice(run, c.first, c.last, &runLines);
        const generation::SliceStats k =
            generation::computeSlice(count, c.first, c.last, &countLines);
        EXPECT_EQ(r.count, c.last - c.first + 1);
        EXPECT_EQ(r.primes, k.primes);
        EXPECT_EQ(r.longest, k.longest);
        EXPECT_EQ(r.primesAtReports, k.primesAtReports);
        EXPECT_TRUE(runLines == countLines);
        EXPECT_NE(runLines.find(c.line), std::string::npos);
    }
}

// Decimal coefficients past 10^15: each value with all its digits.
TEST(RunEngine, DecimalCoefficientsPast10To15KeepTheirDigits) {
    const generation::Coefficients k = generation::readCoefficients("0.1", "0.25", "7");
    EXPECT_EQ(textOf(*generation::formValue(k, 100000001)), "1000000045000007.35");
    EXPECT_EQ(textOf(*generation::formValue(k, 99999999)), "1000000005000006.85");
    EXPECT_FALSE(generation::formValue(generation::readCoefficients("1e28", "0", "0"), 3));
}

// The coefficient boxes' leading numbers read exactly, by the grammar of the float reading:
// blanks anywhere, a sign, a point, an exponent; whatever follows ends the number.
TEST(RunValues, LeadingNumbersReadExactly) {
    const struct {
        const char* text;
        const char* exact;  // nullptr: beyond the Decimal range
    } cases[] = {
        {"2x", "2"},
        {"abc", "0"},
        {"", "0"},
        {"- 4 3.5 e 2", "-4350"},
        {"+ 3", "3"},
        {".5e1", "5"},
        {"5e", "5"},
        {"1.0000000000000000001", "1.0000000000000000001"},
        {"0.3333333333333333333333333333333", "0.3333333333333333333333333333"},
        {"79228162514264337593543950335", "79228162514264337593543950335"},
        {"79228162514264337593543950336", nullptr},
        {"1e29", nullptr},
        {"1e-30", "0"},
        {"12345678901234567890", "12345678901234567890"},
    };
    for (const auto& c : cases) {
        const MaybeDecimal got = generation::leadingDecimal(c.text);
        EXPECT_EQ(got ? got->toString() : "(beyond)", c.exact ? c.exact : "(beyond)") << c.text;
        // Wherever a float holds the number and a Decimal's smallest step is below it, it is
        // the float reading's.
        const double f = parseLeadingNumber(c.text);
        if (got && c.exact && std::string(c.exact).size() < 15 &&
            (f == 0 || std::fabs(f) >= 1e-28)) {
            EXPECT_EQ(got->toDouble(), f) << c.text;
        }
    }
}

}  // namespace
}  // namespace vorlo
