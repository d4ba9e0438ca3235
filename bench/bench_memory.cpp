// Resident memory of a long run at the largest bound: 'n^2 + n + 41', "End with..."
// 4611686014132420609 (n up to 2^31 - 1, values near 4.6e18), composites listed, on the
// headless platform. The run goes on for VORLO_MEMORY_SECONDS (600 unless set) and is then
// stopped as Esc would; the counters give the resident size after the first minute (or after a
// tenth of a shorter run) and at the end, and the growth between them. The bar: within 10 MB.
//   ./build/bench/bench_memory                           ten minutes
//   VORLO_MEMORY_SECONDS=60 ./build/bench/bench_memory   a quicker look
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "runtime/files.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace {

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void LongRunAtTheLargestBound(benchmark::State& st) {
    const char* env = std::getenv("VORLO_MEMORY_SECONDS");
    const double seconds = env ? std::atof(env) : 600.0;
    const double settle = std::min(60.0, seconds / 10);
    using Clock = std::chrono::steady_clock;

    for (auto _ : st) {
        vorlo::tk::HeadlessPlatform platform;
        vorlo::setProgramFolderForTesting(std::filesystem::temp_directory_path().string());
        vorlo::setDecimalSeparator('.');
        vorlo::stopRequested = false;
        vorlo::Form1 f;
        f.Show();
        vorlo::seedRandom(12345);
        platform.fireTimers();
        f.txA.setText("1");
        f.txB.setText("1");
        f.txC.setText("41");
        f.Combo1.setListIndex(0);
        f.ckPrimes.setValue(0);
        f.NTimes.setText("4611686014132420609");

        const Clock::time_point start = Clock::now();
        double afterSettle = 0, most = 0;
        std::function<void()> watch = [&] {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            const double now = residentMegabytes();
            if (afterSettle == 0 && elapsed >= settle) afterSettle = now;
            if (afterSettle != 0 && now > most) most = now;
            if (elapsed >= seconds)
                vorlo::stopRequested = true;
            else
                platform.at(platform.yieldCount() + 100000, watch);
        };
        platform.at(platform.yieldCount() + 100000, watch);
        f.cmGenerate.click();
        const double atEnd = residentMegabytes();

        if (!platform.boxes().empty()) st.SkipWithError(platform.boxes()[0].text.c_str());
        st.counters["values"] = f.state.reportTick;
        st.counters["cache_entries"] = static_cast<double>(f.state.primeCache.size());
        st.counters["rss_settled_MB"] = afterSettle;
        st.counters["rss_most_MB"] = most;
        st.counters["rss_end_MB"] = atEnd;
        st.counters["growth_MB"] = atEnd - afterSettle;
        st.SetLabel(f.lbPrimes.Caption());
    }
}
BENCHMARK(LongRunAtTheLargestBound)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
