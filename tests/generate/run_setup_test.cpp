// What a run does with inputs it cannot run as they stand, and the window a failed run leaves:
// the sample rate checked however it reaches the click, a bound beyond the start the "from"
// modes allow refused before anything changes, a random bound too small for its rate, a mode
// chosen during the run, and Clear and the output file after a run that ended by an error.
#include <algorithm>
#include <functional>
#include <string>

#include "generate/run_setup.h"
#include "generation_fixture.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"

namespace vorlo {
namespace {

using generation::EndWith;
using generation::RandomFrom;
using generation::RandomTo;
using generation::StartFrom;

constexpr const char* kHeader41 = "Series for n^2 + n + 41 (primes and composites)";

// A refused file name (the bound as typed holds a '/') ends a run by an error.
constexpr const char* kRefusedBound = "1521/";

TEST_F(GenerationTest, AFailedRunLeavesClearAndGenerateUsable) {
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, kRefusedBound);
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    EXPECT_TRUE(f.cmClear.Enabled());
    EXPECT_TRUE(f.cmGenerate.Enabled());
    // An equation without an n disables Generate; Clear brings it back.
    f.txEq.setText("3");
    EXPECT_FALSE(f.cmGenerate.Enabled());
    f.cmClear.click();
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_EQ(f.List1.ListCount(), 0);
}

TEST_F(GenerationTest, AFileBeginsWithTheHeaderOfItsOwnRun) {
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(RandomTo, kRefusedBound);
    ASSERT_EQ(rows()[0], "Random sample for n^2 + n + 41 (primes and composites): 100 per 1000");
    f.state.saveToFile = true;
    generate(EndWith, "1521");
    ASSERT_EQ(h.platform.boxes().size(), 1u);  // the first run's only
    const std::string file = fileBytes("n^2 + n + 41-SQ 0-1521.txt");
    EXPECT_EQ(file.rfind(std::string(kHeader41) + "\r\n0 = 41:P\r\n", 0), 0u) << file.substr(0, 80);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 42);  // header, 40 values, total
}

// However the rate reaches the click (Enter or a mnemonic skip the box's LostFocus), a run
// takes it only between 25 and 975, corrected with the box's own message.
TEST_F(GenerationTest, TheSampleRateIsCheckedAtTheClick) {
    const struct {
        const char* typed;
        const char* message;  // nullptr: none
        const char* rate;
    } cases[] = {
        {"0", "The minimum random sample rate is 25.", "25"},
        {"40000", "The maximum random sample rate is 975.", "975"},
        {"abc", "The minimum random sample rate is 25.", "25"},
        {"25", nullptr, "25"},
        {"975", nullptr, "975"},
    };
    coefficients("1", "1", "41");
    for (int mode : {RandomTo, RandomFrom}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(mode) + " " + c.typed);
            f.cmClear_Click();
            h.platform.clearBoxes();
            f.Combo1.setListIndex(mode);
            f.txPer.setText(c.typed);
            if (mode == RandomFrom) stopWhen([this] { return f.state.reportTick >= 300; });
            generate(mode, "1000000");
            ASSERT_EQ(h.platform.boxes().size(), c.message ? 1u : 0u);
            if (c.message) {
                EXPECT_EQ(h.platform.boxes()[0].text, c.message);
                EXPECT_EQ(h.platform.boxes()[0].icon, tk::MsgIcon::Information);
            }
            EXPECT_EQ(f.txPer.Text(), c.rate);
            EXPECT_EQ(rows()[0], std::string("Random sample for n^2 + n + 41 (primes and "
                                             "composites): ") +
                                     c.rate + " per 1000");
            EXPECT_GT(valueRows().size(), 0u);
        }
    }
    // The sequential modes do not read the rate.
    f.cmClear_Click();
    h.platform.clearBoxes();
    f.txPer.setText("0");
    generate(EndWith, "1521");
    EXPECT_TRUE(h.platform.boxes().empty());
    EXPECT_EQ(f.txPer.Text(), "0");
}

// Beyond the last n of the "from" modes no value could be taken: the click says so and
// changes nothing.
TEST_F(GenerationTest, ABoundBeyondTheLargestStartIsRefused) {
    coefficients("1", "1", "41");
    const struct {
        int mode;
        const char* bound;
        const char* entry;
    } cases[] = {
        {StartFrom, "2e18", "Start from..."},
        {RandomFrom, "2e18", "Random from..."},
        {StartFrom, "1E+19", "Start from..."},  // beyond a 32-bit start, too
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        h.platform.clearBoxes();
        const std::string status = f.lbStatus.Caption();
        generate(c.mode, c.bound);
        ASSERT_EQ(h.platform.boxes().size(), 1u);
        EXPECT_EQ(h.platform.boxes()[0].text,
                  std::string("The bound ") + c.bound + " is beyond the largest start that \"" +
                      c.entry +
                      "\" allows: n = 1000000000, the square root of the bound "
                      "1000000000000000000.");
        EXPECT_EQ(h.platform.boxes()[0].icon, tk::MsgIcon::Information);
        EXPECT_EQ(f.List1.ListCount(), 0);
        EXPECT_EQ(f.lbStatus.Caption(), status);
        EXPECT_TRUE(f.cmGenerate.Enabled());
        EXPECT_FALSE(f.state.generating);
        EXPECT_FALSE(f.NTimes.Locked());
    }
    // The largest start itself runs.
    h.platform.clearBoxes();
    stopWhen([this] { return f.state.reportTick >= 20; });
    generate(StartFrom, "1000000000000000000");
    EXPECT_TRUE(h.platform.boxes().empty());
    ASSERT_GT(valueRows().size(), 0u);
    EXPECT_EQ(valueRows()[0].substr(0, 13), "1000000000 = ");
}

// A bound above 100 whose sample has fewer than one value per 1000 / rate: the run takes the
// values it can and ends without a failure.
TEST_F(GenerationTest, ARandomBoundTooSmallForItsRateRuns) {
    coefficients("1", "1", "41");
    f.Combo1.setListIndex(RandomTo);
    f.txPer.setText("25");
    generate(RandomTo, "1000");
    EXPECT_TRUE(h.platform.boxes().empty());
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
    EXPECT_GT(valueRows().size(), 0u);
}

// The drop-down unlocks on a key release even during a run; a mode chosen there does not
// change how the run going on counts.
TEST_F(GenerationTest, AModeChosenDuringARunLeavesItsStatistics) {
    coefficients("1", "1", "41");
    for (int chosen : {RandomTo, RandomFrom, StartFrom}) {
        SCOPED_TRACE(chosen);
        f.cmClear_Click();
        h.platform.clearBoxes();
        f.Combo1.setListIndex(EndWith);
        std::string status;
        h.platform.at(h.platform.yieldCount() + 5, [this, chosen] {
            h.focus(f.Combo1);
            f.keyUp(tk::vk::Down);
            f.Combo1.choose(chosen);
        });
        std::function<void()> watch = [&] {
            if (f.state.reportTick >= 200)
                status = f.lbStatus.Caption();
            else
                h.platform.atNextYield(watch);
        };
        h.platform.atNextYield(watch);
        generate(EndWith, "4000000");
        ASSERT_EQ(f.Combo1.ListIndex(), chosen);
        EXPECT_TRUE(h.platform.boxes().empty());
        // Counted as a run of every n up to 2000: 200 values of 2000.
        EXPECT_EQ(status, "10% complete... Press Esc. to stop");
        ASSERT_EQ(f.state.blockRow, 2);
        EXPECT_EQ(rows()[4], "1000: 581 Primes = 58.10%");
        EXPECT_EQ(rows()[2], "Total Primes: 1022 = 51.07%");
    }
}

// And a random run divides its blocks by its own rate, whatever mode is chosen meanwhile.
TEST_F(GenerationTest, ARandomRunKeepsItsRateForItsBlocks) {
    coefficients("1", "1", "41");
    f.Combo1.setListIndex(RandomTo);
    f.txPer.setText("100");
    h.platform.at(h.platform.yieldCount() + 5, [this] {
        h.focus(f.Combo1);
        f.keyUp(tk::vk::Down);
        f.Combo1.choose(EndWith);
    });
    generate(RandomTo, "4000000");
    ASSERT_EQ(f.Combo1.ListIndex(), EndWith);
    ASSERT_GE(f.state.blockRow, 1);
    // "1000: k Primes = p%" with p = k / 100 * 100.
    const std::string block = rows()[4];
    const std::string k = block.substr(6, block.find(' ', 6) - 6);
    EXPECT_EQ(block, "1000: " + k + " Primes = " + k + ".00%");
}

}  // namespace
}  // namespace vorlo
