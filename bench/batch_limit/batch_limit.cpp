// The batch's work written as plainly and as fast as we can, the mark vorlo-cli batch is measured
// against (bench/batch_compare.sh): every window of four consecutive primes below 100000
// classified by its finite differences, and each quadratic one that opens upward (a > 0: the
// windows the batch writes a line for without D) tested for n = 0 to 999. The values are
// looked up in one table of the odd primes up to the largest of them, sieved in segments that
// fit a core's cache. Prints the windows, the quadratic ones and the primes among their values.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

std::vector<uint32_t> primesBelow(uint32_t n) {
    std::vector<bool> composite(n, false);
    std::vector<uint32_t> primes;
    for (uint32_t p = 2; p < n; ++p) {
        if (composite[p]) continue;
        primes.push_back(p);
        for (uint64_t m = uint64_t{p} * p; m < n; m += p) composite[m] = true;
    }
    return primes;
}

// Bit i: 2i + 1 is prime, for 2i + 1 <= limit.
std::vector<uint64_t> oddPrimeBits(uint64_t limit) {
    const uint64_t odds = limit / 2 + 1;
    std::vector<uint64_t> bits((odds + 63) / 64, ~uint64_t{0});
    bits[0] &= ~uint64_t{1};  // 1
    const auto root = static_cast<uint32_t>(std::sqrt(static_cast<double>(limit))) + 1;
    const std::vector<uint32_t> small = primesBelow(root + 1);
    // Segments of 2^18 odd numbers (32 KB of bits).
    constexpr uint64_t kSegment = uint64_t{1} << 18;
    std::vector<uint64_t> next(small.size());
    for (size_t k = 1; k < small.size(); ++k) next[k] = (uint64_t{small[k]} * small[k]) / 2;
    for (uint64_t low = 0; low < odds; low += kSegment) {
        const uint64_t high = std::min(odds, low + kSegment);
        for (size_t k = 1; k < small.size(); ++k) {
            const uint64_t p = small[k];
            uint64_t i = next[k];
            for (; i < high; i += p) bits[i >> 6] &= ~(uint64_t{1} << (i & 63));
            next[k] = i;
        }
    }
    return bits;
}

}  // namespace

int main() {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<uint32_t> t = primesBelow(100000);
    struct Window {
        int64_t a2, b2, c2;  // twice the coefficients
    };
    std::vector<Window> quadratic;
    const size_t windows = t.size() - 3;
    int64_t largest = 0;
    for (size_t i = 0; i < windows; ++i) {
        const int64_t t1 = t[i], t2 = t[i + 1], t3 = t[i + 2], t4 = t[i + 3];
        if ((t4 - t3) - (t3 - t2) != (t3 - t2) - (t2 - t1)) continue;
        const int64_t a2 = t1 - 2 * t2 + t3;
        if (a2 <= 0) continue;
        const int64_t b2 = 2 * (t2 - t1) - 3 * a2, c2 = 2 * t1 - a2 - b2;
        quadratic.push_back({a2, b2, c2});
        for (int64_t n : {int64_t{0}, int64_t{999}})
            largest = std::max(largest, std::abs((a2 * n * n + b2 * n + c2) / 2));
    }
    const std::vector<uint64_t> bits = oddPrimeBits(static_cast<uint64_t>(largest));
    const auto prime = [&](uint64_t v) {
        if (v % 2 == 0) return v == 2;
        const uint64_t i = v / 2;
        return ((bits[i >> 6] >> (i & 63)) & 1) != 0;
    };
    int64_t primes = 0;
    for (const Window& w : quadratic) {
        for (int64_t n = 0; n < 1000; ++n) {
            const int64_t v = (w.a2 * n * n + w.b2 * n + w.c2) / 2;
            primes += prime(static_cast<uint64_t>(std::abs(v)));
        }
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("windows=%zu quadratic=%zu primes=%lld largest=%lld seconds=%.4f\n", windows,
                quadratic.size(), static_cast<long long>(primes), static_cast<long long>(largest),
                took);
    return 0;
}
