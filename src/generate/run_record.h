// The record of the last run and of the batch analysis's lines, kept as the run goes for those
// that show it afterwards or beside it (the pictures): what the run was set up with, every block
// it reported, how far it got and its prime total; and each summary line the batch wrote, with
// the range its window's run took. Plain data, no window: the main window fills it where its
// run reports and its batch writes a line, and a reader polling from a timer compares the
// change counters to know whether anything is new.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "primes/bateman_horn.h"

namespace vorlo::generation {

// What a run was set up with, taken once as it starts (the inputs stay locked meanwhile, so a
// later edit of the boxes does not change the record).
struct RunSettings {
    std::string equation;  // the equation text when the run began
    int mode = 0;
    bool random = false;
    int32_t samples = 0;  // per 1000, random modes
    int64_t firstN = 0, lastN = 0;
    std::optional<primes::Quadratic> f;  // empty: the coefficients are not whole numbers
};

struct RecordedBlock {
    int32_t label = 0;              // the number the block row begins with
    int32_t primes = 0;             // the primes it reports
    int64_t firstN = 0, lastN = 0;  // the n it covers
};

struct RecordedRun {
    uint64_t id = 0;  // another value for every run begun and every clear
    bool present = false;
    bool running = false;
    RunSettings settings;
    // Every block, in order: the list keeps only the newest block rows, a long run has far more
    // (10^8 values are 10^5 blocks, 24 bytes each).
    std::vector<RecordedBlock> blocks;
    int64_t lastTested = -1;  // sequential modes: the last n tested so far (-1: none yet)
    int32_t primes = 0;       // the prime total the run last reported
};

struct RecordedBatchLine {
    std::string text;
    int32_t primes = 0;                  // the primes its rate gives (-1: it gives none)
    std::optional<primes::Quadratic> f;  // empty: not a quadratic, or coefficients not whole
    int64_t firstN = 0;                  // where its window's run began
    int32_t samples = 0;                 // per 1000; 0 for the sequential modes
};

// The output window's lines, as the batch wrote them (a window shown anew starts empty; one
// left open gathers the lines of batch after batch).
struct RecordedBatch {
    std::vector<RecordedBatchLine> lines;
    int64_t firstN = 0;  // the batch going on, or the last one
    int32_t samples = 0;
};

class RunRecord {
  public:
    // A run set up outside a batch; the last run's record goes.
    void beginRun(RunSettings settings) {
        clear(run_);
        run_.present = run_.running = true;
        run_.settings = std::move(settings);
        ++changes_;
    }
    // After each value: values reported so far (the count of the run) and the primes among them.
    void report(int64_t values, int32_t primes) {
        const RunSettings& s = run_.settings;
        if (!s.random) {
            int64_t last = s.firstN + values - 1;
            if (!run_.blocks.empty()) last = std::max(last, run_.blocks.back().lastN);
            last = std::min(last, s.lastN);
            if (last >= s.firstN) run_.lastTested = last;
        }
        if (primes >= 0) run_.primes = primes;
        ++changes_;
    }
    // A block row of the run, labelled as the row begins, with its primes.
    void addBlock(int32_t label, int32_t primes);
    void endRun() {
        run_.running = false;
        ++changes_;
    }
    // The list no longer holds the run (Clear, or a batch's windows taking the list).
    void clearRun() {
        clear(run_);
        ++changes_;
    }

    // A batch begins with the main window's range; outputEmpty: its output window holds no line.
    void beginBatch(int64_t firstN, int32_t samples, bool outputEmpty) {
        if (outputEmpty) batch_.lines.clear();
        batch_.firstN = firstN;
        batch_.samples = samples;
        ++batchChanges_;
    }
    // The primes of the last block any run reported, which the next summary line gives (a
    // window's run too short for a block leaves the last one's).
    void noteBlockPrimes(int32_t primes) { blockPrimes_ = primes; }
    // A summary line of the polynomial f; first: it is the only line of the output window now
    // (a window closed meanwhile comes back empty).
    void addBatchLine(std::string text, std::optional<primes::Quadratic> f, bool first) {
        if (first) batch_.lines.clear();
        batch_.lines.push_back({std::move(text), blockPrimes_, f, batch_.firstN, batch_.samples});
        ++batchChanges_;
    }

    const RecordedRun& run() const { return run_; }
    const RecordedBatch& batch() const { return batch_; }
    // Grow with every change of the run's record, and of the batch's.
    uint64_t changes() const { return changes_; }
    uint64_t batchChanges() const { return batchChanges_; }

  private:
    static void clear(RecordedRun& run) {
        const uint64_t id = run.id + 1;
        run = RecordedRun();
        run.id = id;
    }

    RecordedRun run_;
    RecordedBatch batch_;
    int32_t blockPrimes_ = -1;  // none yet: a line's rate then gives no count
    uint64_t changes_ = 0;
    uint64_t batchChanges_ = 0;
};

}  // namespace vorlo::generation
