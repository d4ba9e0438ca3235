// The row limit: a long "Start from..." run keeps the list below the 16-bit row count by
// dropping its oldest values, while the header, the block rows and the newest values stay.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "generate/progress.h"
#include "generate/run_setup.h"
#include "generation_fixture.h"
#include "ui/run_window.h"

namespace vorlo {
namespace {

TEST_F(GenerationTest, ALongRunKeepsHeaderBlocksAndNewestValues) {
    coefficients("1", "1", "41");
    int mostRows = 0;
    stopWhen([this, &mostRows] {
        mostRows = std::max(mostRows, f.List1.ListCount());
        return f.state.reportTick >= 40500;
    });
    generate(generation::StartFrom, "100000000");
    ASSERT_TRUE(h.platform.boxes().empty());

    EXPECT_LE(mostRows, 32010);
    EXPECT_LE(f.List1.ListCount(), 32003);
    EXPECT_EQ(f.List1.List(0), "Series for n^2 + n + 41 (primes and composites)");
    EXPECT_EQ(f.List1.List(1).rfind("Perfect Squares: ", 0), 0u);
    ASSERT_EQ(f.state.blockRow, 40);
    for (int b = 0; b < 40; ++b)
        EXPECT_EQ(f.List1.List(4 + b).rfind(std::to_string(11000 + 1000 * b) + ": ", 0), 0u) << b;

    // The value rows are the newest ones, consecutive, up to the last n of the run.
    const auto values = valueRows();
    ASSERT_GT(values.size(), 27000u);
    const long long last = 10000 + 40500 - 1;
    for (size_t i = 0; i < values.size(); ++i) {
        const long long n = last - static_cast<long long>(values.size() - 1 - i);
        ASSERT_EQ(values[i].rfind(std::to_string(n) + " = " + std::to_string(n * n + n + 41), 0),
                  0u)
            << i;
    }
}

// A run long enough for twenty thousand block rows (twenty million values) keeps only the
// newest sixteen thousand of them, below the header, so the list stays within its limit.
TEST_F(GenerationTest, TheOldestBlockRowsGoOnceThereAreTwentyThousand) {
    f.List1.addItem("Series for n^2 + n + 41 (primes and composites)");
    for (int b = 1; b <= 20001; ++b)
        f.List1.addItem(std::to_string(1000 * b) + ": 363 Primes = 36.30%");
    f.List1.addItem("20001000 = 400040001041");
    f.state.blockRow = 20001;
    f.reportProgress(10, 3, 0);
    EXPECT_EQ(f.state.blockRow, 16000);
    ASSERT_EQ(f.List1.ListCount(), 16002);
    EXPECT_EQ(f.List1.List(0), "Series for n^2 + n + 41 (primes and composites)");
    EXPECT_EQ(f.List1.List(1), "4002000: 363 Primes = 36.30%");
    EXPECT_EQ(f.List1.List(16000), "20001000: 363 Primes = 36.30%");
    EXPECT_EQ(f.List1.List(16001), "20001000 = 400040001041");
    f.reportProgress(20, 3, 0);  // below the mark: nothing more goes
    EXPECT_EQ(f.List1.ListCount(), 16002);
}

// A saved run keeps every block row of its run in its file, also those the list trimmed: the
// same run with the trim twenty thousand rows away and with it a few rows away writes the same
// bytes (the trim brought near through its test seam; the list itself is trimmed as ever).
TEST_F(GenerationTest, TheFileKeepsTheBlockRowsTheListTrimmed) {
    coefficients("1", "1", "41");
    const std::string name = "n^2 + n + 41-SQ 0-144000000.txt";  // n = 0 to 12000
    f.state.saveToFile = true;
    generate(generation::EndWith, "144000000", true);
    ASSERT_TRUE(h.platform.boxes().empty());
    const std::string whole = fileBytes(name);
    ASSERT_NE(whole.find("\r\n1000: 581 Primes = 58.10%\r\n"), std::string::npos);
    ASSERT_NE(whole.find("\r\n12000: "), std::string::npos);

    f.cmClear.click();
    struct NearTrim {
        NearTrim() { generation::setBlockRowTrimForTesting(5, 3); }
        ~NearTrim() { generation::setBlockRowTrimForTesting(0, 0); }
    } nearTrim;
    f.state.saveToFile = true;
    generate(generation::EndWith, "144000000", true);
    ASSERT_TRUE(h.platform.boxes().empty());
    // The list lost its oldest block rows.
    EXPECT_LE(f.state.blockRow, 6);
    EXPECT_NE(f.List1.List(4), "1000: 581 Primes = 58.10%");
    EXPECT_TRUE(fileBytes(name) == whole);
}

// After a run that ended by an error the list keeps its rows, and the next run (without Clear)
// inserts its block rows below the failed run's: its file takes only its own, and its blocks,
// squares and first ten values are counted from its own start.
TEST_F(GenerationTest, TheFileHoldsOnlyTheBlockRowsOfItsOwnRun) {
    // The values leave the Decimal range near n = 1500, after the first block row.
    coefficients("1", "1", "79228162514264337593541700000");
    generate(generation::EndWith, "100000000", true);
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    ASSERT_EQ(f.state.blockRow, 1);
    ASSERT_TRUE(f.cmGenerate.Enabled());

    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(generation::EndWith, "4000000");  // n = 0 to 2000: two blocks
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    ASSERT_EQ(f.state.blockRow, 3);
    // The lines of its file that are not value lines: its header, its block rows as its list
    // shows them, its prime total.
    std::istringstream file(fileBytes("n^2 + n + 41-SQ 0-4000000.txt"));
    std::vector<std::string> others;
    int values = 0;
    for (std::string line; std::getline(file, line);) {
        ASSERT_TRUE(line.ends_with('\r')) << line;
        line.pop_back();
        if (generation::isValueRow(line))
            ++values;
        else
            others.push_back(line);
    }
    EXPECT_EQ(values, 2001);
    EXPECT_EQ(f.List1.List(5), "1000: 581 Primes = 58.10%");
    EXPECT_TRUE(f.List1.List(6).starts_with("2000: ")) << f.List1.List(6);
    EXPECT_EQ(f.List1.List(1), "Perfect Squares: 1681");  // 41^2 at n = 40, the only one
    EXPECT_EQ(f.state.firstTenText, "43, 47, 53, 61, 71, 83, 97, 113, 131, 151, ");
    EXPECT_EQ(others,
              (std::vector<std::string>{"Series for n^2 + n + 41 (primes and composites)",
                                        f.List1.List(5), f.List1.List(6), f.lbPrimes.Caption()}));
}

}  // namespace
}  // namespace vorlo
