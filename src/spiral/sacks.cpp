/*
 * Works out how many integers a view can show, which of them are prime and which a run reaches.
 * The limit from visibleLimit is meant to bound the other two functions.
 */
#include "spiral/sacks.h"

#include <algorithm>

namespace vorlo::spiral {

// Squares the distance from the spiral's origin to the farthest possible picture corner, plus 1 as
// slack, because k sits at radius sqrt(k). For 700 x 700 pixels at scale 0.35 around the origin,
// the corner is 1414.2 away and the result is 2,002,829.
int64_t visibleLimit(const View& view, int width, int height) {
    const double halfW = 0.5 * width / view.scale, halfH = 0.5 * height / view.scale;
    const double dx = std::fabs(view.centerX) + halfW, dy = std::fabs(view.centerY) + halfH;
    const double r = std::sqrt(dx * dx + dy * dy) + 1;
    const double k = r * r;
    return k >= static_cast<double>(kMaxIntegers) ? kMaxIntegers : static_cast<int64_t>(k);
}

std::vector<uint8_t> primeFlags(int64_t limit) {
    // At least two entries, so that flags[0] and flags[1] exist even for a limit of 0 or less.
    std::vector<uint8_t> flags(static_cast<size_t>(std::max<int64_t>(limit, 1)) + 1, 1);
    flags[0] = 0;
    flags[1] = 0;
    for (int64_t i = 2; i * i <= limit; ++i) {
        if (!flags[i]) continue;
        // Starts at i * i because smaller multiples of i have a smaller prime factor and are
        // cleared already.
        for (int64_t j = i * i; j <= limit; j += i) flags[j] = 0;
    }
    return flags;
}

std::vector<int64_t> runValues(const pictures::RunPicture& run, int64_t limit) {
    std::vector<int64_t> out;
    if (!run.present || !run.f) return out;
    int64_t first = run.firstN, last = run.lastTested;
    if (run.random) last = run.blocks.empty() ? first - 1 : run.blocks.back().lastN;
    // Past the vertex the values only grow: stop at the first one beyond the limit there.
    const double vertex = -static_cast<double>(run.f->b) / (2.0 * static_cast<double>(run.f->a));
    for (int64_t n = first; n <= last; ++n) {
        const double v = std::fabs(run.f->at(static_cast<double>(n)));
        if (v <= static_cast<double>(limit)) {
            out.push_back(static_cast<int64_t>(v));
        } else if (run.f->a > 0 && static_cast<double>(n) > vertex) {
            break;
        }
    }
    // Different n can share a value: n*n - n + 41 gives 41 for both 0 and 1. unique drops only
    // neighbours, so the sort must come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace vorlo::spiral
