// vorlo-cli against the window itself: the same inputs given to a headless main window (its
// output file, its list, its message boxes, its output window) and to the command line, and
// the bytes compared. Then what only the command line has: the same output for every thread
// count, the exit statuses, and nothing written where a run failed in its set-up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generate/progress.h"
#include "generate/run_setup.h"
#include "runtime/random.h"
#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

namespace fs = std::filesystem;
using generation::isValueRow;

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct CliResult {
    std::string out, err;
    int status = -1;
};

// Runs vorlo-cli with the arguments (each quoted for the shell) in a scratch folder.
CliResult cli(const std::vector<std::string>& args) {
    static const fs::path scratch = [] {
        fs::path p = fs::temp_directory_path() / ("vorlo-cli-test-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    std::string command = std::string("'") + VORLO_CLI + "'";
    for (const std::string& a : args) {
        std::string quoted = "'";
        for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += " " + quoted + "'";
    }
    command += " >'" + (scratch / "out").string() + "' 2>'" + (scratch / "err").string() + "'";
    const int raw = std::system(command.c_str());
    CliResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(scratch / "out");
    r.err = slurp(scratch / "err");
    return r;
}

// A run in a fresh window with Ctrl held at the click: its file, its list and its boxes.
struct WindowRun {
    std::string file;  // empty when no file was written
    bool fileWritten = false;
    std::vector<std::string> rows;
    std::vector<std::string> boxes;
};

struct Inputs {
    const char* what;
    std::string a, b, c;
    int mode;
    std::string bound;
    bool primesOnly = false;
    std::string rate = "100";
};

WindowRun windowRun(const Inputs& in) {
    testing::Harness h;
    h.completeCaching();
    Form1& f = h.form;
    f.txA.setText(in.a);
    f.txB.setText(in.b);
    f.txC.setText(in.c);
    f.Combo1.setListIndex(in.mode);
    f.NTimes.setText(in.bound);
    f.txPer.setText(in.rate);
    f.ckPrimes.setValue(in.primesOnly ? 1 : 0);
    f.state.saveToFile = true;
    f.cmGenerate.click();
    WindowRun r;
    for (const auto& entry : fs::directory_iterator(h.folder())) {
        if (entry.path().extension() != ".txt") continue;
        r.file = slurp(entry.path());
        r.fileWritten = true;
    }
    r.rows.assign(f.List1.items().begin(), f.List1.items().end());
    r.boxes = h.boxTexts();
    return r;
}

std::vector<std::string> runArgs(const Inputs& in, const std::string& out) {
    std::vector<std::string> args = {"run", "--coefficients", in.a, in.b, in.c};
    const bool from = in.mode == generation::StartFrom || in.mode == generation::RandomFrom;
    args.insert(args.end(), {from ? "--start-from" : "--end-with", in.bound});
    if (generation::isRandomMode(in.mode))
        args.insert(args.end(), {"--random", in.rate, "--seed", "12345"});  // the harness's seed
    if (in.primesOnly) args.push_back("--primes-only");
    args.insert(args.end(), {"-o", out});
    return args;
}

const Inputs kRuns[] = {
    {"the famous polynomial", "1", "1", "41", generation::EndWith, "100000000"},
    {"the famous polynomial, primes only", "1", "1", "41", generation::EndWith, "100000000", true},
    {"negative values, answered OK", "1", "0", "-10", generation::EndWith, "10000000"},
    {"a short run without blocks", "2", "3", "5", generation::EndWith, "1521"},
    {"last n 999: still no blocks", "1", "1", "41", generation::EndWith, "998001"},
    {"last n 1000: blocks, the first reported at once", "1", "1", "41", generation::EndWith,
     "1000000"},
    {"negative values, primes only", "-1", "0", "100", generation::EndWith, "4000000", true},
    {"linear, every value even", "0", "4", "2", generation::EndWith, "4000000"},
    {"fractional coefficients", "0.5", "0.5", "41", generation::EndWith, "4000000"},
    {"from near the last n: rounded parts, blocks reported late", "1", "1", "41",
     generation::StartFrom, "999992246015031129"},
    {"random to", "1", "1", "41", generation::RandomTo, "4000000", false, "100"},
    {"random from near the last n, primes only", "3", "-1", "7", generation::RandomFrom,
     "999990000025000000", true, "250"},
};

TEST(Cli, RunWritesTheWindowsOutputFileByteForByte) {
    const fs::path out =
        fs::temp_directory_path() / ("vorlo-cli-run-" + std::to_string(::getpid()));
    for (const Inputs& in : kRuns) {
        SCOPED_TRACE(in.what);
        const WindowRun window = windowRun(in);
        ASSERT_TRUE(window.fileWritten);
        // The only box a run may show here: the first negative value's, answered OK.
        for (const std::string& box : window.boxes)
            ASSERT_EQ(box, "The series contains negative integers.\r\nTo stop, click Cancel.");
        const CliResult r = cli(runArgs(in, out.string()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(out), window.file);
    }
    fs::remove(out);
}

// The list's rows without its value rows are what count prints (one row a line), then the
// prediction on a line of its own; the longer range is walked in several slices, joined inside
// runs of primes and blocks.
TEST(Cli, CountPrintsTheListWithoutItsValueRows) {
    for (const auto& [bound, to] : {std::pair<const char*, const char*>{"100000000", "10000"},
                                    {"1210000000000", "1100000"}}) {
        const Inputs in{"", "1", "-1", "41", generation::EndWith, bound};
        const WindowRun window = windowRun(in);
        std::string expected;
        for (const std::string& row : window.rows)
            if (!isValueRow(row)) expected += row + "\n";
        const CliResult r = cli({"count", "n^2 - n + 41", "--to", to});
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_GE(r.out.size(), expected.size());
        EXPECT_EQ(r.out.substr(0, expected.size()), expected) << to;
        const std::string last = r.out.substr(expected.size());
        EXPECT_TRUE(last.starts_with("Predicted Primes: ") && last.ends_with(")\n") &&
                    last.find('\n') == last.size() - 1)
            << last;
    }
}

// The predicted number of primes beside the actual one: n^2 + n + 41 to n = 10^4 has 4149
// primes and Bateman-Horn predicts 4132; a polynomial without a constant says why instead.
TEST(Cli, CountPredictsThePrimes) {
    const CliResult r = cli({"count", "n^2 + n + 41", "--to", "10000"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nTotal Primes: 4149 = 41.49%\n"), std::string::npos);
    EXPECT_TRUE(
        r.out.ends_with("\n10000: 363 Primes = 36.30%\n"
                        "Predicted Primes: 4132 (Bateman-Horn, C = 6.6395463549)\n"))
        << r.out;
    const CliResult even = cli({"count", "--coefficients", "1", "1", "2", "--to", "100"});
    ASSERT_EQ(even.status, 0) << even.err;
    EXPECT_TRUE(even.out.ends_with(
        "\nPredicted Primes: none. The values have the fixed divisor 2: only finitely many of "
        "them can be prime.\n"))
        << even.out;
}

// constant: C_f with its digits (status 0), or the library's sentence where there is no number
// (status 1); what cannot be read as a quadratic with whole coefficients is a usage error.
TEST(Cli, ConstantPrintsTheBatemanHornConstantOrWhyNot) {
    const CliResult euler = cli({"constant", "n^2 + n + 41"});
    ASSERT_EQ(euler.status, 0) << euler.err;
    ASSERT_TRUE(euler.out.starts_with("C_f = ")) << euler.out;
    // Twice the Hardy-Littlewood constant of n^2 + n + 41, 3.31977317747142...
    EXPECT_NEAR(std::stod(euler.out.substr(6)), 2 * 3.31977317747142, 1e-11);
    EXPECT_EQ(cli({"constant", "--coefficients", "1", "+ 1", "41"}).out, euler.out);
    // The bound follows the value on its line; --digits sets the value's digits.
    EXPECT_TRUE(euler.out.starts_with("C_f = 6.63954635494285 +/- ")) << euler.out;
    const CliResult six = cli({"constant", "n^2 + n + 41", "--digits", "6", "--threads", "2"});
    EXPECT_TRUE(six.out.starts_with("C_f = 6.63955 +/- ") && six.out.ends_with("e-13\n"))
        << six.out;
    EXPECT_EQ(cli({"constant", "n^2 + n + 41", "--digits", "31"}).status, 2);

    struct Case {
        std::vector<std::string> args;
        const char* sentence;  // the start of the line printed
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {{"n^2 + n + 2"}, "The values have the fixed divisor 2", 1},
             {{"n^2 - 1"}, "The polynomial is reducible", 1},
             {{"-n^2 + n + 41"}, "The leading coefficient is negative", 1},
             {{"--coefficients", "0", "0", "41"}, "The polynomial is a constant", 1},
             {{"--coefficients", "0", "3", "1"}, "The polynomial is linear", 1},
             {{"n + 1"}, "", 2},
             {{"--coefficients", "1", "0.5", "1"}, "", 2},
             {{"n^2 + 1", "extra"}, "", 2},
             {{}, "", 2},
         }) {
        std::vector<std::string> args{"constant"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, c.status) << args.back();
        EXPECT_TRUE(r.out.starts_with(c.sentence) && r.out.ends_with(c.status == 1 ? ".\n" : ""))
            << args.back() << ": " << r.out;
        if (c.status == 2) {
            EXPECT_TRUE(r.out.empty()) << args.back();
        }
    }
}

// With O pressed, the list shows each value row annotated; --annotate prints those rows.
TEST(Cli, AnnotateGivesTheListsAnnotatedRows) {
    testing::Harness h;
    h.completeCaching();
    h.form.txA.setText("1");
    h.form.txB.setText("1");
    h.form.txC.setText("41");
    h.form.NTimes.setText("1000000");
    h.form.ckPrimes.setValue(0);
    h.form.state.annotateOutput = true;
    h.form.cmGenerate.click();
    std::string expected;
    for (const std::string& row : h.form.List1.items())
        if (isValueRow(row)) expected += row + "\r\n";
    const CliResult r = cli({"run", "n^2 + n + 41", "--end-with", "1000000", "--annotate"});
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t first = r.out.find("\r\n") + 2;
    const size_t blocks = r.out.find("1000: ");
    EXPECT_EQ(r.out.substr(first, blocks - first), expected);
}

// The same output for every thread count, slices meeting inside runs of primes and blocks.
TEST(Cli, ThreadsChangeNothing) {
    const std::vector<std::string> job = {"run", "n^2 - 79n + 1601", "--end-with", "40000000000"};
    const CliResult one = cli([&] {
        auto a = job;
        a.insert(a.end(), {"--threads", "1"});
        return a;
    }());
    ASSERT_EQ(one.status, 0) << one.err;
    for (const char* threads : std::initializer_list<const char*>{"2", "7", nullptr}) {
        auto a = job;
        if (threads) a.insert(a.end(), {"--threads", threads});
        const CliResult r = cli(a);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out == one.out) << "threads " << (threads ? threads : "default");
    }
    const CliResult count = cli({"count", "n^2 + n + 41", "--to", "3000000"});
    ASSERT_EQ(count.status, 0);
    for (const char* threads : {"1", "2", "7"}) {
        const CliResult r = cli({"count", "n^2 + n + 41", "--to", "3000000", "--threads", threads});
        EXPECT_EQ(r.out, count.out) << threads;
    }
}

// A failure in the set-up writes nothing; a value that cannot be formed ends the file as the
// window ends it and prints the window's message; bad arguments are usage errors.
TEST(Cli, FailuresGiveTheWindowsMessagesAndStatuses) {
    const fs::path out =
        fs::temp_directory_path() / ("vorlo-cli-fail-" + std::to_string(::getpid()));
    fs::remove(out);
    {
        const Inputs in{"", "1", "1", "41", generation::EndWith, "-5"};
        const WindowRun window = windowRun(in);
        ASSERT_EQ(window.boxes.size(), 1u);
        const CliResult r = cli(runArgs(in, out.string()));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, window.boxes[0] + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
    for (const Inputs& in :
         {Inputs{"", "1", "1", "abc", generation::EndWith, "100"},
          Inputs{"", "1", "1", "41", generation::StartFrom, "1000000002000000002"},
          // Values that leave the Decimal range at n = 225.
          Inputs{"", "1", "0", "79228162514264337593543900000", generation::EndWith,
                 "100000000"}}) {
        fs::remove(out);
        const WindowRun window = windowRun(in);
        ASSERT_EQ(window.boxes.size(), 1u);
        const CliResult r = cli(runArgs(in, out.string()));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, window.boxes[0] + "\n");
        EXPECT_EQ(slurp(out), window.file);
    }
    // A "Random to..." bound too small for its rate: the window runs what it can, without a
    // percentage, and so does the command line.
    {
        const Inputs in{"", "1", "1", "41", generation::RandomTo, "1000", false, "25"};
        const WindowRun window = windowRun(in);
        EXPECT_TRUE(window.boxes.empty());
        const CliResult r = cli(runArgs(in, out.string()));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(slurp(out), window.file);
    }
    // A rate the rate box turns away is bad input: its message, and nothing written.
    fs::remove(out);
    for (const char* rate : {"0", "40000"}) {
        const CliResult r = cli({"run", "n^2 + n + 41", "--random", rate, "-o", out.string()});
        EXPECT_EQ(r.status, 2) << rate;
        EXPECT_NE(r.err.find(std::stod(rate) < 25 ? "The minimum random sample rate is 25."
                                                  : "The maximum random sample rate is 975."),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    fs::remove(out);
    EXPECT_EQ(cli({"run"}).status, 2);
    EXPECT_EQ(cli({"run", "n^2", "--threads", "0"}).status, 2);
    EXPECT_EQ(cli({"count", "n^2 + 1"}).status, 2);
    EXPECT_EQ(cli({"frobnicate"}).status, 2);
    EXPECT_EQ(cli({"run", "n^2 + 1", "--chunk", "3/2"}).status, 2);
}

TEST(Cli, DeriveShowsWhatTheWindowShows) {
    testing::Harness h;
    h.form.Text1.setText("2, 5, 10, 17");
    h.form.cmDerive.click();
    const CliResult r = cli({"derive", "2, 5, 10, 17"});
    ASSERT_EQ(r.status, 0);
    const Form1& f = h.form;
    EXPECT_EQ(r.out, "a: " + f.txA.Text() + "\nb: " + f.txB.Text() + "\nc: " + f.txC.Text() +
                         "\nequation: " + f.txEq.Text() + "\ntype: " + f.lbtype.Caption() +
                         "\nroots: " + f.lbRoots.Caption() + "\nroot 1: " + f.txRoot1.Text() +
                         "\nroot 2: " + f.txRoot2.Text() + "\nsequence: " + f.Text1.Text() + "\n");
}

// The output window's lines after P, Generate and G on the default range, with D pressed
// before the first window; the command line in one process and in several.
TEST(Cli, BatchPrintsTheOutputWindowsLines) {
    testing::Harness h;
    h.completeCaching();
    Form1& f = h.form;
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    f.Text1.setText("0-1500");
    h.press('P');
    f.cmGenerate.click();
    ASSERT_TRUE(f.state.batchArmed);
    f.state.includeNonQuadratic = true;
    h.press('G');
    std::string expected;
    for (const std::string& line : f.form2.List1.items()) expected += line + "\n";
    ASSERT_GT(f.form2.List1.ListCount(), 100);
    for (const char* threads : std::initializer_list<const char*>{"1", "2", "7", nullptr}) {
        std::vector<std::string> args = {"batch", "0-1500", "--non-quadratic"};
        if (threads) args.insert(args.end(), {"--threads", threads});
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << "threads " << (threads ? threads : "default");
    }
}

}  // namespace
}  // namespace vorlo
