// The stepped run without a window: however it is stepped, it gives the rows, block rows and
// totals of the whole range walked as one slice; at the first negative value it waits for its
// client, who goes on or ends the run there as the window's message box does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generate/run_engine.h"
#include "generation_fixture.h"
#include "runtime/random.h"

namespace vorlo {
namespace {

using namespace generation;

RunPlan planOf(int mode, const char* bound, const char* a, const char* b, const char* c,
               bool primesOnly = false, bool annotate = false) {
    RunPlan plan =
        runPlan(mode, primesOnly, "the equation", bound, "100", readCoefficients(a, b, c));
    plan.annotate = annotate;
    return plan;
}

// A stepped run as one client would see it: the rows as the file's lines, every block row.
struct Stepped {
    std::string lines;
    std::vector<std::string> blockRows;
    std::optional<int64_t> unformedAt;
    RunTotals totals;
};

// Steps the run by `by` values until `most` values are taken (or it finishes). With `rows`, as
// the window steps it: one step kept and written over, each ending after that many listed rows
// at most. Every row and block report is checked against the place in the run it claims.
Stepped stepThrough(const RunPlan& plan, int64_t by, int64_t most, int64_t rows = 0) {
    SteppedRun run(plan);
    Stepped out;
    RunStep step;
    int64_t primes = 0;
    std::string squares;
    while (!run.finished() && run.count() < most) {
        const int64_t before = run.count();
        if (rows > 0)
            run.step(std::min(by, most - run.count()), step, rows);
        else
            step = run.step(std::min(by, most - run.count()));
        EXPECT_FALSE(step.negativeAt);
        EXPECT_EQ(run.count(), before + step.taken);
        EXPECT_LE(step.listed, rows > 0 ? rows : INT64_MAX);
        int64_t listed = 0;
        for (const RunRow& row : step.rows) {
            EXPECT_EQ(row.pass, row.n - plan.firstN + 1);
            EXPECT_GT(row.pass, before);
            EXPECT_LE(row.pass, run.count());
            if (row.prime) ++primes;
            EXPECT_EQ(row.primes, primes);
            if (row.square) {
                // The run's squares text ends with this value's digits.
                squares = run.squares().substr(0, row.squaresEnd);
                const std::string digits(row.text.substr(row.text.find(" = ") + 3));
                EXPECT_NE(squares.rfind(digits.substr(0, digits.find(':')) + ", "),
                          std::string::npos);
            }
            if (!row.listed) continue;
            ++listed;
            out.lines += row.text;
            if (plan.annotate) out.lines += " (" + row.annotation + ")";
            out.lines += "\r\n";
        }
        EXPECT_EQ(listed, step.listed);
        // A step that was cut at its rows ends at its last listed row.
        if (rows > 0 && step.listed == rows) {
            EXPECT_EQ(step.rows.back().pass, run.count());
        }
        for (const BlockReport& b : step.blocks) {
            EXPECT_EQ(b.pass, reportPass(plan, static_cast<int64_t>(out.blockRows.size()) + 1));
            EXPECT_GT(b.pass, before);
            EXPECT_LE(b.pass, run.count());
            EXPECT_EQ(b.row, std::to_string(b.label) + ": " + b.rate);
            out.blockRows.push_back(b.row);
        }
        if (step.unformedAt) out.unformedAt = step.unformedAt;
    }
    EXPECT_EQ(run.primes(), primes);
    out.totals = run.finish();
    return out;
}

TEST(SteppedRun, AnyStepGivesTheRowsAndTotalsOfTheWholeSlice) {
    const struct {
        const char* name;
        RunPlan plan;
        int64_t most;  // values taken before the client stops (a "from" run goes on and on)
    } cases[] = {
        {"sieved, every value", planOf(EndWith, "4000000", "1", "1", "41"), 1 << 30},
        {"sieved, primes only", planOf(EndWith, "9000000", "1", "-79", "1601", true), 1 << 30},
        {"from a bound, blocks off the thousands", planOf(StartFrom, "1234567", "1", "1", "41"),
         2600},
        {"decimal coefficients, annotated",
         planOf(EndWith, "1000000", "0.5", "0.5", "1", false, true), 1 << 30},
        {"squares among the values", planOf(EndWith, "250000", "1", "0", "0"), 1 << 30},
        {"a value beyond the numbers", planOf(EndWith, "100", "1e27", "0", "0"), 1 << 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t last = std::min<int64_t>(c.plan.lastN, c.plan.firstN + c.most - 1);
        std::string lines;
        const SliceStats slice = computeSlice(c.plan, c.plan.firstN, last, &lines);
        RunJoin join(c.plan);
        join.add(slice);
        const RunTotals whole = join.finish();
        for (const int64_t by : {1, 7, 999, 1000, 1 << 20}) {
            SCOPED_TRACE(by);
            const Stepped s = stepThrough(c.plan, by, c.most);
            EXPECT_TRUE(s.lines == lines);
            EXPECT_EQ(s.blockRows, whole.fileBlockRows);
            EXPECT_EQ(s.unformedAt, slice.unformedAt);
            EXPECT_EQ(s.totals.count, whole.count);
            EXPECT_EQ(s.totals.listBlockRows, whole.listBlockRows);
            EXPECT_EQ(summaryRows(s.totals), summaryRows(whole));
            EXPECT_EQ(s.totals.failure, whole.failure);
            if (by > 1000) continue;
            for (const int64_t rows : {1, 3}) {
                SCOPED_TRACE(rows);
                const Stepped cut = stepThrough(c.plan, by, c.most, rows);
                EXPECT_TRUE(cut.lines == lines);
                EXPECT_EQ(cut.blockRows, whole.fileBlockRows);
                EXPECT_EQ(summaryRows(cut.totals), summaryRows(whole));
            }
        }
    }
    // The cases hold what they claim: blocks, squares and an unformable value are met.
    EXPECT_EQ(stepThrough(cases[0].plan, 1000, 1 << 30).blockRows.front(),
              "1000: 581 Primes = 58.10%");
    // From n = 1111 the first block label is 1111 + 1000, its first value n = 1111 itself.
    EXPECT_EQ(stepThrough(cases[2].plan, 1000, 2600).blockRows.front().substr(0, 6), "2111: ");
    EXPECT_EQ(summaryRows(stepThrough(cases[4].plan, 1000, 1 << 30).totals)[0].substr(0, 26),
              "Perfect Squares: 0, 1, 4, ");
    // 10^27 n^2 leaves the Decimal range (79228162514264337593543950335) at n = 9.
    EXPECT_EQ(stepThrough(cases[5].plan, 1, 1 << 30).unformedAt, 9);
}

// The window's run of the same plan, answering the message box as given: the client of the
// stepped run must show the same rows.
std::vector<std::string> windowRows(testing::Harness& h, int answer) {
    h.setCoefficients("1", "0", "-10");
    h.form.Combo1.setListIndex(EndWith);
    h.form.NTimes.setText("400");
    h.form.ckPrimes.setValue(0);
    h.platform.queueAnswer(answer);
    h.form.cmGenerate.click();
    const auto& rows = h.form.List1.items();
    std::vector<std::string> out(rows.begin(), rows.end());
    h.form.cmClear_Click();
    return out;
}

// What the stepped run gives for the same, as the list shows it: header, summary rows, values.
std::vector<std::string> steppedRows(bool goOn, int64_t by) {
    const RunPlan plan =
        runPlan(EndWith, false, "n^2 + -10", "400", "100", readCoefficients("1", "0", "-10"));
    SteppedRun run(plan);
    std::vector<std::string> values;
    int asked = 0;
    while (!run.finished()) {
        const RunStep step = run.step(by);
        for (const RunRow& row : step.rows)
            if (row.listed) values.emplace_back(row.text);
        if (!step.negativeAt) continue;
        ++asked;
        EXPECT_EQ(*step.negativeAt, run.next());
        if (goOn)
            run.goOnWithNegatives();
        else
            run.cancelAtNegative();
    }
    EXPECT_EQ(asked, 1);
    std::vector<std::string> rows{plan.header};
    for (const std::string& row : summaryRows(run.finish())) rows.push_back(row);
    rows.insert(rows.end(), values.begin(), values.end());
    return rows;
}

TEST(SteppedRun, TheFirstNegativeValueWaitsForTheClient) {
    testing::Harness h;
    h.completeCaching();
    for (const bool goOn : {true, false}) {
        SCOPED_TRACE(goOn);
        const std::vector<std::string> window =
            windowRows(h, goOn ? tk::kButtonOk : tk::kButtonCancel);
        ASSERT_GE(window.size(), 4u);
        for (const int64_t by : {1, 5, 1000}) {
            SCOPED_TRACE(by);
            EXPECT_EQ(steppedRows(goOn, by), window);
        }
    }
    // A value after the first negative one never asks again; one before it is taken as it is.
    const RunPlan plan =
        runPlan(EndWith, false, "e", "400", "100", readCoefficients("1", "-10", "3"));
    SteppedRun run(plan);
    RunStep step = run.step(100);
    ASSERT_EQ(step.rows.size(), 1u);
    EXPECT_EQ(step.rows[0].text, "0 = 3:P");
    EXPECT_EQ(step.negativeAt, 1);
    EXPECT_EQ(step.taken, 1);
    run.goOnWithNegatives();
    step = run.step(100);
    EXPECT_FALSE(step.negativeAt);
    ASSERT_EQ(step.rows.size(), 20u);
    EXPECT_EQ(step.rows[0].text, "1 = -6");
    EXPECT_TRUE(step.rows[0].marked);
    EXPECT_EQ(step.rows[9].text, "10 = 3:P");
    EXPECT_FALSE(step.rows[9].marked);
    EXPECT_TRUE(run.finished());
}

// ---- the random modes ----

RunPlan randomPlan(int mode, const char* bound, const char* rate, const char* a, const char* b,
                   const char* c, bool primesOnly = false, bool annotate = false) {
    RunPlan plan =
        runPlan(mode, primesOnly, "the equation", bound, rate, readCoefficients(a, b, c));
    plan.annotate = annotate;
    return plan;
}

// A random run stepped from the seed: its listed rows as file lines, its block rows, its totals,
// the n it waited at (going on with negatives there). Each row and block report is checked
// against the step it came in.
struct SteppedSample {
    std::string lines;
    std::vector<std::string> blockRows;
    std::vector<int64_t> askedAt;
    RunTotals totals;
};

SteppedSample stepSample(const RunPlan& plan, uint64_t seed, int64_t by, int64_t rows) {
    seedRandom(seed);
    SteppedRun run(plan);
    SteppedSample out;
    RunStep step;
    int64_t primes = 0;
    while (!run.finished()) {
        const int64_t before = run.count();
        run.step(by, step, rows);
        EXPECT_EQ(run.count(), before + step.taken);
        EXPECT_LE(step.taken, by);
        EXPECT_LE(step.listed, rows);
        int64_t lastPass = before;
        for (const RunRow& row : step.rows) {
            EXPECT_GT(row.pass, lastPass);
            EXPECT_LE(row.pass, run.count());
            lastPass = row.pass;
            if (row.prime) ++primes;
            EXPECT_EQ(row.primes, primes);
            if (!row.listed) continue;
            out.lines += row.text;
            if (plan.annotate) out.lines += " (" + row.annotation + ")";
            out.lines += "\r\n";
        }
        for (const BlockReport& b : step.blocks) {
            EXPECT_GT(b.pass, before);
            EXPECT_LE(b.pass, run.count());
            out.blockRows.push_back(b.row);
        }
        if (step.negativeAt) {
            // The draw is kept: the value asked about is the next one taken, marked.
            out.askedAt.push_back(*step.negativeAt);
            run.goOnWithNegatives();
            run.step(1, step, rows);
            EXPECT_EQ(step.taken, 1);
            EXPECT_EQ(run.lastTaken(), out.askedAt.back());
            for (const RunRow& row : step.rows) {
                EXPECT_EQ(row.n, out.askedAt.back());
                EXPECT_TRUE(row.marked);
                if (row.prime) ++primes;
                if (!row.listed) continue;
                out.lines += row.text;
                if (plan.annotate) out.lines += " (" + row.annotation + ")";
                out.lines += "\r\n";
            }
            for (const BlockReport& b : step.blocks) out.blockRows.push_back(b.row);
        }
    }
    EXPECT_EQ(run.primes(), primes);
    out.totals = run.finish();
    return out;
}

TEST(SteppedRun, ARandomRunStepsThroughTheSameDrawsAsTheWholeSample) {
    const struct {
        const char* name;
        RunPlan plan;
        bool negative;  // some value is negative: the run waits once
    } cases[] = {
        {"random to", randomPlan(RandomTo, "4000000", "100", "1", "1", "41"), false},
        {"random from near the last n, primes only",
         randomPlan(RandomFrom, "999990000025000000", "250", "3", "-1", "7", true), false},
        {"negative values from n = 708 on",
         randomPlan(RandomTo, "4000000", "100", "-1", "0", "500000"), true},
        {"decimal coefficients, annotated",
         randomPlan(RandomTo, "4000000", "30", "0.5", "0.5", "41", false, true), false},
        {"every value a square", randomPlan(RandomTo, "1000000", "500", "1", "0", "0"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seedRandom(77);
        std::string lines;
        const RunTotals whole =
            runRandom(c.plan, [&lines](std::string_view line) { lines += line; });
        ASSERT_FALSE(lines.empty());
        for (const int64_t by : {1, 7, 1000}) {
            for (const int64_t rows : {int64_t{1}, int64_t{3}, INT64_MAX}) {
                SCOPED_TRACE(std::to_string(by) + " values, rows " + std::to_string(rows));
                const SteppedSample s = stepSample(c.plan, 77, by, rows);
                EXPECT_TRUE(s.lines == lines);
                EXPECT_EQ(s.blockRows, whole.fileBlockRows);
                EXPECT_EQ(s.totals.count, whole.count);
                EXPECT_EQ(s.totals.listBlockRows, whole.listBlockRows);
                EXPECT_EQ(summaryRows(s.totals), summaryRows(whole));
                EXPECT_EQ(s.askedAt.size(), c.negative ? 1u : 0u);
                if (c.negative && !s.askedAt.empty()) {
                    EXPECT_GT(s.askedAt[0], 707);
                }
            }
        }
    }
    // The cases hold what they claim: blocks and squares are met.
    seedRandom(77);
    const RunTotals sample = runRandom(cases[0].plan, [](std::string_view) {});
    EXPECT_FALSE(sample.fileBlockRows.empty());
    EXPECT_EQ(summaryRows(runRandom(cases[4].plan, [](std::string_view) {}))[0].substr(0, 17),
              "Perfect Squares: ");
}

// The window's random run with negative values, the box answered as given (seed 77): its rows
// and its status line.
std::vector<std::string> windowSample(testing::Harness& h, int answer) {
    h.setCoefficients("-1", "0", "500000");
    h.form.Combo1.setListIndex(RandomTo);
    h.form.NTimes.setText("4000000");
    h.form.txPer.setText("100");
    h.form.ckPrimes.setValue(0);
    h.platform.queueAnswer(answer);
    seedRandom(77);
    h.form.cmGenerate.click();
    const auto& rows = h.form.List1.items();
    std::vector<std::string> out(rows.begin(), rows.end());
    out.push_back(h.form.lbStatus.Caption());
    h.form.cmClear_Click();
    return out;
}

TEST(SteppedRun, TheWindowsRandomRunAsksAtItsFirstNegativeValue) {
    testing::Harness h;
    h.completeCaching();
    std::vector<std::string> ok = windowSample(h, tk::kButtonOk);
    EXPECT_EQ(h.platform.boxes().size(), 1u);
    EXPECT_EQ(ok.back(), "100% complete... click Clear to generate a new series");
    ok.pop_back();
    // Answered OK: the sample the engine lists without asking.
    seedRandom(77);
    std::string lines;
    const RunPlan plan = randomPlan(RandomTo, "4000000", "100", "-1", "0", "500000");
    const RunTotals whole = runRandom(plan, [&lines](std::string_view l) { lines += l; });
    std::string shown;
    size_t firstNegative = 0;
    const size_t values = 4 + whole.listBlockRows.size();
    ASSERT_GT(ok.size(), values);
    for (size_t i = values; i < ok.size(); ++i) {
        shown += ok[i] + "\r\n";
        if (!firstNegative && ok[i].find(" = -") != std::string::npos) firstNegative = i;
    }
    EXPECT_TRUE(shown == lines);
    EXPECT_EQ(ok[2], "Total " + whole.caption);
    ASSERT_GT(firstNegative, values);

    // Cancel: the values before that one, which counts as a pass of the run.
    std::vector<std::string> cancelled = windowSample(h, tk::kButtonCancel);
    EXPECT_EQ(h.platform.boxes().size(), 2u);
    EXPECT_EQ(cancelled.back(), "100% complete... click Clear to generate a new series");
    cancelled.pop_back();
    const std::vector<std::string> before(ok.begin() + values, ok.begin() + firstNegative);
    const size_t blocks = cancelled.size() - 4 - before.size();
    ASSERT_GE(cancelled.size(), 4 + before.size());
    EXPECT_EQ(std::vector<std::string>(cancelled.begin() + 4 + blocks, cancelled.end()), before);
    int primes = 0;
    for (const std::string& row : before) primes += row.ends_with(":P");
    char caption[64];
    std::snprintf(caption, sizeof caption, "Total Primes: %d = %.2f%%", primes,
                  100.0 * primes / static_cast<double>(before.size() + 1));
    EXPECT_EQ(cancelled[2], caption);
}

}  // namespace
}  // namespace vorlo
