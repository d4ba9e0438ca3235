// The cost of a yield on the Qt platform when no event is pending: the long loops yield after
// every value and every trial divisor, so this must stay a few nanoseconds.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "runtime/qt/qt_platform.h"

namespace {

void IdleYield(benchmark::State& state) {
    vorlo::qt::QtPlatform& p = *vorlo::qt::QtPlatform::instance();
    for (auto _ : state) p.yieldToEvents();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IdleYield);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vorlo::qt::QtPlatform platform;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
