/*
 * Sums 1 / ln |f(n)| over a range of n for the quadratic f(n) = (a n + b) n + c, with values below
 * 2 adding nothing. The term-by-term version walks the whole range. The fast one first finds the
 * places where the summand is not smooth, adds the n around them singly, and replaces each stretch
 * between by an integral with an end correction. The integral is cut into panels that shrink
 * towards those places, so a long smooth stretch takes few evaluations.
 */
#include "core/count/inverse_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vorlo::core::count {

namespace {

// Terms nearer than this to a place where 1 / ln |f| is not smooth are added one by one: beyond
// it the midpoint rule's next correction (with the third derivative) is below 1e-16.
constexpr long double kNear = 65536;
// A rule with 20 nodes integrates polynomials up to degree 39 exactly.
constexpr int kNodes = 20;

// Nodes and weights of Gauss-Legendre quadrature on [-1, 1]. Each node is a root of the Legendre
// polynomial of degree kNodes, found by Newton's method from a cosine estimate.
struct Gauss {
    std::array<long double, kNodes> x{}, w{};
    Gauss() {
        for (int i = 0; i < kNodes; ++i) {
            long double z = std::cos(3.14159265358979323846L * (i + 0.75L) / (kNodes + 0.5L));
            long double dp = 0;
            for (int it = 0; it < 100; ++it) {
                long double p0 = 1, p1 = z;
                // The three-term recurrence leaves the polynomial at z in p1 and the one a degree
                // lower in p0; the derivative needs both.
                for (int k = 2; k <= kNodes; ++k) {
                    const long double p2 = ((2 * k - 1) * z * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = kNodes * (z * p1 - p0) / (z * z - 1);
                const long double dz = p1 / dp;
                z -= dz;
                if (std::fabs(dz) < 1e-19L) break;
            }
            x[i] = z;
            w[i] = 2 / ((1 - z * z) * dp * dp);
        }
    }
};

struct Poly {
    long double a, b, c;
    long double at(long double x) const { return (a * x + b) * x + c; }
    long double g(long double x) const { return 1 / std::log(std::fabs(at(x))); }
    // Derivative of g, used for the correction at the ends of a smooth stretch.
    long double dg(long double x) const {
        const long double v = at(x), l = std::log(std::fabs(v));
        return -(2 * a * x + b) / (v * l * l);
    }
};

double termAt(int64_t a, int64_t b, int64_t c, int64_t n) {
    const double x = static_cast<double>(n);
    const double v = std::fabs((static_cast<double>(a) * x + static_cast<double>(b)) * x +
                               static_cast<double>(c));
    // For whole values this drops just 0 and 1, where the logarithm is infinite or zero.
    return v >= 2 ? 1.0 / std::log(v) : 0.0;
}

// The real parts of the places where f is 0 or +-1, and the vertex.
std::vector<long double> roughPlaces(const Poly& f) {
    std::vector<long double> at;
    if (f.a != 0) {
        at.push_back(-f.b / (2 * f.a));
        for (long double t : {-1.0L, 0.0L, 1.0L}) {
            const long double d = f.b * f.b - 4 * f.a * (f.c - t);
            // Complex roots share the real part -b / 2a, which is the vertex already in the list.
            if (d < 0) continue;
            at.push_back((-f.b + std::sqrt(d)) / (2 * f.a));
            at.push_back((-f.b - std::sqrt(d)) / (2 * f.a));
        }
    } else if (f.b != 0) {
        for (long double t : {-1.0L, 0.0L, 1.0L}) at.push_back((t - f.c) / f.b);
    }
    // Callers rely on ascending order to merge intervals and to pick the nearest neighbours;
    // duplicates do no harm.
    std::sort(at.begin(), at.end());
    return at;
}

// The integral of g over [u, v], where no rough place lies within kNear / 2 of it; left and
// right are the nearest rough places on each side (infinite when none).
long double integral(const Poly& f, long double u, long double v, long double left,
                     long double right) {
    static const Gauss gauss;
    long double sum = 0;
    for (long double x = u; x < v;) {
        long double len = v - x;
        // Panels grow with the distance from left: 65536 away the first is at most 16384 long, the
        // next at most 20480.
        if (std::isfinite(left)) len = std::min(len, (x - left) / 4);
        if (std::isfinite(right)) len = std::min(len, (right - x) / 5);
        len = std::min(len, v - x);
        const long double mid = x + len / 2, half = len / 2;
        long double piece = 0;
        for (int i = 0; i < kNodes; ++i) piece += gauss.w[i] * f.g(mid + half * gauss.x[i]);
        sum += piece * half;
        x += len;
    }
    return sum;
}

}  // namespace

double inverseLogSumTermByTerm(int64_t a, int64_t b, int64_t c, int64_t first, int64_t last) {
    long double sum = 0;
    for (int64_t n = first; n <= last; ++n) sum += termAt(a, b, c, n);
    return static_cast<double>(sum);
}

double inverseLogSum(int64_t a, int64_t b, int64_t c, int64_t first, int64_t last) {
    if (last < first) return 0;
    const Poly f{static_cast<long double>(a), static_cast<long double>(b),
                 static_cast<long double>(c)};
    // All terms are equal here, so one is multiplied by the count.
    if (a == 0 && b == 0)
        return static_cast<double>(static_cast<long double>(termAt(a, b, c, 0)) *
                                   static_cast<long double>(last - first + 1));
    const std::vector<long double> rough = roughPlaces(f);
    // The n of [first, last] within kNear of a rough place, as intervals; the rest is smooth.
    std::vector<std::pair<int64_t, int64_t>> near;
    for (long double r : rough) {
        // Clamping happens before the conversion to int64_t, as a rough place may lie far outside
        // the range.
        const long double lo = std::max<long double>(first, std::floor(r - kNear));
        const long double hi = std::min<long double>(last, std::ceil(r + kNear));
        if (lo > hi) continue;
        const int64_t l = static_cast<int64_t>(lo), h = static_cast<int64_t>(hi);
        // Overlapping or touching intervals are joined so that no n is added twice. For f = n^2
        // the places -1, 0 and 1 give the single interval -65537 .. 65537.
        if (!near.empty() && l <= near.back().second + 1)
            near.back().second = std::max(near.back().second, h);
        else
            near.push_back({l, h});
    }
    long double sum = 0;
    int64_t n = first;
    auto smooth = [&](int64_t u, int64_t v) {
        if (v < u) return;
        // Each n stands for the unit interval centred on it, so u .. v covers u - 1/2 to v + 1/2.
        const long double x0 = u - 0.5L, x1 = v + 0.5L;
        long double left = -INFINITY, right = INFINITY;
        for (long double r : rough) {
            if (r < x0) left = r;
            if (r > x1 && !std::isfinite(right)) right = r;
        }
        // The midpoint rule's leading error is the change in slope over 24, taken off here to turn
        // the integral into the sum.
        sum += integral(f, x0, x1, left, right) - (f.dg(x1) - f.dg(x0)) / 24;
    };
    for (const auto& [l, h] : near) {
        smooth(n, l - 1);
        for (int64_t k = l; k <= h; ++k) sum += termAt(a, b, c, k);
        n = h + 1;
    }
    // The stretch after the last interval, or the whole range when there was none.
    smooth(n, last);
    return static_cast<double>(sum);
}

}  // namespace vorlo::core::count
