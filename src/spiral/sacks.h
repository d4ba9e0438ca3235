// The Sacks spiral: the whole number k sits at radius sqrt(k) and angle 2 pi sqrt(k), so the
// squares line up on one ray and a quadratic's values fall on a curve. The geometry, the table
// of primes it shows and the run's values it highlights; no drawing here.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "generate/run_picture.h"

namespace vorlo::spiral {

// Where the picture looks: the spiral point at its centre and the pixels per unit of radius.
struct View {
    double centerX = 0, centerY = 0;
    double scale = 0.35;
};

// The most integers a picture draws (zoomed far out, the dots merge long before).
inline constexpr int64_t kMaxIntegers = 16'000'000;

inline void sacksPoint(int64_t k, double& x, double& y) {
    const double r = std::sqrt(static_cast<double>(k));
    const double angle = 2 * std::numbers::pi * r;
    x = r * std::cos(angle);
    y = r * std::sin(angle);
}

// The largest k whose point can fall inside a width x height picture of the view.
int64_t visibleLimit(const View& view, int width, int height);

// 1 at the primes of 0 .. limit, 0 elsewhere.
std::vector<uint8_t> primeFlags(int64_t limit);

// The run's values up to limit: |f(n)| for the n the run tested (sequential modes), or for the
// n of its blocks' ranges (random modes, whose draws are not kept), ascending, each once.
std::vector<int64_t> runValues(const pictures::RunPicture& run, int64_t limit);

}  // namespace vorlo::spiral
