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
