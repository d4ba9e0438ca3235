// A job's inputs as the command line takes them, and the parts that --chunk K/M writes and
// merge joins. A part is text: lines beginning with '#' carry the job's inputs and the slice's
// statistics, the others are the slice's value lines as the output file holds them (CR LF).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "generate/run_engine.h"

namespace vorlo::cli {

class Window;

// The texts of the window's boxes a run reads.
struct Boxes {
    std::string equation, a, b, c;
};

struct JobInputs {
    std::string job;  // "run" or "count"
    std::optional<std::string> equation;
    std::optional<std::array<std::string, 3>> coefficients;
    std::string bound = "100000000";  // the bound box's default
    bool fromBound = false;
    bool random = false;
    std::string rate = "100";  // the rate box's default
    std::optional<std::string> seed;
    bool primesOnly = false;
    bool annotate = false;
    bool summary = false;
    std::optional<std::string> output;
    std::optional<std::string> to;          // count
    std::optional<std::string> checkpoint;  // count: the file of its finished pieces
    Common common;
    Boxes boxes;  // filled by plan()

    // The run's inputs as the window's set-up reads them from its boxes. Throws UsageError when
    // the window would not generate from the equation, RuntimeError where its set-up fails.
    generation::RunPlan plan();
};

// After the job's last lines: a failure's message (exit 1).
void failIfFailed(const Boxes& boxes, const generation::RunTotals& t);

void writePartHead(Output& out, const JobInputs& job, const generation::RunPlan& plan);
void writePartTail(Output& out, const generation::SliceStats& s, bool cut);
// count's output: the list as the run leaves it, without its value rows, then the predicted
// number of primes among the values it tested (threads: for that sum).
int writeCount(Output& out, const generation::RunTotals& t, const generation::RunPlan& plan,
               const Boxes& boxes, bool cut, unsigned threads);

}  // namespace vorlo::cli
