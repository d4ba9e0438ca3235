// count on the counting engine (src/core/count) wherever it takes the job: whole coefficients,
// every value below 2^127, the sieve's primes (to the square root of the largest value) within
// its bound. It prints the list as the run engine's join would (the same rows, byte for byte),
// also beyond the window's 32-bit n, where the run engine cannot go; it keeps a checkpoint file
// when asked. Where the engine does not take the job, the run engine counts (up to n = 2*10^9).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/part.h"
#include "generate/run_engine.h"

namespace vorlo::cli {

struct EngineCount {
    generation::SliceStats stats;
    bool cut = false;  // stopped (Ctrl+C) before the slice's end
};

// A slice of count (--chunk) on the engine, as the run engine's join reads a slice; nothing where
// the engine does not take it.
std::optional<EngineCount> countOnEngine(const generation::RunPlan& plan, int64_t first,
                                         int64_t last, unsigned threads,
                                         const std::atomic<bool>& stop);

// Whether the engine counts the whole job n = 0 .. to. Throws UsageError where nothing can count
// it (values reaching 2^127; n past the run engine's reach where the engine does not take it).
bool engineCountsJob(const JobInputs& job, const generation::RunPlan& plan, int64_t to);

// The slices of a count's parts (in order of n; names: their parts') joined into what the single
// run prints, where the engine takes the whole job n = 0 .. to; nothing where it does not (the
// run engine's join does). UsageError naming a part whose figures no count gives.
std::optional<int> mergeOnEngine(Output& out, const Boxes& boxes, const generation::RunPlan& plan,
                                 int64_t to,
                                 const std::vector<const generation::SliceStats*>& slices,
                                 const std::vector<std::string>& names);

// The chunk first .. last of the job's count (n = 0 .. its --to) on the engine, going on from the
// pieces of the job's --checkpoint file and writing its own as it goes (--chunk with
// --checkpoint). Throws UsageError where the engine does not take the job or the file belongs to
// another job or chunk.
EngineCount countChunkWithCheckpoint(const JobInputs& job, const generation::RunPlan& plan,
                                     int64_t first, int64_t last);

// The whole count of n = 0 .. to on the engine, printed to out; nothing (and nothing printed)
// where the engine does not take it and to is within the run engine's reach. Throws UsageError
// where nothing can count it (values reaching 2^127, a checkpoint that does not check out).
std::optional<int> countWhole(Output& out, const JobInputs& job, const generation::RunPlan& plan,
                              int64_t to, unsigned threads,
                              const std::optional<std::string>& checkpoint);

}  // namespace vorlo::cli
