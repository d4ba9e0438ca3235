// What the constant search's margins rest on: for members of n^2 + n + A, the difference
// between ln C_f and ln of the product of E_p over the primes to each checkpoint of the
// enumeration (128 .. 10^6), its largest size and its spread, beside the margin
// the search allows there. Half the members are taken at random from A0 .. 10 A0, half from
// those whose discriminant is a non-residue of every odd prime to 47 (the kind of member the
// search keeps), so the prime-rich members are measured as well as the plain ones.
// Usage: search_tail [MEMBERS] [A0] [THREADS]   (defaults 20000, 10^9, every core)
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "core/search/constant_tree.h"
#include "primes/bateman_horn.h"

namespace {

using namespace vorlo;

bool primeRich(int64_t a) {
    const int64_t d = 1 - 4 * a;
    for (int p : {3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47}) {
        const int64_t r = ((d % p) + p) % p;
        int64_t e = 1, base = r;
        for (int k = (p - 1) / 2; k > 0; k >>= 1, base = base * base % p)
            if (k & 1) e = e * base % p;
        if (e != p - 1) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t members = argc > 1 ? std::atoll(argv[1]) : 20000;
    const int64_t a0 = argc > 2 ? std::atoll(argv[2]) : 1'000'000'000;
    const unsigned threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3]))
                                      : std::max(1U, std::thread::hardware_concurrency());
    const int64_t* checkpoints = search::constant_tree::kCheckpoints;
    constexpr int kPoints = search::constant_tree::kStages;
    std::mutex mutex;
    double largest[2][kPoints] = {}, squares[2][kPoints] = {};
    int64_t counted[2] = {};
    std::atomic<int64_t> next{0};
    auto work = [&](unsigned seed) {
        std::mt19937_64 random(seed);
        std::uniform_int_distribution<int64_t> pick(a0, 10 * a0);
        for (int64_t i; (i = next.fetch_add(1)) < members;) {
            const int kind = static_cast<int>(i % 2);
            int64_t a = pick(random) | 1;  // an even A has the fixed divisor 2
            while (kind == 1 && !primeRich(a)) a = pick(random) | 1;
            const primes::BatemanHorn k = primes::batemanHornConstant({1, 1, a}, 1);
            if (!k.hasValue()) continue;
            double tail[kPoints];
            for (int j = 0; j < kPoints; ++j)
                tail[j] = std::log(k.value) -
                          search::constant_tree::logPartialProduct(1, 1, a, checkpoints[j]);
            std::lock_guard lock(mutex);
            ++counted[kind];
            for (int j = 0; j < kPoints; ++j) {
                largest[kind][j] = std::max(largest[kind][j], std::fabs(tail[j]));
                squares[kind][j] += tail[j] * tail[j];
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work, 12345 + t);
    for (std::thread& t : pool) t.join();
    std::printf("members of n^2 + n + A, A from %lld to %lld: %lld at random, %lld prime-rich\n",
                static_cast<long long>(a0), static_cast<long long>(10 * a0),
                static_cast<long long>(counted[0]), static_cast<long long>(counted[1]));
    std::printf("checkpoint\tlargest (random)\tlargest (prime-rich)\tspread (rms, all)\tmargin\n");
    for (int j = 0; j < kPoints; ++j)
        std::printf("%lld\t%.5f\t%.5f\t%.5f\t%.5f\n", static_cast<long long>(checkpoints[j]),
                    largest[0][j], largest[1][j],
                    std::sqrt((squares[0][j] + squares[1][j]) /
                              static_cast<double>(std::max<int64_t>(1, counted[0] + counted[1]))),
                    search::constant_tree::margin(j));
    return 0;
}
