#include "cli/slices.h"

#include <algorithm>

#include "cli/cli.h"

namespace vorlo::cli {

using generation::SliceStats;

SlicePool::SlicePool(const generation::RunPlan& plan, int64_t first, int64_t last,
                     int64_t sliceLength, unsigned threads, bool lines)
    : plan_(plan),
      first_(first),
      last_(last),
      length_(sliceLength),
      threads_(threads),
      lines_(lines) {
    slices_ = last < first ? 0 : (last - first) / sliceLength + 1;
    threads_ = static_cast<unsigned>(std::clamp<int64_t>(slices_, 1, threads));
    ready_.resize(threads_ + 2);  // a slice each in hand, and two done ahead of the reader
    try {
        for (unsigned t = 0; t < threads_; ++t) workers_.emplace_back([this, t] { work(t); });
    } catch (...) {
        // A thread the system would not start: those that did are stopped and joined, and the
        // failure goes on to be told.
        stop();
        throw;
    }
}

void SlicePool::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& w : workers_)
        if (w.joinable()) w.join();
}

SlicePool::~SlicePool() {
    stop();
}

void SlicePool::work(unsigned worker) {
    // What goes wrong on a worker (no memory for a slice) is handed to the reader, who tells it.
    try {
        workSlices(worker);
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            quit_ = true;
        }
        changed_.notify_all();
    }
}

void SlicePool::workSlices(unsigned worker) {
    const size_t window = ready_.size();
    for (int64_t i = worker; i < slices_; i += threads_) {
        {
            // At most a window of slices ahead of the reader.
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock,
                          [&] { return quit_ || i < handed_ + static_cast<int64_t>(window); });
            if (quit_) return;
        }
        const int64_t a = first_ + i * length_;
        const int64_t b = std::min(last_, a + length_ - 1);
        SliceResult r;
        r.stats =
            generation::computeSlice(plan_, a, b, lines_ ? &r.lines : nullptr, &interrupted());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ready_[static_cast<size_t>(i) % window] = std::move(r);
        }
        changed_.notify_all();
    }
}

std::optional<SliceResult> SlicePool::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (handed_ >= slices_) return std::nullopt;
    const size_t slot = static_cast<size_t>(handed_) % ready_.size();
    changed_.wait(lock, [&] { return ready_[slot].has_value() || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    std::optional<SliceResult> r = std::move(ready_[slot]);
    ready_[slot].reset();
    ++handed_;
    lock.unlock();
    changed_.notify_all();
    return r;
}

// a must lie directly before b in n. A streak may cross the join: 5 leading out of 5 values in a,
// then 2 in b, give a lead of 7. b's report totals start from zero, so a.primes is added to each:
// 168 and 135 give 303.
SliceStats combine(const SliceStats& a, const SliceStats& b) {
    if (a.count == 0 && !a.unformedAt) return b;
    if (a.unformedAt) return a;  // the run ended inside a
    SliceStats s;
    s.first = a.first;
    s.last = b.last;
    s.count = a.count + b.count;
    s.primes = a.primes + b.primes;
    s.values = a.values + b.values;
    s.reported = a.reported + b.reported;
    s.lead = a.lead == a.values ? a.values + b.lead : a.lead;
    s.trail = b.trail == b.values ? b.values + a.trail : b.trail;
    s.longest = std::max({a.longest, b.longest, a.trail + b.lead});
    s.primesAtReports = a.primesAtReports;
    for (int64_t p : b.primesAtReports) s.primesAtReports.push_back(a.primes + p);
    s.squares = a.squares + b.squares;
    s.unformedAt = b.unformedAt;
    s.failure = b.failure;
    s.endsRun = b.endsRun;
    s.pending = b.pending;
    return s;
}

}  // namespace vorlo::cli
