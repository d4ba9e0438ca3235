// The polynomial sieve against GMP: every verdict of a block compared with mpz_probab_prime_p of
// |f(n)|, for the forms where a root-based sieve goes wrong (negative values, a value equal to a
// sieving prime, repeated roots, a linear f, a content above 1, every value even, values beyond
// 2^64) and for random polynomials and ranges (seed printed). Blocks are asked for in order and
// out of order, so both the carried hits and the fresh ones are checked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "prime_values.h"
#include "primes/poly_sieve.h"
#include "primes/primality.h"

namespace vorlo {
namespace {

using testing::gmpIsPrime;

u128 magnitudeOf(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

// Sieves n = first ... first + count - 1 in blocks of the given length and returns the n whose
// verdict differs from GMP's, at most a few.
std::vector<int64_t> disagreements(PolySieve& sieve, int64_t first, size_t count, size_t block) {
    std::vector<int64_t> wrong;
    std::vector<uint8_t> out(block);
    for (size_t done = 0; done < count; done += block) {
        const size_t len = std::min(block, count - done);
        const int64_t n0 = first + static_cast<int64_t>(done);
        sieve.decide(n0, len, out.data());
        for (size_t i = 0; i < len && wrong.size() < 5; ++i) {
            const int64_t n = n0 + static_cast<int64_t>(i);
            const u128 v = magnitudeOf(sieve.valueAt(n));
            if ((out[i] != 0) != gmpIsPrime(v)) wrong.push_back(n);
        }
    }
    return wrong;
}

struct Form {
    const char* what;
    int64_t a, b;
    i128 c;
    int64_t first;
    size_t count;
};

TEST(PolySieve, AgreesWithGmpOnTheFormsThatTrickASieve) {
    const i128 two80 = static_cast<i128>(1) << 80;
    const Form forms[] = {
        {"n^2 + n + 41", 1, 1, 41, 0, 20000},
        {"values through zero: n^2 - 2000", 1, 0, -2000, 0, 5000},
        {"negative throughout: -n^2 - n - 41", -1, -1, -41, 0, 5000},
        {"f(n) = p for small p: n^2 - 50n + 625 + 2 (vertex value 2)", 1, -50, 627, 0, 3000},
        {"repeated root: (n - 500)^2", 1, -1000, 250000, 0, 3000},
        {"repeated root mod 3, 4n^2 + 4n + 1", 4, 4, 1, 0, 5000},
        {"linear: 6n + 5", 0, 6, 5, 0, 20000},
        {"linear through the primes themselves: n", 0, 1, 0, 0, 20000},
        {"constant 7", 0, 0, 7, 0, 100},
        {"constant 0", 0, 0, 0, 0, 100},
        {"content 3: 3n^2 + 6n + 3 has 3 only where n^2 + 2n + 1 = 1", 3, 6, 3, 0, 3000},
        {"content 2 and value 2: 2n^2 - 2", 2, 0, -2, 0, 3000},
        {"every value even, content 1: n^2 + n + 2", 1, 1, 2, 0, 3000},
        {"large a, beyond 2^64 from n = 5000", 1000000007, 3, 1, 0, 5000},
        {"beyond 2^80: n^2 + n + 2^80 + 1", 1, 1, two80 + 1, 0, 3000},
        {"beyond 2^96 near the end: 2^40 n^2 + 2^81", int64_t{1} << 40, 0, two80 * 2 + 1, 0, 2000},
        {"far out: n^2 + n + 41 from n = 10^9", 1, 1, 41, 1000000000, 20000},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.what);
        for (size_t block : {size_t{97}, size_t{1000}, size_t{4096}}) {
            PolySieve sieve(f.a, f.b, f.c, block == 97 ? 1u << 10 : kPolySieveCap);
            EXPECT_EQ(disagreements(sieve, f.first, f.count, block), std::vector<int64_t>{})
                << "block " << block;
        }
        // Over a table shared between threads, worked out on three of them (to 2^16 at most:
        // larger survivors go to the strong test).
        const int64_t last = f.first + static_cast<int64_t>(f.count) - 1;
        const uint64_t need = integerSqrt(largestMagnitude(f.a, f.b, f.c, f.first, last));
        const PolyRootTable table(f.a, f.b, f.c,
                                  static_cast<uint32_t>(std::min<uint64_t>(need, 1u << 16)), 3);
        PolySieve shared(f.a, f.b, f.c, &table);
        EXPECT_EQ(disagreements(shared, f.first, f.count, 1000), std::vector<int64_t>{})
            << "shared";
    }
}

// Random coefficients of every size and sign, random starts; each sieve is asked for a few
// blocks in order, then one far away and one back at the start.
TEST(PolySieve, AgreesWithGmpOnRandomPolynomials) {
    const auto seed =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    auto pick = [&](int64_t span) {
        return static_cast<int64_t>(rng() % (2 * static_cast<uint64_t>(span) + 1)) - span;
    };
    for (int trial = 0; trial < 60; ++trial) {
        const int64_t spans[] = {10, 1000, 1000000, int64_t{1} << 40};
        const int64_t a = pick(spans[rng() % 4]);
        const int64_t b = pick(spans[rng() % 4]);
        const i128 c = pick(spans[rng() % 4]) * static_cast<i128>(1 + rng() % 1000);
        const int64_t first = static_cast<int64_t>(rng() % 2000000);
        SCOPED_TRACE(std::to_string(a) + " n^2 + " + std::to_string(b) + " n + " +
                     std::to_string(static_cast<long long>(c)) + " from " + std::to_string(first));
        // Mostly a low cap, so large values go through the strong test after a short sieve.
        PolySieve sieve(a, b, c, trial % 10 == 0 ? kPolySieveCap : 1u << 12);
        EXPECT_EQ(disagreements(sieve, first, 1500, 500), std::vector<int64_t>{});
        EXPECT_EQ(disagreements(sieve, first + 7000000, 300, 300), std::vector<int64_t>{});
        EXPECT_EQ(disagreements(sieve, first, 200, 200), std::vector<int64_t>{});
    }
}

// A block given up (cancel set before it starts) leaves the sieve sound: the same block asked
// for again, and the blocks after it, agree with GMP, whether it gave up while the table of
// roots grew, in the middle of marking, or in the strong test's pass over the survivors.
TEST(PolySieve, AGivenUpBlockLeavesTheSieveSound) {
    struct Case {
        const char* what;
        bool warm;  // a block decided first, so the next hits are carried
        uint32_t cap;
    };
    const Case cases[] = {
        {"while the table grows", false, kPolySieveCap},
        {"while marking, next hits carried", true, kPolySieveCap},
        {"in the strong test's pass", true, 1u << 12},
    };
    const int64_t first = 1000000;  // n^2 + n + 41 near 10^12: 78000 primes to sieve with
    std::atomic<bool> cancel{true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolySieve sieve(1, 1, 41, c.cap);
        std::vector<uint8_t> out(1000);
        int64_t from = first;
        if (c.warm) {
            EXPECT_EQ(disagreements(sieve, from, 1000, 1000), std::vector<int64_t>{});
            from += 1000;
        }
        EXPECT_FALSE(sieve.decideUnless(from, out.size(), out.data(), &cancel));
        EXPECT_EQ(disagreements(sieve, from, 3000, 1000), std::vector<int64_t>{});
    }
}

// The roots modulo primes where a square root is hard to find (p - 1 with a high power of 2:
// Tonelli-Shanks' long path), at the ends of the fast arithmetic (2^31 - 1) and beyond it
// (the largest 32-bit prime): every root is one, and for the smaller primes the count is the
// count of all residues that are roots.
TEST(PolySieve, RootsModuloPrimesAreTheRoots) {
    const uint32_t primes[] = {65537,    40961,     12289,      786433,      7340033,
                               13631489, 167772161, 2147483647, 4294967291u, 1000003};
    std::mt19937_64 rng(12);
    for (const uint32_t p : primes) {
        for (int trial = 0; trial < 40; ++trial) {
            const int64_t a = static_cast<int64_t>(rng() % 2000001) - 1000000;
            const int64_t b = static_cast<int64_t>(rng()) >> 3;
            const i128 c = static_cast<i128>(static_cast<int64_t>(rng())) * 1000;
            SCOPED_TRACE(std::to_string(p) + ": " + std::to_string(a) + " n^2 + " +
                         std::to_string(b) + " n + " + std::to_string(static_cast<long long>(c)));
            const PolyRoot r = polyRootsModulo(a, b, c, p);
            ASSERT_LE(r.count, 2);
            auto value = [&](uint64_t n) {
                const i128 v =
                    (static_cast<i128>(a) * static_cast<i128>(n) + b) * static_cast<i128>(n) % p +
                    c % p;
                return v % p;
            };
            for (int j = 0; j < r.count; ++j) EXPECT_EQ(value(r.root[j]), 0) << r.root[j];
            if (r.count == 2) {
                EXPECT_NE(r.root[0], r.root[1]);
            }
            if (p < 100000 && trial < 5) {
                int roots = 0;
                for (uint64_t n = 0; n < p; ++n) roots += value(n) == 0;
                EXPECT_EQ(roots, r.count);
            }
        }
    }
}

TEST(PolySieve, SquareTestIsExactBeyondDoubles) {
    const u128 s = (static_cast<u128>(1) << 47) + 12345;
    EXPECT_TRUE(isSquareWhole(s * s));
    EXPECT_FALSE(isSquareWhole(s * s - 1));
    EXPECT_FALSE(isSquareWhole(s * s + 1));
    EXPECT_TRUE(isSquareWhole(0));
    EXPECT_TRUE(isSquareWhole(1681));
    EXPECT_FALSE(isSquareWhole(1682));
}

}  // namespace
}  // namespace vorlo
