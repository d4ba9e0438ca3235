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
    for (const Block& b : run.blocks) {
        // A hair of room between neighbours, so the bars stay apart.
        const double width = static_cast<double>(b.lastN - b.firstN + 1);
        d.bars.push_back({static_cast<double>(b.firstN) + 0.06 * width,
                          static_cast<double>(b.lastN + 1) - 0.06 * width, b.rate});
        d.yMax = std::max(d.yMax, b.rate);
        if (run.hasPrediction()) {
            d.line.push_back({0.5 * static_cast<double>(b.firstN + b.lastN + 1), b.predictedRate});
            d.yMax = std::max(d.yMax, b.predictedRate);
        }
    }
    return d;
}

ChartData batchChart(const std::vector<BatchLine>& lines) {
    ChartData d{.xTitle = "line of the output window",
                .yTitle = "% primes",
                .barName = "prime rate of the first 1000 values",
                .lineName = "predicted rate"};
    int32_t primes = 0;
    double predicted = 0;
    for (const BatchLine& l : lines) {
        const double x = l.index + 1;
        const double rate = l.primes / 10.0;
        d.bars.push_back({x - 0.4, x + 0.4, rate});
        d.yMax = std::max(d.yMax, rate);
        primes += l.primes;
        if (l.hasPrediction) {
            d.line.push_back({x, l.predicted / 10.0});
            d.yMax = std::max(d.yMax, l.predicted / 10.0);
            predicted += l.predicted;
        }
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "Batch analysis, %zu lines: %d primes in their first blocks, %.1f predicted",
                  lines.size(), primes, predicted);
    d.title = buf;
    return d;
}

}  // namespace vorlo::pictures
