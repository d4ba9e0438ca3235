// The list's rows under a long run's pattern, alone: a value row appended per value, a block
// row inserted below the earlier block rows every thousand values, the oldest values erased
// just below the block rows four thousand at a time past 32000 rows, and the oldest block rows
// past 20000 of them. The same pattern over a deque of texts and a deque of flags, the store
// the list had before, for comparison on the same machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <string>

#include "runtime/toolkit/list_rows.h"

namespace {

constexpr int64_t kValues = 25'000'000;  // past 20000 block rows once

struct DequeRows {
    std::deque<std::string> texts;
    std::deque<uint8_t> flags;
    size_t size() const { return texts.size(); }
    void insert(size_t i, const std::string& t) {
        texts.emplace(texts.begin() + static_cast<std::ptrdiff_t>(i), t);
        flags.insert(flags.begin() + static_cast<std::ptrdiff_t>(i), 0);
    }
    void pushBack(const std::string& t) {
        texts.emplace_back(t);
        flags.push_back(0);
    }
    void erase(size_t i, size_t n) {
        const auto from = static_cast<std::ptrdiff_t>(i), to = static_cast<std::ptrdiff_t>(i + n);
        texts.erase(texts.begin() + from, texts.begin() + to);
        flags.erase(flags.begin() + from, flags.begin() + to);
    }
};

template <typename Rows>
void runPattern(benchmark::State& state) {
    for (auto _ : state) {
        Rows rows;
        std::string text;
        rows.insert(0, "Series for n^2 + n + 41 (primes and composites)");
        size_t blockRow = 0;
        for (int64_t n = 0; n < kValues; ++n) {
            text = std::to_string(n);
            text += " = ";
            text += std::to_string(n * n + n + 41);
            rows.pushBack(text);
            if (rows.size() > 32000) rows.erase(blockRow + 1, rows.size() - 28000);
            if (n % 1000 == 999) {
                if (blockRow > 20000) {
                    rows.erase(1, blockRow - 10000);
                    blockRow = 10000;
                }
                rows.insert(++blockRow, std::to_string(n + 1) + ": 363 Primes = 36.30%");
            }
        }
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["rows/s"] =
        benchmark::Counter(static_cast<double>(kValues) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_ListRowsRunPattern(benchmark::State& state) {
    runPattern<vorlo::tk::ListRows>(state);
}
void BM_DequeRowsRunPattern(benchmark::State& state) {
    runPattern<DequeRows>(state);
}
BENCHMARK(BM_ListRowsRunPattern)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DequeRowsRunPattern)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
