// The run record as data: the n each block covers, how far a run got, what a new run or a clear
// leaves of the last, and the batch's lines with the range of the batch that wrote each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate/run_record.h"

namespace vorlo {
namespace {

using generation::RunRecord;
using generation::RunSettings;

RunSettings settings(bool random, int64_t firstN, int64_t lastN) {
    RunSettings s;
    s.equation = "n^2 + n + 41";
    s.random = random;
    s.samples = random ? 200 : 0;
    s.firstN = firstN;
    s.lastN = lastN;
    s.f = primes::Quadratic{1, 1, 41};
    return s;
}

TEST(RunRecord, EachBlockCoversItsN) {
    struct Case {
        bool random;
        int64_t firstN;
        std::vector<std::pair<int64_t, int64_t>> blocks;  // the first three
    } cases[] = {
        {false, 0, {{0, 999}, {1000, 1999}, {2000, 2999}}},
        // A run from the middle of a thousand: its first block is short.
        {false, 1500, {{1500, 1999}, {2000, 2999}, {3000, 3999}}},
        {false, 2000, {{2000, 2999}, {3000, 3999}, {4000, 4999}}},
        // A random block draws from 1001 n, the next one starting where it ended.
        {true, 0, {{0, 1000}, {1000, 2000}, {2000, 3000}}},
        {true, 1500, {{1500, 2500}, {2500, 3500}, {3500, 4500}}},
    };
    for (const Case& c : cases) {
        RunRecord r;
        r.beginRun(settings(c.random, c.firstN, 100000));
        for (int i = 1; i <= 3; ++i) r.addBlock(1000 * i, 100 + i);
        ASSERT_EQ(r.run().blocks.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(r.run().blocks[i].firstN, c.blocks[i].first) << c.random << " " << c.firstN;
            EXPECT_EQ(r.run().blocks[i].lastN, c.blocks[i].second) << c.random << " " << c.firstN;
            EXPECT_EQ(r.run().blocks[i].primes, 101 + static_cast<int32_t>(i));
        }
    }
}

TEST(RunRecord, HowFarARunGot) {
    RunRecord r;
    r.beginRun(settings(false, 500, 10000));
    EXPECT_EQ(r.run().lastTested, -1);  // nothing tested yet
    r.report(1, 1);
    EXPECT_EQ(r.run().lastTested, 500);
    r.report(300, 250);
    EXPECT_EQ(r.run().lastTested, 799);
    EXPECT_EQ(r.run().primes, 250);
    // The end's report repeats the count; a count past the range stops at its last n.
    r.report(300, 250);
    EXPECT_EQ(r.run().lastTested, 799);
    r.report(20000, 251);
    EXPECT_EQ(r.run().lastTested, 10000);
    // A total that cannot be a count keeps the last one.
    r.report(20000, -1);
    EXPECT_EQ(r.run().primes, 251);

    // A random run's count is of draws, not of n.
    r.beginRun(settings(true, 0, 10000));
    r.report(700, 300);
    EXPECT_EQ(r.run().lastTested, -1);
    EXPECT_EQ(r.run().primes, 300);
}

TEST(RunRecord, ANewRunOrAClearLeavesNothingOfTheLast) {
    RunRecord r;
    EXPECT_FALSE(r.run().present);
    r.beginRun(settings(false, 0, 5000));
    r.addBlock(1000, 581);
    r.report(1000, 581);
    const uint64_t first = r.run().id;
    EXPECT_TRUE(r.run().present);
    EXPECT_TRUE(r.run().running);
    uint64_t seen = r.changes();
    r.endRun();
    EXPECT_FALSE(r.run().running);
    EXPECT_GT(r.changes(), seen);

    r.beginRun(settings(true, 0, 3000));
    EXPECT_NE(r.run().id, first);
    EXPECT_TRUE(r.run().blocks.empty());
    EXPECT_EQ(r.run().primes, 0);
    EXPECT_TRUE(r.run().settings.random);

    const uint64_t second = r.run().id;
    seen = r.changes();
    r.clearRun();
    EXPECT_FALSE(r.run().present);
    EXPECT_NE(r.run().id, second);
    EXPECT_GT(r.changes(), seen);
    // The batch is a count of its own: a run's changes leave it alone.
    EXPECT_EQ(r.batchChanges(), 0u);
}

TEST(RunRecord, TheBatchsLinesAndTheirRanges) {
    const primes::Quadratic q{1, -1, 41};
    RunRecord r;
    r.beginBatch(0, 0, true);
    // A line before any block was reported: its rate gives no count.
    r.addBatchLine("none", q, true);
    EXPECT_EQ(r.batch().lines[0].primes, -1);
    r.noteBlockPrimes(582);
    r.addBatchLine("one", q, true);
    r.noteBlockPrimes(100);
    r.addBatchLine("two", std::nullopt, false);
    // A second batch into the same output window: its lines follow, with its own range.
    r.beginBatch(1500, 200, false);
    r.noteBlockPrimes(90);
    r.addBatchLine("three", q, false);
    ASSERT_EQ(r.batch().lines.size(), 3u);
    EXPECT_EQ(r.batch().lines[0].primes, 582);
    ASSERT_TRUE(r.batch().lines[0].f);
    EXPECT_EQ(r.batch().lines[0].f->b, -1);
    EXPECT_EQ(r.batch().lines[1].text, "two");
    EXPECT_EQ(r.batch().lines[1].primes, 100);
    EXPECT_FALSE(r.batch().lines[1].f);
    EXPECT_EQ(r.batch().lines[1].firstN, 0);
    EXPECT_EQ(r.batch().lines[2].firstN, 1500);
    EXPECT_EQ(r.batch().lines[2].samples, 200);
    EXPECT_EQ(r.batch().lines[2].primes, 90);
    const uint64_t seen = r.batchChanges();
    // The output window shown anew: at the batch's start, or at the first line of a batch
    // whose window was closed meanwhile.
    r.addBatchLine("four", q, true);
    ASSERT_EQ(r.batch().lines.size(), 1u);
    EXPECT_EQ(r.batch().lines[0].text, "four");
    EXPECT_GT(r.batchChanges(), seen);
    r.beginBatch(0, 0, true);
    EXPECT_TRUE(r.batch().lines.empty());
    EXPECT_EQ(r.changes(), 0u);
}

}  // namespace
}  // namespace vorlo
