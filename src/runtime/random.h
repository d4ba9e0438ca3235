// The pseudo-random source: uniform single-precision values in [0, 1), seeded once from the
// clock at start-up; tests seed it with a fixed number for repeatable draws.
#pragma once

#include <cstdint>

namespace vorlo {

void seedRandomFromClock();
void seedRandom(uint64_t seed);
float nextRandom();  // in [0, 1)
// Moves the generator on by this many draws, as if they had been made, in O(log draws)
// steps: a slice of a sampled run starts its generator where the slices before it end.
void advanceRandom(uint64_t draws);

}  // namespace vorlo
