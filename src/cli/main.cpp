// vorlo-cli: the program's runs, derivations and batch analyses without a window, their texts
// the window's own. One subcommand per job; failures go to standard error with exit status 2
// (the arguments) or 1 (the run), Ctrl+C, SIGTERM and SIGHUP end a job with its totals so far
// and status 130, 143 or 129.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

#include "cli/cli.h"
#include "cli/search_command.h"
#include "runtime/errors.h"

namespace vorlo::cli {

namespace {

constexpr const char* kUsage =
    "usage: vorlo-cli derive TERMS [--json]\n"
    "       vorlo-cli run (EQUATION | --coefficients A B C) [--end-with BOUND | --start-from "
    "BOUND]\n"
    "                 [--random RATE [--seed S]] [--primes-only] [--annotate] [--summary]\n"
    "                 [-o FILE] [--threads N] [--chunk K/M]\n"
    "       vorlo-cli count (EQUATION | --coefficients A B C) --to N [--threads N]\n"
    "                 [--chunk K/M] [--checkpoint FILE]\n"
    "       vorlo-cli batch LOW-HIGH [--non-quadratic] [--abs-roots] [--threads N] [--chunk "
    "K/M]\n"
    "       vorlo-cli merge PART...\n"
    "       vorlo-cli constant (EQUATION | --coefficients A B C) [--digits N] [--threads N]\n"
    "       vorlo-cli search (--a LO:HI --b LO:HI --c LO:HI | EQUATION --A LO:HI)\n"
    "                 (--run [--distinct] | --count N | --constant) [--top K] [--json]\n"
    "                 [--threads N] [--chunk K/M]\n";

// One row of the dispatch table: main compares its first argument with name exactly, and whatever
// run returns becomes the exit status of the process.
struct Subcommand {
    const char* name;
    int (*run)(Args&);
};

// New subcommands join this table.
constexpr Subcommand kSubcommands[] = {
    {"derive", deriveCommand}, {"run", runCommand},     {"count", countCommand},
    {"batch", batchCommand},   {"merge", mergeCommand}, {"constant", constantCommand},
    {"search", searchCommand},
};

bool isHelp(const char* arg) {
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// The subcommand, its failures turned into their messages and statuses. Whatever the job
// could not get from the system (memory, a thread, a process) is a failure of the run, said
// in one line.
int runSubcommand(const Subcommand& s, int argc, char** argv) {
    Args args(argc, argv, 2);
    try {
        return s.run(args);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "vorlo-cli %s: %s\n%s", s.name, e.what(), kUsage);
        return kExitUsage;
    } catch (const RunFailed& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (const vorlo::RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.description().c_str());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr,
                     "vorlo-cli %s: out of memory: the job needs more memory than the "
                     "system gives it.\n",
                     s.name);
    } catch (const std::system_error& e) {
        std::fprintf(stderr,
                     "vorlo-cli %s: the system refused a thread or process the job "
                     "needs (%s); try fewer with --threads N.\n",
                     s.name, e.code().message().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlo-cli %s: %s\n", s.name, e.what());
    }
    return kExitFailed;
}

}  // namespace
}  // namespace vorlo::cli

int main(int argc, char** argv) {
    using namespace vorlo::cli;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return kExitUsage;
    }
    catchInterrupt();
    for (const Subcommand& s : kSubcommands) {
        if (std::strcmp(argv[1], s.name) != 0) continue;
        // "vorlo-cli derive --help" asks for the usage, not a derivation of "--help".
        if (isHelp(argv[1]) || (argc > 2 && isHelp(argv[2]))) argc = 1;
        if (argc == 1) break;
        useLocaleSeparator();
        return runSubcommand(s, argc, argv);
    }
    if (argc == 1 || isHelp(argv[1])) {
        try {
            printOut(kUsage);
        } catch (const vorlo::RuntimeError& e) {
            std::fprintf(stderr, "%s\n", e.description().c_str());
            return kExitFailed;
        }
        return 0;
    }
    std::fprintf(stderr, "vorlo-cli: unknown subcommand '%s'\n%s", argv[1], kUsage);
    return kExitUsage;
}
