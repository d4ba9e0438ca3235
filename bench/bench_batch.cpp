// The batch analysis on the headless platform. Timed from the G key to the end of the analysis.
//   BM_BatchDefaultSeedRange: P with a box without "-", Generate, then G: 237 windows, each one
//   derivation, eleven term evaluations and a run of 1000 values (goal: within 0.5 s); withD:1
//   presses D at the first yield so that the non-quadratic windows are run too.
//   BM_BatchFullRange: the seed range '0-100000' with D: 9590 windows and 9.6 million values
//   tested; bench/pari_batch_compare.sh sets it beside PARI/GP counting the primes among the
//   same values.
//   BM_BatchQuadraticWindows: the same seed range without D, as a user runs it: 9590 windows
//   derived, only the quadratic ones run; its cost is per window (derivation, captions, root
//   boxes, the output window's line). bench/window_batch.sh times it in the real window.
//   BM_BatchEngine: the batch engine alone on the seeds below 100000 (no window), one thread;
//   withD:1 puts every window to a run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_engine.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "runtime/toolkit/keys.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace {

using vorlo::Form1;

struct Window {
    vorlo::tk::HeadlessPlatform platform;
    Form1 form;
    Window() {
        vorlo::setDecimalSeparator('.');
        vorlo::stopRequested = false;
        vorlo::batchStopRequested = false;
        form.Show();
        vorlo::seedRandom(12345);
        platform.fireTimers();
        // An equation enables Generate, which P turns into the seed search.
        form.txA.setText("1");
        form.txB.setText("1");
        form.txC.setText("41");
    }

    // The seed list of a range in the box, armed ("abc" has no "-": the default range).
    void prepareSeeds(std::string_view range = "abc") {
        form.cmClear_Click();
        form.form2.List1.clear();
        form.Text1.setText(range);
        form.pressKey('P');
        form.cmGenerate.click();
    }
};

// The windows the analysis walks in a seed list: one per seed while at least 15 characters
// remain from it on.
int windowsIn(std::string_view seeds) {
    int windows = 0;
    for (size_t start = 0; seeds.size() - start >= 15; ++windows) {
        size_t at = seeds.find(',', start);
        if (at == std::string_view::npos) return windows + 1;
        start = at + 1;
    }
    return windows;
}

void BM_BatchDefaultSeedRange(benchmark::State& st) {
    auto w = std::make_unique<Window>();
    int lines = 0;
    for (auto _ : st) {
        st.PauseTiming();
        w->prepareSeeds();
        if (!w->form.state.batchArmed) st.SkipWithError("seed search did not arm the batch");
        // With D pressed at the first yield every window after the first has its run, the
        // non-quadratic ones included; without it only the quadratic windows run.
        if (st.range(0)) w->platform.atNextYield([&] { w->form.pressKey('D'); });
        st.ResumeTiming();
        w->form.pressKey('G');
        st.PauseTiming();
        lines = w->form.form2.List1.ListCount();
        st.ResumeTiming();
    }
    st.counters["lines"] = lines;
    st.counters["windows/s"] = benchmark::Counter(237.0 * static_cast<double>(st.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchDefaultSeedRange)
    ->ArgName("withD")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_BatchFullRange(benchmark::State& st) {
    auto w = std::make_unique<Window>();
    int lines = 0;
    int windows = 0;
    for (auto _ : st) {
        st.PauseTiming();
        w->prepareSeeds("0-100000");
        if (!w->form.state.batchArmed) st.SkipWithError("seed search did not arm the batch");
        windows = windowsIn(w->form.Text1.Text());
        w->platform.atNextYield([&] { w->form.pressKey('D'); });
        st.ResumeTiming();
        w->form.pressKey('G');
        st.PauseTiming();
        lines = w->form.form2.List1.ListCount();
        st.ResumeTiming();
    }
    if (lines == 0 || w->form.state.batchRunning) st.SkipWithError("the analysis did not end");
    st.counters["windows"] = windows;
    st.counters["lines"] = lines;
    st.counters["windows/s"] =
        benchmark::Counter(static_cast<double>(windows) * static_cast<double>(st.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BatchFullRange)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BatchQuadraticWindows(benchmark::State& st) {
    auto w = std::make_unique<Window>();
    int lines = 0;
    for (auto _ : st) {
        st.PauseTiming();
        w->prepareSeeds("0-100000");
        if (!w->form.state.batchArmed) st.SkipWithError("seed search did not arm the batch");
        st.ResumeTiming();
        w->form.pressKey('G');
        st.PauseTiming();
        lines = w->form.form2.List1.ListCount();
        st.ResumeTiming();
    }
    if (lines == 0 || w->form.state.batchRunning) st.SkipWithError("the analysis did not end");
    st.counters["lines"] = lines;
}
BENCHMARK(BM_BatchQuadraticWindows)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BatchEngine(benchmark::State& st) {
    std::string seeds;
    std::vector<bool> composite(100001, false);
    for (size_t p = 2; p <= 100000; ++p) {
        if (composite[p]) continue;
        for (size_t m = p * p; m <= 100000; m += p) composite[m] = true;
        seeds += std::to_string(p) + ",";
    }
    const auto text = std::make_shared<const std::string>(seeds);
    const vorlo::batch::BlockPlan plan =
        vorlo::batch::blockPlan(0, "End with...", true, "100000000", "100");
    const vorlo::batch::WindowState start = vorlo::batch::stateAfterDerive("41, 43, 47, 53");
    vorlo::batch::preparePrimeTable(1);
    const bool withD = st.range(0) != 0;
    size_t lines = 0;
    for (auto _ : st) {
        vorlo::batch::BatchAnalysis engine(text, plan, start);
        lines = 0;
        while (engine.more()) {
            if (engine.analyse(withD, false).writesLine) {
                benchmark::DoNotOptimize(engine.line(false));
                ++lines;
            }
            engine.advance();
        }
    }
    st.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_BatchEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
