// The pure checks: primality exact against a sieve, against the strong pseudoprimes that defeat
// weaker base sets, and against GMP on random values up to 96 bits; the integer square root
// and the perfect-square check on values where a double square root misjudges.
#include <gmp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "prime_values.h"
#include "primes/primality.h"

namespace vorlo {
namespace {

using testing::big;
using testing::gmpIsPrime;
using testing::nextPrime;

constexpr u128 kTwo64 = static_cast<u128>(1) << 64;
constexpr u128 kTwo96 = static_cast<u128>(1) << 96;

// Past 1373653, the whole range that the strong tests to 2 and 3 decide, and through both
// the sieve and the strong tests alone.
TEST(Primality, AgreesWithASieveBelowOnePointFiveMillion) {
    constexpr uint32_t kLimit = 1'500'000;
    std::vector<bool> composite(kLimit, false);
    composite[0] = composite[1] = true;
    for (uint32_t i = 2; i * i < kLimit; ++i)
        if (!composite[i])
            for (uint32_t j = i * i; j < kLimit; j += i) composite[j] = true;
    int wrong = 0;
    for (uint32_t n = 0; n < kLimit; ++n) wrong += isPrime64(n) == composite[n];
    for (uint32_t n = 0; n < kLimit; ++n) wrong += millerRabin64(n) == composite[n];
    EXPECT_EQ(wrong, 0);
}

// The sieve where its segments meet and where it hands over to Miller-Rabin, and at random
// inside it; GMP is the reference. Each seam is asked about often enough for the segments on
// both sides to be sieved, so the answers before and after are both checked. Seed printed.
TEST(Primality, AgreesWithGmpAroundTheSievesSeams) {
    std::vector<uint64_t> values;
    constexpr uint64_t kSegment = uint64_t{1} << 18;
    for (uint64_t seam = kSegment; seam <= kSieveBound; seam += 37 * kSegment)
        for (int pass = 0; pass < 8; ++pass)
            for (uint64_t v = seam - 300; v < seam + 300; ++v) values.push_back(v);
    for (uint64_t v = kSieveBound - 3000; v < kSieveBound + 3000; ++v) values.push_back(v);
    const auto seed =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 200000; ++i) values.push_back(rng() % kSieveBound);
    for (uint64_t v : values) ASSERT_EQ(isPrime64(v), gmpIsPrime(v)) << v;
}

// Both sides of 2^62, where the arithmetic changes from its lazy form to its exact one, and the
// top of the 64-bit range.
TEST(Primality, AgreesWithGmpAroundTwoToThe62AndTheTop) {
    for (uint64_t centre : {uint64_t{1} << 62, ~uint64_t{0} - 3000})
        for (uint64_t v = centre - 3000; v < centre + 3000; ++v)
            ASSERT_EQ(isPrime64(v), gmpIsPrime(v)) << v;
}

TEST(Primality, KnownValuesAcrossTheWholeRange) {
    struct Case {
        const char* name;
        u128 n;
        bool prime;
    };
    const Case cases[] = {
        // Strong pseudoprimes to the first bases, each the smallest of its kind.
        {"2047", 2047, false},
        {"1373653", 1373653, false},
        {"3215031751", 3215031751ull, false},
        {"4759123141", 4759123141ull, false},
        {"1122004669633", 1122004669633ull, false},
        {"2152302898747", 2152302898747ull, false},
        {"3474749660383", 3474749660383ull, false},
        {"341550071728321", 341550071728321ull, false},
        {"3825123056546413051 (bases to 23)", 3825123056546413051ull, false},
        {"Carmichael 561", 561, false},
        {"Carmichael 41041", 41041, false},
        {"2^61-1", (static_cast<u128>(1) << 61) - 1, true},
        {"(2^31-1)(2^31+11)", static_cast<u128>(2147483647) * 2147483659ull, false},
        {"largest 64-bit prime", kTwo64 - 59, true},
        {"2^64-1", kTwo64 - 1, false},
        {"2^64+13 (the first prime above 2^64)", kTwo64 + 13, true},
        {"2^64+1", kTwo64 + 1, false},
        // Strong pseudoprime to every prime base up to 37 (beyond 2^64).
        {"318665857834031151167461", big("318665857834031151167461"), false},
        {"2^89-1", (static_cast<u128>(1) << 89) - 1, true},
        {"(2^48-59)^2", ((static_cast<u128>(1) << 48) - 59) * ((static_cast<u128>(1) << 48) - 59),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPrimeWide(c.n), c.prime) << c.name;
        EXPECT_EQ(gmpIsPrime(c.n), c.prime) << c.name << " (the table itself)";
    }
}

TEST(Primality, TwentyFiveDigitPrimeAndSemiprime) {
    u128 p = nextPrime(big("1000000000000000000000000"));  // 25 digits
    u128 q1 = nextPrime(big("1000000000000"));
    u128 q2 = nextPrime(q1);
    EXPECT_TRUE(isPrimeWide(p));
    EXPECT_FALSE(isPrimeWide(q1 * q2));
}

TEST(Primality, AgreesWithGmpOnRandomValuesOfEveryWidth) {
    const auto seed =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    auto randomBits = [&](int bits) {
        u128 v = (static_cast<u128>(rng()) << 64) | rng();
        v &= (static_cast<u128>(1) << bits) - 1;
        return v | (static_cast<u128>(1) << (bits - 1));
    };
    for (int bits = 2; bits <= 96; ++bits) {
        for (int i = 0; i < 40; ++i) {
            u128 r = randomBits(bits);
            // A random value, a prime, and a product of two primes with no small factor.
            std::vector<u128> values = {r, r | 1};
            if (u128 p = nextPrime(r); p < kTwo96) values.push_back(p);
            if (bits >= 8) {
                u128 p = nextPrime(randomBits(bits / 2));
                u128 q = nextPrime(p + (rng() & 0xfff));
                if (p * q < kTwo96) values.push_back(p * q);
            }
            for (u128 v : values) ASSERT_EQ(isPrimeWide(v), gmpIsPrime(v)) << testing::text(v);
        }
    }
}

TEST(Primality, ValuesThatAreNotWholeOrNotPositiveAreNotPrime) {
    struct Case {
        const char* text;
        bool prime;
    };
    const Case cases[] = {{"41", true},
                          {"41.0", true},
                          {"41.5", false},
                          {"-41", false},
                          {"0", false},
                          {"1", false},
                          {"2", true},
                          {"1.5", false},
                          {"0.2", false},
                          {"4", false},
                          {"100003", true},
                          {"-2", false},
                          {"7.000000000000000000000000001", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isPrimeValue(Decimal::fromText(c.text)), c.prime) << c.text;
}

TEST(IntegerSqrt, ExactAtTheEdges) {
    const u128 top48 = (static_cast<u128>(1) << 48) - 1;
    struct Case {
        u128 n;
        uint64_t root;
    };
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {3, 1},
        {4, 2},
        {kTwo64 - 1, 0xffffffffull},
        {top48 * top48, static_cast<uint64_t>(top48)},
        {top48 * top48 - 1, static_cast<uint64_t>(top48 - 1)},
        {(static_cast<u128>(1) << 96) - 1, static_cast<uint64_t>(top48)},
        // Where the double's own square root stops being close enough.
        {(static_cast<u128>(1) << 52) - 1, (uint64_t{1} << 26) - 1},
        {static_cast<u128>(1) << 52, uint64_t{1} << 26},
        {(static_cast<u128>(1) << 52) + 1, uint64_t{1} << 26},
        {static_cast<u128>(94906267) * 94906267 - 1, 94906266},
    };
    for (const Case& c : cases) EXPECT_EQ(integerSqrt(c.n), c.root) << testing::text(c.n);
}

// Every whole number up to a million against squares counted up one by one: each remainder a
// square leaves modulo 64 is met.
TEST(PerfectSquare, EveryWholeNumberUpToAMillion) {
    uint64_t next = 0;  // the next square
    uint64_t root = 0;
    for (uint64_t v = 0; v <= 1000000; ++v) {
        const bool square = v == next;
        if (square) {
            ++root;
            next = root * root;
        }
        ASSERT_EQ(isPerfectSquare(Decimal(static_cast<long long>(v))), square) << v;
    }
}

TEST(PerfectSquare, ExactWhereADoubleSquareRootIsNot) {
    const u128 s27 = (static_cast<u128>(1) << 27) + 1;  // its square lies beyond 2^53
    const u128 s48 = (static_cast<u128>(1) << 48) - 1;  // its square is the largest below 2^96
    struct Case {
        std::string name;
        Decimal v;
        bool square;
    };
    const Case cases[] = {
        {"0", Decimal(0), true},
        {"1", Decimal(1), true},
        {"1681", Decimal(1681), true},
        {"1681.0", Decimal::fromText("1681.0"), true},
        {"1682", Decimal(1682), false},
        {"2", Decimal(2), false},
        {"(2^27+1)^2", Decimal::fromParts(s27 * s27, 0, false), true},
        {"(2^27+1)^2 - 1", Decimal::fromParts(s27 * s27 - 1, 0, false), false},
        {"(2^27+1)^2 + 1", Decimal::fromParts(s27 * s27 + 1, 0, false), false},
        {"(2^48-1)^2", Decimal::fromParts(s48 * s48, 0, false), true},
        {"(2^48-1)^2 - 1", Decimal::fromParts(s48 * s48 - 1, 0, false), false},
        {"(2^48-1)^2 + 1", Decimal::fromParts(s48 * s48 + 1, 0, false), false},
        {"2.25", Decimal::fromText("2.25"), false},
        {"0.25", Decimal::fromText("0.25"), false},
        {"-1", Decimal(-1), false},
        {"-4", Decimal(-4), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPerfectSquare(c.v), c.square) << c.name;
}

}  // namespace
}  // namespace vorlo
