// What the pictures show of the last run and of the batch's lines, worked out from the run
// record: the run's polynomial and range, every block with its prime rate, its prime total, and
// beside them the Bateman-Horn prediction. Pure: it reads the record and never writes it, so it
// can be polled from a timer while the run goes on; the chart and the spiral both draw it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generate/run_record.h"
#include "primes/bateman_horn.h"

namespace vorlo::pictures {

struct Block {
    int32_t label = 0;              // the number the block row begins with
    int32_t primes = 0;             // the primes it reports
    double rate = 0;                // its rate in percent, as the row divides
    double predictedRate = 0;       // the predicted rate in percent, the same division (0: none)
    int64_t firstN = 0, lastN = 0;  // the n the block covers
};

// The run's settings as the record took them, and what the pictures work out from its blocks.
struct RunPicture : generation::RunSettings {
    bool present = false;  // a run's rows are in the list
    bool running = false;
    uint64_t id = 0;  // the record's run: another value for another run
    primes::BatemanHorn constant;
    std::vector<Block> blocks;
    int64_t lastTested = -1;  // sequential modes: the last n tested so far (-1: none yet)
    int32_t primes = 0;       // the prime total (sequential) or the blocks' sum (random)
    double predicted = 0;     // the predicted count over the same values

    // "n^2 + n + 41, n = 0 to 10000: 4149 primes, 4132.0 predicted (C_f = 6.6395463549)", with
    // " - running" while the run goes on.
    std::string title() const;
    bool hasPrediction() const { return f && constant.hasValue(); }
};

class RunWatch {
  public:
    // Brings the picture up to date with the record; true when it changed.
    bool update(const generation::RunRecord& record);
    const RunPicture& picture() const { return picture_; }

  private:
    void begin(const generation::RecordedRun& run);
    void addBlock(const generation::RecordedBlock& row);

    RunPicture picture_;
    uint64_t seen_ = 0;     // the record's change count last read
    bool seenAny_ = false;  // whether it was read at all
    double blockSums_ = 0;  // the inverse-log sums of the sequential blocks seen so far
};

// The batch analysis's lines beside their prediction: for each summary line, its first
// block's primes and rate, and for a line of a quadratic with whole coefficients the count and
// rate predicted for the same block.
struct BatchLine {
    int index = 0;  // its row in the output window
    int32_t primes = 0;
    double rate = 0;           // percent, as the line's rate divides
    double predicted = 0;      // the predicted count (0 without a constant)
    double predictedRate = 0;  // percent, the same division
    bool hasPrediction = false;
};
// The recorded lines from `from` on; indices count from 0 at the record's first line. Each
// window's run is one block: in the sequential modes from firstN to the next n that ends in
// 999, divided by 1000; in the random modes (samples per 1000 above 0) samples + 1 draws from
// [firstN, firstN + 1000], divided by samples. A line whose count is negative (no count of
// primes) is left out.
std::vector<BatchLine> batchLines(const generation::RecordedBatch& batch, size_t from);

}  // namespace vorlo::pictures
