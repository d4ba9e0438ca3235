#include "core/count/count_sieve.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace vorlo::core::count {

namespace {

constexpr u64 kSegment = 256000;       // n per segment: 256 blocks of 1000, 4000 words of 64
constexpr u64 kPatternPeriod = 30030;  // 2 * 3 * 5 * 7 * 11 * 13, the pre-sieved primes
constexpr u64 kSquarePeriod = 64 * 63 * 65;
constexpr u64 kLargestPrime = u64{1} << 40;
constexpr u64 kPrimeChunk = u64{1} << 23;  // numbers per task of the prime generation

u128 magnitude(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

// The count's threads, started once: each phase of the count runs work(w) on every worker w
// (the calling thread is worker 0) and waits for all. Kept for the whole count so each worker
// keeps its memory arena: threads started anew for each phase scatter the allocator's memory.
class Workers {
  public:
    explicit Workers(unsigned threads) : threads_(threads) {
        for (unsigned w = 1; w < threads; ++w) pool_.emplace_back([this, w] { serve(w); });
    }
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
            ++phase_;
        }
        wake_.notify_all();
        for (std::thread& t : pool_) t.join();
    }
    unsigned size() const { return threads_; }
    void run(const std::function<void(unsigned)>& work) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work_ = &work;
            busy_ = threads_ - 1;
            ++phase_;
        }
        wake_.notify_all();
        work(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

  private:
    void serve(unsigned w) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(unsigned)>* work;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return phase_ != seen; });
                seen = phase_;
                if (quit_) return;
                work = work_;
            }
            (*work)(w);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    unsigned threads_;
    std::vector<std::thread> pool_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(unsigned)>* work_ = nullptr;
    uint64_t phase_ = 0;
    unsigned busy_ = 0;
    bool quit_ = false;
};

// The integers at which |f| can be least or change sign on [n0, n1]: the ends, and those
// beside the vertex and beside each real root (|f| is monotone between them).
std::vector<int64_t> turningPoints(const Quadratic& f, int64_t n0, int64_t n1) {
    std::vector<int64_t> at{n0, n1};
    auto near = [&](long double x) {
        if (!std::isfinite(x)) return;
        for (long double d : {-1.0L, 0.0L, 1.0L}) {
            const long double y = std::floor(x) + d;
            if (y >= n0 && y <= n1) at.push_back(static_cast<int64_t>(y));
        }
    };
    const long double a = static_cast<long double>(f.a), b = static_cast<long double>(f.b),
                      c = static_cast<long double>(f.c);
    if (f.a != 0) {
        near(-b / (2 * a));
        const long double d = b * b - 4 * a * c;
        if (d >= 0) {
            near((-b + std::sqrt(d)) / (2 * a));
            near((-b - std::sqrt(d)) / (2 * a));
        }
    } else if (f.b != 0) {
        near(-c / b);
    }
    return at;
}

u128 leastMagnitude(const Quadratic& f, int64_t n0, int64_t n1) {
    u128 least = ~u128{0};
    for (int64_t n : turningPoints(f, n0, n1)) least = std::min(least, magnitude(f.at(n)));
    return least;
}

// Whether f keeps one sign (never 0) on [n0, n1]: +1 or -1, else 0.
int signOn(const Quadratic& f, int64_t n0, int64_t n1) {
    int sign = 2;
    for (int64_t n : turningPoints(f, n0, n1)) {
        const i128 v = f.at(n);
        const int s = v > 0 ? 1 : v < 0 ? -1 : 0;
        if (s == 0 || (sign != 2 && s != sign)) return 0;
        sign = s;
    }
    return sign;
}

struct Root32 {
    uint32_t p, root;
};
struct LargeEntry {
    uint32_t p, next;  // next: the next hit, from the current block's start
};

// The primes of one segment pass that are not bucketed, and the patterns.
struct SmallPart {
    std::vector<uint8_t> pattern;  // kPatternPeriod + kSegment bytes: 1 where a prime to 13 divides
    std::vector<Root32> medium;    // 13 < p <= kSegment (and <= the sieve's bound)
    std::vector<uint8_t> squares[2];  // by sign (0: f > 0): 1 where |f| may be a square
    bool everyValue = false;          // a sieved prime divides every value
};

bool squareResidue(u64 v, u64 m) {
    for (u64 x = 0; x < m; ++x)
        if (x * x % m == v % m) return true;
    return false;
}

// The pattern of the primes to 13 (p: 0 or 1, of the residues that no square has: 2 and 3 for
// the two signs), each a table of its own.
void fillPattern(const Quadratic& f, int which, SmallPart& s, std::atomic<bool>& every) {
    if (which == 0) {
        s.pattern.assign(kPatternPeriod + kSegment, 0);
        for (u64 p : {2, 3, 5, 7, 11, 13}) {
            const PrimeRoots r = rootsModulo(f, p);
            if (r.count == PrimeRoots::kEvery) every = true;
            for (int k = 0; k < (r.count == PrimeRoots::kEvery ? 0 : r.count); ++k)
                for (u64 i = r.root[k]; i < s.pattern.size(); i += p) s.pattern[i] = 1;
        }
        return;
    }
    // f(n) modulo 64, 63 and 65 follows n modulo them: a residue that no square has rules out.
    const int sign = which - 1;
    std::vector<uint8_t>& q = s.squares[sign];
    q.assign(kSquarePeriod + kSegment, 1);
    for (u64 m : {64, 63, 65}) {
        for (u64 x = 0; x < m; ++x) {
            const i128 v = f.at(static_cast<int64_t>(x)) * (sign ? -1 : 1);
            const u64 r = static_cast<u64>((v % static_cast<i128>(m) + m) % m);
            if (squareResidue(r, m)) continue;
            for (u64 i = x; i < q.size(); i += m) q[i] = 0;
        }
    }
}

// The patterns and the medium primes' roots, shared out over the workers (the count's one part
// that would otherwise run on one thread: some 8 ms at 10^7, a tenth of the count on 15 cores).
SmallPart smallPart(const Quadratic& f, u64 bound, const std::vector<uint32_t>& base,
                    Workers& workers) {
    SmallPart s;
    std::vector<u64> medium;
    for (uint32_t p : base) {
        if (p > std::min<u64>(bound, kSegment)) break;
        if (p > 13) medium.push_back(p);
    }
    const size_t slices =
        std::max<size_t>(1, std::min<size_t>(4 * workers.size(), medium.size() / 256));
    std::vector<std::vector<Root32>> roots(slices);
    std::atomic<size_t> next{0};
    std::atomic<bool> every{false};
    workers.run([&](unsigned) {
        for (size_t t; (t = next.fetch_add(1)) < 3 + slices;) {
            if (t < 3) {
                fillPattern(f, static_cast<int>(t), s, every);
                continue;
            }
            const size_t i = t - 3;
            const std::vector<u64> part(
                medium.begin() + static_cast<ptrdiff_t>(medium.size() * i / slices),
                medium.begin() + static_cast<ptrdiff_t>(medium.size() * (i + 1) / slices));
            // Four primes at a time where the root is one power (the order of the roots is no
            // matter).
            rootsOfPrimes(f, part, [&](u64 p, u64 root) {
                if (root == kEveryRoot)
                    every = true;
                else
                    roots[i].push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(root)});
            });
        }
    });
    for (const std::vector<Root32>& r : roots) s.medium.insert(s.medium.end(), r.begin(), r.end());
    s.everyValue = every;
    return s;
}

// The results of one segment.
struct SegmentStats {
    int64_t count = 0, primes = 0, lead = 0, trail = 0, longest = 0;
    uint16_t blocks[kSegment / 1000] = {};
    int blockCount = 0;
    std::string squares;
};

int64_t longestOnes(u64 w) {
    int64_t k = 0;
    for (; w; ++k) w &= w << 1;
    return k;
}

// Counts the survivors of a segment of len n from its masks (bit set: prime).
void statsOfMasks(const u64* masks, u64 len, SegmentStats& s) {
    s.count = static_cast<int64_t>(len);
    int64_t run = 0;
    bool broken = false;
    const u64 words = (len + 63) / 64;
    for (u64 i = 0; i < words; ++i) {
        const u64 bits = std::min<u64>(64, len - 64 * i);
        const u64 valid = bits == 64 ? ~u64{0} : (u64{1} << bits) - 1;
        const u64 w = masks[i] & valid;
        s.primes += std::popcount(w);
        if (w == valid) {
            run += static_cast<int64_t>(bits);
            continue;
        }
        run += std::countr_one(w);
        if (!broken) s.lead = run, broken = true;
        s.longest = std::max({s.longest, run, longestOnes(w)});
        run = std::countl_one(w << (64 - bits));
    }
    s.longest = std::max(s.longest, run);
    s.trail = run;
    if (!broken) s.lead = run;
    for (u64 b = 0; b * 1000 < len; ++b) {
        const u64 lo = b * 1000, hi = std::min(len, lo + 1000);
        int count = 0;
        for (u64 i = lo; i < hi;) {
            const u64 word = i / 64, bit = i % 64;
            const u64 take = std::min<u64>(64 - bit, hi - i);
            const u64 mask = take == 64 ? ~u64{0} : ((u64{1} << take) - 1) << bit;
            count += std::popcount(masks[word] & mask);
            i += take;
        }
        s.blocks[b] = static_cast<uint16_t>(count);
        s.blockCount = static_cast<int>(b + 1);
    }
}

// The bytes (0: no prime marked it) as masks of 64 n.
void masksOf(const uint8_t* seg, u64 len, u64* masks) {
    const __m128i zero = _mm_setzero_si128();
    for (u64 i = 0; i < (len + 63) / 64; ++i) {
        u64 m = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i x =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(seg + 64 * i + 16 * k));
            m |= static_cast<u64>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, zero))))
                 << (16 * k);
        }
        masks[i] = m;
    }
}

}  // namespace

std::string digitsOf(u128 v) {
    char buf[48];
    int i = 48;
    do {
        buf[--i] = static_cast<char>('0' + static_cast<int>(v % 10));
        v /= 10;
    } while (v != 0);
    return std::string(buf + i, buf + 48);
}

std::optional<u128> largestValue(const Quadratic& f, int64_t first, int64_t last) {
    u128 largest = 0;
    const u128 limit = u128{1} << 127;
    for (int64_t n : turningPoints(f, first, last)) {
        // a n^2 + b n + c without overflow: every step checked.
        i128 an, anb, v;
        if (__builtin_mul_overflow(static_cast<i128>(f.a), static_cast<i128>(n), &an) ||
            __builtin_add_overflow(an, static_cast<i128>(f.b), &anb) ||
            __builtin_mul_overflow(anb, static_cast<i128>(n), &v) ||
            __builtin_add_overflow(v, f.c, &v))
            return std::nullopt;
        const u128 m = magnitude(v);
        if (m >= limit) return std::nullopt;
        largest = std::max(largest, m);
    }
    return largest;
}

bool sievable(const Quadratic& f, int64_t first, int64_t last) {
    const std::optional<u128> largest = largestValue(f, first, last);
    return largest && isqrt128(*largest) <= kLargestPrime;
}

void appendSlice(CountSlice& into, const CountSlice& next) {
    if (next.count == 0) return;
    if (into.count == 0) {
        into = next;
        return;
    }
    into.longest = std::max({into.longest, next.longest, into.trail + next.lead});
    if (into.lead == into.count) into.lead += next.lead;
    into.trail = next.trail == next.count ? next.count + into.trail : next.trail;
    into.count += next.count;
    into.primes += next.primes;
    into.last = next.last;
    into.squares += next.squares;
    size_t from = 0;
    if ((into.last - next.count + 1 - into.first) % 1000 != 0 && !next.blockPrimes.empty()) {
        into.blockPrimes.back() =
            static_cast<uint16_t>(into.blockPrimes.back() + next.blockPrimes[0]);
        from = 1;
    }
    into.blockPrimes.insert(into.blockPrimes.end(), next.blockPrimes.begin() + from,
                            next.blockPrimes.end());
}

namespace {

// One count: the sieve's state between the pieces of the range.
class Counter {
  public:
    Counter(const Quadratic& f, int64_t first, int64_t last, const CountOptions& o)
        : f_(f),
          first_(first),
          last_(last),
          o_(o),
          threads_(std::max(1u, o.threads)),
          workers_(threads_) {
        bound_ = isqrt128(*largestValue(f, first, last));
        decideBelow_ = std::max<u64>(bound_, 13);
        base_ = primesUpTo(static_cast<uint32_t>(
            std::max<u64>(kSegment, isqrt128(static_cast<u128>(bound_)) + 1)));
        small_ = smallPart(f, bound_, base_, workers_);
        planCache();
        cacheLargeRoots();
        planBlocks();
    }

    CountSlice run();

  private:
    bool stopped() const { return o_.stop && o_.stop->load(std::memory_order_relaxed); }
    void planCache();
    void planBlocks();
    void cacheLargeRoots();
    // The roots of the primes of [lo, hi), each given to take(p, root); a template, so that the
    // call per root is inlined (a million of them at 10^7, a billion at 10^10).
    template <typename Take>
    void rootsOfChunk(u64 lo, u64 hi, Take&& take) const {
        std::vector<u64> primes;
        primesBetween(lo, hi, base_, primes);
        // A large prime dividing every value (it divides a, b and c) comes as kEveryRoot.
        rootsOfPrimes(f_, primes, take);
    }
    void hugeHits(int64_t passStart, u64 passLength);
    void flushHugeHits(std::vector<std::vector<uint32_t>>& bins);
    void scatter(u64 length);
    // A worker's own segment and its medium primes' next hits.
    struct Worker {
        std::vector<uint8_t> seg = std::vector<uint8_t>(kSegment + 64);
        std::vector<uint32_t> medium;
    };
    void sieveSegment(int64_t s0, u64 len, Worker& worker, bool fresh, u64 segIndex,
                      SegmentStats& out);
    void markHugeHits(u64 segIndex, u64 len, uint8_t* seg);
    CountSlice countBlock(int64_t blockStart, u64 length, u64 blockInPass);
    double keepRoots(u64 from, u64 to, u64 firstN, std::vector<LargeEntry>& out,
                     std::atomic<bool>& every) const;
    void splitScatter(const std::vector<double>& hits);
    void binHugeHits(u64 from, u64 to, u64 start, u64 passLength,
                     std::vector<std::vector<uint32_t>>& bins, std::atomic<bool>& every) const;
    void reportMemory() const;
    void decideSmallValues(int64_t s0, u64 len, uint8_t* seg) const;
    void findSquares(int64_t s0, u64 len, const uint8_t* seg, std::string& out) const;

    Quadratic f_;
    int64_t first_, last_;
    CountOptions o_;
    unsigned threads_;
    Workers workers_;
    u64 bound_ = 0, decideBelow_ = 0;
    SmallPart small_;
    std::vector<uint32_t> base_;
    u64 cachedTo_ = 0;          // large primes up to here keep their roots (and next hits)
    double hitsPerValue_ = 0;   // sum of 1 / p over the roots kept
    double rootsPerPrime_ = 0;  // among the primes whose roots are kept
    double hugeDensity_ = 0;    // hits per n of the primes beyond
    u64 block_ = kSegment, pass_ = kSegment;
    std::vector<std::vector<LargeEntry>> cached_;  // per chunk of primes
    std::vector<size_t> scatterCut_;               // worker w scatters chunks [cut[w], cut[w+1])
    std::vector<Worker> workerState_;
    // Per worker: the hits of the block per segment; the huge primes' hits of the pass per block.
    std::vector<std::vector<std::vector<uint32_t>>> buckets_, hugeBins_;
    // The huge primes' hits of the pass, a bit per n: an eighth of a byte per n whatever their
    // density, where a list of offsets took 4 bytes a hit, so a pass is some 7 times longer for
    // the same memory and the huge primes' roots, found again for every pass, are found 7 times
    // less often (below 10^22 that was most of the count). The workers' bins are written into it
    // block by block under the block's lock; each segment clears its words as it reads them.
    std::vector<u64> hugeBits_;
    u64 blockOffset_ = 0;  // the block in hand, from the pass's start
    std::vector<std::mutex> binLocks_;
};

// The roots kept take some 8 bytes each, about one per prime (half the primes have two, half
// none), so the primes whose roots are kept stop where those reach their share of the budget.
void Counter::planCache() {
    const size_t cacheBudget = o_.memoryBudget * 2 / 5;
    u64 cap = std::min<u64>(bound_, 0xffffffffu);
    while (cap > kSegment &&
           8.0 * static_cast<double>(cap) / (std::log(static_cast<double>(cap)) - 1.1) >
               static_cast<double>(cacheBudget))
        cap = cap / 8 * 7;
    cachedTo_ = std::max<u64>(cap, std::min<u64>(bound_, kSegment));
}

// The blocks and passes, from the hits the roots kept give per n (their sum of 1 / p, known once
// they are found): each hit takes 4 bytes, 5 with the room reserved for an uneven share. Where
// there are primes beyond those kept, the pass's bits take most of the rest: every pass finds
// those primes' roots again, the dearest work of a count at 10^21 and beyond, and a block's
// buckets cost only one more look at the roots kept per block.
void Counter::planBlocks() {
    const bool huge = bound_ > cachedTo_;
    const size_t budget = o_.memoryBudget;
    const size_t blockBudget = huge ? budget / 10 : budget / 5, passBudget = budget * 2 / 5;
    const u64 range = static_cast<u64>(last_ - first_ + 1);
    const double density = hitsPerValue_ + 0.01;
    u64 blockSegments = static_cast<u64>(static_cast<double>(blockBudget) / 5.0 / density /
                                         static_cast<double>(kSegment));
    blockSegments = std::clamp<u64>(blockSegments, 1, 4000);
    blockSegments = std::min<u64>(blockSegments, (range + kSegment - 1) / kSegment);
    block_ = blockSegments * kSegment;
    if (bound_ > cachedTo_) {
        // The huge primes' hits: sum of w(p) / p beyond the roots kept, about w times
        // ln ln bound - ln ln cachedTo, w the roots per prime seen among those kept.
        const double roots = rootsPerPrime_ > 0 ? rootsPerPrime_ : 1.0;
        hugeDensity_ = roots * std::log(std::log(static_cast<double>(bound_)) /
                                        std::log(static_cast<double>(cachedTo_))) +
                       1e-6;
        u64 blocks =
            static_cast<u64>(8.0 * static_cast<double>(passBudget) / static_cast<double>(block_));
        blocks = std::clamp<u64>(blocks, 1, 100000);
        // No longer than the range: the bits are taken whole.
        blocks = std::min<u64>(blocks, (range + block_ - 1) / block_);
        pass_ = blocks * block_;
    } else {
        pass_ = ((range + block_ - 1) / block_) * block_;
    }
    if (std::getenv("VORLO_COUNT_PLAN"))
        std::fprintf(stderr,
                     "bound %llu kept to %llu (%.3f hits per n, %.3f roots per prime, %.3f hits "
                     "per n beyond), block %llu, pass %llu\n",
                     static_cast<unsigned long long>(bound_),
                     static_cast<unsigned long long>(cachedTo_), hitsPerValue_, rootsPerPrime_,
                     hugeDensity_, static_cast<unsigned long long>(block_),
                     static_cast<unsigned long long>(pass_));
    const u64 segs = block_ / kSegment;
    buckets_.assign(threads_, std::vector<std::vector<uint32_t>>(segs));
    // Room for a fair share and a quarter more, once: vectors grown by doubling would take twice.
    const double share = 1.25 / threads_;
    for (auto& w : buckets_)
        for (auto& b : w) b.reserve(static_cast<size_t>(hitsPerValue_ * share * kSegment) + 256);
    if (huge) {
        // A bin holds one chunk of primes' hits in its block until they are written out.
        hugeBins_.assign(threads_, std::vector<std::vector<uint32_t>>(pass_ / block_));
        binLocks_ = std::vector<std::mutex>(pass_ / block_);
        hugeBits_.assign(pass_ / 64, 0);
    }
}

// Chunks of [lo, hi) for the prime generation: short where the primes are small, so that no one
// chunk's primes give a large share of a block's hits (those of a chunk from 256000 to 8 * 10^6
// would be half of them), up to kPrimeChunk numbers.
std::vector<std::pair<u64, u64>> chunksOf(u64 lo, u64 hi) {
    std::vector<std::pair<u64, u64>> out;
    for (u64 at = lo; at < hi;) {
        const u64 len = std::clamp<u64>(at / 16, u64{1} << 14, kPrimeChunk);
        out.push_back({at, std::min(hi, at + len)});
        at += len;
    }
    return out;
}

void Counter::cacheLargeRoots() {
    if (cachedTo_ <= kSegment) return;
    const u64 lo = kSegment + 1, hi = cachedTo_ + 1;
    const std::vector<std::pair<u64, u64>> ranges = chunksOf(lo, hi);
    const u64 chunks = ranges.size();
    cached_.assign(chunks, {});
    std::atomic<u64> next{0};
    std::atomic<bool> every{false};
    const u64 firstN = static_cast<u64>(first_);
    std::vector<double> hits(chunks, 0);
    workers_.run([&](unsigned) {
        for (u64 i; (i = next.fetch_add(1)) < chunks && !stopped();)
            hits[i] = keepRoots(ranges[i].first, ranges[i].second, firstN, cached_[i], every);
    });
    if (every) small_.everyValue = true;
    splitScatter(hits);
    size_t entries = 0;
    for (const auto& c : cached_) entries += c.size();
    const double primes = static_cast<double>(hi) / std::log(static_cast<double>(hi)) -
                          static_cast<double>(lo) / std::log(static_cast<double>(lo));
    rootsPerPrime_ = primes > 0 ? static_cast<double>(entries) / primes : 1.0;
}

// The roots of the primes of [from, to) with their first hits from firstN; returns their sum
// of 1 / p (their hits per n).
double Counter::keepRoots(u64 from, u64 to, u64 firstN, std::vector<LargeEntry>& out,
                          std::atomic<bool>& every) const {
    double sum = 0;
    // About one root per prime: room for a few more than the chunk's primes, so that the vector
    // is not grown by doubling (and copied) on the way.
    const double primes =
        static_cast<double>(to - from) / (std::log(static_cast<double>(from)) - 1.1);
    out.reserve(static_cast<size_t>(primes * 1.1) + 64);
    rootsOfChunk(from, to, [&](u64 p, u64 root) {
        if (root == kEveryRoot) {
            every = true;
            return;
        }
        sum += 1.0 / static_cast<double>(p);
        out.push_back(
            {static_cast<uint32_t>(p), static_cast<uint32_t>((root + p - firstN % p) % p)});
    });
    out.shrink_to_fit();  // kept for the whole count: no slack
    return sum;
}

void Counter::splitScatter(const std::vector<double>& hits) {
    const size_t chunks = hits.size();
    for (double h : hits) hitsPerValue_ += h;
    // Each worker writes the hits of the chunks of an equal share of them, always the same
    // chunks, so its buckets hold about their share and no more.
    scatterCut_.assign(threads_ + 1, chunks);
    scatterCut_[0] = 0;
    double sum = 0;
    unsigned w = 1;
    for (size_t i = 0; i < chunks && w < threads_; ++i) {
        sum += hits[i];
        while (w < threads_ && sum >= hitsPerValue_ * w / threads_) scatterCut_[w++] = i + 1;
    }
}

// The huge primes' hits in a pass. Only the primes up to the square root of the pass's own
// largest value are needed there: a composite value has a prime factor no larger than its square
// root, and a prime value above the global bound is no multiple of a smaller prime. Where the
// values grow with n the early passes find far fewer roots (to 10^10, some 4 passes' worth of
// roots in 7 passes instead of 7).
void Counter::hugeHits(int64_t passStart, u64 passLength) {
    if (bound_ <= cachedTo_) return;
    const int64_t passEnd = passStart + static_cast<int64_t>(passLength) - 1;
    const u64 passBound = std::min(bound_, isqrt128(*largestValue(f_, passStart, passEnd)));
    const u64 lo = cachedTo_ + 1, hi = std::max(lo, passBound + 1);
    // Short chunks where the primes are small and hit often: a chunk's hits wait in its
    // worker's bins until the chunk is done.
    const std::vector<std::pair<u64, u64>> ranges = chunksOf(lo, hi);
    const u64 chunks = ranges.size();
    std::atomic<u64> next{0};
    std::atomic<bool> every{false};
    const u64 start = static_cast<u64>(passStart);
    workers_.run([&](unsigned w) {
        std::vector<std::vector<uint32_t>>& bins = hugeBins_[w];
        for (u64 i; (i = next.fetch_add(1)) < chunks && !stopped();) {
            binHugeHits(ranges[i].first, ranges[i].second, start, passLength, bins, every);
            flushHugeHits(bins);
        }
    });
    if (every) small_.everyValue = true;
}

// A chunk's hits, out of a worker's bins into the pass's bits (the bins stay empty).
void Counter::flushHugeHits(std::vector<std::vector<uint32_t>>& bins) {
    for (size_t b = 0; b < bins.size(); ++b) {
        if (bins[b].empty()) continue;
        u64* bits = hugeBits_.data() + b * (block_ / 64);
        {
            std::lock_guard<std::mutex> lock(binLocks_[b]);
            for (uint32_t off : bins[b]) bits[off / 64] |= u64{1} << (off % 64);
        }
        bins[b].clear();
    }
}

// The hits in the pass of the primes of [from, to), into the bins of its blocks.
void Counter::binHugeHits(u64 from, u64 to, u64 start, u64 passLength,
                          std::vector<std::vector<uint32_t>>& bins,
                          std::atomic<bool>& every) const {
    rootsOfChunk(from, to, [&](u64 p, u64 root) {
        if (root == kEveryRoot) {
            every = true;
            return;
        }
        for (u64 off = (root + p - start % p) % p; off < passLength; off += p)
            bins[off / block_].push_back(static_cast<uint32_t>(off % block_));
    });
}

// Writes the hits of the cached large primes in the block of the given length into each
// worker's buckets, by segment.
void Counter::scatter(u64 length) {
    workers_.run([&](unsigned w) {
        std::vector<std::vector<uint32_t>>& buckets = buckets_[w];
        for (auto& b : buckets) b.clear();
        const size_t from = scatterCut_.empty() ? 0 : scatterCut_[w];
        const size_t to = scatterCut_.empty() ? 0 : scatterCut_[w + 1];
        for (size_t i = from; i < to; ++i) {
            for (LargeEntry& e : cached_[i]) {
                u64 off = e.next;
                for (; off < length; off += e.p)
                    buckets[off / kSegment].push_back(static_cast<uint32_t>(off));
                e.next = static_cast<uint32_t>(off - length);
            }
        }
    });
}

void Counter::decideSmallValues(int64_t s0, u64 len, uint8_t* seg) const {
    const int64_t s1 = s0 + static_cast<int64_t>(len) - 1;
    if (leastMagnitude(f_, s0, s1) > decideBelow_) return;
    for (u64 i = 0; i < len; ++i) {
        const u128 v = magnitude(f_.at(s0 + static_cast<int64_t>(i)));
        if (v <= decideBelow_) seg[i] = isPrime64(static_cast<u64>(v)) ? 0 : 1;
    }
}

void Counter::findSquares(int64_t s0, u64 len, const uint8_t* seg, std::string& out) const {
    const int64_t s1 = s0 + static_cast<int64_t>(len) - 1;
    const int sign = signOn(f_, s0, s1);
    const uint8_t* q =
        sign == 0 ? nullptr
                  : small_.squares[sign < 0 ? 1 : 0].data() + static_cast<u64>(s0) % kSquarePeriod;
    auto check = [&](u64 i) {
        if (seg[i] == 0) return;  // a prime is no square
        const i128 v = f_.at(s0 + static_cast<int64_t>(i));
        const u128 m = magnitude(v);
        const u64 r = isqrt128(m);
        if (static_cast<u128>(r) * r != m) return;
        if (v < 0) out += '-';
        out += digitsOf(m);
        out += ", ";
    };
    if (!q) {
        for (u64 i = 0; i < len; ++i) check(i);
        return;
    }
    u64 i = 0;
    for (; i + 8 <= len; i += 8) {
        u64 word;
        std::memcpy(&word, q + i, 8);
        if (word == 0) continue;
        for (u64 k = 0; k < 8; ++k)
            if (q[i + k]) check(i + k);
    }
    for (; i < len; ++i)
        if (q[i]) check(i);
}

// The huge primes' hits of a segment, from the pass's bits, which it clears as it reads them
// (so they are clear for the next pass).
void Counter::markHugeHits(u64 segIndex, u64 len, uint8_t* seg) {
    if (hugeBits_.empty()) return;
    u64* bits = hugeBits_.data() + (blockOffset_ + segIndex * kSegment) / 64;
    for (u64 i = 0; i < (len + 63) / 64; ++i) {
        for (u64 word = bits[i]; word != 0; word &= word - 1)
            seg[64 * i + static_cast<u64>(std::countr_zero(word))] = 1;
        bits[i] = 0;
    }
}

void Counter::sieveSegment(int64_t s0, u64 len, Worker& worker, bool fresh, u64 segIndex,
                           SegmentStats& out) {
    uint8_t* seg = worker.seg.data();
    std::vector<uint32_t>& medium = worker.medium;
    const u64 start = static_cast<u64>(s0);
    std::memcpy(seg, small_.pattern.data() + start % kPatternPeriod, kSegment);
    if (fresh) {
        medium.resize(small_.medium.size());
        for (size_t k = 0; k < medium.size(); ++k) {
            const Root32 r = small_.medium[k];
            medium[k] = static_cast<uint32_t>((r.root + r.p - start % r.p) % r.p);
        }
    }
    for (size_t k = 0; k < medium.size(); ++k) {
        const u64 p = small_.medium[k].p;
        u64 o = medium[k];
        for (; o < kSegment; o += p) seg[o] = 1;
        medium[k] = static_cast<uint32_t>(o - kSegment);
    }
    const u64 base = segIndex * kSegment;
    for (unsigned w = 0; w < threads_; ++w)
        for (uint32_t off : buckets_[w][segIndex]) seg[off - base] = 1;
    markHugeHits(segIndex, len, seg);
    if (small_.everyValue) std::memset(seg, 1, kSegment);
    decideSmallValues(s0, len, seg);
    u64 masks[kSegment / 64];
    masksOf(seg, len, masks);
    statsOfMasks(masks, len, out);
    findSquares(s0, len, seg, out.squares);
}

// One block: its hits bucketed, its segments sieved by the workers, their statistics joined.
CountSlice Counter::countBlock(int64_t blockStart, u64 length, u64 blockInPass) {
    scatter(length);
    blockOffset_ = blockInPass * block_;
    const u64 segments = (length + kSegment - 1) / kSegment;
    std::vector<SegmentStats> stats(segments);
    workers_.run([&](unsigned w) {
        const u64 from = segments * w / threads_, to = segments * (w + 1) / threads_;
        for (u64 s = from; s < to; ++s)
            sieveSegment(blockStart + static_cast<int64_t>(s * kSegment),
                         std::min<u64>(kSegment, length - s * kSegment), workerState_[w], s == from,
                         s, stats[s]);
    });
    CountSlice piece;
    piece.first = blockStart;
    piece.last = blockStart - 1;
    for (const SegmentStats& s : stats) {
        CountSlice one;
        one.first = piece.last + 1;
        one.last = one.first + s.count - 1;
        one.count = s.count, one.primes = s.primes, one.lead = s.lead;
        one.trail = s.trail, one.longest = s.longest, one.squares = s.squares;
        one.blockPrimes.assign(s.blocks, s.blocks + s.blockCount);
        appendSlice(piece, one);
    }
    return piece;
}

CountSlice Counter::run() {
    CountSlice total;
    total.first = first_;
    total.last = first_ - 1;
    // 2 bytes per 1000 n, 200 MB at 10^11: grown by doubling it would take twice that for a moment.
    total.blockPrimes.reserve(static_cast<size_t>((last_ - first_) / 1000 + 2));
    workerState_.resize(threads_);
    for (int64_t passStart = first_; passStart <= last_;) {
        // Stopped while the roots were found (they may be incomplete): nothing more is counted.
        if (stopped()) return total;
        const u64 passLength = std::min<u64>(pass_, static_cast<u64>(last_ - passStart + 1));
        hugeHits(passStart, passLength);
        for (u64 b = 0; b * block_ < passLength; ++b) {
            if (stopped()) return total;
            const CountSlice piece = countBlock(passStart + static_cast<int64_t>(b * block_),
                                                std::min<u64>(block_, passLength - b * block_), b);
            appendSlice(total, piece);
            if (o_.onPiece) o_.onPiece(piece);
        }
        passStart += static_cast<int64_t>(passLength);
    }
    if (std::getenv("VORLO_COUNT_PLAN")) reportMemory();
    return total;
}

// What the tables and buckets took (VORLO_COUNT_PLAN set), for sizing the budget.
void Counter::reportMemory() const {
    size_t kept = 0, buckets = 0, bins = hugeBits_.size() * 8;
    for (const auto& c : cached_) kept += c.capacity() * sizeof(LargeEntry);
    for (const auto& w : buckets_)
        for (const auto& b : w) buckets += b.capacity() * 4;
    for (const auto& w : hugeBins_)
        for (const auto& b : w) bins += b.capacity() * 4;
    std::fprintf(stderr, "kept %zu MB, buckets %zu MB, huge bits and bins %zu MB\n", kept >> 20,
                 buckets >> 20, bins >> 20);
}

}  // namespace

CountSlice countRange(const Quadratic& f, int64_t first, int64_t last,
                      const CountOptions& options) {
    if (last < first) {
        CountSlice empty;
        empty.first = first;
        empty.last = first - 1;
        return empty;
    }
    Counter counter(f, first, last, options);
    return counter.run();
}

}  // namespace vorlo::core::count
