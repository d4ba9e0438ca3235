#include "runtime/random.h"

#include <chrono>

namespace vorlo {

namespace {

// xoshiro256**, its state filled from the seed by splitmix64 as its authors advise.
uint64_t gState[4] = {1, 2, 3, 4};

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

uint64_t next() {
    uint64_t result = rotl(gState[1] * 5, 7) * 9;
    uint64_t t = gState[1] << 17;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = rotl(gState[3], 45);
    return result;
}

}  // namespace

void seedRandom(uint64_t seed) {
    for (auto& s : gState) s = splitmix64(seed);
}

void seedRandomFromClock() {
    auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
    seedRandom(static_cast<uint64_t>(wall) ^ (static_cast<uint64_t>(mono) << 32));
}

// The top 24 bits make a float in [0, 1) exactly: never 1.0, every value equally likely.
float nextRandom() {
    return static_cast<float>(next() >> 40) * 0x1.0p-24f;
}

}  // namespace vorlo
