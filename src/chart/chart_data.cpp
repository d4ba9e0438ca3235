#include "chart/chart_data.h"

#include <algorithm>
#include <cstdio>

namespace vorlo::pictures {

ChartData runChart(const RunPicture& run) {
    // Built whole: assigning the short texts one by one trips a false restrict warning of GCC 12.
    ChartData d{.title = run.title(),
                .xTitle = "n",
                .yTitle = "% primes",
                .barName = "block prime rate",
                .lineName = "predicted rate"};
    // More bars than the chart has room for would be slivers that cost time to paint: past
    // kMaxBars blocks, each bar stands for a group of neighbouring blocks and shows their mean.
    const size_t per = (run.blocks.size() + kMaxBars - 1) / kMaxBars;
    if (per > 1) d.xTitle = "n (each bar: " + std::to_string(per) + " blocks)";
    for (size_t i = 0; i < run.blocks.size(); i += per) {
        const size_t end = std::min(run.blocks.size(), i + per);
        double rate = 0, predicted = 0;
        for (size_t j = i; j < end; ++j) {
            rate += run.blocks[j].rate;
            predicted += run.blocks[j].predictedRate;
        }
        rate /= static_cast<double>(end - i);
        predicted /= static_cast<double>(end - i);
        const auto first = static_cast<double>(run.blocks[i].firstN);
        const auto last = static_cast<double>(run.blocks[end - 1].lastN + 1);
        // A hair of room between neighbours, so the bars stay apart.
        const double gap = 0.06 * (last - first) / static_cast<double>(end - i);
        d.bars.push_back({first + gap, last - gap, rate});
        d.yMax = std::max(d.yMax, rate);
        if (run.hasPrediction()) {
            d.line.push_back({0.5 * (first + last), predicted});
            d.yMax = std::max(d.yMax, predicted);
        }
    }
    return d;
}

ChartData batchChart(const std::vector<BatchLine>& lines) {
    ChartData d{.xTitle = "line of the output window",
                .yTitle = "% primes",
                .barName = "prime rate of the first block",
                .lineName = "predicted rate"};
    int32_t primes = 0;
    double predicted = 0;
    for (const BatchLine& l : lines) {
        const double x = l.index + 1;
        d.bars.push_back({x - 0.4, x + 0.4, l.rate});
        d.yMax = std::max(d.yMax, l.rate);
        primes += l.primes;
        if (l.hasPrediction) {
            d.line.push_back({x, l.predictedRate});
            d.yMax = std::max(d.yMax, l.predictedRate);
            predicted += l.predicted;
        }
    }
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "Batch analysis, %zu lines: %d primes in their first blocks, %.1f predicted",
                  lines.size(), primes, predicted);
    d.title = buf;
    return d;
}

}  // namespace vorlo::pictures
