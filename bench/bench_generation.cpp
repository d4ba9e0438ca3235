// A generation run of n^2 + n + 41 on the headless platform, timed from the Generate click to
// the final status, composites listed. Cache filled once, Clear between iterations (outside the
// timing).
//   TenThousandValues: "End with..." 100000000, n = 0 to 10000, output file on (goal: at most
//   50 ms).
//   MillionValues: "End with..." 1000000000000, n = 0 to 10^6, values to 10^12, the row limit at
//   work, no file; bench/pari_compare.sh sets it beside PARI/GP's isprime over the same values.
//   MillionValuesToFile: the same with the output file on.
//   MillionPrimeTests: testPrime alone over the same values, to tell the run's own cost from the
//   primality test's.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/files.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace {

using vorlo::Form1;

struct Window {
    vorlo::tk::HeadlessPlatform platform;
    Form1 form;
    std::string folder;

    Window() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vorlo-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        vorlo::setProgramFolderForTesting(folder);
        vorlo::setDecimalSeparator('.');
        vorlo::stopRequested = false;
        form.Show();
        vorlo::seedRandom(12345);
        platform.fireTimers();  // the prime cache, filled once
        form.txA.setText("1");
        form.txB.setText("1");
        form.txC.setText("41");
        form.Combo1.setListIndex(0);
        form.ckPrimes.setValue(0);
    }
    ~Window() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Window& window() {
    static auto w = std::make_unique<Window>();
    return *w;
}

void runFromTheClick(benchmark::State& st, const char* bound, int64_t values, bool toFile) {
    Window& w = window();
    w.form.NTimes.setText(bound);
    for (auto _ : st) {
        st.PauseTiming();
        w.form.cmClear_Click();
        w.form.state.saveToFile = toFile;
        st.ResumeTiming();
        w.form.cmGenerate.click();
    }
    if (w.form.lbStatus.Caption() != "100% complete... click Clear to generate a new series" ||
        !w.platform.boxes().empty())
        st.SkipWithError("the run did not end at its bound");
    st.counters["values/s"] = benchmark::Counter(static_cast<double>(values * st.iterations()),
                                                 benchmark::Counter::kIsRate);
    st.SetLabel(w.form.lbPrimes.Caption());
}

void TenThousandValues(benchmark::State& st) {
    runFromTheClick(st, "100000000", 10001, true);
}
BENCHMARK(TenThousandValues)->Unit(benchmark::kMillisecond);

void MillionValues(benchmark::State& st) {
    runFromTheClick(st, "1000000000000", 1000001, false);
}
BENCHMARK(MillionValues)->Unit(benchmark::kMillisecond)->Iterations(1);

void MillionValuesToFile(benchmark::State& st) {
    runFromTheClick(st, "1000000000000", 1000001, true);
}
BENCHMARK(MillionValuesToFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// G7: n = 0 to 10^7, values to 10^14, every value listed and written to the file.
void TenMillionValuesToFile(benchmark::State& st) {
    runFromTheClick(st, "100000000000000", 10000001, true);
}
BENCHMARK(TenMillionValuesToFile)->Unit(benchmark::kMillisecond)->Iterations(1);

// A random sample as the window draws it: "Random to..." with 500 draws in each block of
// 1000 n up to n = 10^6 (half a million values to 10^12), every value listed and written to
// the file; the same seed for every iteration, so the same draws.
void RandomHalfMillionToFile(benchmark::State& st) {
    Window& w = window();
    w.form.NTimes.setText("1000000000000");
    w.form.txPer.setText("500");
    w.form.Combo1.setListIndex(2);
    for (auto _ : st) {
        st.PauseTiming();
        w.form.cmClear_Click();
        w.form.state.saveToFile = true;
        vorlo::seedRandom(12345);
        st.ResumeTiming();
        w.form.cmGenerate.click();
    }
    const bool ended =
        w.form.lbStatus.Caption() == "100% complete... click Clear to generate a new series" &&
        w.platform.boxes().empty();
    st.SetLabel(w.form.lbPrimes.Caption());
    w.form.cmClear_Click();
    w.form.Combo1.setListIndex(0);
    if (!ended) st.SkipWithError("the run did not end at its bound");
}
BENCHMARK(RandomHalfMillionToFile)->Unit(benchmark::kMillisecond)->Iterations(1);

void MillionPrimeTests(benchmark::State& st) {
    Window& w = window();
    int64_t primes = 0;
    for (auto _ : st) {
        primes = 0;
        for (int64_t n = 0; n <= 1000000; ++n)
            primes += w.form.testPrime(vorlo::Decimal(n * n + n + 41)) == -1;
    }
    if (primes != 261081) st.SkipWithError("wrong prime count");
    st.counters["values/s"] = benchmark::Counter(static_cast<double>(1000001 * st.iterations()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(MillionPrimeTests)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
