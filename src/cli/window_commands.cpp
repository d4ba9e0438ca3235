// batch: the window's own handlers run in a window without a display, so its texts are the
// window's by construction. It shares its seed windows out to processes (the
// window is one thread by design; each process holds a window of its own), each writing its
// output window's lines to a file of its own, printed in order when all are done.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/part.h"
#include "cli/progress.h"
#include "cli/window.h"
#include "runtime/files.h"
#include "runtime/toolkit/keys.h"
#include "ui/module1.h"

namespace vorlo::cli {

namespace {

// Message boxes the window showed: their texts to standard error; true when there were any.
bool reportBoxes(const Window& w) {
    for (const auto& box : w.platform.boxes()) std::fprintf(stderr, "%s\n", box.text.c_str());
    return !w.platform.boxes().empty();
}

}  // namespace

namespace {

struct BatchJob {
    std::string range;
    bool nonQuadratic = false;
    bool absRoots = false;
    Common common;
};

// The seed list the seed search writes for the range, as the user gets it: a derived
// equation, the range typed into the sequence box, P, then Generate.
std::string seedList(Window& w, const std::string& range) {
    w.form.Text1.setText("41, 43, 47, 53");
    w.form.cmDerive.click();
    w.form.Text1.setText(range);
    w.form.pressKey('P', 0);
    w.form.cmGenerate.click();
    if (!w.form.state.batchArmed) {
        reportBoxes(w);
        throw RunFailed(w.form.lbStatus.Caption().empty() ? "The seed search found no seeds."
                                                          : w.form.lbStatus.Caption());
    }
    return w.form.Text1.Text();
}

// The remaining texts at the start of each window, as the analysis advances through them: each
// the seed list from some place on, kept as that place (a copy of each would take the square
// of the list's length).
struct WindowStarts {
    std::string seeds;
    std::vector<size_t> at;
    size_t size() const { return at.size(); }
    std::string_view operator[](size_t i) const { return std::string_view(seeds).substr(at[i]); }
};

WindowStarts windowTexts(std::string seeds) {
    WindowStarts starts;
    starts.seeds = std::move(seeds);
    const std::string_view all = starts.seeds;
    const char separator = all.find(',') != std::string_view::npos ? ',' : ' ';
    size_t from = 0;
    while (all.size() - from > 14) {
        starts.at.push_back(from);
        const size_t at = all.find(separator, from);
        if (at == std::string_view::npos) break;  // the window would repeat until stopped
        from = at + 1;
    }
    starts.at.push_back(from);  // after the last window
    return starts;
}

std::string trimStart(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? "" : std::string(s.substr(first));
}

// The windows [from, to) of the seed list that one process analyses.
struct Share {
    size_t from = 0;
    size_t to = 0;
};

// The share's windows in a fresh window of this process; their lines to out. w: the window as
// the seed search left it (cached, armed), in this process of its own.
int analyse(Window& w, const BatchJob& job, const WindowStarts& starts, Share share, std::FILE* out,
            bool showProgress) {
    const size_t from = share.from, to = share.to;
    Form1& f = w.form;
    f.Text1.setText(trimStart(starts[from]));
    // The analysis sets the box to the remaining text after each window: stop once it holds
    // the text after the last window of this share (or when Ctrl+C asks).
    const std::string after = trimStart(starts[to]);
    const bool last = to + 1 == starts.size();
    // Progress (one process draws it, for its share): how many windows the remaining text has
    // left behind, by its length, which falls from window to window.
    std::optional<Progress> progress;
    std::vector<size_t> lengths;  // of the box's text after each window of the share
    if (showProgress) {
        progress.emplace(static_cast<int64_t>(to - from), "windows");
        for (size_t i = from + 1; i <= to; ++i) {
            const std::string_view rest = starts[i];
            const size_t first = rest.find_first_not_of(' ');
            lengths.push_back(first == std::string_view::npos ? 0 : rest.size() - first);
        }
    }
    size_t done = 0;
    std::function<void()> change = f.Text1.Change;
    f.Text1.Change = [&, change, after, last] {
        if (change) change();
        if ((!last && f.Text1.Text() == after) || interrupted().load()) batchStopRequested = true;
        if (!progress) return;
        const size_t length = f.Text1.Text().size();
        while (done < lengths.size() && lengths[done] >= length) ++done;
        progress->update(static_cast<int64_t>(done));
    };
    f.state.includeNonQuadratic = job.nonQuadratic;
    f.state.absRootsRequested = job.absRoots;
    f.pressKey('G', 0);
    for (const std::string& line : f.form2.List1.items()) std::fprintf(out, "%s\n", line.c_str());
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr,
                     "vorlo-cli batch: the batch's temporary file could not be written: "
                     "%s.\n",
                     systemErrorText(errno).c_str());
        return kExitFailed;
    }
    return interrupted().load() ? kExitInterrupted : 0;
}

// LOW-HIGH: two whole numbers (the seed search would read anything, "banana" as 0-1500).
bool isSeedRange(const std::string& text) {
    size_t i = 0, groups = 0;
    for (; groups < 2; ++groups) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == from) return false;
        while (i < text.size() && text[i] == ' ') ++i;
        if (groups == 0 && (i >= text.size() || text[i++] != '-')) return false;
    }
    return i == text.size();
}

BatchJob readBatchJob(Args& args) {
    BatchJob job;
    job.range = args.take("LOW-HIGH");
    if (!isSeedRange(job.range))
        throw UsageError("LOW-HIGH is a range of seeds, two whole numbers such as 0-1500, not '" +
                         job.range + "'");
    while (!args.empty()) {
        if (takeCommon(args, job.common)) continue;
        if (args.flag("--non-quadratic"))
            job.nonQuadratic = true;
        else if (args.flag("--abs-roots"))
            job.absRoots = true;
        else
            throw UsageError("unknown argument '" + args.peek() + "'");
    }
    return job;
}

// The processes of a batch, each analysing its share into a temporary file of its own. Those
// still running when the batch leaves early (a failure, a signal) are stopped and waited for:
// none is left behind.
struct Shares {
    std::vector<std::FILE*> outs;
    std::vector<pid_t> children;  // 0 once waited for

    Shares() = default;
    Shares(const Shares&) = delete;
    Shares& operator=(const Shares&) = delete;
    ~Shares() {
        for (pid_t& c : children) {
            if (c == 0) continue;
            ::kill(c, SIGTERM);
            int status = 0;
            while (::waitpid(c, &status, 0) < 0 && errno == EINTR) {
            }
            c = 0;
        }
        for (std::FILE* f : outs) std::fclose(f);
    }
};

// A share's process: its windows analysed, then its end, whatever happens (an exception must
// never carry a copy of the batch on past this point).
// What a share's process is given: the window, the job, the windows, its share and its file.
struct ShareTask {
    Window& w;
    const BatchJob& job;
    const WindowStarts& starts;
    Share mine;
    std::FILE* out;
    bool showProgress;
};

[[noreturn]] void runShare(const ShareTask& t, pid_t parent) {
    int code = kExitFailed;
    // Ended with the batch, even when the batch itself is killed outright.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(code);
    try {
        code = analyse(t.w, t.job, t.starts, t.mine, t.out, t.showProgress);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "vorlo-cli batch: out of memory in a process of the batch.\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlo-cli batch: a process of the batch failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "vorlo-cli batch: a process of the batch failed.\n");
    }
    if (std::fclose(t.out) != 0 && code == 0) code = kExitFailed;
    ::_exit(code);
}

void startShares(Shares& shares, Window& w, const BatchJob& job, const WindowStarts& starts,
                 Share all, unsigned processes) {
    const size_t size = all.to - all.from;
    const pid_t parent = ::getpid();
    for (unsigned p = 0; p < processes; ++p) {
        const Share mine{all.from + size * p / processes, all.from + size * (p + 1) / processes};
        std::FILE* out = std::tmpfile();
        if (!out)
            throw RunFailed("vorlo-cli batch: no temporary file for the batch's processes: " +
                            systemErrorText(errno) + ".");
        shares.outs.push_back(out);
        std::fflush(nullptr);  // nothing buffered is written twice
        const pid_t child = ::fork();
        if (child == 0) runShare({w, job, starts, mine, out, p == 0}, parent);
        if (child < 0)
            throw RunFailed("vorlo-cli batch: the batch cannot start its processes: " +
                            systemErrorText(errno) + ".");
        shares.children.push_back(child);
    }
}

// Waits for every share; their exit codes, in order.
std::vector<int> waitForShares(std::vector<pid_t>& children) {
    // Ctrl+C reaches the whole process group from a terminal; a signal sent to this process
    // alone is passed on, so every share stops after its current window.
    std::vector<int> codes(children.size(), 0);
    size_t running = children.size();
    bool passedOn = false;
    while (running > 0) {
        for (size_t p = 0; p < children.size(); ++p) {
            if (children[p] != 0 && ::waitpid(children[p], &codes[p], WNOHANG) == children[p]) {
                children[p] = 0;
                --running;
            }
        }
        if (interrupted().load() && !passedOn) {
            for (pid_t c : children)
                if (c != 0) ::kill(c, SIGINT);
            passedOn = true;
        }
        if (running > 0) ::usleep(10000);
    }
    return codes;
}

// The shares' lines to the output in order, up to the first share cut short (later ones would
// leave a gap behind it); true when one was. A share that failed fails the batch.
bool joinShares(const std::vector<std::FILE*>& outs, const std::vector<int>& codes,
                const std::function<void(std::string_view)>& write) {
    bool cut = false;
    for (size_t p = 0; p < codes.size(); ++p) {
        const int code = codes[p];
        const bool childCut = WIFEXITED(code) ? WEXITSTATUS(code) == kExitInterrupted : true;
        if (WIFEXITED(code) && WEXITSTATUS(code) != 0 && !childCut)
            throw RunFailed("vorlo-cli batch: a process of the batch failed (status " +
                            std::to_string(WEXITSTATUS(code)) + "); nothing more is written.");
        if (!cut) {
            std::rewind(outs[p]);
            char buf[1 << 16];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, outs[p])) > 0)
                write(std::string_view(buf, n));
            if (std::ferror(outs[p]))
                throw RunFailed("vorlo-cli batch: the batch's temporary file could not be read: " +
                                systemErrorText(errno) + ".");
        }
        cut = cut || childCut;
    }
    return cut;
}

}  // namespace

int batchCommand(Args& args) {
    const BatchJob job = readBatchJob(args);
    // The caching and the seed search once: each process of the analysis starts from a copy of
    // this window as they left it.
    Window w(0);
    w.completeCaching();
    const WindowStarts starts = windowTexts(seedList(w, job.range));
    const size_t windows = starts.size() - 1;
    Share all{0, windows};
    Output out(std::nullopt);
    std::optional<PartWriter> part;
    if (job.common.chunk) {
        all.from = windows * (job.common.chunk - 1) / job.common.chunks;
        all.to = windows * job.common.chunk / job.common.chunks;
        part.emplace(
            out, "batch", job.common.chunk, job.common.chunks,
            PartWriter::Head{{"inputs", job.range + " " + std::to_string(job.nonQuadratic) + " " +
                                            std::to_string(job.absRoots)}});
    }
    const size_t share = all.to - all.from;
    const unsigned processes = static_cast<unsigned>(
        std::max<size_t>(1, std::min<size_t>(threadCount(job.common), share / 16)));
    out.flush();
    bool cut = false;
    if (share > 0) {
        Shares shares;
        startShares(shares, w, job, starts, all, processes);
        const std::vector<int> codes = waitForShares(shares.children);
        cut = joinShares(shares.outs, codes, [&](std::string_view bytes) {
            if (part)
                part->write(bytes);
            else
                out.write(bytes);
        });
    }
    cut = cut || interrupted().load();
    if (part) return part->finish(cut);
    out.commit();
    return cut ? interruptedStatus() : 0;
}

}  // namespace vorlo::cli
