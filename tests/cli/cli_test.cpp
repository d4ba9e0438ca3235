// vorlo-cli against the window itself: the same inputs given to a headless main window (its
// output file, its list, its message boxes, its output window) and to the command line, and
// the bytes compared. Then what only the command line has: the same output for every thread
// count, the exit statuses, and nothing written where a run failed in its set-up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
             // The equation box reads no equation without n^2; the constant reads it as the
             // linear or constant polynomial it names.
             {{"n + 1"}, "The polynomial is linear", 1},
             {{"2n + 1"}, "The polynomial is linear", 1},
             {{"41"}, "The polynomial is a constant", 1},
             {{"--coefficients", "1", "0", "10000000000000000000"},
              "The coefficients are too large for the constant",
              1},
             {{"n^3 + 1"}, "", 2},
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

// A failure in the set-up writes nothing; a value that cannot be formed ends the output as the
// window ends its file and prints the window's message, and leaves no file of -o (a failed run
// never replaces a file); bad arguments are usage errors.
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
        EXPECT_FALSE(fs::exists(out));
        const CliResult toStdout = cli(runArgs(in, "-"));
        EXPECT_EQ(toStdout.status, 1);
        EXPECT_EQ(toStdout.out, window.file);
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

// Every kind of derivation the window makes, each the window's texts byte for byte: a pasted
// column, merged numbers, a non-quadratic sequence, a = 0, decimal coefficients, real and
// complex roots; and a sequence whose coefficients overflow, which the window answers with a
// message box and the command line with its text and status 1.
TEST(Cli, DeriveMatchesTheWindowForEveryKindOfSequence) {
    for (const char* typed :
         {"41, 43, 47, 53", "41,\r\n43,\n47,\n53", "1, 3, 7, 15", "5, 5, 5, 5", "1, 2, 4, 7",
          "10, 12, 12, 10", "2.5, 3, 4-5, 6", "7,,8,,,10,13, 17", "0, 0, 0, 1",
          "79228162514264337593543950335, 0, 79228162514264337593543950335, 0"}) {
        testing::Harness h;
        h.form.Text1.setText(typed);
        h.form.cmDerive.click();
        const CliResult r = cli({"derive", typed});
        const Form1& f = h.form;
        if (!h.platform.boxes().empty()) {
            EXPECT_EQ(r.status, 1) << typed;
            EXPECT_EQ(r.err, h.platform.boxes().front().text + "\n") << typed;
            EXPECT_TRUE(r.out.empty()) << typed;
            continue;
        }
        ASSERT_EQ(r.status, 0) << typed << ": " << r.err;
        EXPECT_EQ(r.out, "a: " + f.txA.Text() + "\nb: " + f.txB.Text() + "\nc: " + f.txC.Text() +
                             "\nequation: " + f.txEq.Text() + "\ntype: " + f.lbtype.Caption() +
                             "\nroots: " + f.lbRoots.Caption() + "\nroot 1: " + f.txRoot1.Text() +
                             "\nroot 2: " + f.txRoot2.Text() + "\nsequence: " + f.Text1.Text() +
                             "\n")
            << typed;
    }
}

// An equation on the command line is taken as the window takes it typed and applied with A:
// where the window's Generate stays off, the command refuses it; where it comes on, the run's
// run reads the boxes the window holds.
TEST(Cli, AnEquationIsTakenWhereTheWindowWouldGenerateFromIt) {
    for (const char* equation : {"n^2 + n + 41", "x^2 - x - 41", "2n^2+3n+5", "n^2 - - 41", "41",
                                 "n", "hello", "3n + 1", "-n^2 + 7"}) {
        testing::Harness h;
        h.completeCaching();
        h.form.txEq.setText(equation);
        int16_t key = 'A';
        h.form.txEq_KeyDown(key, 0);
        const bool usable = h.form.cmGenerate.Enabled();
        const CliResult r = cli({"run", "--", equation, "--end-with", "100", "--summary"});
        if (!usable) {
            EXPECT_EQ(r.status, 2) << equation;
            EXPECT_NE(r.err.find("the window does not generate from '" + h.form.txEq.Text() + "'"),
                      std::string::npos)
                << equation << ": " << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 0) << equation << ": " << r.err;
        h.form.NTimes.setText("100");
        h.form.ckPrimes.setValue(0);
        h.form.cmGenerate.click();
        // The header, and the prime total the coefficient boxes gave.
        ASSERT_GT(h.form.List1.ListCount(), 0) << equation;
        EXPECT_EQ(r.out, h.form.List1.List(0) + "\r\n" + h.form.lbPrimes.Caption() + "\r\n")
            << equation;
    }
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

// What the command line turns away: each a one-line message and status 2 (or 1 where the run
// itself fails), nothing run on garbage, no crash.
TEST(Cli, BadArgumentsAreRefusedWithTheirMessage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;  // part of standard error
    };
    for (const Case& c : std::vector<Case>{
             {{"run", "n^2 + n + 41", "--random", "100", "--seed", "abc"},
              2,
              "--seed needs a whole"},
             {{"run", "n^2 + n + 41", "--seed", "99999999999999999999999"}, 2, "--seed needs"},
             {{"derive", ""}, 2, "derive needs the first four terms"},
             {{"derive", "1, 2"}, 2, "'1, 2' holds 2"},
             {{"batch", "banana"}, 2, "LOW-HIGH is a range of seeds"},
             {{"batch", "5-"}, 2, "LOW-HIGH is a range of seeds"},
             {{"run", "n^2 + 1", "--end-with", "abc"}, 2, "--end-with needs a number"},
             {{"run", "n^2 + 1", "--start-from", "5x"}, 2, "--start-from needs a number"},
             {{"count", "n^2 + 1", "--to", "1e3"}, 2, "--to needs a whole number"},
             {{"run", "n^2 + 1", "--threads", "-3"}, 2, "--threads must be"},
         }) {
        const CliResult r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // --help after a subcommand is the usage, on standard output, status 0.
    for (const char* sub : {"derive", "batch", "run", "merge"}) {
        const CliResult r = cli({sub, "--help"});
        EXPECT_EQ(r.status, 0) << sub;
        EXPECT_TRUE(r.out.starts_with("usage: vorlo-cli derive")) << sub;
    }
    // An equation beginning with a minus sign is the equation, not an option; so is one after --.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"run", "-n^2 + 7", "--end-with", "100"},
          std::vector<std::string>{"run", "--end-with", "100", "--", "-n^2 + 7"}}) {
        const CliResult r = cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.out.starts_with("Series for -n^2 + 7 (primes and composites)\r\n0 = 7:P\r\n"))
            << r.out.substr(0, 80);
    }
    // count counts |f(n)|, and -f has the constant of f: the same prediction for both.
    const CliResult plus = cli({"count", "n^2 + n + 41", "--to", "10000"});
    const CliResult minus = cli({"count", "-n^2 - n - 41", "--to", "10000"});
    ASSERT_EQ(minus.status, 0) << minus.err;
    EXPECT_TRUE(minus.out.ends_with("\nPredicted Primes: 4132 (Bateman-Horn, C = 6.6395463549)\n"))
        << minus.out;
    EXPECT_EQ(plus.out.substr(plus.out.find("Total")), minus.out.substr(minus.out.find("Total")));
}

// Under a memory limit the system refuses threads and memory: said in one line, status 1, and
// never an abort.
TEST(Cli, WhatTheSystemRefusesIsAFailureOfTheRun) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP()
        << "AddressSanitizer reserves its shadow memory at start: no ulimit -v lets it run";
#endif
    for (const std::string& job :
         {std::string("count 'n^2 + n + 41' --to 1000000"),
          std::string("run 'n^2 + n + 41' --threads 1000 --end-with 1000000000000 --summary"),
          std::string("batch 0-100000")}) {
        {
            std::ofstream script("/tmp/vorlo-cli-limit.sh");
            script << "ulimit -v 200000\n'" << VORLO_CLI << "' " << job
                   << " >/dev/null 2>/tmp/vorlo-cli-limit-err\n";
        }
        const int raw = std::system("bash /tmp/vorlo-cli-limit.sh");
        ASSERT_TRUE(WIFEXITED(raw)) << job;
        const int status = WEXITSTATUS(raw);
        const std::string err = slurp("/tmp/vorlo-cli-limit-err");
        // Done within the limit, or refused with the reason; never killed by an abort.
        EXPECT_TRUE(status == 0 || (status == 1 && err.find("vorlo-cli") != std::string::npos))
            << job << ": status " << status << ", " << err;
        EXPECT_EQ(err.find("terminate"), std::string::npos) << err;
    }
    fs::remove("/tmp/vorlo-cli-limit-err");
    fs::remove("/tmp/vorlo-cli-limit.sh");
}

// -o never follows a link and never replaces what is no regular file we may write: refused
// with a message naming the path, status 1, nothing changed; a regular file is replaced only
// by a run that succeeded, keeps its permissions, and no temporary file stays behind.
TEST(Cli, TheOutputFileIsReplacedOnlyWhenSafeAndOnlyBySuccess) {
    const fs::path dir =
        fs::temp_directory_path() / ("vorlo-cli-out-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    { std::ofstream(dir / "victim.txt") << "victim"; }
    fs::create_symlink(dir / "victim.txt", dir / "link.txt");
    fs::create_symlink(dir / "missing.txt", dir / "dangling.txt");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    { std::ofstream(dir / "readonly.txt") << "kept"; }
    fs::permissions(dir / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    for (const char* target : {"folder", "link.txt", "dangling.txt", "fifo", "readonly.txt",
                               "/dev/null", "/proc/self/fd/1"}) {
        const std::string path = target[0] == '/' ? target : (dir / target).string();
        const CliResult r = cli({"run", "n^2 + n + 41", "--end-with", "100", "-o", path});
        EXPECT_EQ(r.status, 1) << target;
        EXPECT_NE(r.err.find("'" + path + "' cannot be written"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << target;
    }
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(slurp(dir / "victim.txt"), "victim");
    EXPECT_EQ(slurp(dir / "readonly.txt"), "kept");
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);

    // A regular file: kept by a failed run, replaced by one that succeeds (its mode kept).
    const fs::path out = dir / "out.txt";
    { std::ofstream(out) << "earlier"; }
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(
        cli({"run", "--coefficients", "1", "1", "abc", "--end-with", "100", "-o", out}).status, 1);
    EXPECT_EQ(slurp(out), "earlier");
    const CliResult ok = cli({"run", "n^2 + n + 41", "--end-with", "100", "-o", out});
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_TRUE(slurp(out).starts_with("Series for n^2 + n + 41"));
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> after = before;
    after.push_back("out.txt");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(entries(), after);
    fs::permissions(dir / "readonly.txt", fs::perms::owner_all);
    fs::remove_all(dir);
}

// Every write, flush and close of standard output is checked: a full device is status 1 with
// its name, the reason and how far the output came.
TEST(Cli, AFullOutputIsAFailure) {
    for (const std::string& job :
         {std::string("count 'n^2 + n + 41' --to 1000"), std::string("derive '41, 43, 47, 53'"),
          std::string("constant 'n^2 + n + 41'"), std::string("--help"),
          std::string("run 'n^2 + n + 41' --end-with 100000000"), std::string("batch 0-1500"),
          std::string("search --a 1:1 --b -9:9 --c 1:50 --run"),
          std::string("search --a 1:1 --b -9:9 --c 1:50 --run --chunk 1/2")}) {
        std::string command = "'";
        command += VORLO_CLI;
        command += "' " + job + " >/dev/full 2>/tmp/vorlo-cli-full-err";
        const int raw = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << job;
        const std::string err = slurp("/tmp/vorlo-cli-full-err");
        EXPECT_NE(err.find("The standard output (/dev/full) could not be written: No space left "
                           "on device."),
                  std::string::npos)
            << job << ": " << err;
    }
    fs::remove("/tmp/vorlo-cli-full-err");
}

// SIGTERM and SIGHUP stop a job as Ctrl+C does: whole lines, the totals so far, a last line
// saying so, status 128 + the signal; a stopped -o run leaves the file as it was; a stopped
// batch leaves no process and no temporary folder behind.
TEST(Cli, SignalsStopAJobAsCtrlCDoes) {
    const fs::path tmp =
        fs::temp_directory_path() / ("vorlo-cli-sig-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    const std::string cli = VORLO_CLI;
    const fs::path script = tmp.string() + "-stop.sh";
    const auto stoppedRun = [&](const std::string& job, const char* signal,
                                const char* after = "1") {
        std::ofstream(script) << "cd '" << tmp.string() << "' || exit 99\nTMPDIR='" << tmp.string()
                              << "' '" << cli << "' " << job << " >out 2>err &\npid=$!\nsleep "
                              << after << "\n"
                              << "kill -" << signal << " $pid\nwait $pid\n";
        const int raw = std::system(("bash '" + script.string() + "'").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    for (const auto& [signal, status] : {std::pair{"TERM", 143}, std::pair{"HUP", 129}}) {
        EXPECT_EQ(stoppedRun("count 'n^2 + n + 41' --to 1000000000 --threads 2", signal), status);
        const std::string out = slurp(tmp / "out");
        std::istringstream lines(out);
        std::string line, lastLine;
        while (std::getline(lines, line)) lastLine = line;
        // A signal while the sieve's roots are still being found comes before any value.
        if (lastLine != "Interrupted before any value was tested.") {
            EXPECT_TRUE(lastLine.starts_with("Interrupted: only n = 0 to ")) << lastLine;
            EXPECT_NE(out.find("\nTotal Primes: "), std::string::npos) << out.substr(0, 200);
        }
    }
    { std::ofstream(tmp / "kept.txt") << "kept"; }
    EXPECT_EQ(stoppedRun("run 'n^2 + n + 41' --start-from 100000000 -o kept.txt", "TERM"), 143);
    EXPECT_EQ(slurp(tmp / "kept.txt"), "kept");
    // The whole batch takes a fifth of a second or so on one thread: stopped within its first
    // windows.
    EXPECT_EQ(stoppedRun("batch 0-100000 --non-quadratic --threads 1", "TERM", "0.04"), 143);
    // Nothing of the stopped jobs is left: no temporary folder, no process still running with
    // this test's temporary folder in its environment.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp)) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"err", "kept.txt", "out"}));
    ::usleep(200000);
    for (const auto& p : fs::directory_iterator("/proc")) {
        const std::string env = slurp(p.path() / "environ");
        EXPECT_EQ(env.find("TMPDIR=" + tmp.string()), std::string::npos) << p.path();
    }
    fs::remove_all(tmp);
    fs::remove(script);
}

// A disk that fills during the run (a 64 KiB tmpfs, where the test may mount one): status 1, the
// file's name, the reason and the last whole line; the file that stood there is untouched and
// nothing else is left on the disk.
TEST(Cli, AFullDiskLeavesTheFileAsItWas) {
    const fs::path mount =
        fs::temp_directory_path() / ("vorlo-cli-tiny-" + std::to_string(::getpid()));
    fs::create_directories(mount);
    const std::string at = "'" + mount.string() + "'";
    if (std::system(("mount -t tmpfs -o size=64k tmpfs " + at + " 2>/dev/null").c_str()) != 0) {
        fs::remove(mount);
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const fs::path out = mount / "out.txt";
    { std::ofstream(out) << "old"; }
    const CliResult r = cli({"run", "n^2 + n + 41", "--end-with", "100000000", "-o", out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("The file '" + out.string() +
                                  "' could not be written: No space left on device. Nothing was "
                                  "saved: '" +
                                  out.string() +
                                  "' is as it was before. The output had reached line "))
        << r.err;
    EXPECT_NE(r.err.find(" = "), std::string::npos) << r.err;  // the last value line
    EXPECT_EQ(slurp(out), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(mount), fs::directory_iterator()), 1);
    std::system(("umount " + at).c_str());
    fs::remove(mount);
}

}  // namespace
}  // namespace vorlo
