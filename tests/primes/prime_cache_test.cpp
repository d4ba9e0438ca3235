// The prime cache on the headless window: the caching task (its cache, captions, yields), its
// interruption by a run's set-up, and the primality test as runs meet it: the documented cases,
// a stop request in the middle of a test, and the values where a cache extended by runs would
// mislead trial division by position.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "prime_values.h"
#include "primes/primality.h"
#include "runtime/errors.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::decimal;
using testing::Harness;
using testing::nextPrime;

constexpr double kCompleteSize = 9593;

TEST(PrimeCache, CompleteCachingFillsThePrimesTo100003AndShows96Captions) {
    Harness h;
    // Every caption is followed by at least one yield, so a look at every yield sees them all.
    std::vector<std::string> captions;
    std::function<void()> watch = [&] {
        const std::string& c = h.form.lbPrimes.Caption();
        if (c != "Caching primes..." && (captions.empty() || captions.back() != c))
            captions.push_back(c);
        h.platform.atNextYield(watch);
    };
    h.platform.atNextYield(watch);
    EXPECT_TRUE(h.form.state.cachingPrimes);
    EXPECT_FALSE(h.form.lbPrimes.Enabled());
    const uint64_t yieldsBefore = h.platform.yieldCount();
    h.completeCaching();

    // Trial division to the square root: a yield after every cached prime up to the root that
    // leaves a remainder, and one after every candidate. Counted here from a sieve: a prime
    // candidate meets every prime up to its root, a composite one the primes below its
    // smallest factor.
    {
        constexpr uint32_t kLast = 100003;
        std::vector<uint32_t> smallestFactor(kLast + 1, 0);
        std::vector<uint32_t> primesBelow(kLast + 2, 0);  // primesBelow[x]: primes under x
        for (uint32_t i = 2; i <= kLast; ++i) {
            primesBelow[i + 1] = primesBelow[i];
            if (smallestFactor[i] != 0) continue;
            ++primesBelow[i + 1];
            for (uint64_t j = i; j <= kLast; j += i)
                if (smallestFactor[j] == 0) smallestFactor[j] = i;
        }
        uint64_t expected = 0;
        for (uint32_t n = 3; n <= kLast; n += 2) {
            uint32_t root = 1;
            while ((root + 1) * (root + 1) <= n) ++root;
            const bool prime = smallestFactor[n] == n;
            expected += 1 + (prime ? primesBelow[root + 1] : primesBelow[smallestFactor[n]]);
        }
        EXPECT_EQ(h.platform.yieldCount() - yieldsBefore, expected);
    }

    const auto& cache = h.form.state.primeCache;
    ASSERT_EQ(cache.size(), kCompleteSize);
    EXPECT_EQ(cache[0], 2);
    EXPECT_EQ(cache[4], 11);
    EXPECT_EQ(cache.back(), 100003);
    for (size_t i = 1; i < cache.size(); ++i) ASSERT_LT(cache[i - 1], cache[i]);
    EXPECT_EQ(h.form.state.consecutivePrimes, kCompleteSize);
    // The trial divisors are the cache's leading primes, index for index.
    const auto divisors = trialDivisors();
    ASSERT_EQ(divisors.size(), 66u);
    for (size_t i = 0; i < divisors.size(); ++i) ASSERT_EQ(cache[i], divisors[i].prime);
    EXPECT_TRUE(h.form.state.cacheComplete);
    EXPECT_FALSE(h.form.state.cachingPrimes);
    EXPECT_TRUE(h.form.lbPrimes.Enabled());
    EXPECT_EQ(h.form.lbPrimes.Caption(), "");
    EXPECT_FALSE(h.form.Timer1.isEnabled());

    ASSERT_EQ(captions.size(), 96u);
    EXPECT_EQ(captions[0], "Caching primes... 3");
    EXPECT_EQ(captions[1], "Caching primes... 557");
    EXPECT_EQ(captions[95],
              "Caching primes... " + std::to_string(static_cast<long long>(cache[9501])));

    // The task runs once: a further tick starts nothing.
    h.form.Timer1.setTimerEnabled(true);
    h.platform.fireTimers();
    EXPECT_EQ(cache.size(), kCompleteSize);
}

TEST(PrimeCache, ARunStartedDuringCachingEndsItForGood) {
    Harness h;
    // At a yield of the caching, a run's set-up ends the caching; the run finds a large prime.
    h.platform.at(2000, [&] {
        h.form.endCaching();
        EXPECT_EQ(h.form.testPrime(Decimal(1000003)), -1);
    });
    h.completeCaching();

    const auto& s = h.form.state;
    ASSERT_GT(s.primeCache.size(), 10u);
    ASSERT_LT(s.primeCache.size(), 1000u);
    EXPECT_EQ(s.primeCache.back(), 1000003);
    EXPECT_EQ(s.consecutivePrimes, static_cast<int32_t>(s.primeCache.size()) - 1);
    EXPECT_FALSE(s.cacheComplete);
    EXPECT_FALSE(s.cachingPrimes);
    EXPECT_TRUE(h.form.lbPrimes.Enabled());
    EXPECT_NE(h.form.lbPrimes.Caption(), "");  // left as the run left it

    const size_t cut = s.primeCache.size();
    h.platform.fireTimers();
    EXPECT_EQ(s.primeCache.size(), cut);

    // The short cache still judges exactly: 99989 * 99991 has no factor among its few primes.
    EXPECT_EQ(h.form.testPrime(Decimal(99989LL * 99991LL)), 0);
    EXPECT_EQ(h.form.testPrime(Decimal(99991)), -1);

    // Its last element lies beyond 100003, yet the seed search calls it incomplete.
    h.form.Text1.setText("100-200");
    h.form.seedSearch();
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{
                                "Prime cache is incomplete. Restart and allow prime caching to "
                                "finish."});
    EXPECT_EQ(h.form.Text1.Text(), "100-200");
    EXPECT_FALSE(s.batchArmed);
}

TEST(PrimeCache, AGenerateClickDuringCachingRunsInsideItsYieldAndEndsIt) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    f.NTimes.setText("1521");
    h.platform.at(3000, [&] { f.cmGenerate.click(); });
    h.completeCaching();

    // The run judged its 40 values with the cache as it stood, and appended the larger ones.
    EXPECT_EQ(f.lbPrimes.Caption(), "Primes: 40 = 100.00%");
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
    const auto& s = f.state;
    EXPECT_EQ(s.primeCache.back(), 1601);
    EXPECT_LT(s.consecutivePrimes, 500);
    EXPECT_FALSE(s.cacheComplete);
    EXPECT_FALSE(s.cachingPrimes);
    const size_t cut = s.primeCache.size();
    h.platform.fireTimers();
    EXPECT_EQ(s.primeCache.size(), cut);
    for (size_t i = 1; i < cut; ++i) ASSERT_LT(s.primeCache[i - 1], s.primeCache[i]);
}

class TestPrime : public ::testing::Test {
  protected:
    void SetUp() override { h.completeCaching(); }
    size_t cacheSize() const { return h.form.state.primeCache.size(); }
    Harness h;
};

TEST_F(TestPrime, DocumentedCases) {
    struct Case {
        long long value;
        int16_t result;
        uint64_t yields;  // one after each divisor that leaves a remainder
    };
    const Case cases[] = {
        {2, -1, 0},      {3, -1, 0},       {0, 0, 0}, {1, 0, 0},      {-7, 0, 0},
        {4, 0, 0},       {25, 0, 2},       {9, 0, 1}, {9973, -1, 25}, {9991, 0, 24},  // 97 * 103
        {99991, -1, 65}, {100003, -1, 65},
    };
    for (const Case& c : cases) {
        uint64_t before = h.platform.yieldCount();
        EXPECT_EQ(h.form.testPrime(Decimal(c.value)), c.result) << c.value;
        EXPECT_EQ(h.platform.yieldCount() - before, c.yields) << c.value;
    }
    EXPECT_EQ(cacheSize(), kCompleteSize);  // nothing was appended
}

// Below the square of the table's last divisor every prime of the table up to the square root is
// tried, one yield after each that leaves a remainder (an action scripted among them runs at its
// own yield); beyond it the exact test decides at once, with no division and no yield, whatever
// the value's divisors, beyond 64 bits too.
TEST_F(TestPrime, OnlyValuesBelowTheTablesSquaresAreDivided) {
    const struct {
        const char* value;
        int16_t result;
        uint64_t yields;
    } cases[] = {
        {"102397", -1, 66},               // below 320^2: every prime of the table is tried
        {"102377", 0, 4},                 // 11 * 9307: stops at the fifth divisor, which divides
        {"1000003", -1, 0},               // in the sieve
        {"59000177", 0, 0},               // 59 * 1000003
        {"1000000007", -1, 0},            // p, beyond the sieve
        {"59000000413", 0, 0},            // 59 p
        {"61000000427", 0, 0},            // 61 p
        {"10002200057", 0, 0},            // 100003 * 100019
        {"428113633138901824037", 0, 0},  // 7 * 11^19
        {"18446744073709551629", -1, 0},  // 2^64 + 13, a prime
    };
    for (bool actionAmong : {false, true}) {
        for (const auto& c : cases) {
            const uint64_t before = h.platform.yieldCount();
            uint64_t ranAt = 0;
            const bool scripted = actionAmong && c.yields >= 2;
            if (scripted) h.platform.at(before + 2, [&] { ranAt = h.platform.yieldCount(); });
            EXPECT_EQ(h.form.testPrime(Decimal::fromText(c.value)), c.result) << c.value;
            EXPECT_EQ(h.platform.yieldCount() - before, c.yields) << c.value;
            if (scripted) {
                EXPECT_EQ(ranAt, before + 2) << c.value;
            }
        }
    }
}

TEST_F(TestPrime, APrimeAboveTheLastElementIsAppendedOnce) {
    EXPECT_EQ(h.form.testPrime(Decimal(100019)), -1);
    ASSERT_EQ(cacheSize(), kCompleteSize + 1);
    EXPECT_EQ(h.form.state.primeCache.back(), 100019);
    EXPECT_EQ(h.form.testPrime(Decimal(100019)), -1);
    EXPECT_EQ(cacheSize(), kCompleteSize + 1);
    // Appended by a run: not one of the consecutive primes.
    EXPECT_EQ(h.form.state.consecutivePrimes, kCompleteSize);
    EXPECT_EQ(h.form.lbPrimes.Caption(), "");  // no caption once caching has ended
}

// However many primes runs find, the cache keeps at most a thousand of them after its table:
// beyond that the newest takes the last one's place, so the cache ends with the largest and
// stays ascending, and its memory stays bounded.
TEST_F(TestPrime, PrimesRunsFindAreKeptInBoundedRoom) {
    u128 p = 1000000000000ull;
    for (int i = 0; i < 2500; ++i) {
        p = nextPrime(p);
        ASSERT_EQ(h.form.testPrime(decimal(p)), -1);
    }
    EXPECT_EQ(cacheSize(), kCompleteSize + 1000);
    EXPECT_EQ(h.form.state.primeCache.back(), static_cast<double>(p));
    EXPECT_EQ(h.form.state.consecutivePrimes, kCompleteSize);
    for (size_t i = 1; i < cacheSize(); ++i)
        ASSERT_LT(h.form.state.primeCache[i - 1], h.form.state.primeCache[i]);
    EXPECT_EQ(h.form.testPrime(Decimal(99991)), -1);  // the table is untouched
}

TEST_F(TestPrime, AStopRequestEndsTheTestBeforeADivisorOrInTheMiddle) {
    stopRequested = true;
    EXPECT_EQ(h.form.testPrime(Decimal(4)), 0);
    EXPECT_EQ(h.form.testPrime(Decimal(100019)), 0);
    EXPECT_EQ(h.form.testPrime(Decimal(2)), -1);  // no divisor to try
    stopRequested = false;

    // Esc at the fifth divisor of a long test: the prime is not judged prime nor appended.
    const uint64_t start = h.platform.yieldCount();
    h.platform.at(start + 5, [] { stopRequested = true; });
    EXPECT_EQ(h.form.testPrime(Decimal(100019)), 0);
    EXPECT_EQ(h.platform.yieldCount() - start, 5u);
    EXPECT_EQ(cacheSize(), kCompleteSize);
    stopRequested = false;
}

TEST_F(TestPrime, ExactWhereTrialDivisionByPositionWouldErr) {
    // A prime beyond 9.2e7 that a run appended recurs: it must not meet itself as a divisor.
    ASSERT_TRUE(testing::gmpIsPrime(100000007));
    EXPECT_EQ(h.form.testPrime(Decimal(100000007)), -1);
    EXPECT_EQ(h.form.testPrime(Decimal(100000007)), -1);
    EXPECT_EQ(cacheSize(), kCompleteSize + 1);

    // Appended entries (a prime near 2e10) sit where the next consecutive primes would be; a
    // product of two primes just above 100003 has its smallest factor between them.
    const long long large = static_cast<long long>(nextPrime(20000000000LL));
    EXPECT_EQ(h.form.testPrime(Decimal(large)), -1);
    const long long p1 = static_cast<long long>(nextPrime(100003));
    const long long p2 = static_cast<long long>(nextPrime(static_cast<u128>(p1)));
    EXPECT_EQ(h.form.testPrime(Decimal(p1 * p2)), 0);
    EXPECT_EQ(h.form.testPrime(Decimal(large * 3)), 0);
    EXPECT_EQ(cacheSize(), kCompleteSize + 2);

    // A value with a fractional part is not prime and is not appended.
    const size_t before = cacheSize();
    EXPECT_EQ(h.form.testPrime(Decimal::fromText("41.5")), 0);
    EXPECT_EQ(h.form.testPrime(Decimal::fromText("30000000001.5")), 0);
    EXPECT_EQ(h.form.testPrime(Decimal::fromText("41.0")), -1);
    EXPECT_EQ(cacheSize(), before);

    // Beyond 2^53 and beyond 2^64.
    const u128 m61 = (static_cast<u128>(1) << 61) - 1;
    const u128 p25 = nextPrime(testing::big("1000000000000000000000000"));
    const u128 q = nextPrime(testing::big("1000000000000"));
    struct Case {
        const char* name;
        u128 v;
        int16_t result;
    };
    const Case cases[] = {
        {"2^61-1", m61, -1},
        {"(2^31-1)(2^31+11)", static_cast<u128>(2147483647) * 2147483659ull, 0},
        {"25-digit prime", p25, -1},
        {"25-digit semiprime", q * nextPrime(q), 0},
        {"2^89-1", (static_cast<u128>(1) << 89) - 1, -1},
        {"strong pseudoprime to the bases up to 37", testing::big("318665857834031151167461"), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(h.form.testPrime(decimal(c.v)), c.result) << c.name;
    EXPECT_EQ(h.form.state.primeCache.back(),
              static_cast<double>((static_cast<u128>(1) << 89) - 1));
}

TEST_F(TestPrime, AgreesWithGmpOnRandomValuesOnceRunsHaveAppendedPrimes) {
    for (u128 from : {1000000ull, 99999999900ull, 10000000000000000ull})
        EXPECT_EQ(h.form.testPrime(decimal(nextPrime(from))), -1);
    ASSERT_EQ(cacheSize(), kCompleteSize + 3);

    const auto seed =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int bits = 18; bits <= 95; ++bits) {
        for (int i = 0; i < 20; ++i) {
            u128 r = ((static_cast<u128>(rng()) << 64) | rng()) >> (128 - bits);
            u128 p = nextPrime(r >> (bits / 2));
            for (u128 v : {r, nextPrime(r), p * nextPrime(p)}) {
                if (v >> 96) continue;
                bool prime = h.form.testPrime(decimal(v)) == -1;
                ASSERT_EQ(prime, testing::gmpIsPrime(v)) << testing::text(v);
            }
        }
    }
    for (size_t i = 1; i < cacheSize(); ++i)
        ASSERT_LT(h.form.state.primeCache[i - 1], h.form.state.primeCache[i]);
}

}  // namespace
}  // namespace vorlo
