// Text files and the program's folder: appending creates the file, lines end in CR LF, files
// left open are closed (flushed) by closeAllOpenFiles, deleting removes only files (and links
// themselves); a fresh file is never made through a link; a write that fails leaves whole lines
// and a description that says so; a close syncs before it returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "support/file_faults.h"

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

// Every entry a name can stand for, a link that points nowhere among them: create refuses it
// and opens nothing through it; deleting removes the name and leaves what a link points to.
TEST_F(FilesTest, CreateNeverOpensAnExistingNameNorFollowsALink) {
    const std::string outside = dir + "/outside";
    fs::create_directory(outside);
    { std::ofstream(outside + "/kept.txt") << "kept"; }
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"file", [](const std::string& p) { std::ofstream(p) << "old"; }},
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"dangling link",
         [&](const std::string& p) { fs::create_symlink(outside + "/missing.txt", p); }},
        {"link to a file",
         [&](const std::string& p) { fs::create_symlink(outside + "/kept.txt", p); }},
        {"link to a folder",
         [&](const std::string& p) { fs::create_directory_symlink(outside, p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/" + c.what + ".txt";
        c.make(path);
        TextFile f;
        EXPECT_EQ(errorOf([&] { f.create(path); }), 75);
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(errorOf([&] { f.openForAppend(c.what == std::string("file") ? dir : path); }),
                  75);
        if (fs::is_directory(fs::symlink_status(path))) continue;
        deleteFile(path);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        f.create(path);
        f.writeLine("new");
        f.close();
        EXPECT_EQ(contents(path), "new\r\n");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
    EXPECT_FALSE(fs::exists(outside + "/missing.txt"));
    EXPECT_EQ(contents(outside + "/kept.txt"), "kept");
    try {
        deleteFile(dir + "/folder.txt");
        ADD_FAILURE() << "a folder was deleted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.description(), "Is a directory");
    }
}

class FileFaults : public FilesTest {
  protected:
    // The lines of a run, as many as it takes; all of one length.
    static std::string lineOf(int i) {
        return std::to_string(i % 10) + " = " + std::to_string(7960903 + i % 10);
    }
    testing::FileFaults faults{0};
    ssize_t& roomLeft = testing::FileFaults::roomLeft;
    int& syncs = testing::FileFaults::syncs;
    off_t& sizeAtSync = testing::FileFaults::sizeAtSync;
    int& syncError = testing::FileFaults::syncError;
};

// The room ends in the middle of a line, at the start of one, or before the first, in the first
// piece written or a later one: the file keeps exactly the whole lines before it, the
// description names the file, the system's reason and the last line kept, and every later line
// fails the same way.
TEST_F(FileFaults, AFullDiskLeavesWholeLinesAndSaysSo) {
    const std::string path = dir + "/out.txt";
    const std::string line = lineOf(0);  // every line below has this length
    const ssize_t lineBytes = static_cast<ssize_t>(line.size() + 2);
    const struct {
        ssize_t room;
        int64_t kept;
    } cases[] = {{2822 * lineBytes + 7, 2822},
                 {100 * lineBytes, 100},
                 {5, 0},
                 {0, 0},
                 // Past the first piece of 64 KB, whose writes went on while more was gathered:
                 // in the third, and just where the first ends.
                 {12000 * lineBytes + 4, 12000},
                 {5042 * lineBytes, 5042}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        roomLeft = c.room;
        std::error_code ec;
        fs::remove(path, ec);
        TextFile f;
        f.create(path);
        std::string description;
        int i = 0;
        try {
            for (; i < 100000; ++i) f.writeLine(lineOf(i));
            f.close();
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), 75);
            description = e.description();
        }
        ASSERT_LT(i, 100000) << "the failure was reported at the close only";
        const std::string kept = c.kept == 0
                                     ? "none of its lines could be kept."
                                     : "it ends after line " + std::to_string(c.kept) + ", '" +
                                           lineOf(static_cast<int>(c.kept) - 1) + "'.";
        EXPECT_EQ(description, "The file '" + path +
                                   "' could not be written: No space left on device. The file "
                                   "is incomplete: " +
                                   kept);
        std::string expected;
        for (int k = 0; k < c.kept; ++k) expected += lineOf(k) + "\r\n";
        EXPECT_EQ(contents(path), expected);
        try {
            f.writeLine("more");
            ADD_FAILURE() << "a line was taken after the failure";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description(), description);
        }
        EXPECT_NO_THROW(f.close());  // reported once, not again at the close
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(syncs, 0);
    }
}

// A close puts everything on the disk before it syncs, and reports a failing sync with the
// system's reason; a failure in the last piece shows at the close.
TEST_F(FileFaults, CloseWritesEverythingThenSyncs) {
    const std::string path = dir + "/out.txt";
    roomLeft = 1 << 30;
    TextFile f;
    f.create(path);
    f.writeLine("Series for n^2 + n + 41 (primes and composites)");
    f.writeLine("0 = 41:P");
    f.close();
    EXPECT_EQ(syncs, 1);
    EXPECT_EQ(sizeAtSync, static_cast<off_t>(contents(path).size()));
    EXPECT_EQ(contents(path), "Series for n^2 + n + 41 (primes and composites)\r\n0 = 41:P\r\n");

    const struct {
        ssize_t room;
        int syncError;
        const char* description;
    } cases[] = {
        {1 << 30, EIO,
         "could not be written: Input/output error. The file is incomplete: it ends "
         "after line 2, 'second'."},
        {12, 0,
         "could not be written: No space left on device. The file is incomplete: it ends "
         "after line 1, 'first line'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        fs::remove(path);
        roomLeft = c.room;
        syncError = c.syncError;
        TextFile g;
        g.create(path);
        g.writeLine("first line");
        g.writeLine("second");
        try {
            g.close();
            ADD_FAILURE() << "the close reported success";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description(), "The file '" + path + "' " + c.description);
        }
        EXPECT_FALSE(g.isOpen());
    }
}

// A file that replaces another is written beside it and put in its place at the close: while
// it is written the name holds the old file; two writers of one name never cut into each
// other's file (the one that closes last is what the name holds, whole); no temporary file
// stays. What is no regular file we may write is refused before anything is made.
TEST_F(FilesTest, AReplacingFileTakesItsNameOnlyWhenClosed) {
    const std::string path = dir + "/out.txt";
    { std::ofstream(path) << "old\r\n"; }
    TextFile first, second;
    first.createReplacing(path, TextFile::Links::Replace);
    second.createReplacing(path, TextFile::Links::Replace);
    for (int i = 0; i < 20000; ++i) {
        first.writeLine("first " + std::to_string(i));
        second.writeLine("second " + std::to_string(i));
    }
    EXPECT_EQ(contents(path), "old\r\n");
    second.close();
    const std::string secondText = contents(path);
    EXPECT_TRUE(secondText.starts_with("second 0\r\n") && secondText.ends_with("second 19999\r\n"));
    first.close();
    const std::string firstText = contents(path);
    EXPECT_TRUE(firstText.starts_with("first 0\r\n") && firstText.ends_with("first 19999\r\n"));
    EXPECT_EQ(std::count(firstText.begin(), firstText.end(), '\n'), 20000);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // Abandoned: the old file stays and nothing else.
    TextFile dropped;
    dropped.createReplacing(path, TextFile::Links::Refuse, TextFile::OnFailure::LeaveOld);
    dropped.writeLine("never seen");
    dropped.discard();
    EXPECT_EQ(contents(path), firstText);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    fs::create_directory(dir + "/folder");
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0644), 0);
    { std::ofstream(dir + "/readonly") << "kept"; }
    fs::permissions(dir + "/readonly", fs::perms::owner_read);
    fs::create_symlink(path, dir + "/link");
    const struct {
        const char* name;
        TextFile::Links links;
        const char* reason;
    } refused[] = {
        {"folder", TextFile::Links::Replace, "Is a directory"},
        {"fifo", TextFile::Links::Replace, "Is a FIFO (named pipe), not a regular file"},
        {"readonly", TextFile::Links::Replace, "Is read-only"},
        {"link", TextFile::Links::Refuse,
         "Is a symbolic link, which is neither followed nor "
         "replaced"},
    };
    for (const auto& r : refused) {
        TextFile f;
        try {
            f.createReplacing(dir + "/" + r.name, r.links);
            ADD_FAILURE() << r.name << " was taken";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.description(), r.reason);
        }
        EXPECT_FALSE(f.isOpen());
    }
    EXPECT_EQ(contents(dir + "/readonly"), "kept");
    // With Links::Replace a link is replaced by the file, and what it points to is untouched.
    TextFile overLink;
    overLink.createReplacing(dir + "/link", TextFile::Links::Replace);
    overLink.writeLine("new");
    overLink.close();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir + "/link")));
    EXPECT_EQ(contents(path), firstText);
    fs::permissions(dir + "/readonly", fs::perms::owner_all);
}

// A stream (standard output) is written through the same checks: a full device fails with its
// name, the reason and how far the output came, also at the close.
TEST_F(FilesTest, AStreamsFailuresAreReported) {
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    TextFile out;
    out.attach(fd, "standard output (/dev/full)");
    out.write("Perfect Squares: none\n");
    try {
        out.close();
        ADD_FAILURE() << "a full device took the output";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.description(),
                  "The standard output (/dev/full) could not be written: No space left on "
                  "device. The output is incomplete: none of its lines could be kept.");
    }
    ::close(fd);
}

}  // namespace
}  // namespace vorlo
