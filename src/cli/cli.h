// The command line's shared pieces: its arguments, its failures and their exit statuses, the
// output it writes (a file put in place when the job succeeded, or standard output, every
// write checked), and the stop that Ctrl+C, SIGTERM or SIGHUP asks.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files.h"

namespace vorlo::cli {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// What a batch's own processes exit with when they were stopped (the job itself exits with
// interruptedStatus()).
inline constexpr int kExitInterrupted = 130;

// Bad arguments: the message goes to standard error with the usage line, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A run that failed: the window's message of its closing, exit status 1.
struct RunFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments after the subcommand, taken one by one.
class Args {
  public:
    Args(int argc, char** argv, int from);
    bool empty() const { return next_ >= items_.size(); }
    // The next argument when it is this option (and takes it), for flags.
    bool flag(std::string_view name);
    // The value after the option when the next argument is that option.
    std::optional<std::string> option(std::string_view name);
    // The next argument, whatever it is.
    std::string take(std::string_view what);
    const std::string& peek() const { return items_[next_]; }

  private:
    std::vector<std::string> items_;
    size_t next_ = 0;
};

// Shared options of run, count and batch.
struct Common {
    unsigned threads = 0;  // 0: every core
    int chunk = 0;         // K of M, from 1; 0: the whole job
    int chunks = 0;
};
// Takes --threads N and --chunk K/M when they are next; true when it took one.
bool takeCommon(Args& args, Common& common);
unsigned threadCount(const Common& common);

// Where the output goes: standard output ("-" or none), or the file PATH. A file is written
// under a temporary name beside PATH and put in its place by commit(), so a job that fails or
// is stopped leaves PATH as it was; only a regular file we may write is ever replaced (a
// folder, a FIFO, a device, a read-only file or a link is refused before the job starts). A
// write that fails throws RuntimeError naming the output, the system's reason and the last
// whole line written.
class Output {
  public:
    explicit Output(const std::optional<std::string>& path);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    void write(std::string_view bytes);
    void line(std::string_view text) { file_.writeLine(text); }
    // Passes what is written on to the system (a reader of a pipe sees it).
    void flush();
    // The job is complete: everything written and, for a file, synced and put in place.
    void commit();
    // The job did not complete: a file's new text is dropped, what PATH held stays.
    void abandon();
    // The job was stopped by a signal: standard output keeps what came so far, a file is
    // dropped (said on standard error); the status for the signal.
    int stopped();
    bool toFile() const { return toFile_; }

  private:
    TextFile file_;
    bool toFile_ = false;
};

// Writes a short text (the usage, derive's fields) to standard output, checked as Output is.
void printOut(std::string_view text);

// The user's decimal separator, as the desktop program takes it from the locale.
void useLocaleSeparator();

// Ctrl+C, SIGTERM, SIGHUP: set by the signal, read by the loops.
std::atomic<bool>& interrupted();
void catchInterrupt();
// The exit status of a job stopped by a signal: 128 + its number (130, 143, 129).
int interruptedStatus();
// The job's last line when it was stopped, saying how far it came: "Interrupted: only n = 0
// to 4521 were tested." (or "Interrupted before any value was tested.").
std::string interruptedLine(int64_t first, int64_t last);

// The subcommands.
int deriveCommand(Args& args);
int runCommand(Args& args);
int countCommand(Args& args);
int batchCommand(Args& args);
int mergeCommand(Args& args);
int constantCommand(Args& args);

}  // namespace vorlo::cli
