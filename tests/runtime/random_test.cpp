// The pseudo-random source: repeatable from a seed, values in [0, 1), evenly spread.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/random.h"

namespace vorlo {
namespace {

TEST(Random, SameSeedSameDraws) {
    seedRandom(12345);
    std::vector<float> first;
    for (int i = 0; i < 100; ++i) first.push_back(nextRandom());
    seedRandom(12345);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(nextRandom(), first[i]) << i;
    seedRandom(12346);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += nextRandom() == first[i];
    EXPECT_LT(same, 5);
}

TEST(Random, UniformInUnitInterval) {
    seedRandom(7);
    constexpr int kDraws = 200000, kBins = 20;
    int bins[kBins] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        float x = nextRandom();
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        ++bins[static_cast<int>(x * kBins)];
        sum += x;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    for (int b : bins) EXPECT_NEAR(b, kDraws / kBins, 400);  // about 4 standard deviations
}

}  // namespace
}  // namespace vorlo

namespace vorlo {
namespace {

// Moving the generator on by n draws leaves it where n draws leave it, for small and large n.
TEST(Random, AdvanceMatchesDrawing) {
    for (uint64_t n : {uint64_t{0}, uint64_t{1}, uint64_t{2}, uint64_t{1001}, uint64_t{250251},
                       uint64_t{3000017}}) {
        seedRandom(99);
        for (uint64_t i = 0; i < n; ++i) (void)nextRandom();
        float drawn[4];
        for (float& x : drawn) x = nextRandom();
        seedRandom(99);
        advanceRandom(n);
        for (float x : drawn) EXPECT_EQ(nextRandom(), x) << "after " << n;
    }
}

}  // namespace
}  // namespace vorlo
