// Runs of the real main window (headless) read back by the watch: the blocks and the totals as
// the rows show them, the tested range, the prediction beside them, and what changes it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chart/chart_data.h"
#include "equation/parsing.h"
#include "generate/generation_fixture.h"
#include "generate/progress.h"
#include "generate/run_picture.h"
#include "ui/module1.h"

namespace vorlo {
namespace {

// The fields of a summary line, trimmed: first four; equation; differences; roots; rate; ...
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ';');) {
        const size_t first = field.find_first_not_of(' ');
        const size_t last = field.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
    }
    return out;
}

using pictures::RunWatch;

// Each test gets its own fixture object, so its watch starts with no earlier run to compare
// against, and the first update always reads the run just made.
class RunWatchTest : public GenerationTest {
  protected:
    RunWatch watch;
};

TEST_F(RunWatchTest, AFinishedRunItsBlocksAndThePrediction) {
    coefficients("1", "1", "41");
    generate(0, "100000000", false);  // n = 0 .. 10000, composites listed
    ASSERT_TRUE(watch.update(f.state.record));
    const pictures::RunPicture& p = watch.picture();
    ASSERT_TRUE(p.present);
    EXPECT_FALSE(p.running);
    EXPECT_EQ(p.firstN, 0);
    EXPECT_EQ(p.lastTested, 10000);
    EXPECT_EQ(p.primes, 4149);
    ASSERT_EQ(p.blocks.size(), 10u);
    EXPECT_EQ(p.blocks.front().label, 1000);
    EXPECT_EQ(p.blocks.front().primes, 581);
    EXPECT_DOUBLE_EQ(p.blocks.front().rate, 58.1);
    EXPECT_EQ(p.blocks.back().label, 10000);
    EXPECT_EQ(p.blocks.back().primes, 363);
    EXPECT_EQ(p.blocks[3].firstN, 3000);
    EXPECT_EQ(p.blocks[3].lastN, 3999);
    ASSERT_TRUE(p.hasPrediction());
    EXPECT_EQ(std::lround(p.predicted), 4132);
    // The blocks' predicted rates are the same prediction, block by block (n = 10000 is in no
    // block), and each lies near what the block found.
    double blocks = 0;
    for (const pictures::Block& b : p.blocks) {
        blocks += b.predictedRate * 10;
        EXPECT_NEAR(b.predictedRate, b.rate, 4) << b.label;
    }
    const double last = p.constant.value / std::log(100010041.0);
    EXPECT_NEAR(blocks + last, p.predicted, 1e-6);
    EXPECT_EQ(p.title(),
              "n^2 + n + 41, n = 0 to 10000: 4149 primes, 4132.0 predicted (C_f = 6.6395463549)");
    // Nothing new: nothing changes.
    EXPECT_FALSE(watch.update(f.state.record));
}

TEST_F(RunWatchTest, WhileTheRunGoesOn) {
    coefficients("1", "1", "41");
    bool looked = false;
    stopWhen([&] {
        if (f.state.blockRow < 3) return false;
        // Inside the run: its blocks so far, and the title says it is running.
        watch.update(f.state.record);
        looked = true;
        EXPECT_TRUE(watch.picture().running);
        EXPECT_GE(watch.picture().blocks.size(), 3u);
        EXPECT_NE(watch.picture().title().find(" - running"), std::string::npos);
        return true;
    });
    generate(0, "100000000", false);
    stopRequested = false;
    ASSERT_TRUE(looked);
    EXPECT_TRUE(watch.update(f.state.record));
    EXPECT_FALSE(watch.picture().running);
    EXPECT_EQ(watch.picture().title().find(" - running"), std::string::npos);
}

TEST_F(RunWatchTest, AStoppedPrimesOnlyRunIsPredictedOverWhatItTested) {
    coefficients("1", "1", "41");
    stopWhen([this] { return f.state.blockRow == 2; });
    generate(0, "100000000", true);
    ASSERT_TRUE(stopRequested);
    stopRequested = false;
    watch.update(f.state.record);
    const pictures::RunPicture& p = watch.picture();
    ASSERT_EQ(p.blocks.size(), 2u);
    // The last n evaluated, not the last prime listed.
    const int64_t last = std::stoll(f.lbC.Caption());
    EXPECT_EQ(p.lastTested, last);
    EXPECT_GE(last, 1999);
    EXPECT_LT(last, 3000);
    const primes::Quadratic q{1, 1, 41};
    EXPECT_NEAR(p.predicted, primes::predictedCount(p.constant, q, 0, last), 1e-9);
}

TEST_F(RunWatchTest, ARandomRunDividesAsItsRowsDo) {
    coefficients("1", "1", "41");
    f.txPer.setText("200");
    generate(2, "100000000", false);
    watch.update(f.state.record);
    const pictures::RunPicture& p = watch.picture();
    ASSERT_TRUE(p.random);
    ASSERT_FALSE(p.blocks.empty());
    const pictures::Block& b = p.blocks.front();
    EXPECT_DOUBLE_EQ(b.rate, b.primes / 2.0);  // 200 per 1000
    EXPECT_EQ(b.firstN, 0);
    EXPECT_EQ(b.lastN, 1000);
    // 201 draws from the 1001 n of the block.
    const primes::Quadratic q{1, 1, 41};
    EXPECT_NEAR(b.predictedRate,
                100 * 201 * primes::predictedCount(p.constant, q, 0, 1000) / 1001 / 200, 1e-9);
}

TEST_F(RunWatchTest, ANewRunOrAClearReplacesThePicture) {
    coefficients("1", "1", "41");
    generate(0, "100000000", false);
    watch.update(f.state.record);
    f.cmClear_Click();
    EXPECT_TRUE(watch.update(f.state.record));
    EXPECT_FALSE(watch.picture().present);
    // Another polynomial, one with a fixed divisor: read afresh, without a prediction.
    coefficients("1", "1", "2");
    generate(0, "4000000", false);
    watch.update(f.state.record);
    const pictures::RunPicture& p = watch.picture();
    EXPECT_EQ(p.equation, f.txEq.Text());
    EXPECT_FALSE(p.hasPrediction());
    EXPECT_EQ(p.constant.divisor, 2);
    EXPECT_NE(p.title().find("no prediction: The values have the fixed divisor 2"),
              std::string::npos)
        << p.title();
    // The boxes edited after the run do not change it.
    coefficients("1", "1", "41");
    watch.update(f.state.record);
    EXPECT_FALSE(watch.picture().hasPrediction());
}

// The list keeps only the newest block rows of a long run (20000 of them; here, lowered, 5 then
// 3 after a trim): the picture still has every block, at its own n, and its title's range is
// the one the bars cover. The same for a random run, whose n come from the block's place.
TEST_F(RunWatchTest, EveryBlockOfARunLongerThanTheListKeeps) {
    struct NearTrim {
        NearTrim() { generation::setBlockRowTrimForTesting(5, 3); }
        ~NearTrim() { generation::setBlockRowTrimForTesting(0, 0); }
    } trim;
    coefficients("1", "1", "41");
    generate(0, "400000000", true);   // n = 0 .. 20000: 20 blocks
    ASSERT_LT(f.state.blockRow, 20);  // the list did trim
    watch.update(f.state.record);
    const pictures::RunPicture& p = watch.picture();
    ASSERT_EQ(p.blocks.size(), 20u);
    EXPECT_EQ(p.blocks.front().label, 1000);
    EXPECT_EQ(p.blocks.front().primes, 581);
    EXPECT_EQ(p.blocks.front().firstN, 0);
    EXPECT_EQ(p.blocks.back().label, 20000);
    EXPECT_EQ(p.blocks.back().firstN, 19000);
    int32_t sum = 0;
    for (const pictures::Block& b : p.blocks) sum += b.primes;
    // Every prime but those of n = 20000, which is in no block.
    EXPECT_EQ(sum + (slowIsPrime(20000LL * 20000 + 20000 + 41) ? 1 : 0), p.primes);
    const pictures::ChartData d = pictures::runChart(p);
    ASSERT_FALSE(d.bars.empty());
    EXPECT_LT(d.bars.front().from, 100);
    EXPECT_GT(d.bars.back().to, 19900);

    // A second run, shorter, replaces the record: none of the first run's blocks stay.
    coefficients("1", "-1", "41");
    f.cmClear_Click();
    f.txPer.setText("100");
    generate(2, "49000000", true);  // random, n up to 7000
    watch.update(f.state.record);
    ASSERT_TRUE(watch.picture().random);
    ASSERT_EQ(f.state.blockRow, 3);
    ASSERT_EQ(watch.picture().blocks.size(), 6u);  // the draws past n = 6999 report no row
    EXPECT_EQ(watch.picture().blocks.front().label, 1000);
    EXPECT_EQ(watch.picture().blocks.back().firstN, 5000);
}

// A batch's windows take the main window's list: the run it showed leaves the record, their
// own runs never enter it, and each summary line does, with the range of the batch that wrote
// it, as long as the output window keeps its lines.
TEST_F(RunWatchTest, ABatchRecordsItsLinesAndNotItsWindowsRuns) {
    const generation::RunRecord& record = f.state.record;
    auto batch = [this](int mode, const char* bound) {
        f.Combo1.setListIndex(mode);
        f.NTimes.setText(bound);
        f.Text1.setText("41, 43, 47, 53, 61, 71, 83, 97");
        f.state.batchArmed = true;
        h.press('G');
    };
    auto texts = [&record] {
        std::vector<std::string> out;
        for (const auto& l : record.batch().lines) out.push_back(l.text);
        return out;
    };
    auto shown = [this] {
        const auto& rows = f.form2.List1.items();
        return std::vector<std::string>(rows.begin(), rows.end());
    };
    coefficients("1", "1", "41");
    generate(0, "100000000", false);
    watch.update(record);
    ASSERT_TRUE(watch.picture().present);

    batch(0, "100000000");
    ASSERT_GE(f.form2.List1.ListCount(), 2);
    EXPECT_EQ(texts(), shown());
    EXPECT_FALSE(record.run().present);
    EXPECT_TRUE(watch.update(record));
    EXPECT_EQ(watch.picture().title(), "No run yet");
    // Closed (which asks a batch to stop) and cleared, as a user would before the next batch.
    f.form2.close();
    f.cmClear_Click();
    batch(0, "100000000");
    EXPECT_EQ(texts(), shown());
    // Each line's count and polynomial are the ones the row shows.
    ASSERT_FALSE(record.batch().lines.empty());
    for (const generation::RecordedBatchLine& l : record.batch().lines) {
        const std::vector<std::string> fields = fieldsOf(l.text);
        ASSERT_GE(fields.size(), 5u) << l.text;
        EXPECT_EQ(l.primes, std::stoi(fields[4])) << l.text;
        const ParsedEquation e = parseEquationText(fields[1], "0");
        const auto q =
            primes::quadraticFromTexts(e.a.value_or("0"), e.b.value_or("0"), e.c.value_or("0"));
        ASSERT_EQ(l.f.has_value(), q.has_value()) << l.text;
        if (q) {
            EXPECT_EQ(std::tie(l.f->a, l.f->b, l.f->c), std::tie(q->a, q->b, q->c)) << l.text;
        }
        EXPECT_EQ(l.firstN, 0);
        EXPECT_EQ(l.samples, 0);
    }

    // A batch from n = 1500 into the open output window: its lines follow, each predicted over
    // its own block.
    const size_t before = record.batch().lines.size();
    f.cmClear_Click();
    batch(1, "2250000");
    ASSERT_GT(f.form2.List1.ListCount(), static_cast<int>(before));
    EXPECT_EQ(texts(), shown());
    EXPECT_EQ(record.batch().lines.front().firstN, 0);
    EXPECT_EQ(record.batch().lines.back().firstN, 1500);
    const auto added = pictures::batchLines(record.batch(), before);
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added.front().index, static_cast<int>(before));
    EXPECT_EQ(added.back().index, f.form2.List1.ListCount() - 1);
    const generation::RecordedBatchLine& last = record.batch().lines.back();
    ASSERT_TRUE(last.f);
    EXPECT_DOUBLE_EQ(
        added.back().predicted,
        primes::predictedCount(primes::batemanHornConstant(*last.f), *last.f, 1500, 1999));

    // Closed and shown anew by the next batch: only that batch's lines.
    f.form2.close();
    f.cmClear_Click();
    batch(0, "100000000");
    EXPECT_EQ(texts(), shown());
    EXPECT_EQ(record.batch().lines.size(), before);
}

// Windows' runs too short for a block (n = 0 .. 10) give lines whose rate holds no count: they
// are recorded, and the chart leaves them out.
TEST_F(RunWatchTest, ABatchWithoutBlocksChartsNoLine) {
    f.Combo1.setListIndex(0);
    f.NTimes.setText("100");
    f.Text1.setText("41, 43, 47, 53, 61, 71, 83, 97");
    f.state.batchArmed = true;
    h.press('G');
    const generation::RecordedBatch& batch = f.state.record.batch();
    ASSERT_EQ(batch.lines.size(), static_cast<size_t>(f.form2.List1.ListCount()));
    ASSERT_FALSE(batch.lines.empty());
    for (const generation::RecordedBatchLine& l : batch.lines) {
        EXPECT_EQ(fieldsOf(l.text).at(4), "") << l.text;
        EXPECT_EQ(l.primes, -1);
    }
    EXPECT_TRUE(pictures::batchLines(batch, 0).empty());
}

TEST(BatchLines, EachLineBesideItsPrediction) {
    const primes::Quadratic q{1, -1, 41};
    const primes::BatemanHorn k = primes::batemanHornConstant(q);
    generation::RecordedBatch batch;
    batch.lines = {
        {.text = "41, 43, 47, 53 ; n^2 - n + 41 ; ...", .primes = 582, .f = q},
        // Not a quadratic: its rate alone.
        {.text = "2, 3, 5, 7 ; Non-Quad(+n^2 + 1) ; ...", .primes = 100, .f = std::nullopt},
        // A count that is none (a window's block counted from a wrong base) draws nothing.
        {.text = "61, 71, 83, 97 ; n^2 + 7n + 53 ; ...", .primes = -3570, .f = q},
        // From n = 1500 the block ends at 1999.
        {.text = "41, 43, 47, 53 ; n^2 - n + 41 ; ...", .primes = 300, .f = q, .firstN = 1500},
        // A random sample of 200 per 1000 divides by 200 and draws 201 times from the 1001 n
        // of its block.
        {.text = "41, 43, 47, 53 ; n^2 - n + 41 ; ...", .primes = 582, .f = q, .samples = 200},
    };
    const auto out = pictures::batchLines(batch, 0);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].index, 0);
    EXPECT_EQ(out[0].primes, 582);
    ASSERT_TRUE(out[0].hasPrediction);
    EXPECT_NEAR(out[0].predicted, primes::predictedCount(k, q, 0, 999), 1e-9);
    EXPECT_DOUBLE_EQ(out[0].rate, 58.2);
    EXPECT_NEAR(out[0].predictedRate, out[0].predicted / 10, 1e-12);
    EXPECT_EQ(out[1].index, 1);
    EXPECT_FALSE(out[1].hasPrediction);
    EXPECT_DOUBLE_EQ(out[1].rate, 10);
    EXPECT_EQ(out[2].index, 3);
    EXPECT_NEAR(out[2].predicted, primes::predictedCount(k, q, 1500, 1999), 1e-9);
    EXPECT_DOUBLE_EQ(out[3].rate, 291);
    EXPECT_NEAR(out[3].predicted, primes::predictedCount(k, q, 0, 1000) * 201 / 1001, 1e-9);
    // From a later line on: the same lines, the same indices.
    const auto tail = pictures::batchLines(batch, 3);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[0].index, 3);
    EXPECT_DOUBLE_EQ(tail[1].predicted, out[3].predicted);
    const pictures::ChartData d = pictures::batchChart(out);
    ASSERT_EQ(d.bars.size(), 4u);
    EXPECT_DOUBLE_EQ(d.bars[0].height, 58.2);
    EXPECT_EQ(d.line.size(), 3u);
    char predicted[32];
    std::snprintf(predicted, sizeof predicted, "%.1f",
                  out[0].predicted + out[2].predicted + out[3].predicted);
    EXPECT_EQ(d.title, "Batch analysis, 4 lines: 1564 primes in their first blocks, " +
                           std::string(predicted) + " predicted");
}

TEST(RunChart, LongRunsGroupTheirBlocks) {
    pictures::RunPicture run;
    run.present = true;
    run.f = primes::Quadratic{1, 1, 41};
    run.constant = primes::batemanHornConstant(*run.f);
    // Rates alternate between 40 and 50, so a bar that averages its four blocks shows 45, while
    // one that took just its first block would show 40.
    for (int i = 0; i < 1000; ++i)
        run.blocks.push_back({.label = 1000 * (i + 1),
                              .primes = 400 + i % 2 * 100,
                              .rate = 40.0 + i % 2 * 10,
                              .predictedRate = 42,
                              .firstN = 1000 * i,
                              .lastN = 1000 * i + 999});
    const pictures::ChartData d = pictures::runChart(run);
    ASSERT_EQ(d.bars.size(), 250u);  // four blocks a bar
    EXPECT_EQ(d.xTitle, "n (each bar: 4 blocks)");
    EXPECT_DOUBLE_EQ(d.bars[0].height, 45);
    // The first bar stands for n = 0 to 3999 but is drawn strictly inside 0 to 4000, which leaves
    // a gap before the next bar.
    EXPECT_GT(d.bars[0].from, 0);
    EXPECT_LT(d.bars[0].to, 4000);
    EXPECT_GT(d.bars[1].from, d.bars[0].to);
    ASSERT_EQ(d.line.size(), 250u);
    // The prediction's point sits at the middle of the whole group, halfway from 0 to 4000, not at
    // the middle of its first block.
    EXPECT_DOUBLE_EQ(d.line[0].x, 2000);
    EXPECT_DOUBLE_EQ(d.line[0].y, 42);
}

}  // namespace
}  // namespace vorlo
