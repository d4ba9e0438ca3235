// A job's inputs as the command line takes them, and the parts that --chunk K/M writes and
// merge joins. A part is text: lines beginning with '#' carry the job's inputs and the slice's
// statistics, the others are the slice's value lines as the output file holds them (CR LF).
//
// A part carries two digests: "#job-id", of its head without its chunk number (so every part
// of one job has the same), and "#digest", of every byte before that line; "#end" follows it.
// merge reads every part whole before it writes anything and refuses one whose digests do not
// hold, whose statistics do not add up for its slice of its job, or whose lines are longer than
// any part holds: a digest tells a damaged, cut, edited or mixed-up part from the one written
// (it is no signature: whoever edits a part on purpose can write new digests), and the checks
// of the arithmetic hold whatever the digests say.
#pragma once

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/sha256.h"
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

// The arguments of run (isCount false) or count after the subcommand; UsageError when they are
// not a job.
JobInputs readJob(Args& args, bool isCount);

// After the job's last lines: a failure's message (exit 1).
void failIfFailed(const Boxes& boxes, const generation::RunTotals& t);

// The slice of n of part K of M of a sequential job (whole blocks of 1000 n, shared out evenly),
// and the blocks of draws [j0, j1) of a random one.
std::pair<int64_t, int64_t> chunkRange(const generation::RunPlan& plan, int k, int m);
// The same of n = first .. last (a count's last n passes the plan's 32 bits).
std::pair<int64_t, int64_t> chunkRange(int64_t first, int64_t last, int k, int m);
std::pair<int64_t, int64_t> randomChunk(const generation::RunPlan& plan, int k, int m);

// A part as it is written: its head (the job's inputs), its body, its tail, every byte into its
// digest.
class PartWriter {
  public:
    using Head = std::vector<std::pair<std::string, std::string>>;
    // Writes the head: "#vorlo-part 2", the job, the chunk, then the fields, then the job's id.
    PartWriter(Output& out, const std::string& job, int k, int m, const Head& fields);
    void write(std::string_view bytes);
    // The statistics of a run's or a count's slice.
    void stats(const generation::SliceStats& s);
    // The digest and the end mark (none for a part cut short: merge refuses it), and the part
    // put in place; the status of a part cut short when it was.
    int finish(bool cut);

  private:
    void put(std::string_view bytes);
    Output& out_;
    Sha256 digest_;
};
PartWriter::Head runPartHead(const JobInputs& job, const generation::RunPlan& plan);

// A part as merge reads it: its name, and a way to read it from its start (merge reads every
// part twice: once to check it all, then to copy its lines).
struct PartSource {
    std::string name;
    std::function<std::unique_ptr<std::istream>()> open;
};
// Joins the parts of a job, given in any order, into what the whole job prints. UsageError
// naming the part and what is wrong with it before anything is written when one is refused.
int mergeParts(const std::vector<PartSource>& parts, Output& out);
// count's output: the list as the run leaves it, without its value rows, then the predicted
// number of primes among the values it tested (threads: for that sum).
int writeCount(Output& out, const generation::RunTotals& t, const generation::RunPlan& plan,
               const Boxes& boxes, bool cut, unsigned threads);

}  // namespace vorlo::cli
