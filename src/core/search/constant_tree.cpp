// C_f = prod_p E_p with E_p = (1 - w(p)/p) / (1 - 1/p), w(p) the roots of f modulo p: for an
// odd p not dividing a, w(p) = 1 + (D / p), D = b^2 - 4ac. E_p depends on c only through c
// modulo p, so a class of c modulo the product of the primes taken so far has one partial
// product for all its members, and E_p <= p / (p - 1) bounds every prime not yet taken.
//
// What the bounds rest on:
//   - Over the primes to kTablePrime the bound is exact: the partial product times the largest
//     E_p of each prime not yet taken. A cut there passes over no member whose product over
//     those primes reaches the floor.
//   - Between checkpoints the bound is exact too: at a checkpoint P (128, 256, 512, 2000, 8192,
//     32768, 10^6) the product over the primes to P, and E_p <= p / (p - 1) for those between.
//   - From a checkpoint to C_f it is not. The primes beyond P contribute 1 / L(1, chi) times a
//     product near 1 over the primes to P, and no lower bound of L(1, chi) is known that holds
//     for every discriminant (the known ones are ineffective), so no cut by a partial product
//     can be proven to pass over nothing. The margin allowed is a measured one: for random
//     signs chi(p), ln C_f - ln prod_{p <= P} E_p is a sum of standard deviation sigma(P) =
//     sqrt(sum_{p > P} 1/p^2) (0.036 at 128, 0.0076 at 2000, 0.00027 at 10^6), and the
//     margin is ten of them, reckoned from the primes below. bench/search_tail measures the
//     real spread on members of n^2 + n + A taken at random and on prime-rich ones (their
//     discriminant a non-residue of every odd prime to 47): it is sigma(P) at every
//     checkpoint, and the largest of 4000 is 3.4 to 4.1 sigma. The members that enter the best
//     K lean upward, though: they are the ones whose tail is large as well as their product,
//     by about sigma(P)^2 times the slope of the distribution of ln C_f at the floor (some 150
//     per unit of ln C_f at the best of 2 * 10^14: 5 sigma at 128, 1 at 2000), so the first
//     checkpoints are the least safe. A member whose tail went past its margin would be
//     passed over; the same best as the member-by-member sieve's (its margin e^0.15 beyond
//     2000) to A = 10^9 is what the two have been checked on.
//   - The floor is raised only by full constants, never by a bound.
#include "core/search/constant_tree.h"

#include <algorithm>
#include <cmath>

#include "core/search/residues.h"

namespace vorlo::search::constant_tree {

namespace {

// The margin at a checkpoint P, in standard deviations of the tail for random signs.
constexpr double kDeviations = 10;
// A class is split no further once its children would hold fewer c of the range than this.
constexpr int64_t kLeafMembers = 8;
constexpr size_t kPieceLevels = 6;  // 2 .. 13: pieces modulo 30030

// The primes beyond kTablePrime with what a member's walk needs of each.
struct FarPrimes {
    std::vector<uint32_t> primes;
    std::vector<double> logW0, logW2;  // ln E_p for w = 0 and w = 2
    std::vector<double> cumulative;    // sum of ln(p / (p - 1)) over the primes before i
    std::vector<double> inverse;       // 1 / p
    size_t ends[kStages] = {};         // the far primes to each checkpoint
    double margins[kStages] = {};
    size_t middleEnd = 0;                        // the primes to kMiddlePrime
    std::vector<std::vector<uint64_t>> squares;  // the squares modulo p, to kMiddlePrime
};

std::vector<uint64_t> squaresModulo(int64_t p) {
    std::vector<uint64_t> bits(static_cast<size_t>(p / 64 + 1));
    for (int64_t y = 1; y < p; ++y) {
        const auto s = static_cast<size_t>(y * y % p);
        bits[s >> 6] |= uint64_t{1} << (s & 63);
    }
    return bits;
}

// The margin at each checkpoint P from the tail's variance for random signs, sum 1/p^2 over
// p > P (that beyond 10^6 is about 1 / (10^6 ln 10^6)).
void setMargins(FarPrimes& out, const std::vector<bool>& composite) {
    double variance = 1.0 / (static_cast<double>(kLastPrime) * std::log(kLastPrime));
    for (int64_t p = kLastPrime; p >= 2; --p) {
        for (int s = 0; s < kStages; ++s)
            if (p == kCheckpoints[s]) out.margins[s] = kDeviations * std::sqrt(variance);
        if (!composite[static_cast<size_t>(p)])
            variance += 1.0 / (static_cast<double>(p) * static_cast<double>(p));
    }
}

const FarPrimes& farPrimes() {
    static const FarPrimes t = [] {
        FarPrimes out;
        std::vector<bool> composite(static_cast<size_t>(kLastPrime) + 1);
        out.cumulative.push_back(0);
        for (int64_t p = 2; p <= kLastPrime; ++p) {
            if (composite[static_cast<size_t>(p)]) continue;
            for (int64_t q = p * p; q <= kLastPrime; q += p)
                composite[static_cast<size_t>(q)] = true;
            if (p <= kTablePrime) continue;
            out.primes.push_back(static_cast<uint32_t>(p));
            const double x = static_cast<double>(p);
            out.logW0.push_back(-std::log1p(-1.0 / x));
            out.logW2.push_back(std::log1p(-2.0 / x) - std::log1p(-1.0 / x));
            out.cumulative.push_back(out.cumulative.back() + out.logW0.back());
            out.inverse.push_back(1.0 / x);
            for (int s = kTableStages; s < kStages; ++s)
                if (p <= kCheckpoints[s]) out.ends[s] = out.primes.size();
            if (p <= kMiddlePrime) {
                out.squares.push_back(squaresModulo(p));
                out.middleEnd = out.primes.size();
            }
        }
        setMargins(out, composite);
        return out;
    }();
    return t;
}

// The Jacobi symbol (x / n) for an odd n and 0 <= x < n.
int jacobi(uint32_t x, uint32_t n) {
    int t = 1;
    while (x != 0) {
        while ((x & 1) == 0) {
            x >>= 1;
            if ((n & 7) == 3 || (n & 7) == 5) t = -t;
        }
        std::swap(x, n);
        if ((x & 3) == 3 && (n & 3) == 3) t = -t;
        x %= n;
    }
    return n == 1 ? t : 0;
}

// w(p) for an odd prime p from a, b and c modulo p and the symbol of D modulo p.
int rootsOf(uint64_t am, uint64_t bm, uint64_t cm, int symbol, uint64_t p) {
    if (am != 0) return 1 + symbol;
    if (bm != 0) return 1;
    return cm == 0 ? static_cast<int>(std::min<uint64_t>(p, 3)) : 0;
}

// ln E_p for c = r modulo p; -infinity for a fixed divisor.
double logEOf(int64_t a, int64_t b, int64_t r, int64_t p) {
    int w = 0;
    if (p == 2) {
        w = (r == 0) + (floorMod(static_cast<__int128>(a) + b + r, 2) == 0);
    } else {
        const int64_t am = floorMod(a, p), bm = floorMod(b, p);
        const int64_t d =
            floorMod(static_cast<__int128>(bm) * bm - static_cast<__int128>(4) * am * r, p);
        w = rootsOf(static_cast<uint64_t>(am), static_cast<uint64_t>(bm), static_cast<uint64_t>(r),
                    d == 0 ? 0 : jacobi(static_cast<uint32_t>(d), static_cast<uint32_t>(p)),
                    static_cast<uint64_t>(p));
    }
    if (w >= p || w > 2) return -HUGE_VAL;  // a fixed divisor
    const double x = static_cast<double>(p);
    return std::log1p(-w / x) - std::log1p(-1.0 / x);
}

int64_t inverseModulo(int64_t x, int64_t p) {
    int64_t result = 1, base = floorMod(x, p);
    for (int64_t e = p - 2; e > 0; e >>= 1, base = base * base % p)
        if (e & 1) result = result * base % p;
    return result;
}

// x modulo p for x < 2^32, by the multiplier `magic` = 2^64 / p rounded up.
inline uint32_t remainder32(uint64_t magic, uint32_t x, uint32_t p) {
    return static_cast<uint32_t>((static_cast<unsigned __int128>(magic * x) * p) >> 64);
}

// c modulo p without a division for 0 <= c < 2^50 (the quotient from the float product is off
// by one at most), by the division otherwise.
inline uint64_t residueOf(int64_t c, uint64_t p, double inverse) {
    if (c < 0 || c >= (int64_t{1} << 50))
        return static_cast<uint64_t>(floorMod(c, static_cast<int64_t>(p)));
    const auto q = static_cast<int64_t>(static_cast<double>(c) * inverse);
    int64_t r = c - q * static_cast<int64_t>(p);
    if (r < 0) r += static_cast<int64_t>(p);
    if (r >= static_cast<int64_t>(p)) r -= static_cast<int64_t>(p);
    return static_cast<uint64_t>(r);
}

}  // namespace

FarRow::FarRow(int64_t a, int64_t b) {
    for (uint32_t p : farPrimes().primes) {
        const int64_t am = floorMod(a, p), bm = floorMod(b, p);
        aZero.push_back(am == 0);
        bZero.push_back(bm == 0);
        fourA.push_back(static_cast<uint32_t>(4 * am % p));
        bSquared.push_back(static_cast<uint32_t>(bm * bm % p));
    }
}

bool FarRow::stage(int64_t c, int stage, double logFloor, double& logSum) const {
    const FarPrimes& t = farPrimes();
    const double need = logFloor - t.margins[stage];
    const size_t from = t.ends[stage - 1], to = t.ends[stage];
    for (size_t i = from; i < to; ++i) {
        if ((i - from) % 256 == 255 && logSum + t.cumulative[to] - t.cumulative[i] < need)
            return false;
        const uint64_t p = t.primes[i];
        const uint64_t cm = residueOf(c, p, t.inverse[i]);
        const uint64_t d = (bSquared[i] + p * p - fourA[i] * cm) % p;
        int w = 0;
        if (!aZero[i]) {
            int symbol = 0;
            if (d != 0)
                symbol = i < t.middleEnd
                             ? ((t.squares[i][d >> 6] >> (d & 63)) & 1 ? 1 : -1)
                             : jacobi(static_cast<uint32_t>(d), static_cast<uint32_t>(p));
            w = 1 + symbol;
        } else if (!bZero[i]) {
            w = 1;
        } else if (cm == 0) {
            return false;  // p divides every value
        }
        logSum += w == 0 ? t.logW0[i] : (w == 2 ? t.logW2[i] : 0.0);
    }
    return logSum >= need;
}

namespace {}  // namespace

double margin(int stage) {
    return farPrimes().margins[stage];
}

double logPartialProduct(int64_t a, int64_t b, int64_t c, int64_t upTo) {
    double sum = 0;
    for (int64_t p = 2; p <= std::min(upTo, kTablePrime); ++p) {
        bool prime = true;
        for (int64_t q = 2; q * q <= p; ++q)
            if (p % q == 0) prime = false;
        if (prime) sum += logEOf(a, b, floorMod(c, p), p);
    }
    const FarPrimes& t = farPrimes();
    const auto to = static_cast<size_t>(
        std::upper_bound(t.primes.begin(), t.primes.end(), static_cast<uint64_t>(upTo)) -
        t.primes.begin());
    const FarRow row(a, b);
    for (int s = kTableStages; s < kStages && sum > -HUGE_VAL && t.ends[s] <= to; ++s)
        if (!row.stage(c, s, -HUGE_VAL, sum)) return -HUGE_VAL;
    return sum;
}

Enumeration::Enumeration(int64_t a, int64_t b, int64_t lo, int64_t hi)
    : lo_(lo), hi_(hi), far_(a, b) {
    const int64_t range = hi - lo + 1;
    int64_t modulus = 1;
    leafLevel_ = SIZE_MAX;
    for (int64_t p = 2; p <= kTablePrime; ++p) {
        bool prime = true;
        for (int64_t q = 2; q * q <= p; ++q)
            if (p % q == 0) prime = false;
        if (!prime) continue;
        Level level;
        level.p = static_cast<int>(p);
        level.magic = UINT64_MAX / static_cast<uint64_t>(p) + 1;
        level.reciprocal = 1.0 / static_cast<double>(p);
        for (int64_t r = 0; r < p; ++r) {
            level.logE.push_back(logEOf(a, b, r, p));
            level.sorted.emplace_back(level.logE.back(), static_cast<int>(r));
        }
        std::sort(level.sorted.begin(), level.sorted.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        if (leafLevel_ == SIZE_MAX && range / modulus / p < kLeafMembers)
            leafLevel_ = levels_.size();
        if (leafLevel_ == SIZE_MAX) {
            level.modulus = modulus;
            level.inverse = inverseModulo(modulus, p);
            modulus *= p;
        }
        levels_.push_back(std::move(level));
    }
    if (leafLevel_ == SIZE_MAX) leafLevel_ = levels_.size();
    leafModulus_ = modulus;
    for (Level& l : levels_) l.leafStep = static_cast<uint32_t>(modulus % l.p);
    // What a class that has taken the levels before L may still gain: the least, over the
    // checkpoints not yet passed, of the most the primes up to the checkpoint can add plus the
    // checkpoint's margin.
    std::vector<double> restFrom(levels_.size() + 1, 0);
    for (size_t j = levels_.size(); j-- > 0;)
        restFrom[j] = restFrom[j + 1] + levels_[j].sorted.front().first;
    const FarPrimes& far = farPrimes();
    allowanceFrom_.assign(levels_.size() + 1, HUGE_VAL);
    for (size_t l = 0; l <= levels_.size(); ++l)
        for (int s = 0; s < kStages; ++s) {
            if (l > 0 && kCheckpoints[s] < levels_[l - 1].p) continue;
            size_t upTo = l;  // the levels to the checkpoint
            while (upTo < levels_.size() && levels_[upTo].p <= kCheckpoints[s]) ++upTo;
            const double gain = restFrom[l] - restFrom[upTo] +
                                (s >= kTableStages ? far.cumulative[far.ends[s]] : 0.0);
            allowanceFrom_[l] = std::min(allowanceFrom_[l], gain + far.margins[s]);
        }
    pieceLevel_ = std::min(leafLevel_, kPieceLevels);
    // Every class modulo the primes before the piece level, with its partial product.
    pieceNodes_.push_back({0, 0});
    for (size_t j = 0; j < pieceLevel_; ++j) {
        std::vector<Node> next;
        const Level& level = levels_[j];
        for (const Node& n : pieceNodes_)
            for (int s = 0; s < level.p; ++s) {
                const int64_t t = floorMod(
                    static_cast<__int128>(s - n.residue % level.p) * level.inverse, level.p);
                next.push_back(
                    {n.residue + level.modulus * t, n.logSum + level.logE[static_cast<size_t>(s)]});
            }
        pieceNodes_ = std::move(next);
    }
}

std::vector<size_t> Enumeration::pieces(double logFloor) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < pieceNodes_.size(); ++i)
        if (pieceNodes_[i].logSum + allowanceFrom_[pieceLevel_] >= logFloor) out.push_back(i);
    std::stable_sort(out.begin(), out.end(), [&](size_t x, size_t y) {
        return pieceNodes_[x].logSum > pieceNodes_[y].logSum;
    });
    return out;
}

std::vector<Candidate> Enumeration::walk(size_t piece, const std::atomic<double>& logFloor,
                                         const std::atomic<bool>* stop) const {
    std::vector<Candidate> out;
    const Node& node = pieceNodes_[piece];
    if (node.logSum + allowanceFrom_[pieceLevel_] >= logFloor.load())
        descend(pieceLevel_, node, logFloor, stop, out);
    return out;
}

void Enumeration::descend(size_t level, Node node, const std::atomic<double>& logFloor,
                          const std::atomic<bool>* stop, std::vector<Candidate>& out) const {
    if (stop && stop->load(std::memory_order_relaxed)) return;
    if (level == leafLevel_) {
        leaf(level, node, logFloor, out);
        return;
    }
    const Level& l = levels_[level];
    const double need = logFloor.load(std::memory_order_relaxed) - allowanceFrom_[level + 1];
    const int64_t rp = node.residue % l.p;
    for (const auto& [logE, s] : l.sorted) {
        const double sum = node.logSum + logE;
        if (sum < need) break;  // and so are the residues after it
        const int64_t t = floorMod(static_cast<__int128>(s - rp) * l.inverse, l.p);
        descend(level + 1, {node.residue + l.modulus * t, sum}, logFloor, stop, out);
    }
}

void Enumeration::leaf(size_t level, Node node, const std::atomic<double>& logFloor,
                       std::vector<Candidate>& out) const {
    const int64_t modulus = leafModulus_;
    const int64_t first = lo_ + floorMod(static_cast<__int128>(node.residue) - lo_, modulus);
    if (first > hi_) return;
    const auto count = static_cast<uint32_t>((hi_ - first) / modulus + 1);
    thread_local std::vector<uint32_t> ks;
    thread_local std::vector<double> sums;
    ks.resize(count);
    sums.assign(count, node.logSum);
    for (uint32_t k = 0; k < count; ++k) ks[k] = k;
    size_t live = count;
    const double floorNow = logFloor.load(std::memory_order_relaxed);
    // The primes in groups of eight: the residues of a member are independent of each
    // other and of which members are kept, so the work of a group overlaps; the bound is
    // checked once per group (after its last prime, where it holds as well as anywhere).
    constexpr size_t kGroup = 8;
    for (size_t j = level; j < levels_.size() && live > 0; j += kGroup) {
        const size_t group = std::min(kGroup, levels_.size() - j);
        const Level* l[kGroup];
        uint32_t f0[kGroup], step[kGroup], p[kGroup];
        for (size_t g = 0; g < kGroup; ++g) {
            l[g] = &levels_[j + std::min(g, group - 1)];
            p[g] = static_cast<uint32_t>(l[g]->p);
            f0[g] = static_cast<uint32_t>(residueOf(first, p[g], l[g]->reciprocal));
            step[g] = l[g]->leafStep;
        }
        const double need = floorNow - allowanceFrom_[j + group];
        size_t kept = 0;
        for (size_t i = 0; i < live; ++i) {
            const uint32_t k = ks[i];
            double sum = sums[i];
            for (size_t g = 0; g < group; ++g)
                sum += l[g]->logE[remainder32(l[g]->magic, f0[g] + k * step[g], p[g])];
            ks[kept] = k;
            sums[kept] = sum;
            kept += sum >= need;
        }
        live = kept;
    }
    for (size_t i = 0; i < live; ++i)
        further(first + static_cast<int64_t>(ks[i]) * modulus, sums[i], logFloor, out);
}

void Enumeration::further(int64_t c, double logSum, const std::atomic<double>& logFloor,
                          std::vector<Candidate>& out) const {
    for (int s = kTableStages; s < kStages; ++s)
        if (!far_.stage(c, s, logFloor.load(std::memory_order_relaxed), logSum)) return;
    out.push_back({c, logSum});
}

}  // namespace vorlo::search::constant_tree
