// Reading a run back from the window. A run is recognised by its header row; its settings (the
// mode, the bound, the sample rate, the coefficients) are taken when it is first seen, while
// the run keeps the inputs locked, so a later edit of the boxes does not change the picture.
// The blocks come from the run's record of them as they arrive, each one once; the list's own
// block rows are not read, since a long run's oldest leave the list. The polynomial's constant
// is computed once per run.
#include "chart/run_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "equation/parsing.h"
#include "generate/progress.h"
#include "generate/run_setup.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "ui/form1.h"

namespace vorlo::pictures {

namespace {

// Digits at the front of s, as a number; how many were read in `used`.
std::optional<int64_t> leadingWhole(std::string_view s, size_t& used) {
    used = 0;
    int64_t v = 0;
    while (used < s.size() && s[used] >= '0' && s[used] <= '9') {
        if (used >= 18) return std::nullopt;
        v = v * 10 + (s[used] - '0');
        ++used;
    }
    if (used == 0) return std::nullopt;
    return v;
}

std::string fixed(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

}  // namespace

std::optional<int32_t> primesOfCaption(std::string_view caption) {
    constexpr std::string_view kFront = "Primes: ";
    if (caption.substr(0, kFront.size()) != kFront) return std::nullopt;
    size_t used = 0;
    const auto v = leadingWhole(caption.substr(kFront.size()), used);
    if (!v) return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::string RunPicture::title() const {
    if (!present) return "No run yet";
    std::string t = equation;
    if (random) {
        t += ", random sample of " + std::to_string(samples) + " per 1000";
        t += ": " + std::to_string(primes) + " primes in " + std::to_string(blocks.size()) +
             " blocks";
    } else {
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

void RunWatch::begin(const Form1& f) {
    picture_ = RunPicture{};
    picture_.present = true;
    picture_.header = f.List1.List(0);
    picture_.equation = f.txEq.Text();
    picture_.mode = f.Combo1.ListIndex();
    picture_.random = generation::isRandomMode(picture_.mode);
    picture_.samples = static_cast<int32_t>(parseLeadingNumber(f.txPer.Text()));
    try {
        const generation::Range r =
            generation::rangeOf(picture_.mode, parseLeadingNumber(f.NTimes.Text()));
        picture_.firstN = r.firstN;
        picture_.lastN = r.lastN;
    } catch (const RuntimeError&) {
        picture_.firstN = picture_.lastN = 0;
    }
    picture_.f = primes::quadraticFromTexts(f.txA.Text(), f.txB.Text(), f.txC.Text());
    if (picture_.f) picture_.constant = primes::batemanHornConstant(*picture_.f);
    restartBlocks();
}

void RunWatch::restartBlocks() {
    picture_.blocks.clear();
    blockSums_ = 0;
    if (picture_.random) {
        picture_.primes = 0;
        picture_.predicted = 0;
    }
}

// The blocks of the record not taken yet. The record belongs to the run in the list once that
// run has reported (it starts again at a run's first report); before, it is the last run's.
bool RunWatch::takeBlocks(const Form1& f) {
    const RunBlocks& record = f.state.runBlocks;
    if (f.state.reportTick == 0) return false;
    bool changed = false;
    if (record.run != blocksRun_ || record.blocks.size() < picture_.blocks.size()) {
        blocksRun_ = record.run;
        changed = !picture_.blocks.empty();
        restartBlocks();
    }
    for (size_t i = picture_.blocks.size(); i < record.blocks.size(); ++i) {
        addBlock(record.blocks[i]);
        changed = true;
    }
    return changed;
}

void RunWatch::addBlock(const RunBlocks::Block& row) {
    RunPicture& p = picture_;
    Block b;
    b.label = row.label;
    b.primes = row.primes;
    const auto i = static_cast<int64_t>(p.blocks.size());
    const double c = p.hasPrediction() ? p.constant.value : 0;
    if (p.random) {
        // rate + 1 draws from the 1001 n of [low, low + 1000]; the row divides by the rate.
        const int32_t d = std::max(p.samples, 1);
        b.firstN = p.firstN + 1000 * i;
        b.lastN = b.firstN + 1000;
        b.rate = 100.0 * row.primes / d;
        if (p.hasPrediction()) {
            const double expected =
                c * (d + 1) * primes::inverseLogSum(*p.f, b.firstN, b.lastN) / 1001.0;
            b.predictedRate = 100.0 * expected / d;
            p.predicted += expected;
        }
        p.primes += row.primes;
    } else {
        // Blocks end at the n that end in 999; the first may be short. The row divides by 1000.
        b.lastN = (p.firstN / 1000) * 1000 + 999 + 1000 * i;
        b.firstN = std::max(p.firstN, b.lastN - 999);
        b.rate = row.primes / 10.0;
        if (p.hasPrediction()) {
            const double sum = primes::inverseLogSum(*p.f, b.firstN, b.lastN);
            b.predictedRate = c * sum / 10.0;
            blockSums_ += sum;
        }
    }
    p.blocks.push_back(b);
}

bool RunWatch::update(const Form1& f) {
    // The runs of a batch analysis go through the same list; they are the batch chart's.
    if (f.state.batchMode) return false;
    const tk::ListBox::Rows& rows = f.List1.items();
    if (rows.empty()) {
        const bool changed = picture_.present;
        picture_ = RunPicture{};
        lastTick_ = 0;
        return changed;
    }
    bool changed = false;
    if (!picture_.present || rows[0] != picture_.header || f.state.reportTick < lastTick_) {
        begin(f);
        changed = true;
    }
    lastTick_ = f.state.reportTick;
    if (picture_.running != f.state.generating) {
        picture_.running = f.state.generating;
        changed = true;
    }

    if (takeBlocks(f)) changed = true;

    if (!picture_.random) {
        // The last n tested: the n last evaluated, or the last value row, whichever is later.
        int64_t last = picture_.lastTested;
        size_t used = 0;
        if (const auto n = leadingWhole(f.lbC.Caption(), used); n && used > 0)
            last = std::max(last, *n);
        const std::string& tail = rows.back();
        if (generation::isValueRow(tail))
            if (const auto n = leadingWhole(tail, used)) last = std::max(last, *n);
        if (!picture_.blocks.empty()) last = std::max(last, picture_.blocks.back().lastN);
        last = std::min(last, picture_.lastN);
        if (last != picture_.lastTested && last >= picture_.firstN) {
            picture_.lastTested = last;
            changed = true;
        }
        if (const auto p = primesOfCaption(f.lbPrimes.Caption()); p && *p != picture_.primes) {
            picture_.primes = *p;
            changed = true;
        }
        if (changed && picture_.hasPrediction() && picture_.lastTested >= picture_.firstN) {
            const int64_t blocksEnd =
                picture_.blocks.empty() ? picture_.firstN - 1 : picture_.blocks.back().lastN;
            picture_.predicted = picture_.constant.value *
                                 (blockSums_ + primes::inverseLogSum(*picture_.f, blocksEnd + 1,
                                                                     picture_.lastTested));
        }
    }
    return changed;
}

std::vector<BatchLine> batchLines(const std::vector<std::string>& lines, int64_t firstN,
                                  int32_t samples) {
    const bool random = samples > 0;
    const int64_t lastN = random ? firstN + 1000 : (firstN / 1000) * 1000 + 999;
    const double divisor = random ? samples : 1000;
    std::vector<BatchLine> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // firstFour ; equation ; diff; roots ; rate ; terms ; squares
        std::vector<std::string> fields;
        std::string_view rest = lines[i];
        for (size_t at; (at = rest.find(';')) != std::string_view::npos; rest.remove_prefix(at + 1))
            fields.push_back(trim(rest.substr(0, at)));
        fields.push_back(trim(rest));
        if (fields.size() < 5) continue;
        BatchLine line;
        line.index = static_cast<int>(i);
        line.equation = fields[1];
        size_t used = 0;
        const auto k = leadingWhole(fields[4], used);
        if (!k) continue;
        line.primes = static_cast<int32_t>(*k);
        line.rate = 100.0 * line.primes / divisor;
        if (line.equation.rfind("Non-Quad(", 0) != 0) {
            const ParsedEquation parsed = parseEquationText(line.equation, "0");
            const auto f = primes::quadraticFromTexts(
                parsed.a.value_or("0"), parsed.b.value_or("0"), parsed.c.value_or("0"));
            if (f) {
                const primes::BatemanHorn c = primes::batemanHornConstant(*f);
                line.hasPrediction = c.hasValue();
                line.predicted = primes::predictedCount(c, *f, firstN, lastN);
                if (random) line.predicted *= (samples + 1) / 1001.0;
                line.predictedRate = 100.0 * line.predicted / divisor;
            }
        }
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace vorlo::pictures
