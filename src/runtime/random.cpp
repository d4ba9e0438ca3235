#include "runtime/random.h"

#include <chrono>
#include <memory>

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

// The state's step, on its own: a linear map of the 256 state bits over GF(2).
void step(uint64_t (&s)[4]) {
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
}

uint64_t next() {
    uint64_t result = rotl(gState[1] * 5, 7) * 9;
    step(gState);
    return result;
}

// A linear map of the state as its 256 columns: the images of the single bits.
struct StateMap {
    uint64_t column[256][4];

    void apply(const uint64_t (&v)[4], uint64_t (&out)[4]) const {
        uint64_t r[4] = {0, 0, 0, 0};
        for (int i = 0; i < 256; ++i) {
            if (((v[i / 64] >> (i % 64)) & 1) == 0) continue;
            for (int w = 0; w < 4; ++w) r[w] ^= column[i][w];
        }
        for (int w = 0; w < 4; ++w) out[w] = r[w];
    }
    // this after other: the map that applies other first.
    StateMap after(const StateMap& other) const {
        StateMap m;
        for (int i = 0; i < 256; ++i) apply(other.column[i], m.column[i]);
        return m;
    }
};

}  // namespace

void seedRandom(uint64_t seed) {
    for (auto& s : gState) s = splitmix64(seed);
}

void seedRandomFromClock() {
    auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
    seedRandom(static_cast<uint64_t>(wall) ^ (static_cast<uint64_t>(mono) << 32));
}

void advanceRandom(uint64_t draws) {
    // The step's map raised to the power draws, by squaring.
    auto power = std::make_unique<StateMap>();
    for (int i = 0; i < 256; ++i) {
        uint64_t bit[4] = {0, 0, 0, 0};
        bit[i / 64] = uint64_t{1} << (i % 64);
        step(bit);
        for (int w = 0; w < 4; ++w) power->column[i][w] = bit[w];
    }
    while (draws) {
        if (draws & 1) {
            uint64_t moved[4];
            power->apply(gState, moved);
            for (int w = 0; w < 4; ++w) gState[w] = moved[w];
        }
        draws >>= 1;
        if (draws) *power = power->after(*power);
    }
}

// The top 24 bits make a float in [0, 1) exactly: never 1.0, every value equally likely.
float nextRandom() {
    return static_cast<float>(next() >> 40) * 0x1.0p-24f;
}

}  // namespace vorlo
