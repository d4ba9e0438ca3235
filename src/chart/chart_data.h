// What a chart shows, as plain numbers and texts: bars over ranges of x, a line of points over
// them, the axes' titles and the title. Built from a run or from the batch analysis's lines;
// the window draws it.
#pragma once

#include <string>
#include <vector>

#include "generate/run_picture.h"

namespace vorlo::pictures {

struct Bar {
    double from = 0, to = 0;  // the x range the bar covers
    double height = 0;
};

struct Point {
    double x = 0, y = 0;
};

struct ChartData {
    std::string title{};
    std::string xTitle{}, yTitle{};
    std::string barName{}, lineName{};
    std::vector<Bar> bars{};
    std::vector<Point> line{};  // empty: no prediction
    double yMax = 0;            // the larger of the highest bar and line point
};

// The most bars a run's chart draws.
inline constexpr size_t kMaxBars = 250;

// The run's block rates as bars over the n of their blocks, the predicted rate through the
// blocks' middles; the title holds the total and the prediction.
ChartData runChart(const RunPicture& run);
// One column per line of the output window: its first block's rate, the predicted rate beside.
ChartData batchChart(const std::vector<BatchLine>& lines);

}  // namespace vorlo::pictures
