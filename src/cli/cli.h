// The command line's shared pieces: its arguments, its failures and their exit statuses, the
// output it writes (a file created fresh, or standard output), and the stop that Ctrl+C asks.
#pragma once

#include <atomic>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::cli {

inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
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

// Where the output goes: standard output ("-" or none), or a file created fresh (an existing
// file of that name is replaced, as the window replaces its output file).
class Output {
  public:
    explicit Output(const std::optional<std::string>& path);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    void write(std::string_view bytes);
    void line(std::string_view text) {
        write(text);
        write("\r\n");
    }
    void flush();

  private:
    std::FILE* file_;
    bool own_;
};

// Ctrl+C: set by the signal, read by the loops.
std::atomic<bool>& interrupted();
void catchInterrupt();

// The subcommands.
int deriveCommand(Args& args);
int runCommand(Args& args);
int countCommand(Args& args);
int batchCommand(Args& args);
int mergeCommand(Args& args);
int constantCommand(Args& args);

}  // namespace vorlo::cli
