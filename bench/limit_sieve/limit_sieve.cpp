// The limit sieve: the plainest fast counting sieve of a quadratic's values, against which
// vorlo-cli count is measured (bench/count_compare.sh). It does only what a count of primes
// needs: the roots of f modulo every prime up to the square root of the largest |f(n)| (the
// root finder of src/core/count, four primes at a time), the primes to 13 pre-sieved from a
// periodic pattern, those up to a segment sieved in it, the larger ones' hits bucketed by
// segment for each block of segments, threads over the primes to write the buckets and over the
// segments to sieve them; then the survivors are counted, with the longest run of them. No
// block rows, squares or checkpoints, and every root kept in memory (so it stops where the
// primes pass 2^32). It prints "Total Primes: P" and "Most Consecutive Primes: R" as count does.
//
// Usage: limit_sieve A B C N [THREADS]   (f = A n^2 + B n + C, n = 0 .. N)
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/count/roots.h"

using namespace vorlo::core::count;

namespace {

constexpr u64 kSegment = 1 << 18;
constexpr u64 kPeriod = 30030;
constexpr u64 kBlockSegments = 256;

template <typename Work>
void onThreads(unsigned threads, const Work& work) {
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < threads; ++w) pool.emplace_back(work, w);
    work(0u);
    for (std::thread& t : pool) t.join();
}

u128 mag(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

struct Entry {
    uint32_t p, next;
};

struct Segment {
    int64_t primes = 0, lead = 0, trail = 0, longest = 0, count = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: limit_sieve A B C N [THREADS]\n");
        return 2;
    }
    const Quadratic f(std::atoll(argv[1]), std::atoll(argv[2]), std::atoll(argv[3]));
    const int64_t last = std::atoll(argv[4]);
    const unsigned threads =
        argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : std::thread::hardware_concurrency();
    u128 largest = std::max(mag(f.at(0)), mag(f.at(last)));
    const long double vx = -static_cast<long double>(f.b) / (2.0L * f.a);
    if (vx > 0 && vx < last) largest = std::max(largest, mag(f.at(static_cast<int64_t>(vx))));
    const u64 bound = std::max<u64>(isqrt128(largest), 13);
    if (bound >= (u64{1} << 32)) {
        std::fprintf(stderr, "limit_sieve: the primes would pass 2^32\n");
        return 1;
    }
    const std::vector<uint32_t> base =
        primesUpTo(static_cast<uint32_t>(std::max<u64>(kSegment, std::sqrt(bound) + 2)));

    // The pattern of the primes to 13, the medium roots, the large roots (with their next hits).
    std::vector<uint8_t> pattern(kPeriod + kSegment, 0);
    std::vector<std::pair<uint32_t, uint32_t>> medium;
    bool every = false;
    for (uint32_t p : base) {
        if (p > std::min<u64>(bound, kSegment)) break;
        const PrimeRoots r = rootsModulo(f, p);
        if (r.count == PrimeRoots::kEvery) every = true;
        for (int k = 0; k < (r.count == PrimeRoots::kEvery ? 0 : r.count); ++k) {
            if (p <= 13)
                for (u64 i = r.root[k]; i < pattern.size(); i += p) pattern[i] = 1;
            else
                medium.push_back({p, static_cast<uint32_t>(r.root[k])});
        }
    }
    // Chunks of the large primes, short where the primes are small (their hits are many), so that
    // the threads that write the buckets share the work evenly.
    std::vector<std::pair<u64, u64>> ranges;
    for (u64 at = kSegment + 1; at <= bound;) {
        const u64 len = std::clamp<u64>(at / 16, u64{1} << 14, u64{1} << 23);
        ranges.push_back({at, std::min(bound + 1, at + len)});
        at += len;
    }
    std::vector<std::vector<Entry>> large(ranges.size());
    {
        std::atomic<u64> next{0};
        onThreads(threads, [&](unsigned) {
            std::vector<u64> primes;
            for (u64 i; (i = next.fetch_add(1)) < ranges.size();) {
                primesBetween(ranges[i].first, ranges[i].second, base, primes);
                rootsOfPrimes(f, primes, [&](u64 p, u64 root) {
                    if (root != kEveryRoot)
                        large[i].push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(root)});
                });
            }
        });
    }

    const u64 block = kSegment * kBlockSegments;
    std::vector<std::vector<std::vector<uint32_t>>> buckets(
        threads, std::vector<std::vector<uint32_t>>(kBlockSegments));
    std::vector<std::vector<uint8_t>> sieve(threads, std::vector<uint8_t>(kSegment));
    std::vector<std::vector<uint32_t>> offsets(threads);
    int64_t primes = 0, longest = 0, run = 0;
    for (int64_t b0 = 0; b0 <= last; b0 += static_cast<int64_t>(block)) {
        const u64 length = std::min<u64>(block, static_cast<u64>(last - b0 + 1));
        std::atomic<size_t> next{0};
        onThreads(threads, [&](unsigned w) {
            for (auto& v : buckets[w]) v.clear();
            for (size_t i; (i = next.fetch_add(1)) < large.size();)
                for (Entry& e : large[i]) {
                    u64 off = e.next;
                    for (; off < length; off += e.p) buckets[w][off / kSegment].push_back(off);
                    e.next = static_cast<uint32_t>(off - length);
                }
        });
        const u64 segments = (length + kSegment - 1) / kSegment;
        std::vector<Segment> stats(segments);
        onThreads(threads, [&](unsigned w) {
            const u64 from = segments * w / threads, to = segments * (w + 1) / threads;
            uint8_t* s = sieve[w].data();
            for (u64 k = from; k < to; ++k) {
                const u64 s0 = static_cast<u64>(b0) + k * kSegment;
                const u64 len = std::min<u64>(kSegment, length - k * kSegment);
                std::memcpy(s, pattern.data() + s0 % kPeriod, kSegment);
                std::vector<uint32_t>& off = offsets[w];
                if (k == from) {
                    off.resize(medium.size());
                    for (size_t i = 0; i < medium.size(); ++i)
                        off[i] = static_cast<uint32_t>(
                            (medium[i].second + medium[i].first - s0 % medium[i].first) %
                            medium[i].first);
                }
                for (size_t i = 0; i < medium.size(); ++i) {
                    const u64 p = medium[i].first;
                    u64 o = off[i];
                    for (; o < kSegment; o += p) s[o] = 1;
                    off[i] = static_cast<uint32_t>(o - kSegment);
                }
                for (unsigned t = 0; t < threads; ++t)
                    for (uint32_t o : buckets[t][k]) s[o - k * kSegment] = 1;
                if (every) std::memset(s, 1, kSegment);
                // Values no larger than the sieve's primes are decided on their own.
                for (u64 i = 0; i < len; ++i) {
                    const u128 v = mag(f.at(static_cast<int64_t>(s0 + i)));
                    if (v > bound) {
                        if (s0 + i > static_cast<u64>(std::fabs(vx)) + 1) break;
                        continue;
                    }
                    s[i] = isPrime64(static_cast<u64>(v)) ? 0 : 1;
                }
                Segment g;
                g.count = static_cast<int64_t>(len);
                int64_t r = 0;
                bool broken = false;
                for (u64 i = 0; i < len; ++i) {
                    if (s[i] == 0) {
                        ++g.primes;
                        ++r;
                    } else {
                        if (!broken) g.lead = r, broken = true;
                        g.longest = std::max(g.longest, r);
                        r = 0;
                    }
                }
                g.longest = std::max(g.longest, r);
                g.trail = r;
                if (!broken) g.lead = r;
                stats[k] = g;
            }
        });
        for (const Segment& g : stats) {
            primes += g.primes;
            longest = std::max({longest, g.longest, run + g.lead});
            run = g.lead == g.count ? run + g.count : g.trail;
        }
    }
    longest = std::max(longest, run);
    std::printf("Total Primes: %lld\nMost Consecutive Primes: %lld\n",
                static_cast<long long>(primes), static_cast<long long>(longest));
    return 0;
}
