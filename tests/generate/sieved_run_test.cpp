// A sequential run whose values the sieve decides ahead: every row's verdict is GMP's on the
// polynomial's exact value, in the window's list and file alike, including where the values pass
// 2^26 (the primality test's own table ends) and where the formed value stops being the exact
// polynomial (the verdicts then come from the strong test on the value as formed).
#include <string>
#include <vector>

#include "../primes/prime_values.h"
#include "generate/progress.h"
#include "generate/run_setup.h"
#include "generation_fixture.h"

namespace vorlo {
namespace {

using generation::EndWith;
using generation::isValueRow;
using generation::StartFrom;
using testing::gmpIsPrime;
using u128 = unsigned __int128;

// n^2 as the term evaluation forms it: through a 64-bit float (exact here, n^2 < 2^53), then
// rounded to 15 significant digits, ties to even.
__int128 formedSquare(long long n) {
    const u128 sq = static_cast<u128>(n) * static_cast<u128>(n);
    u128 p = 1;
    while (sq / p >= static_cast<u128>(1000000000000000ull)) p *= 10;
    u128 q = sq / p;
    const u128 r = sq % p;
    if (2 * r > p || (2 * r == p && (q & 1))) ++q;
    return static_cast<__int128>(q * p);
}

// Each value row against GMP: "n = v" or "n = v:P", the value being a n^2 + b n + c with n^2
// as formed (a = 1) or exact.
void expectVerdictsOfGmp(const std::vector<std::string>& rows, long long a, long long b,
                         long long c, bool formed = false) {
    int checked = 0;
    for (const std::string& row : rows) {
        if (!isValueRow(row)) continue;
        const size_t eq = row.find(" = ");
        const long long n = std::stoll(row.substr(0, eq));
        const bool prime = row.size() > 2 && row.compare(row.size() - 2, 2, ":P") == 0;
        std::string digits = row.substr(eq + 3, row.size() - eq - 3 - (prime ? 2 : 0));
        const bool marked = !digits.empty() && digits[0] == '-';  // a negative value, by its size
        if (marked) digits.erase(0, 1);
        const __int128 exact = formed ? formedSquare(n) + static_cast<__int128>(b) * n + c
                                      : (static_cast<__int128>(a) * n + b) * n + c;
        ASSERT_EQ(marked, exact < 0) << row;
        const u128 size = static_cast<u128>(exact < 0 ? -exact : exact);
        ASSERT_EQ(digits, testing::text(size)) << row;
        ASSERT_EQ(prime, gmpIsPrime(size)) << row;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Values to 2.5e13, and the same with every value negative (OK on the warning: each is listed
// by its size with "-" before it, and judged by its size).
TEST_F(GenerationTest, SievedRunAgreesWithGmpRowByRow) {
    for (const long long sign : {1, -1}) {
        f.cmClear_Click();
        coefficients(std::to_string(sign * 999983), std::to_string(sign * -7),
                     std::to_string(sign * 104729));
        generate(EndWith, "25000000");  // n = 0 to 5000
        EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
        expectVerdictsOfGmp(valueRows(), sign * 999983, sign * -7, sign * 104729);
    }
}

// 2n^2 + 1 is a square at the n of Pell's equation m^2 - 2n^2 = 1, the last of them four blocks
// of the sieve in: each is found, in blocks decided on the run's own thread and ahead alike.
TEST_F(GenerationTest, SievedRunFindsThePerfectSquaresOfEveryBlock) {
    coefficients("2", "0", "1");
    generate(EndWith, "250000000000");  // n = 0 to 500000
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
    std::string squares;
    for (int32_t i = 0; i < f.List1.ListCount(); ++i)
        if (f.List1.List(i).rfind("Perfect Squares: ", 0) == 0) squares = f.List1.List(i);
    EXPECT_EQ(squares,
              "Perfect Squares: 1, 9, 289, 9801, 332929, 11309769, 384199201, 13051463049, "
              "443365544449");
}

// From n = 31622776 on, n^2 passes 10^15 and the formed value is rounded: the first values are
// still the exact polynomial and decided ahead, the later ones are not. Esc ends the run a few
// hundred values in, across that boundary when it lies inside.
TEST_F(GenerationTest, SievedRunKeepsTheFormedValuesWhereTheyStopBeingExact) {
    coefficients("1", "1", "41");
    stopWhen([this] { return f.List1.ListCount() > 600; });
    generate(StartFrom, "999999500000000");  // n from 31622768
    std::vector<std::string> exact, rounded;
    for (const std::string& row : valueRows())
        (std::stoll(row.substr(0, row.find(' '))) < 31622776 ? exact : rounded).push_back(row);
    EXPECT_EQ(exact.size(), 7u);  // n from round(sqrt(bound)) = 31622769
    expectVerdictsOfGmp(exact, 1, 1, 41);
    expectVerdictsOfGmp(rounded, 1, 1, 41, true);
}

}  // namespace
}  // namespace vorlo
