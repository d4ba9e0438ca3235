// count on the counting engine (src/core/count): the slice of n it counted, as the run engine's
// join reads a slice, wherever the engine takes the job (whole coefficients, values below 2^127,
// the sieve's primes within its bound); nothing where it does not, and the run engine counts.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "generate/run_engine.h"

namespace vorlo::cli {

struct EngineCount {
    generation::SliceStats stats;
    bool cut = false;  // stopped (Ctrl+C) before the slice's end
};

std::optional<EngineCount> countOnEngine(const generation::RunPlan& plan, int64_t first,
                                         int64_t last, unsigned threads,
                                         const std::atomic<bool>& stop);

}  // namespace vorlo::cli
