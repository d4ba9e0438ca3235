// The start-up caching on the headless platform: from the first timer tick to the complete
// cache of the 9593 primes to 100003 (goal: within 50 ms). And the primality test as a long run
// meets it: the values of n^2 + n + 41 for n below 10^6 (up to 10^12), after complete caching.
#include <benchmark/benchmark.h>

#include <memory>

#include "runtime/headless/headless_platform.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace {

using vorlo::Decimal;
using vorlo::Form1;

struct Window {
    vorlo::tk::HeadlessPlatform platform;
    Form1 form;
    Window() {
        vorlo::stopRequested = false;
        form.Show();
    }
};

void BM_CompleteCaching(benchmark::State& st) {
    size_t primes = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto w = std::make_unique<Window>();
        st.ResumeTiming();
        w->platform.fireTimers();
        st.PauseTiming();
        primes = w->form.state.primeCache.size();
        if (primes != 9593 || w->form.state.cachingPrimes) st.SkipWithError("caching incomplete");
        w.reset();
        st.ResumeTiming();
    }
    st.counters["primes/s"] =
        benchmark::Counter(static_cast<double>(primes) * static_cast<double>(st.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompleteCaching)->Unit(benchmark::kMillisecond);

void BM_TestPrimeRunValues(benchmark::State& st) {
    Window w;
    w.platform.fireTimers();
    const long long last = st.range(0);
    long long primes = 0;
    for (auto _ : st) {
        primes = 0;
        for (long long n = 0; n < last; ++n)
            primes += w.form.testPrime(Decimal(n * n + n + 41)) == -1;
        benchmark::DoNotOptimize(primes);
    }
    st.counters["primes"] = static_cast<double>(primes);
    st.counters["values/s"] =
        benchmark::Counter(static_cast<double>(last) * static_cast<double>(st.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TestPrimeRunValues)->Arg(10001)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
