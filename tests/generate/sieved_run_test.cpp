// A sequential run whose values the sieve decides ahead: every row's verdict is GMP's on the
// polynomial's exact value, in the window's list and file alike, including where the values pass
// 2^26 (the primality test's own table ends) and past 10^15, where the parts once were rounded.
#include <filesystem>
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

// Each value row against GMP: "n = v" or "n = v:P", the value being a n^2 + b n + c.
void expectVerdictsOfGmp(const std::vector<std::string>& rows, long long a, long long b,
                         long long c) {
    int checked = 0;
    for (const std::string& row : rows) {
        if (!isValueRow(row)) continue;
        const size_t eq = row.find(" = ");
        const long long n = std::stoll(row.substr(0, eq));
        const bool prime = row.size() > 2 && row.compare(row.size() - 2, 2, ":P") == 0;
        std::string digits = row.substr(eq + 3, row.size() - eq - 3 - (prime ? 2 : 0));
        const bool marked = !digits.empty() && digits[0] == '-';  // a negative value, by its size
        if (marked) digits.erase(0, 1);
        const __int128 exact = (static_cast<__int128>(a) * n + b) * n + c;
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

// From n = 31622776 on, n^2 passes 10^15: the values stay the exact polynomial and decided
// ahead on both sides of that. Esc ends the run a few hundred values in.
TEST_F(GenerationTest, SievedRunStaysExactPast10To15) {
    coefficients("1", "1", "41");
    stopWhen([this] { return f.List1.ListCount() > 600; });
    generate(StartFrom, "999999500000000");  // n from 31622769
    const std::vector<std::string> rows = valueRows();
    ASSERT_GT(rows.size(), 300u);
    EXPECT_EQ(rows.front().substr(0, rows.front().find(' ')), "31622769");
    expectVerdictsOfGmp(rows, 1, 1, 41);
}

// The sequence of the issue, bound 10^16, Ctrl held: its list and its file name the values of
// n^2 - 79n + 1601 past 10^15 as they are (the 15-digit parts gave 1599997800000793 for the
// first), and each verdict is GMP's on that value. Started at n = 40000012 and stopped a few
// hundred values in.
TEST_F(GenerationTest, TheIssuesSequencePast10To15IsThePolynomialInListAndFile) {
    f.Text1.setText("1523, 1447, 1373, 1301");
    f.cmDerive.click();
    ASSERT_EQ(f.txEq.Text(), "n^2 - 79n + 1601");
    f.state.saveToFile = true;
    stopWhen([this] { return f.List1.ListCount() > 400; });
    generate(StartFrom, "1600000960000144");  // 40000012^2
    const std::vector<std::string> rows = valueRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "40000012 = 1599997800000797");
    expectVerdictsOfGmp(rows, 1, -79, 1601);
    std::string file;
    for (const auto& entry : std::filesystem::directory_iterator(h.folder()))
        if (entry.path().extension() == ".txt") file = fileBytes(entry.path().filename());
    EXPECT_NE(file.find("\r\n40000012 = 1599997800000797\r\n"), std::string::npos);
    EXPECT_EQ(f.lbA.Caption().size(), 16u);  // the n^2 part of the last value, every digit
}

}  // namespace
}  // namespace vorlo
