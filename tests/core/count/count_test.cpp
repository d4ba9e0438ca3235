// The counting engine held against the project's strong tests value by value, its roots against
// their definition, its joins against the whole, its checkpoint against damage, and the
// prediction's sum against the sum of its terms.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "core/count/checkpoint.h"
#include "core/count/count_sieve.h"
#include "core/count/inverse_log.h"
#include "core/count/roots.h"
#include "primes/primality.h"

namespace cc = vorlo::core::count;
using cc::i128;
using cc::u128;
using cc::u64;

namespace {

u128 magnitude(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

// The slice as the definition has it, value by value, with the project's strong tests.
cc::CountSlice bruteForce(const cc::Quadratic& f, int64_t first, int64_t last) {
    cc::CountSlice s;
    s.first = first;
    s.last = last;
    int64_t run = 0;
    bool broken = false;
    for (int64_t n = first; n <= last; ++n) {
        const i128 v = f.at(n);
        const u128 m = magnitude(v);
        const bool prime =
            m >= 2 && ((m >> 64) == 0 ? vorlo::millerRabin64(static_cast<uint64_t>(m))
                                      : vorlo::isPrimeWide(m));
        if ((n - first) % 1000 == 0) s.blockPrimes.push_back(0);
        ++s.count;
        if (prime) {
            ++s.primes, ++run, ++s.blockPrimes.back();
        } else {
            if (!broken) s.lead = run, broken = true;
            s.longest = std::max(s.longest, run);
            run = 0;
            const u64 r = cc::isqrt128(m);
            if (static_cast<u128>(r) * r == m) {
                if (v < 0) s.squares += '-';
                s.squares.append(cc::digitsOf(m)).append(", ");
            }
        }
    }
    s.longest = std::max(s.longest, run);
    s.trail = run;
    if (!broken) s.lead = run;
    return s;
}

void expectSame(const cc::CountSlice& a, const cc::CountSlice& b, const std::string& what) {
    EXPECT_EQ(a.first, b.first) << what;
    EXPECT_EQ(a.last, b.last) << what;
    EXPECT_EQ(a.count, b.count) << what;
    EXPECT_EQ(a.primes, b.primes) << what;
    EXPECT_EQ(a.lead, b.lead) << what;
    EXPECT_EQ(a.trail, b.trail) << what;
    EXPECT_EQ(a.longest, b.longest) << what;
    EXPECT_EQ(a.blockPrimes, b.blockPrimes) << what;
    EXPECT_EQ(a.squares, b.squares) << what;
}

cc::CountSlice count(const cc::Quadratic& f, int64_t first, int64_t last, unsigned threads) {
    cc::CountOptions o;
    o.threads = threads;
    return cc::countRange(f, first, last, o);
}

}  // namespace

// Every root is one, and no root is missed, for primes of every size class the root finder
// treats apart (2, p dividing a, p = 1, 3, 5 modulo 8, beyond 2^31 and 2^32), and for the
// leading coefficients whose 2a is inverted from a table (|a| <= 64, negative too, primes below
// 2|a| among them) or by a power (beyond).
TEST(CountRoots, AreExactlyTheZerosOfF) {
    const std::vector<cc::Quadratic> polys = {{1, 1, 41},
                                              {3, -3001, 7},
                                              {2, 0, 29},
                                              {1, 0, -1},
                                              {7, 7, 7},
                                              {0, 5, 3},
                                              {-1, 5, 1000},
                                              {6, 6, 31},
                                              {-6, 5, 11},
                                              {64, -1, 3},
                                              {-64, 7, 1},
                                              {65, 2, -9},
                                              {1000003, -17, i128{1} << 90}};
    const std::vector<uint32_t> small = cc::primesUpTo(3000);
    for (const cc::Quadratic& f : polys) {
        std::vector<u64> primes(small.begin(), small.end());
        std::vector<u64> large;
        cc::primesBetween((u64{1} << 31) - 2000, (u64{1} << 31) + 2000, cc::primesUpTo(70000),
                          large);
        primes.insert(primes.end(), large.begin(), large.end());
        cc::primesBetween((u64{1} << 35), (u64{1} << 35) + 3000, cc::primesUpTo(200000), large);
        primes.insert(primes.end(), large.begin(), large.end());
        std::map<u64, std::set<u64>> found;
        std::set<u64> every;
        cc::rootsOfPrimes(f, primes, [&](u64 p, u64 r) {
            if (r == cc::kEveryRoot)
                every.insert(p);
            else
                found[p].insert(r);
        });
        for (u64 p : primes) {
            const cc::Residues r = cc::residuesOf(f, p);
            auto value = [&](u64 n) {
                return (static_cast<u128>(r.a) * n % p * n + static_cast<u128>(r.b) * n + r.c) % p;
            };
            for (u64 root : found[p]) EXPECT_EQ(value(root), 0u) << p << " " << root;
            if (p < 3000) {
                std::set<u64> zeros;
                for (u64 n = 0; n < p; ++n)
                    if (value(n) == 0) zeros.insert(n);
                // Every residue: p divides every coefficient, or (p = 2) f(0) and f(1) are even.
                if (zeros.size() == p)
                    EXPECT_TRUE(every.count(p) || found[p] == zeros) << p;
                else
                    EXPECT_EQ(found[p], zeros) << p;
            } else if (found[p].empty()) {
                // No root: the discriminant is no square modulo p (or f is a nonzero constant).
                const u64 d = static_cast<u64>(
                    ((static_cast<i128>(r.b) * r.b - 4 * static_cast<i128>(r.a) * r.c) % p + p) %
                    p);
                EXPECT_NE(cc::jacobi(d, p), 1) << p;
            }
        }
    }
}

TEST(CountModular, JacobiAndPrimalityAgreeWithTheirDefinitions) {
    std::mt19937_64 rng(7);
    for (uint32_t p : cc::primesUpTo(5000)) {
        if (p == 2) continue;
        const cc::Montgomery M(p);
        for (int i = 0; i < 20; ++i) {
            const u64 x = rng() % p;
            const u64 euler = M.from(M.pow(M.to(x), (p - 1) / 2));
            EXPECT_EQ(cc::jacobi(x, p), x == 0 ? 0 : euler == 1 ? 1 : -1) << x << " " << p;
        }
    }
    // Strong pseudoprimes to several bases, Carmichael numbers, primes beside them.
    for (u64 v : {2047ull, 1373653ull, 25326001ull, 3215031751ull, 2152302898747ull,
                  3474749660383ull, 341550071728321ull, 3825123056546413051ull, 561ull,
                  1000000007ull, 998244353ull, 4294967291ull, 1099511627689ull})
        EXPECT_EQ(cc::isPrime64(v), vorlo::millerRabin64(v)) << v;
    for (u64 v = 0; v < 20000; ++v) EXPECT_EQ(cc::isPrime64(v), vorlo::isPrime64(v)) << v;
}

// The engine's slice against the value-by-value one: small values (equal to a sieved prime, 0,
// 1, negative), a prime dividing every value, a reducible f, squares, runs across segments.
TEST(CountRange, AgreesWithTheStrongTestsValueByValue) {
    struct Case {
        cc::Quadratic f;
        int64_t first, last;
    };
    const std::vector<Case> cases = {{{1, 1, 41}, 0, 300000},
                                     {{1, -1, 41}, 0, 2000},
                                     {{3, -3001, 7}, 0, 600000},
                                     {{2, 0, 29}, 0, 40000},
                                     {{1, 0, -1}, 0, 3000},
                                     {{7, 7, 7}, 0, 3000},
                                     {{0, 5, 3}, 0, 50000},
                                     {{-1, 5, 1000}, 0, 50000},
                                     {{4, 4, 1}, 0, 3000},
                                     {{1, 0, 0}, 0, 2000},
                                     {{1, -1981, 981131}, 0, 1999},
                                     {{1, 1, 41}, 1000000000, 1000600000},
                                     {{5, -100000, -7}, 0, 300000},
                                     {{0, 0, 13}, 0, 10},
                                     {{1, 1, 41}, 0, 0}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.f.a) + " " + std::to_string(c.f.b) + " " +
                                 std::to_string(static_cast<long long>(c.f.c)) + " from " +
                                 std::to_string(c.first);
        expectSame(count(c.f, c.first, c.last, 4), bruteForce(c.f, c.first, c.last), what);
    }
}

// Values past 2^64 (f(n) about 1.8 * 10^19): primes to 4.3 * 10^9, the largest of them found
// again for each pass (beyond the roots kept), against GMP's test value by value.
TEST(CountRange, AgreesBeyondSixtyFourBits) {
    const cc::Quadratic f(1, 1, 41);
    const int64_t first = 4294968000;  // f(first) > 2^64
    ASSERT_GT(static_cast<u128>(f.at(first)), static_cast<u128>(~u64{0}));
    expectSame(count(f, first, first + 30000, 6), bruteForce(f, first, first + 30000), "wide");
}

// A small memory budget keeps the roots of few primes and cuts the range into many short passes,
// so most of the primes go through the pass's bits (found again for each pass, only up to the
// pass's own bound): the same slices as the sieve that keeps every root.
TEST(CountRange, ShortPassesAndFewKeptRootsChangeNothing) {
    struct Case {
        cc::Quadratic f;
        int64_t first, last;
    };
    const Case cases[] = {{{1, 1, 41}, 0, 20000000},
                          {{3, -3001, 7}, 0, 6000000},
                          {{-2, 7, 1000000000000}, 3000000, 9000000}};
    for (const Case& c : cases) {
        cc::CountOptions small;
        small.threads = 5;
        small.memoryBudget = size_t{1} << 20;
        expectSame(cc::countRange(c.f, c.first, c.last, small), count(c.f, c.first, c.last, 5),
                   std::to_string(c.f.a) + " " + std::to_string(c.f.b));
    }
}

// The same slice for every thread count and every split into pieces joined in order.
TEST(CountRange, SplitsAndThreadsChangeNothing) {
    const cc::Quadratic f(3, -3001, 7);
    const cc::CountSlice whole = count(f, 0, 3000000, 1);
    for (unsigned threads : {2u, 5u, 15u})
        expectSame(count(f, 0, 3000000, threads), whole, "threads");
    std::mt19937_64 rng(3);
    for (int round = 0; round < 3; ++round) {
        cc::CountSlice joined;
        joined.first = 0;
        for (int64_t at = 0; at <= 3000000;) {
            const int64_t to =
                std::min<int64_t>(3000000, at + 1000 * static_cast<int64_t>(1 + rng() % 900) - 1);
            cc::appendSlice(joined, count(f, at, to, 3));
            at = to + 1;
        }
        expectSame(joined, whole, "pieces");
    }
}

TEST(CountRange, RefusesValuesFrom2To127On) {
    EXPECT_TRUE(cc::largestValue({1, 0, 0}, 0, int64_t{1} << 30).has_value());
    EXPECT_FALSE(cc::largestValue({int64_t{1} << 62, 0, 0}, 0, int64_t{1} << 33).has_value());
    EXPECT_FALSE(cc::largestValue({1, 0, (i128{1} << 126) + (i128{1} << 125) + (i128{1} << 124)}, 0,
                                  int64_t{1} << 62)
                     .has_value());
    EXPECT_FALSE(cc::sievable({1, 0, i128{1} << 100}, 0, 10));  // its primes would pass 2^40
    EXPECT_TRUE(cc::sievable({1, 1, 41}, 0, 99999999999));
}

// The stop flag ends the count after a piece: what was done is whole and exact.
TEST(CountRange, StopsOnAPieceBoundary) {
    std::atomic<bool> stop{false};
    cc::CountOptions o;
    o.threads = 2;
    o.stop = &stop;
    int pieces = 0;
    o.onPiece = [&](const cc::CountSlice&) {
        if (++pieces == 2) stop = true;
    };
    const cc::Quadratic f(1, 1, 41);
    const cc::CountSlice part = cc::countRange(f, 0, 400000000, o);
    ASSERT_LT(part.last, 400000000);
    ASSERT_GT(part.count, 0);
    expectSame(part, count(f, 0, part.last, 4), "stopped");
}

namespace {

struct TempFile {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vorlo-checkpoint-" + std::to_string(::getpid()));
    ~TempFile() { std::filesystem::remove(path); }
    std::string text() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void write(const std::string& t) const { std::ofstream(path, std::ios::binary) << t; }
};

}  // namespace

// Pieces written, read back and joined; a record cut short at the end computed again; another
// job's file, a damaged record, and records out of order refused.
TEST(CountCheckpoint, ResumesAndRefusesWhatDoesNotCheckOut) {
    TempFile file;
    const cc::Quadratic f(1, 1, 41);
    const cc::CountSlice a = count(f, 0, 255999, 1), b = count(f, 256000, 511999, 1);
    {
        cc::Checkpoint c(file.path, "job one", 0, 999999);
        EXPECT_EQ(c.done().count, 0);
        c.add(a);
        c.add(b);
    }
    cc::CountSlice joined = a;
    cc::appendSlice(joined, b);
    {
        cc::Checkpoint c(file.path, "job one", 0, 999999);
        expectSame(c.done(), joined, "read back");
    }
    const std::string whole = file.text();
    // Killed while writing the second record: the first stays, the rest is computed again.
    file.write(whole.substr(0, whole.size() - 100));
    {
        cc::Checkpoint c(file.path, "job one", 0, 999999);
        expectSame(c.done(), a, "torn");
        c.add(b);
    }
    EXPECT_EQ(file.text(), whole);
    auto refused = [&](const std::string& text, const std::string& identity) {
        file.write(text);
        try {
            cc::Checkpoint c(file.path, identity, 0, 999999);
        } catch (const cc::CheckpointError& e) {
            return !e.message.empty();
        }
        return false;
    };
    EXPECT_TRUE(refused(whole, "job two"));
    EXPECT_TRUE(refused("some other file\n", "job one"));
    std::string damaged = whole;
    damaged[damaged.size() - 40] = damaged[damaged.size() - 40] == '1' ? '2' : '1';
    EXPECT_TRUE(refused(damaged, "job one"));
    const size_t firstRecord = whole.find('\n') + 1, second = whole.find('\n', firstRecord) + 1;
    EXPECT_TRUE(refused(whole.substr(0, firstRecord) + whole.substr(second), "job one"));  // a gap
    // The file is left as it was when refused.
    EXPECT_EQ(file.text(), whole.substr(0, firstRecord) + whole.substr(second));
}

// The prediction's sum against the sum of its terms: the same double, or within 1e-13 of it,
// so the printed figure (C_f times the sum, to a whole number) is the same.
TEST(CountPrediction, SumByQuadratureIsTheSumOfTheTerms) {
    struct Case {
        int64_t a, b, c, first, last;
        double constant;
    };
    const std::vector<Case> cases = {
        {1, 1, 41, 0, 10000, 6.6395463549},    {1, 1, 41, 0, 10000000, 6.6395463549},
        {1, 1, 41, 0, 30000000, 6.6395463549}, {3, -3001, 7, 0, 10000000, 3.1},
        {1, 0, 1, 0, 3000000, 1.3728},         {2, 0, 29, 0, 1234567, 2.1},
        {1, -1981, 981131, 0, 1999, 6.6},      {1, -1981, 981131, 0, 5000000, 6.6},
        {1, -2000000, 1, 0, 5000000, 1.5},     {1, 1, 41, 123000, 7654321, 6.6395463549},
        {5, -100000, -7, 0, 3000000, 2.5},     {1, 1, 41, 4294967000, 4300000000, 6.6}};
    for (const Case& c : cases) {
        const double terms = cc::inverseLogSumTermByTerm(c.a, c.b, c.c, c.first, c.last);
        const double sum = cc::inverseLogSum(c.a, c.b, c.c, c.first, c.last);
        EXPECT_NEAR(sum, terms, 1e-13 * terms) << c.a << " " << c.b << " " << c.c << " " << c.last;
        char x[64], y[64];
        std::snprintf(x, sizeof x, "%.0f", c.constant * terms);
        std::snprintf(y, sizeof y, "%.0f", c.constant * sum);
        EXPECT_STREQ(x, y) << c.last;
    }
}
