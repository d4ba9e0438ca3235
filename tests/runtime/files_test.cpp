// Text files and the program's folder: appending creates the file, lines end in CR LF, files
// left open are closed (flushed) by closeAllOpenFiles, deleting removes only files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/files.h"

namespace vorlo {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vorlo_files_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const RuntimeError& e) {
            return e.number();
        }
        return 0;
    }

    std::string dir;
};

TEST_F(FilesTest, AppendCreatesAndWritesCrLfLines) {
    std::string path = dir + "/out.txt";
    EXPECT_FALSE(fileOrFolderExists(path));
    {
        TextFile f;
        f.openForAppend(path);
        EXPECT_TRUE(f.isOpen());
        f.writeLine("n^2 + n + 41");
        f.writeLine("");
        f.close();
        EXPECT_FALSE(f.isOpen());
    }
    TextFile g;
    g.openForAppend(path);
    g.writeLine("1 = 43:P");
    g.close();
    EXPECT_EQ(contents(path), "n^2 + n + 41\r\n\r\n1 = 43:P\r\n");
    deleteFile(path);
    EXPECT_FALSE(fileOrFolderExists(path));
}

TEST_F(FilesTest, CloseAllOpenFilesFlushesWhatWasWritten) {
    TextFile a, b;
    a.openForAppend(dir + "/a.txt");
    b.openForAppend(dir + "/b.txt");
    a.writeLine("first");
    b.writeLine("second");
    closeAllOpenFiles();
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(contents(dir + "/a.txt"), "first\r\n");
    EXPECT_EQ(contents(dir + "/b.txt"), "second\r\n");
    closeAllOpenFiles();  // nothing left: no effect
}

TEST_F(FilesTest, FailuresAreRuntimeErrors) {
    TextFile f;
    EXPECT_NE(errorOf([&] { f.openForAppend(dir); }), 0);  // a folder
    EXPECT_NE(errorOf([&] { f.openForAppend(dir + "/missing/x.txt"); }), 0);
    EXPECT_FALSE(f.isOpen());
    EXPECT_NE(errorOf([&] { f.writeLine("x"); }), 0);
    EXPECT_NE(errorOf([&] { deleteFile(dir + "/missing.txt"); }), 0);
    EXPECT_NE(errorOf([&] { deleteFile(dir); }), 0);
    EXPECT_TRUE(fileOrFolderExists(dir));
}

TEST(ProgramFolder, IsTheExecutablesFolderWithoutTrailingSeparator) {
    std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    EXPECT_EQ(fs::path(folder), fs::canonical("/proc/self/exe").parent_path());
    setProgramFolderForTesting("/tmp/elsewhere");
    EXPECT_EQ(programFolder(), "/tmp/elsewhere");
    setProgramFolderForTesting("");
    EXPECT_EQ(programFolder(), folder);
}

}  // namespace
}  // namespace vorlo
