// vorlo-cli: the program's runs, derivations and batch analyses without a window, their texts
// the window's own. One subcommand per job; failures go to standard error with exit status 2
// (the arguments) or 1 (the run), Ctrl+C ends a job with its totals so far and status 130.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "cli/cli.h"
#include "cli/search_command.h"
#include "cli/window.h"
#include "runtime/errors.h"

namespace vorlo::cli {

namespace {

constexpr const char* kUsage =
    "usage: vorlo-cli derive TERMS [--json]\n"
    "       vorlo-cli run (EQUATION | --coefficients A B C) [--end-with BOUND | --start-from "
    "BOUND]\n"
    "                 [--random RATE [--seed S]] [--primes-only] [--annotate] [--summary]\n"
    "                 [-o FILE] [--threads N] [--chunk K/M]\n"
    "       vorlo-cli count (EQUATION | --coefficients A B C) --to N [--threads N] [--chunk "
    "K/M]\n"
    "       vorlo-cli batch LOW-HIGH [--non-quadratic] [--abs-roots] [--threads N] [--chunk "
    "K/M]\n"
    "       vorlo-cli merge PART...\n"
    "       vorlo-cli constant (EQUATION | --coefficients A B C) [--digits N] [--threads N]\n"
    "       vorlo-cli search (--a LO:HI --b LO:HI --c LO:HI | EQUATION --A LO:HI)\n"
    "                 (--run [--distinct] | --count N | --constant) [--top K] [--json]\n"
    "                 [--threads N] [--chunk K/M]\n";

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

std::atomic<bool> gInterrupted{false};

extern "C" void onInterrupt(int) {
    gInterrupted.store(true);
}

}  // namespace

Args::Args(int argc, char** argv, int from) {
    for (int i = from; i < argc; ++i) items_.emplace_back(argv[i]);
}

bool Args::flag(std::string_view name) {
    if (empty() || items_[next_] != name) return false;
    ++next_;
    return true;
}

std::optional<std::string> Args::option(std::string_view name) {
    if (empty() || items_[next_] != name) return std::nullopt;
    if (next_ + 1 >= items_.size()) throw UsageError(std::string(name) + " needs a value");
    next_ += 2;
    return items_[next_ - 1];
}

std::string Args::take(std::string_view what) {
    if (empty()) throw UsageError("missing " + std::string(what));
    return items_[next_++];
}

namespace {
unsigned parseCount(const std::string& text, const char* what) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v == 0 || v > 4096)
        throw UsageError(std::string(what) + " must be a whole number from 1 to 4096");
    return static_cast<unsigned>(v);
}
}  // namespace

bool takeCommon(Args& args, Common& common) {
    if (auto t = args.option("--threads")) {
        common.threads = parseCount(*t, "--threads");
        return true;
    }
    if (auto c = args.option("--chunk")) {
        const size_t slash = c->find('/');
        if (slash == std::string::npos) throw UsageError("--chunk takes K/M, such as 2/4");
        common.chunk = static_cast<int>(parseCount(c->substr(0, slash), "K of --chunk"));
        common.chunks = static_cast<int>(parseCount(c->substr(slash + 1), "M of --chunk"));
        if (common.chunk > common.chunks) throw UsageError("--chunk K/M needs K <= M");
        return true;
    }
    return false;
}

unsigned threadCount(const Common& common) {
    if (common.threads) return common.threads;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores ? cores : 1;
}

Output::Output(const std::optional<std::string>& path) : file_(stdout), own_(false) {
    if (!path || *path == "-") return;
    std::remove(path->c_str());
    file_ = std::fopen(path->c_str(), "wb");
    if (!file_) {
        file_ = stdout;
        throw RunFailed("The output file '" + *path +
                        "' cannot be created: " + std::strerror(errno));
    }
    own_ = true;
}

Output::~Output() {
    if (own_)
        std::fclose(file_);
    else
        std::fflush(file_);
}

void Output::write(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw RunFailed(std::string("Writing the output failed: ") + std::strerror(errno));
}

void Output::flush() {
    std::fflush(file_);
}

std::atomic<bool>& interrupted() {
    return gInterrupted;
}

void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace vorlo::cli

int main(int argc, char** argv) {
    using namespace vorlo::cli;
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? kExitUsage : 0;
    }
    useLocaleSeparator();
    catchInterrupt();
    for (const Subcommand& s : kSubcommands) {
        if (std::strcmp(argv[1], s.name) != 0) continue;
        Args args(argc, argv, 2);
        try {
            return s.run(args);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "vorlo-cli %s: %s\n%s", s.name, e.what(), kUsage);
            return kExitUsage;
        } catch (const RunFailed& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return kExitFailed;
        } catch (const vorlo::RuntimeError& e) {
            std::fprintf(stderr, "%s\n", e.description().c_str());
            return kExitFailed;
        }
    }
    std::fprintf(stderr, "vorlo-cli: unknown subcommand '%s'\n%s", argv[1], kUsage);
    return kExitUsage;
}
