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

namespace {

constexpr int kClassPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31};
constexpr size_t kClassLevels = std::size(kClassPrimes);
constexpr size_t kPieceLevels = 6;  // 2 .. 13: pieces modulo 30030
constexpr int64_t kPieceModulus = 30030;

// ln E_p for c = r modulo p, a and b fixed; -infinity for a fixed divisor.
double logEOf(int64_t a, int64_t b, int64_t r, int p) {
    double sum = 0;
    if (p == 2) {
        const int w = (r == 0) + (floorMod(static_cast<__int128>(a) + b + r, 2) == 0);
        return logFactor(w, 2, sum) ? sum : -HUGE_VAL;
    }
    const PrimeTable& t = table();
    const size_t i = static_cast<size_t>(std::lower_bound(t.primes.begin(), t.primes.end(), p) -
                                         t.primes.begin());
    const int64_t ap = floorMod(a, p), bp = floorMod(b, p);
    const int64_t dp = ((bp * bp - 4 * ap * r) % p + p) % p;
    return logFactor(rootsModulo(ap, bp, r, dp, t.legendre[i], p), p, sum) ? sum : -HUGE_VAL;
}

// x^-1 modulo the prime p (x not a multiple of p).
int64_t inverseModulo(int64_t x, int64_t p) {
    int64_t result = 1, base = floorMod(x, p);
    for (int64_t e = p - 2; e > 0; e >>= 1, base = base * base % p)
        if (e & 1) result = result * base % p;
    return result;
}

}  // namespace

ClassPlan::ClassPlan(int64_t a, int64_t b, int64_t lo, int64_t hi)
    : a_(a), b_(b), lo_(lo), hi_(hi), levels_(kPieceLevels) {
    // Deeper only while a class still holds 64 c or more: beyond, the classes outnumber the c.
    for (int64_t modulus = kPieceModulus;
         levels_ < kClassLevels && modulus * kClassPrimes[levels_] <= (hi - lo) / 64;)
        modulus *= kClassPrimes[levels_++];
    for (int p : table().primes) {
        aModP_.push_back(floorMod(a, p));
        bModP_.push_back(floorMod(b, p));
    }
    for (int p : kClassPrimes) {
        std::vector<double> logs(static_cast<size_t>(p));
        for (int r = 0; r < p; ++r) logs[static_cast<size_t>(r)] = logEOf(a, b, r, p);
        logE_.push_back(std::move(logs));
    }
    // After level j: the class primes beyond it and every odd prime from 37 to kSecond.
    const PrimeTable& t = table();
    double beyond = 0;
    for (int p : t.primes)
        if (p > kClassPrimes[kClassLevels - 1]) beyond += std::log(p / (p - 1.0));
    restAfter_.assign(kClassLevels, 0);
    for (size_t j = kClassLevels; j-- > 0;) {
        restAfter_[j] = beyond;
        beyond += std::log(kClassPrimes[j] / (kClassPrimes[j] - 1.0));
    }
}

std::vector<int64_t> ClassPlan::pieces(double floor) const {
    const double logFloor = floor > 0 ? std::log(floor) : -HUGE_VAL;
    std::vector<int64_t> out;
    for (int64_t r = 0; r < kPieceModulus; ++r) {
        double sum = 0;
        for (size_t j = 0; j < kPieceLevels; ++j)
            sum += logE_[j][static_cast<size_t>(r % kClassPrimes[j])];
        if (sum + restAfter_[kPieceLevels - 1] + kTailAllowance >= logFloor) out.push_back(r);
    }
    return out;
}

std::vector<Candidate> ClassPlan::candidatesOf(int64_t residue, double floor) const {
    const double logFloor = floor > 0 ? std::log(floor) : -HUGE_VAL;
    double sum = 0;
    for (size_t j = 0; j < kPieceLevels; ++j)
        sum += logE_[j][static_cast<size_t>(residue % kClassPrimes[j])];
    std::vector<Candidate> out;
    descend(kPieceLevels, residue, kPieceModulus, sum, logFloor, out);
    return out;
}

void ClassPlan::descend(size_t level, int64_t residue, int64_t modulus, double logSum,
                        double logFloor, std::vector<Candidate>& out) const {
    if (level == levels_) {
        leaf(residue, modulus, logSum, logFloor, out);
        return;
    }
    const int q = kClassPrimes[level];
    const int64_t inverse = inverseModulo(modulus, q);
    for (int s = 0; s < q; ++s) {
        const double sum = logSum + logE_[level][static_cast<size_t>(s)];
        if (sum + restAfter_[level] + kTailAllowance < logFloor) continue;
        // The residue modulo modulus * q that is `residue` modulo modulus and s modulo q.
        const int64_t t = floorMod(static_cast<__int128>(s - residue % q) * inverse, q);
        descend(level + 1, residue + modulus * t, modulus * q, sum, logFloor, out);
    }
}

void ClassPlan::leaf(int64_t residue, int64_t modulus, double logSum, double logFloor,
                     std::vector<Candidate>& out) const {
    const PrimeTable& t = table();
    const int64_t first = lo_ + floorMod(static_cast<__int128>(residue) - lo_, modulus);
    if (first > hi_) return;
    const int64_t count = (hi_ - first) / modulus + 1;
    // The odd primes not taken as classes; those to kFirst kept as residues stepping with c.
    const int lastClassPrime = kClassPrimes[levels_ - 1];
    const auto from = static_cast<size_t>(
        std::upper_bound(t.primes.begin(), t.primes.end(), lastClassPrime) - t.primes.begin());
    const double restAfterSmall = t.maxRest[0];
    std::array<int64_t, 32> cp{}, step{};
    for (size_t i = from; i < t.firstCount; ++i) {
        cp[i] = floorMod(first, t.primes[i]);
        step[i] = modulus % t.primes[i];
    }
    auto logOf = [&](size_t i, int64_t c) {  // ln E_p of c at the prime of index i; -inf: none
        const int64_t p = t.primes[i], ap = aModP_[i], bp = bModP_[i];
        const int64_t dp = ((bp * bp - 4 * ap * c) % p + p) % p;
        const int w =
            ap != 0 ? 1 + t.legendre[i][static_cast<size_t>(dp)] : (bp != 0 ? 1 : (c == 0 ? 3 : 0));
        return w > 2 ? -HUGE_VAL : t.logW[i][static_cast<size_t>(w)];
    };
    for (int64_t k = 0; k < count; ++k) {
        const int64_t c = first + k * modulus;
        double sum = logSum;
        for (size_t i = from; i < t.firstCount; ++i) {
            sum += logOf(i, cp[i]);
            cp[i] += step[i];
            if (cp[i] >= t.primes[i]) cp[i] -= t.primes[i];
        }
        // The classes' primes stop at 31 or below: the rest of the primes to kFirst were taken
        // here, so what is left to add is the primes beyond kFirst.
        if (sum + restAfterSmall + kTailAllowance < logFloor) continue;
        for (size_t i = t.firstCount; i < t.primes.size() && sum > -HUGE_VAL; ++i)
            sum += logOf(i, c % t.primes[i] < 0 ? c % t.primes[i] + t.primes[i] : c % t.primes[i]);
        if (sum + kTailAllowance >= logFloor) out.push_back({c, sum});
    }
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
