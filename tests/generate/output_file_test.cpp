// The output file: its content byte for byte, its name from the range mode and the bound as
// typed, replacing an earlier file, and the names that would lead out of the program's folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate/generation.h"
#include "generate/output_file.h"
#include "generation_fixture.h"
#include "runtime/toolkit/platform.h"

namespace vorlo {
namespace {

using generation::EndWith;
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

TEST_F(GenerationTest, ANegativeBoundIsAnInvalidArgument) {
    coefficients("1", "1", "41");
    f.state.saveToFile = true;
    generate(EndWith, "-4");
    ASSERT_EQ(h.platform.boxes().size(), 1u);
    EXPECT_EQ(h.platform.boxes()[0].text, "Invalid procedure call or argument");
    EXPECT_EQ(std::vector<std::string>(rows().begin(), rows().end()),
              std::vector<std::string>{"Series for n^2 + n + 41 (primes and composites)"});
    EXPECT_TRUE(folderEntries(h.folder()).empty());
    EXPECT_TRUE(f.cmGenerate.Enabled());
    EXPECT_FALSE(f.txEq.Locked());
    EXPECT_EQ(f.lbStatus.Caption(), "100% complete... click Clear to generate a new series");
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

}  // namespace
}  // namespace vorlo
