// C_f = prod_p E_p with E_p = (1 - w(p)/p) / (1 - 1/p). For a prime p that divides neither 2a
// nor the discriminant D = b^2 - 4ac, w(p) = 1 + chi(p), chi the Kronecker symbol of the
// fundamental discriminant D0 of D (D = D0 * m^2), so E_p = 1 - chi(p)/p + O(1/p^2): the product
// only converges as the sum of chi(p)/p does, far too slowly. Dividing every factor by the Euler
// factor (1 - chi(p)/p) of L(1, chi) leaves
//     C_f = (1 / L(1, chi)) * prod_p G_p,   G_p = E_p / (1 - chi(p)/p) = 1 + O(1/p^2),
// and for such a prime, x = 1/p,
//     ln G_p = sum_k x^k/k (1 + chi^k - (1 + chi)^k) = -chi x^2 - (1 + chi) x^3 + R_p,
// |R_p| <= 4.1 x^4. The product of G_p is taken prime by prime up to kDirect; past it the two
// sums over primes of p^-k and chi(p) p^-k (k = 2, 3) are the logarithms of zeta(k) and
// L(k, chi) with their first Euler factors taken out (which counts p^-2k/2 and the like once
// more: below 1/p^4 as well). The primes past kDirect that divide a or D, whose G_p is not the
// generic one, are put right one by one. What is left out is below 4.6 sum_{n > kDirect} n^-4
// < 1.6 / kDirect^3 = 1.6e-15 in ln C_f.
//
// The L-values come from the theta series of chi: for a primitive real character of conductor
// q and parity delta, Lambda(s) = (q/pi)^((s+delta)/2) Gamma((s+delta)/2) L(s) equals
//     sum_n chi(n) n^delta [x^-u1 Gamma(u1, x) + x^-u2 Gamma(u2, x)],  x = pi n^2 / q,
// with u1 = (s+delta)/2, u2 = (1-s+delta)/2. For u <= 2 and x >= 2, x^-u Gamma(u, x) <=
// 2 e^-x / x, so the terms past n = N add up to at most
//     4 (q/pi) N^(delta-2) e^(-x_N) (1 + q / (2 pi N))
// (the terms fall at least geometrically, by e^(-2 pi N / q)); N is chosen so that this is
// below 10^-17 of the leading factor, about 3.3 sqrt(q) terms. Each term is formed in double
// precision from exp, erfc and E1, each good to a few units in the last place, so rounding adds
// at most 10^-15 of the sum of the terms' magnitudes, which is summed beside the terms. The
// error bound of C_f is the sum of those relative errors (L(1) directly, L(2) and L(3) through
// their logarithms), the product's 1.6e-15 and 10^-15 for the final exponential and quotient:
// rigorous to the extent the library's exp, erfc and the Gamma values are good to 4 ulp.
#include "primes/bateman_horn.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <numeric>
#include <thread>
#include <vector>

#include "primes/primality.h"

namespace vorlo::primes {

namespace {

using i128 = __int128;

constexpr int64_t kDirect = 100'000;       // the G_p taken one by one
constexpr double kProductError = 1.6e-15;  // what the product past kDirect leaves out, in ln C_f

const std::vector<int64_t>& primesToDirect() {
    static const std::vector<int64_t> primes = [] {
        std::vector<bool> composite(kDirect + 1, false);
        std::vector<int64_t> out;
        for (int64_t i = 2; i <= kDirect; ++i) {
            if (composite[i]) continue;
            out.push_back(i);
            for (int64_t j = i * i; j <= kDirect; j += i) composite[j] = true;
        }
        return out;
    }();
    return primes;
}

int64_t mod(i128 x, int64_t p) {
    i128 r = x % p;
    if (r < 0) r += p;
    return static_cast<int64_t>(r);
}

// gcd(|x|, |y|), also for the most negative 64-bit number.
int64_t gcd64(int64_t x, int64_t y) {
    uint64_t u = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    uint64_t v = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
    while (v != 0) {
        const uint64_t t = u % v;
        u = v;
        v = t;
    }
    return static_cast<int64_t>(std::min<uint64_t>(u, INT64_MAX));
}

uint64_t mulMod(uint64_t x, uint64_t y, uint64_t m) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(x) * y % m);
}

// One attempt of Pollard's rho with the polynomial v^2 + c: a factor of m, m itself when the
// attempt failed (Brent's cycle finding, the gcd taken over batches of 128 steps).
uint64_t rhoAttempt(uint64_t m, uint64_t c) {
    auto step = [&](uint64_t v) { return (mulMod(v, v, m) + c) % m; };
    auto gap = [](uint64_t u, uint64_t v) { return u > v ? u - v : v - u; };
    uint64_t y = 2, x = 2, q = 1, g = 1, ys = 2;
    for (uint64_t r = 1; g == 1; r *= 2) {
        x = y;
        for (uint64_t i = 0; i < r; ++i) y = step(y);
        for (uint64_t k = 0; k < r && g == 1; k += 128) {
            ys = y;
            const uint64_t batch = std::min<uint64_t>(128, r - k);
            for (uint64_t i = 0; i < batch; ++i) {
                y = step(y);
                q = mulMod(q, gap(x, y), m);
            }
            g = std::gcd(q, m);
        }
    }
    if (g != m) return g;
    // The batch overshot: walk it again one step at a time.
    do {
        ys = step(ys);
        g = std::gcd(gap(x, ys), m);
    } while (g == 1);
    return g;
}

// A non-trivial factor of the odd composite m.
uint64_t rhoFactor(uint64_t m) {
    for (uint64_t c = 1;; ++c)
        if (const uint64_t g = rhoAttempt(m, c); g != m) return g;
}

void collectFactors(uint64_t m, std::vector<uint64_t>& out) {
    if (m == 1) return;
    if (millerRabin64(m)) {  // the strong tests alone: safe on any thread
        out.push_back(m);
        return;
    }
    const uint64_t g = rhoFactor(m);
    collectFactors(g, out);
    collectFactors(m / g, out);
}

// The smallest prime factor of m > 1.
int64_t smallestFactor(int64_t m) {
    return static_cast<int64_t>(detail::primeFactors(static_cast<uint64_t>(m)).front());
}

bool isSquare(i128 x) {
    if (x < 0) return false;
    i128 r = static_cast<i128>(std::sqrt(static_cast<long double>(x)));
    while (r * r > x) --r;
    while ((r + 1) * (r + 1) <= x) ++r;
    return r * r == x;
}

// The fundamental discriminant D0 of D (D not a square): the squarefree part s of D, or 4s
// when s is not 1 modulo 4.
int64_t fundamentalDiscriminant(int64_t d, const std::vector<int64_t>& factorsOfD) {
    int64_t m = d < 0 ? -d : d;
    int64_t s = 1;
    for (int64_t p : factorsOfD) {
        int e = 0;
        while (m % p == 0) {
            m /= p;
            ++e;
        }
        if (e % 2 == 1) s *= p;
    }
    if (d < 0) s = -s;
    return mod(s, 4) == 1 ? s : 4 * s;
}

// w(p): the roots of f modulo the prime p.
int64_t rootsModulo(const Quadratic& f, int64_t d, int64_t p) {
    if (p == 2) {
        const int64_t f0 = mod(f.c, 2);
        const int64_t f1 = mod(static_cast<i128>(f.a) + f.b + f.c, 2);
        return (f0 == 0) + (f1 == 0);
    }
    const int64_t am = mod(f.a, p), bm = mod(f.b, p), cm = mod(f.c, p);
    if (am == 0) {
        if (bm != 0) return 1;
        return cm == 0 ? p : 0;
    }
    return 1 + detail::kronecker(mod(d, p), p);
}

// ln G_p exactly, for any prime p (w(p) < p).
long double logG(const Quadratic& f, int64_t d, int64_t d0, int64_t p) {
    const long double x = 1.0L / static_cast<long double>(p);
    const int64_t w = rootsModulo(f, d, p);
    const int chi = detail::kronecker(d0, p);
    return std::log1p(-static_cast<long double>(w) * x) - std::log1p(-x) -
           std::log1p(-static_cast<long double>(chi) * x);
}

// E1(x) = Gamma(0, x) for x > 0, given e = exp(-x): the power series up to 1, the continued
// fraction beyond (the library's exponential integral is several times slower here).
double expIntegral1Direct(double x, double e) {
    if (x <= 1) {
        // E1(x) = -gamma - ln x + sum_k (-1)^(k+1) x^k / (k k!); the 20th term is below
        // 10^-19 for x <= 1. The coefficients are made once; Horner's rule then divides nowhere.
        static const auto coefficients = [] {
            std::array<double, 21> c{};
            double factorial = 1;
            for (int k = 1; k <= 20; ++k) {
                factorial *= k;
                c[static_cast<size_t>(k)] = (k % 2 ? 1.0 : -1.0) / (k * factorial);
            }
            return c;
        }();
        double sum = 0;
        for (int k = 20; k >= 1; --k) sum = (sum + coefficients[static_cast<size_t>(k)]) * x;
        return -std::numbers::egamma - std::log(x) + sum;
    }
    constexpr double kTiny = 1e-300;
    double b = x + 1, c = 1 / kTiny, d = 1 / b, h = d;
    for (int i = 1; i < 200; ++i) {
        const double an = -static_cast<double>(i) * i;
        b += 2;
        d = 1 / (an * d + b);
        c = b + an / c;
        const double del = c * d;
        h *= del;
        if (std::fabs(del - 1) < 1e-16) break;
    }
    return h * e;
}

// e^x E1(x) on [1, 49) as Chebyshev series of degree 13 on pieces a quarter wide, made once
// from the continued fraction: the function is analytic in a disc of radius x around each
// piece, so the series are good to well below 10^-16, and a term costs 14 multiplications in
// place of the continued fraction's tens of divisions.
class ScaledE1Table {
  public:
    static constexpr double kFrom = 1, kTo = 49, kWidth = 0.25;
    static constexpr int kDegree = 13;
    ScaledE1Table() {
        const int pieces = static_cast<int>((kTo - kFrom) / kWidth);
        coefficients_.resize(static_cast<size_t>(pieces) * (kDegree + 1));
        const double pi = std::numbers::pi;
        double cosines[kDegree + 1][kDegree + 1];  // cos(pi i (j + 1/2) / (kDegree + 1))
        for (int i = 0; i <= kDegree; ++i)
            for (int j = 0; j <= kDegree; ++j)
                cosines[i][j] = std::cos(pi * i * (j + 0.5) / (kDegree + 1));
        for (int k = 0; k < pieces; ++k) {
            double values[kDegree + 1];
            for (int j = 0; j <= kDegree; ++j) {
                const double t = cosines[1][j];
                const double x = kFrom + kWidth * (k + 0.5 + 0.5 * t);
                values[j] = expIntegral1Direct(x, 1.0);  // e^x E1(x): the factor e^-x left out
            }
            for (int i = 0; i <= kDegree; ++i) {
                double c = 0;
                for (int j = 0; j <= kDegree; ++j) c += values[j] * cosines[i][j];
                coefficients_[static_cast<size_t>(k) * (kDegree + 1) + i] =
                    c * (i == 0 ? 1.0 : 2.0) / (kDegree + 1);
            }
        }
    }
    // e^x E1(x) for kFrom <= x < kTo (Clenshaw's recurrence).
    double at(double x) const {
        const double u = (x - kFrom) / kWidth;
        const auto k = static_cast<size_t>(u);
        const double t = 2 * (u - static_cast<double>(k)) - 1;
        const double* c = &coefficients_[k * (kDegree + 1)];
        double b1 = 0, b2 = 0;
        for (int i = kDegree; i >= 1; --i) {
            const double b0 = 2 * t * b1 - b2 + c[i];
            b2 = b1;
            b1 = b0;
        }
        return t * b1 - b2 + c[0];
    }

  private:
    std::vector<double> coefficients_;
};

double expIntegral1(double x, double e) {
    static const ScaledE1Table table;
    if (x >= ScaledE1Table::kFrom && x < ScaledE1Table::kTo) return table.at(x) * e;
    return expIntegral1Direct(x, e);
}

// x^-u Gamma(u, x) for the seven u = twiceU / 2 the series needs; e = exp(-x), g = Gamma(1/2, x),
// e1 = E1(x) = Gamma(0, x), r = x^-1/2.
double scaledGamma(int twiceU, double x, double r, double e, double g, double e1) {
    switch (twiceU) {
        case -2:
            return (e / x - e1) * x;
        case -1:
            return 2 * (e * r - g) * std::sqrt(x);
        case 0:
            return e1;
        case 1:
            return g * r;
        case 2:
            return e / x;
        case 3:
            return (0.5 * g + e / r) * r * r * r;
        case 4:
            return (1 + x) * e / (x * x);
        default:
            return 0;
    }
}

// The Jacobi symbol (a / n) for odd n < 2^32, a < n: the binary method on 32-bit words.
int jacobi32(uint32_t a, uint32_t n) {
    int t = 1;
    while (a != 0) {
        const int z = std::countr_zero(a);
        a >>= z;
        if ((z & 1) && ((n & 7) == 3 || (n & 7) == 5)) t = -t;
        if ((a & 3) == 3 && (n & 3) == 3) t = -t;
        const uint32_t r = n % a;
        n = a;
        a = r;
    }
    return n == 1 ? t : 0;
}

// chi_d(n) = (d / n) for 1 <= n < 2^32: the powers of 2 by d modulo 8, the odd part by Jacobi.
int character(int64_t d, int chiOfTwo, uint32_t n) {
    const int z = std::countr_zero(n);
    if (z != 0 && chiOfTwo == 0) return 0;
    const int t = (z & 1) ? chiOfTwo : 1;
    n >>= z;
    if (n == 1) return t;
    return t * jacobi32(static_cast<uint32_t>(mod(d, n)), n);
}

// Runs job(i) for i = 0 .. count-1 on up to `threads` threads, each i on whichever is free.
template <class Job>
void shareOut(int64_t count, int64_t threads, const Job& job) {
    std::atomic<int64_t> next{0};
    auto work = [&] {
        for (int64_t i; (i = next.fetch_add(1)) < count;) job(i);
    };
    std::vector<std::thread> pool;
    for (int64_t t = 1; t < std::min(threads, count); ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

// chi_d(n) for n = 0 .. last. The symbol is completely multiplicative in n, so
// chi(n) = chi(p) chi(n / p) for any prime p of a composite n: below 2^16 a linear sieve
// does it in one pass with the least p; beyond, the numbers are taken in doublings (M, 2M],
// whose n / p all lie at or below M, each doubling in stretches on every thread, a stretch
// finding a prime of each composite by a sieve of the primes to sqrt(2M). That sieve keeps the
// last prime to strike a number, the largest below the root, as any will do: it stores
// without looking first. Only the primes themselves need a symbol of their own, which is what
// makes the table several times cheaper than a symbol per n (n < 2^32, so the quotients are
// taken in 32 bits).
// Every entry is written once, by the sieve or by its stretch, so the table starts unset: at
// the largest discriminants it holds 10^8 entries, and clearing them first on one thread cost
// a tenth of the whole constant; left unset, each stretch's thread brings in its own pages.
std::unique_ptr<int8_t[]> characterTable(int64_t d, int64_t last, int64_t threads) {
    const int chiOfTwo = detail::kronecker(d, 2);
    auto chi = std::make_unique_for_overwrite<int8_t[]>(static_cast<size_t>(last) + 1);
    chi[0] = 0;
    const int64_t base = std::min<int64_t>(last, 1 << 16);
    std::vector<uint8_t> composite(static_cast<size_t>(base) + 1, 0);
    std::vector<int64_t> primes;
    if (base >= 1) chi[1] = 1;
    for (int64_t i = 2; i <= base; ++i) {
        if (!composite[static_cast<size_t>(i)]) {
            primes.push_back(i);
            chi[static_cast<size_t>(i)] =
                static_cast<int8_t>(character(d, chiOfTwo, static_cast<uint32_t>(i)));
        }
        for (int64_t p : primes) {
            if (p * i > base) break;
            composite[static_cast<size_t>(p * i)] = 1;
            chi[static_cast<size_t>(p * i)] =
                static_cast<int8_t>(chi[static_cast<size_t>(p)] * chi[static_cast<size_t>(i)]);
            if (i % p == 0) break;
        }
    }
    constexpr int64_t kStretch = 1 << 15;
    for (int64_t low = base; low < last; low *= 2) {
        const int64_t high = std::min(last, 2 * low);
        const int64_t stretches = (high - low + kStretch - 1) / kStretch;
        shareOut(stretches, threads, [&](int64_t k) {
            const int64_t from = low + 1 + k * kStretch, to = std::min(high, from + kStretch - 1);
            std::vector<uint32_t> factor(static_cast<size_t>(to - from + 1), 0);
            for (int64_t p : primes) {
                if (p * p > to) break;
                for (int64_t m = (from + p - 1) / p * p; m <= to; m += p)
                    factor[static_cast<size_t>(m - from)] = static_cast<uint32_t>(p);
            }
            for (int64_t n = from; n <= to; ++n) {
                const uint32_t p = factor[static_cast<size_t>(n - from)];
                const auto n32 = static_cast<uint32_t>(n);
                chi[static_cast<size_t>(n)] = static_cast<int8_t>(
                    p == 0 ? character(d, chiOfTwo, n32) : chi[p] * chi[n32 / p]);
            }
        });
    }
    return chi;
}

// L(1), L(2), L(3) of chi_d in one pass over the series, each with a bound of its error.
struct LValues {
    double at[4] = {0, 0, 0, 0};
    double relativeError[4] = {0, 0, 0, 0};
};

// The sums of one stretch of the series: the terms and their magnitudes, for s = 1, 2, 3.
struct SeriesPart {
    long double sum[4] = {0, 0, 0, 0};
    double magnitude[4] = {0, 0, 0, 0};
};

// What one term of the series is made from: x = pi n^2 / q, e^-x, x^-1/2, Gamma(1/2, x) and,
// where it is needed, E1(x).
struct TermPieces {
    int64_t n;
    int chi;
    double x, e, r, g, e1;
};

// The pieces of the terms of n = from .. to with chi(n) != 0, at most kTermBlock of them;
// the next n to look at.
constexpr int kTermBlock = 32;
int64_t termPieces(double q, const int8_t* chiTable, int64_t from, int64_t to,
                   TermPieces (&block)[kTermBlock], int& count) {
    const double pi = std::numbers::pi;
    const double sqrtPi = std::sqrt(pi);
    count = 0;
    int64_t n = from;
    for (; n <= to && count < kTermBlock; ++n) {
        const int chi = chiTable[static_cast<size_t>(n)];
        if (chi == 0) continue;
        TermPieces& t = block[count++];
        const double nd = static_cast<double>(n);
        t.n = n;
        t.chi = chi;
        t.x = pi * nd * nd / q;
        t.e = std::exp(-t.x);
        const double sx = std::sqrt(t.x);
        t.r = 1 / sx;
        t.g = sqrtPi * std::erfc(sx);
        t.e1 = 0;
    }
    return n;
}

// The terms of n = from .. to for the s whose series reach so far (last[s]), a block of n at a
// time: E1's Chebyshev sums are long chains of dependent steps, and a block's are independent
// of each other, so taken together, away from the calls of exp and erfc, they overlap. The
// sums run in locals and reach `part` once at the end: the character table is of a char type,
// so a store through it could alias `part`, and sums kept there would go to memory and back
// every term. A term adds or subtracts by the sign of chi (+1 or -1), which is the product
// exactly; the terms are added in the order of n as ever.
void addTerms(int64_t d, const int8_t* chiTable, int64_t from, int64_t to, const int64_t (&last)[4],
              SeriesPart& part) {
    SeriesPart local = part;
    const double q = static_cast<double>(d < 0 ? -d : d);
    const int delta = d < 0 ? 1 : 0;
    TermPieces block[kTermBlock];
    for (int64_t n = from; n <= to;) {
        int count = 0;
        n = termPieces(q, chiTable, n, to, block, count);
        // E1 only where a u of 0 needs it: s = 1 for an even character, s = 2 for an odd one.
        for (int i = 0; i < count; ++i)
            if (delta == 0 || block[i].n <= last[2])
                block[i].e1 = expIntegral1(block[i].x, block[i].e);
        for (int i = 0; i < count; ++i) {
            const TermPieces& t = block[i];
            const double weight = delta ? static_cast<double>(t.n) : 1.0;
            for (int s = 1; s <= 3 && t.n <= last[s]; ++s) {
                const double term = weight * (scaledGamma(s + delta, t.x, t.r, t.e, t.g, t.e1) +
                                              scaledGamma(1 - s + delta, t.x, t.r, t.e, t.g, t.e1));
                if (t.chi > 0)
                    local.sum[s] += static_cast<long double>(term);
                else
                    local.sum[s] -= static_cast<long double>(term);
                local.magnitude[s] += std::fabs(term);
            }
        }
    }
    part = local;
}

// The last n of the series for L(s) and the bound of the terms it leaves out (the bound in
// the file's head): the first N at which that bound falls below 10^-17 of the leading factor
// (q/pi)^u1 Gamma(u1) of Lambda(s). L(1) needs x up to about 37; L(2) and L(3), whose leading
// factors are sqrt(q/pi) and q/pi times larger, stop much earlier.
struct SeriesEnd {
    int64_t last;
    double tail;
};

SeriesEnd seriesEnd(double q, int delta, int s) {
    const double pi = std::numbers::pi;
    const double u1 = 0.5 * (s + delta);
    const double lead = std::pow(q / pi, u1) * std::tgamma(u1);
    for (double x = 2;; x += 0.25) {
        const double n = std::ceil(std::sqrt(x * q / pi));
        const double xn = pi * n * n / q;
        const double tail =
            4 * (q / pi) * std::pow(n, delta - 2) * std::exp(-xn) * (1 + q / (2 * pi * n));
        if (tail < 1e-17 * lead) return {static_cast<int64_t>(n), tail};
    }
}

LValues lValues(int64_t d, unsigned threads) {
    const double q = static_cast<double>(d < 0 ? -d : d);
    const int delta = d < 0 ? 1 : 0;
    const double pi = std::numbers::pi;
    SeriesEnd end[4];
    int64_t last[4] = {0, 0, 0, 0};
    for (int s = 1; s <= 3; ++s) {
        end[s] = seriesEnd(q, delta, s);
        last[s] = end[s].last;
    }
    // The series of L(1) is the longest: its x reaches the furthest.
    last[2] = std::min(last[2], last[1]);
    last[3] = std::min(last[3], last[2]);
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    const int64_t wanted = q < 1e9 ? 1 : (threads ? threads : cores);
    const std::unique_ptr<int8_t[]> chiTable = characterTable(d, last[1], wanted);
    // Stretches of n, each summed on whichever thread takes it and added in order, so the sum
    // is the same bits for any thread count.
    constexpr int64_t kStretch = 1 << 16;
    const int64_t stretches = (last[1] + kStretch - 1) / kStretch;
    std::vector<SeriesPart> parts(static_cast<size_t>(stretches));
    shareOut(stretches, wanted, [&](int64_t i) {
        addTerms(d, chiTable.get(), 1 + i * kStretch, std::min(last[1], (i + 1) * kStretch), last,
                 parts[static_cast<size_t>(i)]);
    });
    LValues out;
    for (int s = 1; s <= 3; ++s) {
        long double xi = 0, magnitude = 0;
        for (const SeriesPart& p : parts) {
            xi += p.sum[s];
            magnitude += p.magnitude[s];
        }
        const double u = 0.5 * (s + delta);
        const double lead = std::pow(q / pi, u) * std::tgamma(u);
        out.at[s] = static_cast<double>(xi) / lead;
        // Rounding in the terms, what the series leaves out, and the leading factor's own.
        const double absolute = 1e-15 * static_cast<double>(magnitude) + end[s].tail;
        out.relativeError[s] = absolute / std::fabs(static_cast<double>(xi)) + 2e-15;
    }
    return out;
}

BatemanHorn none(ConstantKind kind, std::string message, int64_t divisor = 0) {
    BatemanHorn r;
    r.kind = kind;
    r.message = std::move(message);
    r.divisor = divisor;
    return r;
}

std::string wholeText(i128 v) {
    const bool negative = v < 0;
    // Digits of the magnitude, unsigned: the most negative value has no positive twin.
    unsigned __int128 m =
        negative ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return negative ? "-" + digits : digits;
}

}  // namespace

namespace detail {

int kronecker(int64_t d, int64_t n) {
    int t = 1;
    while (n % 2 == 0) {
        n /= 2;
        if (d % 2 == 0) return 0;
        const int64_t r = mod(d, 8);
        if (r == 3 || r == 5) t = -t;
    }
    return t * jacobi(static_cast<uint64_t>(mod(d, n)), static_cast<uint64_t>(n));
}

double dirichletL(int64_t fundamentalDiscriminant, int s) {
    return lValues(fundamentalDiscriminant, 1).at[std::clamp(s, 1, 3)];
}

std::vector<uint64_t> primeFactors(uint64_t m) {
    std::vector<uint64_t> out;
    for (int64_t p : primesToDirect()) {
        const auto u = static_cast<uint64_t>(p);
        if (u * u > m) break;
        if (m % u != 0) continue;
        out.push_back(u);
        while (m % u == 0) m /= u;
    }
    if (m > 1) {
        const size_t small = out.size();
        collectFactors(m, out);
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(small), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

}  // namespace detail

namespace {

constexpr const char* kTooLarge =
    "The discriminant or the leading coefficient is too large for the constant (the "
    "discriminant above 10^15, the leading coefficient above 10^12).";

// The sentence for a polynomial without a constant, or nothing when it has one.
std::optional<BatemanHorn> withoutConstant(const Quadratic& f, i128 disc) {
    if (f.a == 0)
        return f.b == 0 ? none(ConstantKind::Constant,
                               "The polynomial is a constant: there is no sequence to predict.")
                        : none(ConstantKind::Linear,
                               "The polynomial is linear, not a quadratic: its primes follow "
                               "Dirichlet's theorem on progressions.");
    if (f.a < 0)
        return none(ConstantKind::NegativeLeading,
                    "The leading coefficient is negative: the values fall below zero for good.");
    // Beyond this leading coefficient 4ac could leave even 128 bits.
    if (f.a > kMaxLeadingCoefficient) return none(ConstantKind::TooLarge, kTooLarge);
    if (isSquare(disc))
        return none(ConstantKind::Reducible,
                    "The polynomial is reducible (its discriminant " + wholeText(disc) +
                        " is a square): it has only finitely many prime values.");
    // a > 0 here, so gcd(a, b) > 0 and c may be reduced by it first (c has 128 bits).
    const int64_t ab = gcd64(f.a, f.b);
    const int64_t content = gcd64(ab, mod(f.c, ab));
    if (content > 1) {
        const int64_t p = smallestFactor(content);
        return none(ConstantKind::FixedDivisor,
                    "The values have the fixed divisor " + wholeText(p) +
                        ": only finitely many of them can be prime.",
                    p);
    }
    if (mod(f.c, 2) == 0 && mod(static_cast<i128>(f.a) + f.b, 2) == 0)
        return none(ConstantKind::FixedDivisor,
                    "The values have the fixed divisor 2: only finitely many of them can be prime.",
                    2);
    if (disc > kMaxDiscriminant || disc < -kMaxDiscriminant)
        return none(ConstantKind::TooLarge, kTooLarge);
    return std::nullopt;
}

// ln prod_p G_p over the primes to kDirect, with the sums of ln(1 - p^-k) and
// ln(1 - chi(p) p^-k) over the same primes for k = 2, 3.
struct DirectProduct {
    long double logProduct = 0;
    long double zetaTail[4] = {0, 0, 0, 0};
    long double lTail[4] = {0, 0, 0, 0};
};

// What a prime to kDirect contributes for each value of chi: ln G_p where p divides neither
// 2a nor D (w = 1 + chi), and ln(1 - chi p^-k); made once, so a constant costs one symbol per
// prime and no logarithm.
struct PrimeTerms {
    int64_t p;
    double logG[3];     // chi = -1, 0, +1 (0: unused)
    double logZeta[4];  // ln(1 - p^-k), k = 2, 3
    double logL[4][3];  // ln(1 - chi p^-k), k = 2, 3
};

const std::vector<PrimeTerms>& primeTerms() {
    static const std::vector<PrimeTerms> terms = [] {
        std::vector<PrimeTerms> out;
        out.reserve(primesToDirect().size());
        for (int64_t p : primesToDirect()) {
            PrimeTerms t{};
            t.p = p;
            // Closed forms without cancellation, in double (each term is below 1/p^2, so a
            // double's rounding adds below 10^-17 over all of them): chi = -1 gives
            // G = 1 / (1 - x^2), chi = +1 gives G = 1 - x^2 / (1 - x)^2.
            const double x = 1.0 / static_cast<double>(p);
            t.logG[0] = -std::log1p(-x * x);
            t.logG[2] = std::log1p(-(x * x) / ((1 - x) * (1 - x)));
            double pk = x * x;
            for (int k = 2; k <= 3; ++k, pk *= x) {
                t.logZeta[k] = std::log1p(-pk);
                for (int chi = -1; chi <= 1; ++chi) t.logL[k][chi + 1] = std::log1p(-chi * pk);
            }
            out.push_back(t);
        }
        return out;
    }();
    return terms;
}

DirectProduct directProduct(const Quadratic& f, int64_t d, int64_t d0) {
    DirectProduct out;
    for (const PrimeTerms& t : primeTerms()) {
        const int64_t p = t.p;
        const int chi = detail::kronecker(d0, p);
        const bool generic = p != 2 && f.a % p != 0 && d % p != 0;
        out.logProduct += generic ? t.logG[chi + 1] : logG(f, d, d0, p);
        for (int k = 2; k <= 3; ++k) {
            out.zetaTail[k] += t.logZeta[k];
            out.lTail[k] += t.logL[k][chi + 1];
        }
    }
    return out;
}

// The primes past kDirect dividing a or D, whose G_p is not the generic one: each one's own
// ln G_p in place of the generic -chi/p^2 - (1 + chi)/p^3 the L- and zeta-values counted.
long double exceptionalCorrection(const Quadratic& f, int64_t d, int64_t d0,
                                  std::vector<uint64_t> exceptional) {
    std::sort(exceptional.begin(), exceptional.end());
    exceptional.erase(std::unique(exceptional.begin(), exceptional.end()), exceptional.end());
    long double sum = 0;
    for (uint64_t u : exceptional) {
        const auto p = static_cast<int64_t>(u);
        if (p <= kDirect) continue;
        const long double x = 1.0L / static_cast<long double>(p);
        const int chi = detail::kronecker(d0, p);
        sum += logG(f, d, d0, p) + chi * x * x + (1 + chi) * x * x * x;
    }
    return sum;
}

}  // namespace

BatemanHorn batemanHornConstant(const Quadratic& f, unsigned threads) {
    // b^2 < 2^126 always fits; 4ac may not (a = c = 2^63 - 1), and then the discriminant is
    // below -2^126: negative, no square, far beyond the constant's range. Any such value stands
    // for it alike in the checks that follow.
    i128 fourAC = 0, disc = 0;
    if (__builtin_mul_overflow(static_cast<i128>(f.a), f.c, &fourAC) ||
        __builtin_mul_overflow(fourAC, static_cast<i128>(4), &fourAC) ||
        __builtin_sub_overflow(static_cast<i128>(f.b) * f.b, fourAC, &disc))
        disc = -(static_cast<i128>(1) << 126);
    if (auto without = withoutConstant(f, disc)) return *without;

    const auto d = static_cast<int64_t>(disc);
    std::vector<uint64_t> exceptional = detail::primeFactors(static_cast<uint64_t>(d < 0 ? -d : d));
    std::vector<int64_t> factorsOfD(exceptional.begin(), exceptional.end());
    const int64_t d0 = fundamentalDiscriminant(d, factorsOfD);
    for (uint64_t p : detail::primeFactors(static_cast<uint64_t>(f.a))) exceptional.push_back(p);

    const DirectProduct direct = directProduct(f, d, d0);
    const LValues l = lValues(d0, threads);
    const long double zeta[4] = {0, 0, std::numbers::pi * std::numbers::pi / 6.0L,
                                 1.2020569031595942853997381615114L};
    // S_k and T_k: the sums over p > kDirect of p^-k and chi(p) p^-k.
    long double s[4], t[4];
    for (int k = 2; k <= 3; ++k) {
        s[k] = std::log(zeta[k]) + direct.zetaTail[k];
        t[k] = std::log(static_cast<long double>(l.at[k])) + direct.lTail[k];
    }
    const long double logProduct = direct.logProduct - t[2] - (s[3] + t[3]) +
                                   exceptionalCorrection(f, d, d0, std::move(exceptional));
    BatemanHorn r;
    r.value = static_cast<double>(std::exp(logProduct) / static_cast<long double>(l.at[1]));
    // The relative errors add (to first order; they are far below 1): L(1) as the divisor, the
    // logarithms of L(2) and L(3), the product's tail, and the last exponential and quotient.
    const double relative =
        l.relativeError[1] + l.relativeError[2] + l.relativeError[3] + kProductError + 1e-15;
    r.error = r.value * relative * 1.01;
    r.message = constantText(r);
    return r;
}

double inverseLogSum(const Quadratic& f, int64_t first, int64_t last) {
    // Double logarithms (a long double one costs several times more) into a wide sum.
    long double sum = 0;
    for (int64_t n = first; n <= last; ++n) {
        const double v = std::fabs(f.at(static_cast<double>(n)));
        if (v >= 2) sum += 1.0 / std::log(v);
    }
    return static_cast<double>(sum);
}

double predictedCount(const BatemanHorn& constant, const Quadratic& f, int64_t first,
                      int64_t last) {
    if (!constant.hasValue()) return 0;
    return constant.value * inverseLogSum(f, first, last);
}

std::string constantText(const BatemanHorn& constant) {
    if (!constant.hasValue()) return constant.message;
    char buf[64];
    std::snprintf(buf, sizeof buf, "C_f = %.15g", constant.value);
    return buf;
}

std::string constantTextWithBound(const BatemanHorn& constant, int digits) {
    if (!constant.hasValue()) return constant.message;
    // One significant digit of the bound, rounded up so that it still bounds.
    double exponent = std::floor(std::log10(constant.error));
    double lead = std::ceil(constant.error / std::pow(10.0, exponent) - 1e-9);
    if (lead >= 10) {
        lead = 1;
        exponent += 1;
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "C_f = %.*Lg +/- %.0fe%+03d", std::clamp(digits, 1, 30),
                  static_cast<long double>(constant.value), lead, static_cast<int>(exponent));
    return buf;
}

}  // namespace vorlo::primes
