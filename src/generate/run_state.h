// The values one generation run keeps while the Generate click runs it (its steps, which share
// them, are the window's: ui/run_window.h). The record lives on the handler's stack: nothing of
// it survives the run, and a run inside a yield of another is refused before it could make a
// second one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generate/run_engine.h"

namespace vorlo::generation {

// The status line of a run that a failure ended (its message box says which): never the
// completion of a run that did not complete.
inline constexpr const char* kFailedStatus =
    "Stopped by an error... click Clear to generate a new series";

struct RunState {
    // Set up at the click.
    int mode = 0;  // Combo1.ListIndex when the run began
    bool primesOnly = false;
    int16_t rate = 0;  // samples per 1000, random modes only
    int32_t firstN = 0;
    int32_t lastN = 0;
    std::string filePath;
    // The inputs as the set-up read them, once: what the run is stepped from.
    RunPlan plan;

    // The loop's counts, the stepped run's, copied here at its end.
    int32_t count = 0;
    int32_t primes = 0;
    int32_t longest = 0;
    // The block the last report adds to the list (the engine's, at its end).
    std::optional<BlockReport> lastBlock;
};

}  // namespace vorlo::generation
