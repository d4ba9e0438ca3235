// The row limit: a long "Start from..." run keeps the list below the 16-bit row count by
// dropping its oldest values, while the header, the block rows and the newest values stay.
#include <algorithm>
#include <string>

#include "generate/generation.h"
#include "generation_fixture.h"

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

}  // namespace
}  // namespace vorlo
