// The arguments of vorlo-cli's run and count, split at NUL bytes, read as the command line reads
// them and turned into the job's plan (a headless window reads the equation and its boxes), the
// job itself not run. Nothing may crash, and arguments are either a job or refused with a
// message: no other exception (a bare std::invalid_argument once aborted vorlo-cli) gets out.
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/part.h"
#include "fuzz_check.h"
#include "runtime/errors.h"

using namespace vorlo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    if (input.empty() || input.size() > 4096) return 0;
    const bool isCount = (static_cast<unsigned char>(input[0]) & 1) != 0;
    std::vector<std::string> items = {"vorlo-cli", isCount ? "count" : "run"};
    std::string_view rest = input.substr(1);
    for (;;) {
        const size_t nul = rest.find('\0');
        items.emplace_back(rest.substr(0, nul));
        if (nul == std::string_view::npos) break;
        rest = rest.substr(nul + 1);
    }
    std::vector<char*> argv;
    for (std::string& item : items) argv.push_back(item.data());
    try {
        cli::Args args(static_cast<int>(argv.size()), argv.data(), 2);
        cli::JobInputs job = cli::readJob(args, isCount);
        const generation::RunPlan plan = job.plan();
        fuzz::check(plan.firstN >= 0 && plan.lastN >= -1, "a plan's range is one of n", input);
        fuzz::check(!isCount || (plan.firstN == 0 && plan.lastN <= 2000000000),
                    "count runs from 0 to at most 2000000000", input);
    } catch (const cli::UsageError&) {
    } catch (const cli::RunFailed&) {
    } catch (const RuntimeError&) {
    } catch (const std::exception& e) {
        fuzz::fail("arguments are a job or refused with a message", input, e.what());
    }
    return 0;
}
