// The pictures' costs: the constant, the spiral of the first million integers, and what the
// chart and the spiral take from a run that goes on while they are open. The run benchmarks
// share one main window on the Qt platform (offscreen); the run alone comes first, because the
// pictures, once installed, stay; compare RunAlone with RunWithChart and RunWithChartAndSpiral.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "chart/chart_window.h"
#include "chart/pictures.h"
#include "generate/run_picture.h"
#include "primes/bateman_horn.h"
#include "runtime/qt/qt_platform.h"
#include "spiral/sacks.h"
#include "spiral/spiral_window.h"
#include "ui/form1.h"

namespace {

using namespace vorlo;

void Constant(benchmark::State& state, primes::Quadratic f) {
    for (auto _ : state) benchmark::DoNotOptimize(primes::batemanHornConstant(f).value);
}
BENCHMARK_CAPTURE(Constant, Euler_n2_n_41, primes::Quadratic{1, 1, 41})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Constant, discriminant_1e8, primes::Quadratic{1, 1, 25'000'001})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Constant, discriminant_1e10, primes::Quadratic{1, 1, 2'500'000'001})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Constant, discriminant_1e12, primes::Quadratic{1, 1, 249'999'999'999})
    ->Unit(benchmark::kMillisecond);

// The first million integers in a 700 x 700 picture, with n^2 + n + 41 highlighted: the prime
// table, the run's values and the dots, as a redraw of the spiral window makes them.
void SpiralFirstMillion(benchmark::State& state) {
    pictures::RunPicture run;
    run.present = true;
    run.f = primes::Quadratic{1, 1, 41};
    run.firstN = 0;
    run.lastN = run.lastTested = 10000;
    spiral::View view;
    view.scale = 700.0 / 2000.0;
    const QSize size(700, 700);
    int64_t limit = 0;
    for (auto _ : state) {
        limit = spiral::visibleLimit(view, size.width(), size.height());
        const auto primes = spiral::primeFlags(limit);
        QImage img = spiral::renderSpiral(view, size, limit, primes, spiral::runValues(run, limit));
        benchmark::DoNotOptimize(img.bits());
    }
    state.counters["integers"] = static_cast<double>(limit);
}
BENCHMARK(SpiralFirstMillion)->Unit(benchmark::kMillisecond);

// One update of the chart of a long run (250 bars and the line), shown and repainted at once,
// as the timer does it while a run goes on.
void ChartUpdate(benchmark::State& state) {
    pictures::RunPicture run;
    run.present = true;
    run.running = true;
    run.equation = "n^2 + n + 41";
    run.f = primes::Quadratic{1, 1, 41};
    run.constant = primes::batemanHornConstant(*run.f);
    for (int i = 0; i < state.range(0); ++i)
        run.blocks.push_back({.label = 1000 * (i + 1),
                              .primes = 300 + i % 7,
                              .rate = 30.0 + i % 7,
                              .predictedRate = 33,
                              .firstN = 1000 * i,
                              .lastN = 1000 * i + 999});
    pictures::ChartWindow w(QStringLiteral("chart"));
    w.show();
    QCoreApplication::processEvents();  // exposed, so that a repaint paints
    w.setLive(true);
    int i = 0;
    for (auto _ : state) {
        run.primes = ++i;  // a new title each time, as a run's totals change
        w.setData(pictures::runChart(run));
        w.presentNow();
    }
}
BENCHMARK(ChartUpdate)->Arg(10)->Arg(60)->Arg(61)->Arg(2000)->Unit(benchmark::kMillisecond);

std::unique_ptr<Form1> window;

// n^2 + n + 41 for n = 0 .. 8000000, composites listed, then Clear: a run of several seconds, so
// the pictures' timer fires many times during it.
void runOnce() {
    Form1& f = *window;
    f.txA.setText("1");
    f.txB.setText("1");
    f.txC.setText("41");
    f.Combo1.setListIndex(0);
    f.NTimes.setText("64000000000000");
    f.ckPrimes.setValue(0);
    f.cmGenerate.click();
}
void clearAfter() {
    window->cmClear_Click();
    qt::QtPlatform::instance()->flush();
    QCoreApplication::processEvents();
}
void run(benchmark::State& state) {
    for (auto _ : state) {
        runOnce();
        state.PauseTiming();
        clearAfter();
        state.ResumeTiming();
    }
}

void RunAlone(benchmark::State& state) {
    run(state);
}
// The pictures installed, their timer polling the window, no picture open.
void RunWatched(benchmark::State& state) {
    pictures::install(window->state.record, [](int16_t) { return std::function<void()>(); });
    pictures::closeAll();
    run(state);
}
// The chart and the spiral open and repainting while the run goes on. The counter "pictures"
// is the share of the run's processor time that the pictures took (their ticks and repaints),
// measured inside the program in thread time, which the machine's load does not blur the way
// it blurs a wall clock.
void RunWithPictures(benchmark::State& state) {
    pictures::install(window->state.record, [](int16_t) { return std::function<void()>(); });
    pictures::openChart();
    pictures::openSpiral();
    const double before = pictures::busyMilliseconds();
    double runMs = 0;
    for (auto _ : state) {
        const double start = pictures::threadCpuMs();
        runOnce();
        runMs += pictures::threadCpuMs() - start;
        state.PauseTiming();
        clearAfter();
        state.ResumeTiming();
    }
    state.counters["pictures"] = (pictures::busyMilliseconds() - before) / runMs;
    pictures::closeAll();
}
// One run each; bench/pictures_overhead.sh takes them in turns in fresh processes.
BENCHMARK(RunAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RunWatched)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RunWithPictures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qt::QtPlatform platform;
    window = std::make_unique<Form1>();
    window->Show();
    platform.flush();
    window->Timer1.tick();  // the prime cache, filled to its end
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    window.reset();
    return 0;
}
