// The run record read for the pictures. A run is told from the last by the record's id; its
// blocks are taken as they arrive, each one once, with their prediction; the polynomial's
// constant is computed once per run.
#include "generate/run_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorlo::pictures {

namespace {

// The precision comes from the argument, so fixed(4132.04, 1) gives "4132.0"; snprintf cuts a text
// longer than the buffer instead of overrunning it.
std::string fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

std::string RunPicture::title() const {
    if (!present) return "No run yet";
    std::string t = equation;
    if (random) {
        t += ", random sample of " + std::to_string(samples) + " per 1000";
        t += ": " + std::to_string(primes) + " primes in " + std::to_string(blocks.size()) +
             " blocks";
    } else {
        // lastTested is -1 until the first value is reported; the max then shows firstN as both
        // ends instead of a range running to -1.
        t += ", n = " + std::to_string(firstN) + " to " +
             std::to_string(std::max<int64_t>(lastTested, firstN));
        t += ": " + std::to_string(primes) + " primes";
    }
    if (!f) {
        t += " (no prediction: the coefficients are not whole numbers)";
    } else if (!constant.hasValue()) {
        t += " (no prediction: " + constant.message + ")";
    } else {
        char c[32];
        std::snprintf(c, sizeof c, "%.11g", constant.value);
        t += ", " + fixed(predicted, 1) + " predicted (C_f = " + c + ")";
    }
    return running ? t + " - running" : t;
}

// Leaves running false and the block list empty, so update, which calls this first, then takes the
// flag and the blocks from the start. The id is copied even for a cleared record, or the next
// update would see a difference again.
void RunWatch::begin(const generation::RecordedRun& run) {
    picture_ = RunPicture{};
    blockSums_ = 0;
    picture_.present = run.present;
    picture_.id = run.id;
    if (!run.present) return;
    static_cast<generation::RunSettings&>(picture_) = run.settings;
    if (picture_.f) picture_.constant = primes::batemanHornConstant(*picture_.f);
}

// In the random modes the picture's primes and predicted count are summed here; in the sequential
// ones only blockSums_ grows, and update sets both totals.
void RunWatch::addBlock(const generation::RecordedBlock& row) {
    RunPicture& p = picture_;
    Block b;
    b.label = row.label;
    b.primes = row.primes;
    b.firstN = row.firstN;
    b.lastN = row.lastN;
    const double c = p.hasPrediction() ? p.constant.value : 0;
    if (p.random) {
        // rate + 1 draws from the 1001 n of [low, low + 1000]; the row divides by the rate.
        const int32_t d = std::max(p.samples, 1);
        b.rate = 100.0 * row.primes / d;
        if (p.hasPrediction()) {
            // The mean chance over the 1001 n times the number of draws. With 100 samples and c
            // times the sum at 200.2, that is 101 * 200.2 / 1001 = 20.2 primes, a rate of 20.2
            // percent.
            const double expected =
                c * (d + 1) * primes::inverseLogSum(*p.f, b.firstN, b.lastN) / 1001.0;
            b.predictedRate = 100.0 * expected / d;
            p.predicted += expected;
        }
        p.primes += row.primes;
    } else {
        // The row divides by 1000.
        b.rate = row.primes / 10.0;
        if (p.hasPrediction()) {
            const double sum = primes::inverseLogSum(*p.f, b.firstN, b.lastN);
            // A short first block, say 41 to 999, is still divided by 1000, like its row, so the
            // two rates stay comparable.
            b.predictedRate = c * sum / 10.0;
            blockSums_ += sum;
        }
    }
    p.blocks.push_back(b);
}

bool RunWatch::update(const generation::RunRecord& record) {
    if (seenAny_ && record.changes() == seen_) return false;
    seenAny_ = true;
    seen_ = record.changes();
    const generation::RecordedRun& run = record.run();
    bool changed = false;
    // Another run, or a clear: read afresh (the constant is computed once per run).
    if (run.id != picture_.id || run.present != picture_.present) {
        // A clear that follows a clear changes the id but nothing visible, so it does not count as
        // a change.
        changed = picture_.present || run.present;
        begin(run);
    }
    if (!picture_.present) return changed;
    if (picture_.running != run.running) {
        picture_.running = run.running;
        changed = true;
    }
    // The blocks not taken yet, each once.
    for (size_t i = picture_.blocks.size(); i < run.blocks.size(); ++i) {
        addBlock(run.blocks[i]);
        changed = true;
    }
    // The random totals were already summed block by block; going on would replace them with the
    // record's running total.
    if (picture_.random) return changed;
    if (run.lastTested != picture_.lastTested && run.lastTested >= picture_.firstN) {
        picture_.lastTested = run.lastTested;
        changed = true;
    }
    if (run.primes != picture_.primes) {
        picture_.primes = run.primes;
        changed = true;
    }
    if (changed && picture_.hasPrediction() && picture_.lastTested >= picture_.firstN) {
        // Only the n after the last block are summed anew. With firstN 0, blocks up to 1999 and
        // lastTested 2500, blockSums_ covers 0 to 1999 and the call adds 2000 to 2500. Without
        // blocks the tail begins at firstN.
        const int64_t blocksEnd =
            picture_.blocks.empty() ? picture_.firstN - 1 : picture_.blocks.back().lastN;
        picture_.predicted =
            picture_.constant.value *
            (blockSums_ + primes::inverseLogSum(*picture_.f, blocksEnd + 1, picture_.lastTested));
    }
    return changed;
}

// Skipped lines make the result shorter than the stretch read, so a caller that continues later
// must take its next from out of the record's line count, not the result's size.
std::vector<BatchLine> batchLines(const generation::RecordedBatch& batch, size_t from) {
    std::vector<BatchLine> out;
    for (size_t i = from; i < batch.lines.size(); ++i) {
        const generation::RecordedBatchLine& l = batch.lines[i];
        if (l.primes < 0) continue;
        const bool random = l.samples > 0;
        // Integer division finds the block's end: firstN 1500 gives 1 * 1000 + 999 = 1999.
        const int64_t lastN = random ? l.firstN + 1000 : (l.firstN / 1000) * 1000 + 999;
        const double divisor = random ? l.samples : 1000;
        BatchLine line;
        line.index = static_cast<int>(i);
        line.primes = l.primes;
        line.rate = 100.0 * line.primes / divisor;
        if (l.f) {
            const primes::BatemanHorn c = primes::batemanHornConstant(*l.f);
            line.hasPrediction = c.hasValue();
            line.predicted = primes::predictedCount(c, *l.f, l.firstN, lastN);
            // The prediction covers 1001 n, but only samples + 1 of them are drawn, so it is
            // scaled down to that share.
            if (random) line.predicted *= (l.samples + 1) / 1001.0;
            line.predictedRate = 100.0 * line.predicted / divisor;
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace vorlo::pictures
