// The arguments, the output and the signals of the command line.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli/cli.h"
#include "runtime/errors.h"

namespace vorlo::cli {

namespace {

// Walks the command line with a cursor, sends results to standard output or a file, and turns a
// stop signal into a flag and an exit status. A command reads its arguments through Args, offering
// each to takeCommon for the shared options. It then writes through Output and ends with commit()
// or stopped(). The signal handler only sets two atomics: loops poll one through interrupted(),
// and interruptedStatus() reads the other.
std::atomic<bool> gInterrupted{false};
std::atomic<int> gSignal{0};

extern "C" void onInterrupt(int signal) {
    int none = 0;
    // Only the first signal is kept, since the exchange succeeds just while the value is 0. It is
    // stored before the flag, so a loop that sees the flag also finds the signal.
    gSignal.compare_exchange_strong(none, signal);
    gInterrupted.store(true);
}

// Standard output as messages call it, with what it is connected to when that is a file or a
// device ("standard output (/dev/full)").
std::string standardOutputName() {
    char target[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/fd/1", target, sizeof target - 1);
    // A pipe or socket reads as a name such as "pipe:[123]", without a leading slash, and gets the
    // plain name.
    if (n <= 0 || target[0] != '/') return "standard output";
    return "standard output (" + std::string(target, static_cast<size_t>(n)) + ")";
}

unsigned parseCount(const std::string& text, const char* what) {
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, 10);
    // strtoul itself would accept leading spaces and a sign, so the first character must be a
    // digit; *end rejects a tail as in "4x", and errno an overflow.
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 || v == 0 ||
        v > 4096)
        throw UsageError(std::string(what) + " must be a whole number from 1 to 4096");
    return static_cast<unsigned>(v);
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
    // A name that matches as the last argument is an error, not a missing option.
    if (next_ + 1 >= items_.size()) throw UsageError(std::string(name) + " needs a value");
    next_ += 2;
    return items_[next_ - 1];
}

std::string Args::take(std::string_view what) {
    if (empty()) throw UsageError("missing " + std::string(what));
    return items_[next_++];
}

// True means an option and its value were consumed and the caller should loop; false leaves the
// cursor in place for the caller's own flags.
bool takeCommon(Args& args, Common& common) {
    if (auto t = args.option("--threads")) {
        common.threads = parseCount(*t, "--threads");
        return true;
    }
    if (auto c = args.option("--chunk")) {
        const size_t slash = c->find('/');
        if (slash == std::string::npos) throw UsageError("--chunk takes K/M, such as 2/4");
        common.chunk = static_cast<int>(parseCount(c->substr(0, slash), "K of --chunk"));
        // "2/4" gives chunk 2 of 4; "2/4/8" fails here, because "4/8" is not a whole number.
        common.chunks = static_cast<int>(parseCount(c->substr(slash + 1), "M of --chunk"));
        if (common.chunk > common.chunks) throw UsageError("--chunk K/M needs K <= M");
        return true;
    }
    return false;
}

unsigned threadCount(const Common& common) {
    if (common.threads) return common.threads;
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown.
    return cores ? cores : 1;
}

Output::Output(const std::optional<std::string>& path) {
    if (!path || *path == "-") {
        file_.attach(STDOUT_FILENO, standardOutputName());
        return;
    }
    try {
        file_.createReplacing(*path, TextFile::Links::Refuse, TextFile::OnFailure::LeaveOld);
    } catch (const RuntimeError& e) {
        throw RunFailed("The output file '" + *path + "' cannot be written: " + e.description() +
                        ". Nothing was changed.");
    }
    toFile_ = true;
}

Output::~Output() {
    // Reached without commit(): the job failed or was stopped.
    file_.discard();
}

void Output::write(std::string_view bytes) {
    file_.write(bytes);
}

void Output::flush() {
    file_.flush();
}

void Output::commit() {
    file_.close();
}

void Output::abandon() {
    file_.discard();
}

// Results already sent to standard output stand, so they are closed normally, while a partial file
// is discarded.
int Output::stopped() {
    if (toFile_) {
        abandon();
        std::fprintf(stderr, "vorlo-cli: interrupted: the output file was not written.\n");
    } else {
        commit();
    }
    return interruptedStatus();
}

void printOut(std::string_view text) {
    Output out(std::nullopt);
    out.write(text);
    out.commit();
}

std::atomic<bool>& interrupted() {
    return gInterrupted;
}

void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Writes and waits go on after the handler; the loops see the flag between blocks.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int interruptedStatus() {
    const int signal = gSignal.load();
    // The shell convention of 128 plus the signal: SIGINT (2) gives 130, SIGTERM (15) gives 143.
    return 128 + (signal ? signal : SIGINT);
}

std::string interruptedLine(int64_t first, int64_t last) {
    // An empty range, such as first 0 and last -1, means no value was finished.
    if (last < first) return "Interrupted before any value was tested.";
    return "Interrupted: only n = " + std::to_string(first) + " to " + std::to_string(last) +
           " were tested.";
}

}  // namespace vorlo::cli
