// The slices of a sequential run computed on several threads and handed back in order of n:
// each worker keeps its own sieve and takes every T-th slice; the reader gets slice i only
// after slice i - 1, and the workers stay at most two slices ahead of it, so memory holds a
// bounded number of slices whatever the run's length. Ctrl+C stops the workers between blocks
// of values; the slice cut short is the last one handed back.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "generate/run_engine.h"

namespace vorlo::cli {

struct SliceResult {
    generation::SliceStats stats;
    std::string lines;
};

class SlicePool {
  public:
    // n = first to last in slices of sliceLength; lines: keep each slice's value lines.
    SlicePool(const generation::RunPlan& plan, int64_t first, int64_t last, int64_t sliceLength,
              unsigned threads, bool lines);
    ~SlicePool();
    SlicePool(const SlicePool&) = delete;
    SlicePool& operator=(const SlicePool&) = delete;

    // The next slice in order of n; nothing after the last one.
    std::optional<SliceResult> next();
    int64_t sliceCount() const { return slices_; }

  private:
    void work(unsigned worker);
    void workSlices(unsigned worker);
    void stop();

    const generation::RunPlan& plan_;
    int64_t first_, last_, length_, slices_;
    unsigned threads_;
    bool lines_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<SliceResult>> ready_;  // by slice index modulo the window
    int64_t handed_ = 0;                             // slices handed back so far
    bool quit_ = false;
    std::exception_ptr failure_;  // what stopped a worker
    std::vector<std::thread> workers_;
};

// The whole range, joined (count without lines, or for totals only).
generation::SliceStats combine(const generation::SliceStats& a, const generation::SliceStats& b);

}  // namespace vorlo::cli
