// What the last run of the main window produced, read back for the pictures: its polynomial and
// range, every block with its prime rate (from the run's own record of its blocks, which keeps
// them all where the list keeps only the newest), its prime total, and beside them the
// Bateman-Horn prediction. Reads the window's public controls and state and never writes them,
// so it can be polled from a timer while the run goes on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "primes/bateman_horn.h"
#include "ui/session_state.h"

namespace vorlo {
class Form1;
}

namespace vorlo::pictures {

struct Block {
    int32_t label = 0;              // the number the block row begins with
    int32_t primes = 0;             // the primes it reports
    double rate = 0;                // its rate in percent, as the row divides
    double predictedRate = 0;       // the predicted rate in percent, the same division (0: none)
    int64_t firstN = 0, lastN = 0;  // the n the block covers
};

struct RunPicture {
    bool present = false;  // a run's rows are in the list
    bool running = false;
    std::string header;    // row 0
    std::string equation;  // the equation text when the run began
    int mode = 0;
    bool random = false;
    int32_t samples = 0;  // per 1000, random modes
    int64_t firstN = 0, lastN = 0;
    std::optional<primes::Quadratic> f;  // empty: the coefficients are not whole numbers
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

// The prime count of a caption "Primes: 4149 = 41.49%".
std::optional<int32_t> primesOfCaption(std::string_view caption);

class RunWatch {
  public:
    // Brings the picture up to date with the window; true when it changed.
    bool update(const Form1& form);
    const RunPicture& picture() const { return picture_; }

  private:
    void begin(const Form1& form);
    void restartBlocks();
    bool takeBlocks(const Form1& form);
    void addBlock(const RunBlocks::Block& row);

    RunPicture picture_;
    int32_t lastTick_ = 0;
    uint64_t blocksRun_ = 0;  // the run of the block record the blocks were taken from
    double blockSums_ = 0;    // the inverse-log sums of the sequential blocks seen so far
};

// The batch analysis's lines beside their prediction: for each summary line, its first
// block's primes and rate, and for a line whose equation has whole coefficients the count and
// rate predicted for the same block.
struct BatchLine {
    int index = 0;  // its row in the output window
    std::string equation;
    int32_t primes = 0;
    double rate = 0;           // percent, as the line's rate divides
    double predicted = 0;      // the predicted count (0 without a constant)
    double predictedRate = 0;  // percent, the same division
    bool hasPrediction = false;
};
// The lines of the output window. Each window's run is one block: in the sequential modes from
// firstN to the next n that ends in 999, divided by 1000; in the random modes (samples per
// 1000 above 0) samples + 1 draws from [firstN, firstN + 1000], divided by samples.
std::vector<BatchLine> batchLines(const std::vector<std::string>& lines, int64_t firstN,
                                  int32_t samples = 0);

}  // namespace vorlo::pictures
