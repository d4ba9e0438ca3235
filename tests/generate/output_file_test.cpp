// The output file: its content byte for byte, its name from the range mode and the bound as
// typed, replacing an earlier file, the names that would lead out of its folder, links in its
// place, a full disk, and its folder (beside the program, or the documents of an installed
// copy).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate/output_file.h"
#include "generate/run_setup.h"
#include "generation_fixture.h"
#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/platform.h"
#include "support/file_faults.h"

namespace vorlo {
namespace {

using generation::EndWith;
using generation::RandomFrom;
using generation::RandomTo;
using generation::StartFrom;

constexpr const char* kFile41 = "n^2 + n + 41-SQ 0-100000000.txt";

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

TEST_F(GenerationTest, TheFileOfTheFamousRun) {
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "100000000");
    ASSERT_TRUE(h.platform.boxes().empty());

    // Header, the value lines as listed, the block rows, the prime total; CR LF after each.
    std::string expected = "Series for n^2 + n + 41 (primes and composites)\r\n";
    for (long long n = 0; n <= 10000; ++n) {
        const long long v = n * n + n + 41;
        expected += std::to_string(n) + " = " + std::to_string(v) + (slowIsPrime(v) ? ":P" : "");
        expected += "\r\n";
    }
    for (int row = 4; row < 14; ++row) expected += f.List1.List(row) + "\r\n";
    expected += "Primes: 4149 = 41.49%\r\n";
    const std::string file = fileBytes(kFile41);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 10013);
    EXPECT_NE(file.find("\r\n10000 = 100010041\r\n1000: 581 Primes = 58.10%\r\n"),
              std::string::npos);
    EXPECT_EQ(f.cmGenerate.ToolTipText(), "Press the Ctrl key to save output to file");
    EXPECT_FALSE(f.state.saveToFile);
}

TEST_F(GenerationTest, ASecondRunReplacesTheFile) {
    {
        std::ofstream old(h.folder() + "/n^2 + n + 41-SQ 0-1521.txt", std::ios::binary);
        old << "an earlier run\r\n";
    }
    coefficients("1", "1", "41");
    std::string first;
    for (int run = 0; run < 2; ++run) {
        f.cmClear_Click();
        f.state.saveToFile = true;
        generate(EndWith, "1521");
        const std::string file = fileBytes("n^2 + n + 41-SQ 0-1521.txt");
        EXPECT_EQ(file.rfind("Series for n^2 + n + 41 (primes and composites)\r\n0 = 41:P\r\n", 0),
                  0u);
        EXPECT_EQ(file.find("earlier"), std::string::npos);
        if (run == 0) first = file;
        EXPECT_EQ(file, first);
    }
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 42);  // header, 40 values, total
}

// The range bounds, read from the bound as typed; the file name keeps the text as typed.
TEST_F(GenerationTest, RangeBoundsAndTheirFileNames) {
    const struct {
        int mode;
        const char* bound;
        const char* firstRow;
        size_t values;  // 0: stopped after a few values
        const char* file;
    } cases[] = {
        {EndWith, "2.25", "0 = 41:P", 2, "n^2 + n + 41-SQ 0-2.25.txt"},
        {EndWith, "6.25", "0 = 41:P", 3, "n^2 + n + 41-SQ 0-6.25.txt"},
        {EndWith, "", "0 = 41:P", 1, "n^2 + n + 41-SQ 0-.txt"},
        {EndWith, "abc", "0 = 41:P", 1, "n^2 + n + 41-SQ 0-abc.txt"},
        {StartFrom, "2.25", "2 = 47:P", 0, "n^2 + n + 41-SQ 2.25+.txt"},
        {StartFrom, "6.25", "2 = 47:P", 0, "n^2 + n + 41-SQ 6.25+.txt"},
    };
    coefficients("1", "1", "41");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bound) + " mode " + std::to_string(c.mode));
        f.cmClear_Click();
        f.state.saveToFile = true;
        if (c.values == 0) stopWhen([this] { return f.List1.ListCount() > 1; });
        generate(c.mode, c.bound);
        ASSERT_FALSE(valueRows().empty());
        EXPECT_EQ(valueRows().front(), c.firstRow);
        if (c.values) {
            EXPECT_EQ(valueRows().size(), c.values);
        }
        EXPECT_NE(fileBytes(c.file).find(c.firstRow), std::string::npos);
    }
}

// A negative bound is refused before anything starts, in every mode, with a message naming
// it: no header row, no file, no status of a run.
TEST_F(GenerationTest, ANegativeBoundIsRefusedByName) {
    coefficients("1", "1", "41");
    for (const int mode : {EndWith, StartFrom, RandomTo, RandomFrom}) {
        SCOPED_TRACE(mode);
        h.platform.clearBoxes();
        const std::string status = f.lbStatus.Caption();
        f.state.saveToFile = true;
        generate(mode, " -4");
        ASSERT_EQ(h.platform.boxes().size(), 1u);
        EXPECT_EQ(h.platform.boxes()[0].text,
                  "The bound -4 is negative: it must be 0 or more, the square of the n the run "
                  "ends with (or starts from).");
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(folderEntries(h.folder()).empty());
        EXPECT_TRUE(f.cmGenerate.Enabled());
        EXPECT_FALSE(f.txEq.Locked());
        EXPECT_FALSE(f.state.generating);
        EXPECT_EQ(f.lbStatus.Caption(), status);
    }
}

// A path separator from the equation or the bound would put the file elsewhere: refused, and
// nothing is written anywhere.
TEST_F(GenerationTest, ANameWithAPathSeparatorIsRefused) {
    const struct {
        const char* equation;
        const char* bound;
        const char* name;
    } cases[] = {
        {"n^2 + n + 41", "100/2", "n^2 + n + 41-SQ 0-100/2.txt"},
        {"../n^2 + n + 41", "1521", "../n^2 + n + 41-SQ 0-1521.txt"},
    };
    const std::string outside = std::filesystem::path(h.folder()).parent_path().string();
    coefficients("1", "1", "41");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.List1.clear();
        h.platform.clearBoxes();
        f.txEq.setText(c.equation);
        f.state.saveToFile = true;
        generate(EndWith, c.bound);
        ASSERT_EQ(h.platform.boxes().size(), 1u);
        EXPECT_EQ(h.platform.boxes()[0].text,
                  "The output file cannot be created: its name '" + std::string(c.name) +
                      "' holds a '/', the separator of folders, which a file name may not hold. "
                      "Nothing was saved.");
        EXPECT_EQ(rows().size(), 1u);  // the header only: the run never began
        EXPECT_EQ(f.cmGenerate.ToolTipText(), "Press the Ctrl key to save output to file");
    }
    EXPECT_TRUE(folderEntries(h.folder()).empty());
    // Other tests make their own folders beside this one meanwhile: look only for a file of
    // this run's naming.
    for (const std::string& entry : folderEntries(outside))
        EXPECT_EQ(entry.find("n^2 + n + 41"), std::string::npos) << entry;
}

// An installed copy's folder is a system folder: the message names the folder and the cure.
// (Run as root every existing folder is writable, so a folder that cannot be written to is
// stood in for by one that does not exist.)
TEST_F(GenerationTest, AFolderThatCannotBeWrittenToIsNamedInTheMessage) {
    const std::string folder = h.folder() + "/missing";
    setProgramFolderForTesting(folder);
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "1521");
    setProgramFolderForTesting(h.folder());
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    const std::string& text = h.platform.boxes()[0].text;
    EXPECT_NE(text.find("'" + folder + "' is not writable"), std::string::npos) << text;
    EXPECT_TRUE(folderEntries(h.folder()).empty());
}

TEST(OutputFileName, TagsOfTheFourModes) {
    const struct {
        int mode;
        const char* name;
    } cases[] = {
        {0, "n^2 + n + 41-SQ 0-100000000.txt"},
        {1, "n^2 + n + 41-SQ 100000000+.txt"},
        {2, "n^2 + n + 41-RS 0-100000000.txt"},
        {3, "n^2 + n + 41-RS 100000000+.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(generation::outputFileName(c.mode, "n^2 + n + 41", "100000000"), c.name);
}

TEST(OutputFileName, OnlyPathSeparatorsNulAndFolderNamesAreRefused) {
    using namespace std::string_literals;
    EXPECT_FALSE(generation::fileNameProblem("n^2 + -10 \\ * ? : .txt"));
    EXPECT_FALSE(generation::fileNameProblem("..txt"));
    EXPECT_TRUE(generation::fileNameProblem("a/b.txt"));
    for (const char* folder : {"", ".", ".."}) EXPECT_TRUE(generation::fileNameProblem(folder));
    const auto nul = generation::fileNameProblem("a\0b.txt"s);
    ASSERT_TRUE(nul);
    EXPECT_NE(nul->find("'a?b.txt' holds a NUL character"), std::string::npos);
}

namespace fs = std::filesystem;

// A link in the output file's place, dangling or not, is deleted like a file: the run writes a
// new file of that name and nothing the link pointed to is created or touched.
TEST_F(GenerationTest, ALinkInTheFilesPlaceIsReplacedNotFollowed) {
    const std::string outside = h.folder() + "-elsewhere";
    fs::create_directory(outside);
    { std::ofstream(outside + "/kept.txt") << "kept"; }
    const std::string name = "n^2 - n + 41-SQ 0-100.txt";
    coefficients("1", "-1", "41");
    ASSERT_EQ(f.txEq.Text(), "n^2 - n + 41");
    for (const char* target : {"missing.txt", "kept.txt"}) {
        SCOPED_TRACE(target);
        f.cmClear_Click();
        fs::create_symlink(outside + "/" + target, h.folder() + "/" + name);
        f.state.saveToFile = true;
        generate(EndWith, "100");
        ASSERT_TRUE(h.platform.boxes().empty()) << h.platform.boxes()[0].text;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(h.folder() + "/" + name)));
        EXPECT_EQ(fileBytes(name).rfind(
                      "Series for n^2 - n + 41 (primes and composites)\r\n0 = 41:P\r\n", 0),
                  0u);
        fs::remove(h.folder() + "/" + name);
    }
    EXPECT_FALSE(fs::exists(outside + "/missing.txt"));
    std::ifstream kept(outside + "/kept.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
    fs::remove_all(outside);
}

// A folder of the file's name cannot be replaced: the message gives the system's reason.
TEST_F(GenerationTest, AFileThatCannotBeReplacedGivesTheSystemsReason) {
    fs::create_directory(h.folder() + "/" + kFile41);
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "100000000");
    EXPECT_EQ(h.boxTexts(),
              std::vector<std::string>{"The output file '" + h.folder() + "/" + kFile41 +
                                       "' cannot be created or replaced: Is a "
                                       "directory."});
    EXPECT_EQ(rows().size(), 1u);
}

// A disk that fills during the run: the run stops, the message names the file, the system's
// reason and where the file ends; the file ends on a whole line; the status line does not
// claim the file was saved.
TEST_F(GenerationTest, AFullDiskEndsTheRunWithAnIncompleteFileOfWholeLines) {
    testing::FileFaults disk(24 * 1024 + 5);
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "100000000");
    const std::string path = h.folder() + "/" + kFile41;
    const std::string file = fileBytes(kFile41);
    ASSERT_GT(file.size(), 20000u);
    ASSERT_EQ(file.substr(file.size() - 2), "\r\n");
    const long lines = std::count(file.begin(), file.end(), '\n');
    // Every line after the header is a whole value line.
    const std::string last = file.substr(file.rfind('\n', file.size() - 3) + 1);
    const long long n = std::stoll(last);
    EXPECT_EQ(n, lines - 2);
    EXPECT_EQ(last.rfind(std::to_string(n) + " = " + std::to_string(n * n + n + 41), 0), 0u)
        << last;
    EXPECT_EQ(h.boxTexts(), std::vector<std::string>{"The file '" + path +
                                                     "' could not be written: No space left on "
                                                     "device. The file is incomplete: it ends "
                                                     "after line " +
                                                     std::to_string(lines) + ", '" +
                                                     last.substr(0, last.size() - 2) + "'."});
    EXPECT_LT(f.List1.ListCount(), 10001);  // the run stopped
    // The run ended at the value whose line the disk refused: listed and reported, and the
    // captions show it.
    const long long failed = std::stoll(f.List1.List(f.List1.ListCount() - 1));
    EXPECT_GE(failed, n);
    int primes = 0;
    for (long long m = 0; m <= failed; ++m) primes += slowIsPrime(m * m + m + 41);
    EXPECT_EQ(f.lbPrimes.Caption(), "Primes: " + std::to_string(primes) + " = " +
                                        formatNumber(primes * 100.0 / (failed + 1), "#0.00") + "%");
    EXPECT_EQ(f.lbC.Caption(), std::to_string(failed));
    EXPECT_EQ(f.lbStatus.Caption(), "Stopped by an error... click Clear to generate a new series");
    EXPECT_EQ(f.cmGenerate.ToolTipText(), "Press the Ctrl key to save output to file");
    EXPECT_EQ(testing::FileFaults::syncs, 0);
}

// A run that ends normally has its file on the disk, synced, before the status line reports the
// end; the status line then names the file.
TEST_F(GenerationTest, TheFileIsSyncedBeforeTheRunReportsItsEnd) {
    testing::FileFaults disk(1 << 30);
    std::string statusAtSync;
    testing::FileFaults::onSync = [&] { statusAtSync = f.lbStatus.Caption(); };
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "1521");
    ASSERT_TRUE(h.platform.boxes().empty());
    EXPECT_EQ(testing::FileFaults::syncs, 1);
    EXPECT_EQ(testing::FileFaults::sizeAtSync,
              static_cast<off_t>(fileBytes("n^2 + n + 41-SQ 0-1521.txt").size()));
    EXPECT_EQ(statusAtSync.find("click Clear"), std::string::npos) << statusAtSync;
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
    EXPECT_EQ(f.lbStatus.ToolTipText(), "Saved to " + h.folder() + "/n^2 + n + 41-SQ 0-1521.txt");
}

// Esc ends a saved run early: the file holds what was listed, the status line says the run was
// interrupted and its tool tip where the file went.
TEST_F(GenerationTest, AnInterruptedSavedRunSaysWhereItsFileWent) {
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    stopWhen([this] { return f.List1.ListCount() > 100; });
    generate(StartFrom, "100000000");
    ASSERT_TRUE(h.platform.boxes().empty());
    const std::string file = fileBytes("n^2 + n + 41-SQ 100000000+.txt");
    EXPECT_EQ(f.lbStatus.Caption(), "Interrupted... click Clear to generate a new series");
    EXPECT_EQ(f.lbStatus.ToolTipText(),
              "Saved to " + h.folder() + "/n^2 + n + 41-SQ 100000000+.txt");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), f.List1.ListCount() - 3 + 1);
}

// The output folder: beside the program, unless the program stands in a folder named bin (an
// installed copy), which writes to the Vorlo folder of the documents, made when missing. The tool
// tip during the run and the status line's tool tip after it name the full path.
TEST_F(GenerationTest, TheOutputFolderOfAnInstalledCopyIsInTheDocuments) {
    const std::string root = h.folder();
    const struct {
        const char* program;
        const char* documents;
        const char* expected;
    } cases[] = {
        {"/bin", "/home/me/Documents", "/home/me/Documents/Vorlo"},
        {"/local/bin", "/docs", "/docs/Vorlo"},
        {"/build", "/docs", "/build"},
        {"/bin.d", "/docs", "/bin.d"},
        {"/bin", "", "/bin"},  // no documents folder known: beside the program
    };
    coefficients("1", "1", "41");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.documents);
        fs::create_directories(root + c.program);
        setProgramFolderForTesting(root + c.program);
        h.platform.documents = *c.documents ? root + c.documents : "";
        const std::string path = root + c.expected + "/n^2 + n + 41-SQ 0-1521.txt";
        std::string tip;
        h.platform.atNextYield([&] { tip = f.cmGenerate.ToolTipText(); });
        f.cmClear_Click();
        f.state.saveToFile = true;
        generate(EndWith, "1521");
        ASSERT_TRUE(h.platform.boxes().empty()) << h.platform.boxes()[0].text;
        EXPECT_EQ(generation::outputFolder(h.platform.documents), root + c.expected);
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(tip, "Saving to " + path);
        EXPECT_EQ(f.lbStatus.ToolTipText(), "Saved to " + path);
    }
    setProgramFolderForTesting(root);
    h.platform.documents.clear();
}

TEST_F(GenerationTest, ADocumentsFolderThatCannotBeMadeIsNamedInTheMessage) {
    const std::string root = h.folder();
    fs::create_directories(root + "/bin");
    std::ofstream(root + "/docs") << "a file where the folder should be";
    setProgramFolderForTesting(root + "/bin");
    h.platform.documents = root + "/docs";
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "1521");
    setProgramFolderForTesting(root);
    h.platform.documents.clear();
    EXPECT_EQ(h.boxTexts(),
              std::vector<std::string>{"The output file '" + root +
                                       "/docs/Vorlo/n^2 + n + 41-SQ 0-1521.txt' cannot be created: "
                                       "its folder '" +
                                       root + "/docs/Vorlo' cannot be made: Not a directory."});
}

// While a saved run goes on, its file is written beside the old one, which the name keeps until
// the closing puts the new one in its place: another copy of the program writing the same name
// meanwhile neither loses its file nor sees this one cut into.
TEST_F(GenerationTest, TheFileTakesItsNameAtTheClosing) {
    const std::string path = h.folder() + "/n^2 + n + 41-SQ 0-1521.txt";
    { std::ofstream(path, std::ios::binary) << "another copy's file\r\n"; }
    std::string during;
    size_t entriesDuring = 0;
    h.platform.atNextYield([&] {
        during = fileBytes("n^2 + n + 41-SQ 0-1521.txt");
        entriesDuring = folderEntries(h.folder()).size();
    });
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "1521");
    ASSERT_TRUE(h.platform.boxes().empty());
    EXPECT_EQ(during, "another copy's file\r\n");
    EXPECT_EQ(entriesDuring, 2u);  // the old file and the new one beside it
    EXPECT_TRUE(fileBytes("n^2 + n + 41-SQ 0-1521.txt").starts_with("Series for n^2 + n + 41"));
    EXPECT_EQ(folderEntries(h.folder()).size(), 1u);
}

}  // namespace
}  // namespace vorlo
