// The batch analysis on the headless platform over the default seed range: P with a box
// without "-", Generate, then G: 237 windows, each one derivation, eleven term evaluations and
// a run of 1000 values (goal: within 0.5 s). Timed from the G key to the end of the analysis;
// withD:1 presses D at the first yield so that the non-quadratic windows are run too.
#include <benchmark/benchmark.h>

#include <memory>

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

    // The seed list of the default range in the box, armed.
    void prepareSeeds() {
        form.cmClear_Click();
        form.form2.List1.clear();
        form.Text1.setText("abc");
        form.pressKey('P');
        form.cmGenerate.click();
    }
};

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

}  // namespace

BENCHMARK_MAIN();
