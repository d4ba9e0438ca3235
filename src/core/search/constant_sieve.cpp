// The constant's sieve along a row of fixed a and b: C_f = prod_p E_p, E_p = (1 - w(p)/p) /
// (1 - 1/p), and w(p) = 1 + (D / p) for an odd p not dividing a, D = b^2 - 4ac. A prime-rich c
// has D a non-residue of many small primes. Three steps, each only for what the one before
// left:
//   1. the product over p <= kFirst, its residues of D kept up to date from c to c + 1 (D falls
//      by 4a), times the largest the primes from there to kSecond could give (p / (p - 1) each:
//      w(p) >= 0), times the tail allowance below;
//   2. the product over p <= kSecond itself, times the tail allowance;
//   3. the full constant with its error bound (primes/bateman_horn.h).
// A c goes on only while its bound reaches the floor (the K-th best constant known). Steps 1
// and 2 bound the product over p <= kSecond exactly; what the primes beyond kSecond contribute
// is 1 / L(1, chi) times a product near 1, and no bound of it below is known that holds for
// every discriminant (the lower bounds of L(1, chi) are ineffective), so the allowance there,
// kTailAllowance in the logarithm, is a measured one: the largest |ln C_f - ln prod_{p <=
// kSecond} E_p| over n^2 + n + A for every odd A below 20000 is 0.022, and the sum it stands
// for, -sum_{p > kSecond} chi(p)/p and smaller terms, has a spread of 0.008 for random signs.
// The candidates of a row go to step 3 best first, so the floor rises before the many.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/search/constant_sieve.h"
#include "core/search/residues.h"
#include "primes/bateman_horn.h"

namespace vorlo::search::constant_sieve {

namespace {

constexpr int kFirst = 60;
constexpr int kSecond = 2000;
constexpr double kTailAllowance = 0.15;

struct PrimeTable {
    std::vector<int> primes;                    // the odd primes to kSecond
    std::vector<std::vector<int8_t>> legendre;  // (x / p) for x = 0 .. p-1, per prime
    std::vector<double>
        maxRest;            // sum of ln(p/(p-1)) over the primes after index i, to kFirst..kSecond
    size_t firstCount = 0;  // the primes up to kFirst
    std::vector<std::array<double, 3>> logW;  // ln E_p for w = 0, 1, 2, per prime
};

const PrimeTable& table() {
    static const PrimeTable t = [] {
        PrimeTable out;
        for (int p = 3; p <= kSecond; p += 2) {
            bool prime = true;
            for (int q = 3; q * q <= p; q += 2)
                if (p % q == 0) prime = false;
            if (!prime) continue;
            out.primes.push_back(p);
            std::vector<int8_t> l(static_cast<size_t>(p), -1);
            l[0] = 0;
            for (int x = 1; x < p; ++x) l[static_cast<size_t>(x * x % p)] = 1;
            out.legendre.push_back(std::move(l));
            std::array<double, 3> logs{};
            for (int w = 0; w < 3; ++w)
                logs[static_cast<size_t>(w)] =
                    std::log1p(-w / static_cast<double>(p)) - std::log1p(-1.0 / p);
            out.logW.push_back(logs);
            if (p <= kFirst) out.firstCount = out.primes.size();
        }
        double rest = 0;
        for (size_t i = out.firstCount; i < out.primes.size(); ++i) {
            const double p = out.primes[i];
            rest += std::log(p / (p - 1));
        }
        out.maxRest.assign(1, rest);
        return out;
    }();
    return t;
}

// ln E_p from w; nothing (a fixed divisor) when w = p.
bool logFactor(int w, int p, double& sum) {
    if (w >= p) return false;
    sum += std::log1p(-static_cast<double>(w) / p) - std::log1p(-1.0 / p);
    return true;
}

// w(p) for an odd prime p from the residues of a, b, c and D modulo p.
int rootsModulo(int64_t am, int64_t bm, int64_t cm, int64_t dm, const std::vector<int8_t>& legendre,
                int p) {
    if (am != 0) return 1 + legendre[static_cast<size_t>(dm)];
    if (bm != 0) return 1;
    return cm == 0 ? p : 0;
}

}  // namespace

std::vector<Candidate> candidates(int64_t a, int64_t b, int64_t c0, int64_t count, double floor) {
    const PrimeTable& t = table();
    const size_t firstCount = t.firstCount;
    const double logFloor = floor > 0 ? std::log(floor) : -HUGE_VAL;
    // The residues of D = b^2 - 4ac at c0 and its step per c, for the primes of step 1.
    std::vector<int64_t> dm(firstCount), step(firstCount), am(firstCount), bm(firstCount);
    const __int128 d0 = static_cast<__int128>(b) * b - static_cast<__int128>(4) * a * c0;
    for (size_t i = 0; i < firstCount; ++i) {
        const int p = t.primes[i];
        dm[i] = floorMod(d0, p);
        step[i] = floorMod(static_cast<__int128>(4) * a, p);
        am[i] = floorMod(a, p);
        bm[i] = floorMod(b, p);
    }
    std::vector<Candidate> out;
    for (int64_t k = 0; k < count; ++k) {
        const int64_t c = c0 + k;
        // Step 1, p = 2 first: w(2) from f(0) = c and f(1) = a + b + c.
        double sum = 0;
        const int w2 = (floorMod(c, 2) == 0) + (floorMod(static_cast<__int128>(a) + b + c, 2) == 0);
        bool has = logFactor(w2, 2, sum);
        for (size_t i = 0; i < firstCount; ++i) {
            const int p = t.primes[i];
            has =
                has && logFactor(rootsModulo(am[i], bm[i], floorMod(c, p), dm[i], t.legendre[i], p),
                                 p, sum);
            dm[i] -= step[i];
            if (dm[i] < 0) dm[i] += p;
        }
        if (!has || sum + t.maxRest[0] + kTailAllowance < logFloor) continue;
        // Step 2, in 64 bits: every residue is below kSecond.
        for (size_t i = firstCount; i < t.primes.size() && has; ++i) {
            const int p = t.primes[i];
            const int64_t ap = floorMod(a, p), bp = floorMod(b, p), cp = floorMod(c, p);
            const int64_t dp = ((bp * bp - 4 * ap * cp) % p + p) % p;
            has = logFactor(rootsModulo(ap, bp, cp, dp, t.legendre[i], p), p, sum);
        }
        if (!has || sum + kTailAllowance < logFloor) continue;
        out.push_back({c, sum});
    }
    return out;
}

double tailAllowance() {
    return kTailAllowance;
}

double tailOf(int64_t a, int64_t b, int64_t c) {
    const PrimeTable& t = table();
    double sum = 0;
    const int w2 = (floorMod(c, 2) == 0) + (floorMod(static_cast<__int128>(a) + b + c, 2) == 0);
    if (!logFactor(w2, 2, sum)) return 0;
    const __int128 d = static_cast<__int128>(b) * b - static_cast<__int128>(4) * a * c;
    for (size_t i = 0; i < t.primes.size(); ++i) {
        const int p = t.primes[i];
        if (!logFactor(rootsModulo(floorMod(a, p), floorMod(b, p), floorMod(c, p), floorMod(d, p),
                                   t.legendre[i], p),
                       p, sum))
            return 0;
    }
    const primes::BatemanHorn k = primes::batemanHornConstant({a, b, c}, 1);
    return k.hasValue() ? std::log(k.value) - sum : 0;
}

}  // namespace vorlo::search::constant_sieve
