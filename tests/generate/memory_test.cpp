// A long "Start from..." run in a program that keeps running: the list passes its row limit
// several times and stays bounded after every status update, and the program's resident memory
// after the first trim is what it is at the end, give or take allocator slack: the primes the
// run finds beyond the cache are kept in bounded room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "generate/run_setup.h"
#include "runtime/files.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo {
namespace {

// The headless platform, telling the test of every repaint: a status update ends with one.
class WatchedPlatform : public tk::HeadlessPlatform {
  public:
    std::function<void()> onRefresh;
    void refresh(tk::Window& window) override {
        HeadlessPlatform::refresh(window);
        if (onRefresh) onRefresh();
    }
};

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

TEST(LongRun, TheListStaysBoundedAndMemoryFlat) {
    constexpr int kValues = 150000;
    constexpr int kRowLimit = 32000;
    WatchedPlatform platform;
    setDecimalSeparator('.');
    setProgramFolderForTesting(std::filesystem::temp_directory_path().string());
    stopRequested = false;
    Form1 f;
    f.Show();
    seedRandom(12345);
    platform.fireTimers();  // the prime cache, complete
    ASSERT_TRUE(f.state.cacheComplete);
    f.txA.setText("1");
    f.txB.setText("1");
    f.txC.setText("41");

    // After a status update (a new status line, then the repaint that ends the update) the
    // list holds at most the limit and the block row the update may add after trimming.
    std::string status;
    int updates = 0, mostAfterUpdate = 0;
    platform.onRefresh = [&] {
        if (f.lbStatus.Caption() == status) return;
        status = f.lbStatus.Caption();
        ++updates;
        mostAfterUpdate = std::max(mostAfterUpdate, f.List1.ListCount());
    };
    // At every yield: trims seen, the memory after the first, and Esc once enough values passed.
    int trims = 0, lastCount = 0, mostAtYield = 0;
    long afterFirstTrim = 0;
    std::function<void()> watch = [&] {
        const int count = f.List1.ListCount();
        mostAtYield = std::max(mostAtYield, count);
        if (count < lastCount && ++trims == 1) afterFirstTrim = residentBytes();
        lastCount = count;
        if (f.state.reportTick >= kValues)
            stopRequested = true;
        else
            platform.atNextYield(watch);
    };
    platform.atNextYield(watch);

    f.Combo1.setListIndex(generation::StartFrom);
    f.NTimes.setText("100000000");
    f.ckPrimes.setValue(0);  // composites listed too: a row for every value
    f.cmGenerate.click();
    const long atEnd = residentBytes();

    ASSERT_TRUE(platform.boxes().empty());
    EXPECT_GE(f.state.reportTick, kValues);
    EXPECT_GE(trims, 30);
    EXPECT_GT(updates, kValues / 10 - 100);
    EXPECT_LE(mostAfterUpdate, kRowLimit + 1);
    EXPECT_LE(mostAtYield, kRowLimit + 12);  // a status update comes at least every tenth value
    EXPECT_EQ(f.List1.List(0), "Series for n^2 + n + 41 (primes and composites)");
    EXPECT_LE(f.state.primeCache.size(), static_cast<size_t>(f.state.consecutivePrimes) + 1000);
    std::printf(
        "[ memory   ] %d values, %d trims, %d status updates, at most %d rows after one\n"
        "[ memory   ] resident after the first trim %.1f MB, at the end %.1f MB, prime "
        "cache %zu entries\n",
        f.state.reportTick, trims, updates, mostAfterUpdate, afterFirstTrim / 1048576.0,
        atEnd / 1048576.0, f.state.primeCache.size());
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory back: resident size says nothing here";
#else
    ASSERT_GT(afterFirstTrim, 0);
    EXPECT_LT(atEnd - afterFirstTrim, 4L << 20);
#endif
}

}  // namespace
}  // namespace vorlo
