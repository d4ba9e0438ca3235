#include "runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/errors.h"

namespace vorlo {

namespace {

// Lines are written to the disk in pieces of about this size: few system calls for a run's
// tens of thousands of lines, and little held back should the program be killed.
constexpr size_t kGatherBytes = 64 * 1024;

std::vector<TextFile*>& openFiles() {
    static std::vector<TextFile*> files;
    return files;
}

void unregister(TextFile* f) {
    auto& files = openFiles();
    files.erase(std::remove(files.begin(), files.end(), f), files.end());
}

std::string& folderOverride() {
    static std::string folder;
    return folder;
}

WriteCall writeCall = nullptr;
SyncCall syncCall = nullptr;

ssize_t writeSome(int fd, const void* data, size_t size) {
    return writeCall ? writeCall(fd, data, size) : ::write(fd, data, size);
}

int syncFile(int fd) {
    return syncCall ? syncCall(fd) : ::fsync(fd);
}

// The LFs among n characters, a byte-wide count per piece (which vectorises well), where a
// count of the usual width takes a wide lane per character.
int64_t lineBreaks(const char* p, size_t n) {
    int64_t total = 0;
    while (n > 0) {
        const size_t piece = std::min<size_t>(n, 255);
        uint8_t count = 0;
        for (size_t i = 0; i < piece; ++i) count = static_cast<uint8_t>(count + (p[i] == '\n'));
        total += count;
        p += piece;
        n -= piece;
    }
    return total;
}

[[noreturn]] void raiseSystem(int error) {
    throw RuntimeError(FileAccessError, systemErrorText(error));
}

// A temporary name beside path for the file that will take its place: hidden, short enough
// for any name the folder takes, and unlikely to be anyone else's (the creation is exclusive
// all the same).
std::string stagedName(const std::string& path) {
    static std::atomic<unsigned> made{0};
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char tag[48];
    std::snprintf(tag, sizeof tag, "-%x%x%llx.tmp", static_cast<unsigned>(::getpid()),
                  made.fetch_add(1), clock & 0xffffff);
    return folder + "." + name.substr(0, 160) + tag;
}

}  // namespace

std::string replaceProblem(const std::string& path, TextFile::Links links) {
    struct stat st {};
    // Nothing there, or a folder that cannot be looked into: the creation says what is wrong.
    if (::lstat(path.c_str(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) {
        // A file nobody may write is one its owner protected, also from root.
        const bool readOnly = (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
        return readOnly ? "Is read-only" : "";
    }
    if (S_ISLNK(st.st_mode))
        return links == TextFile::Links::Replace
                   ? ""
                   : "Is a symbolic link, which is neither followed nor replaced";
    if (S_ISDIR(st.st_mode)) return systemErrorText(EISDIR);
    if (S_ISFIFO(st.st_mode)) return "Is a FIFO (named pipe), not a regular file";
    if (S_ISSOCK(st.st_mode)) return "Is a socket, not a regular file";
    return "Is a device, not a regular file";
}

std::string systemErrorText(int error) {
    char buf[256];
    // The GNU strerror_r returns its text, which need not be in buf.
    return ::strerror_r(error, buf, sizeof buf);
}

TextFile::~TextFile() {
    try {
        close();
    } catch (const RuntimeError&) {
        // Nothing more can be done about a failed flush while the file goes away.
    }
}

void TextFile::opened(int fd, const std::string& path, off_t size) {
    fd_ = fd;
    kind_ = Kind::Own;
    path_ = path;
    staged_.clear();
    gathered_.clear();
    written_ = size;
    lines_ = 0;
    lastLine_.clear();
    failure_.clear();
    openFiles().push_back(this);
}

void TextFile::create(const std::string& path) {
    close();
    // O_EXCL refuses any existing entry of the name, a dangling link included; O_NOFOLLOW says
    // the same of a link in so many words.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) raiseSystem(errno);
    opened(fd, path, 0);
}

void TextFile::openForAppend(const std::string& path) {
    close();
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) raiseSystem(errno);
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(fd);
        raiseSystem(error);
    }
    opened(fd, path, st.st_size);
}

void TextFile::createReplacing(const std::string& path, Links links, OnFailure onFailure) {
    close();
    const std::string problem = replaceProblem(path, links);
    if (!problem.empty()) throw RuntimeError(FileAccessError, problem);
    struct stat old {};
    const bool replacing = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Exclusive and never through a link: the temporary name is ours alone, wherever it stands.
    for (int attempt = 0;; ++attempt) {
        const std::string staged = stagedName(path);
        const int fd =
            ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST && attempt < 100) continue;
        if (fd < 0) raiseSystem(errno);
        // The new file keeps the permissions the user gave the old one.
        if (replacing) (void)::fchmod(fd, old.st_mode & 0777);
        opened(fd, path, 0);
        kind_ = Kind::Staged;
        onFailure_ = onFailure;
        staged_ = staged;
        return;
    }
}

void TextFile::attach(int fd, const std::string& name) {
    close();
    opened(fd, name, 0);
    kind_ = Kind::Attached;
}

void TextFile::writeLine(std::string_view line) {
    if (fd_ < 0) raise(FileAccessError);
    if (!failure_.empty()) throw RuntimeError(FileAccessError, failure_);
    gathered_.append(line);
    gathered_.append("\r\n", 2);
    if (gathered_.size() >= kGatherBytes) flushGathered();
}

void TextFile::write(std::string_view bytes) {
    if (fd_ < 0) raise(FileAccessError);
    if (!failure_.empty()) throw RuntimeError(FileAccessError, failure_);
    gathered_.append(bytes);
    // Written at a line's end only, so that what reached the disk is whole lines.
    if (gathered_.size() >= kGatherBytes && gathered_.back() == '\n') flushGathered();
}

void TextFile::flush() {
    if (fd_ < 0) return;
    if (!failure_.empty()) throw RuntimeError(FileAccessError, failure_);
    flushGathered();
}

void TextFile::flushGathered() {
    size_t done = 0;
    while (done < gathered_.size()) {
        ssize_t n = writeSome(fd_, gathered_.data() + done, gathered_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            keptUpTo(cutToWholeLines(done));
            failWrite(error);
        }
        done += static_cast<size_t>(n);
    }
    keptUpTo(gathered_.size());
}

size_t TextFile::cutToWholeLines(size_t done) {
    // Keep the whole lines that reached the disk and cut off the part of a line after them: a
    // file that ends early still ends on a line of its own.
    const size_t lastEnd = done == 0 ? std::string::npos : gathered_.rfind('\n', done - 1);
    const size_t whole = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    // A stream is not ours to cut (standard output may be a file the shell opened for append).
    if (kind_ != Kind::Attached && whole < done &&
        ::ftruncate(fd_, written_ + static_cast<off_t>(whole)) != 0) {
        // The cut failed too; the file keeps the partial line.
    }
    return whole;
}

void TextFile::keptUpTo(size_t whole) {
    lines_ += lineBreaks(gathered_.data(), whole);
    written_ += static_cast<off_t>(whole);
    if (whole >= 1) {
        // Every line ends in LF, most in CR LF: the last runs from after the LF before it.
        const size_t before = whole >= 2 ? gathered_.rfind('\n', whole - 2) : std::string::npos;
        const size_t from = before == std::string::npos ? 0 : before + 1;
        size_t end = whole - 1;
        if (end > from && gathered_[end - 1] == '\r') --end;
        lastLine_.assign(gathered_, from, end - from);
    }
    gathered_.clear();
}

void TextFile::failWrite(int error) {
    const bool stream = kind_ == Kind::Attached;
    const std::string what = stream ? "The " + path_ : "The file '" + path_ + "'";
    const std::string reason = " could not be written: " + systemErrorText(error) + ". ";
    if (kind_ == Kind::Staged && onFailure_ == OnFailure::LeaveOld) {
        failure_ = what + reason + "Nothing was saved: '" + path_ + "' is as it was before. " +
                   (lines_ == 0 ? std::string("None of the output's lines were written.")
                                : "The output had reached line " + std::to_string(lines_) + ", '" +
                                      lastLine_ + "'.");
        throw RuntimeError(FileAccessError, failure_);
    }
    failure_ =
        what + reason + (stream ? "The output is incomplete: " : "The file is incomplete: ") +
        (lines_ == 0 ? std::string("none of its lines could be kept.")
                     : "it ends after line " + std::to_string(lines_) + ", '" + lastLine_ + "'.");
    throw RuntimeError(FileAccessError, failure_);
}

void TextFile::close() {
    if (fd_ < 0) return;
    unregister(this);
    const bool stream = kind_ == Kind::Attached;
    std::string failure;
    if (failure_.empty()) {
        try {
            flushGathered();
            if (!stream && syncFile(fd_) != 0) failWrite(errno);
        } catch (const RuntimeError& e) {
            failure = e.description();
        }
    }
    const int fd = fd_;
    fd_ = -1;
    gathered_.clear();
    // A stream stays open for its owner; closing a duplicate still reports what its close
    // would (a file system that writes back only then).
    const int closing = stream ? ::dup(fd) : fd;
    if (closing >= 0 && ::close(closing) != 0 && failure.empty() && failure_.empty()) {
        const int error = errno;
        try {
            failWrite(error);
        } catch (const RuntimeError& e) {
            failure = e.description();
        }
    }
    if (kind_ == Kind::Staged && onFailure_ == OnFailure::LeaveOld &&
        !(failure.empty() && failure_.empty())) {
        ::unlink(staged_.c_str());
    } else if (kind_ == Kind::Staged) {
        try {
            putInPlace();
        } catch (const RuntimeError& e) {
            if (failure.empty()) failure = e.description();
        }
    }
    if (!failure.empty()) throw RuntimeError(FileAccessError, failure);
}

void TextFile::putInPlace() {
    // rename replaces the entry itself, also a link, in one step: a reader of the name sees the
    // old file or the new one. What took the name meanwhile is looked at again first.
    std::string problem = replaceProblem(path_, Links::Replace);
    if (problem.empty() && ::rename(staged_.c_str(), path_.c_str()) != 0)
        problem = systemErrorText(errno);
    if (problem.empty()) return;
    ::unlink(staged_.c_str());
    throw RuntimeError(FileAccessError,
                       "The file '" + path_ + "' could not be put in its place: " + problem + ".");
}

void TextFile::discard() {
    if (fd_ < 0) return;
    if (kind_ != Kind::Staged) {
        try {
            close();
        } catch (const RuntimeError&) {
            // Abandoned: nothing is reported.
        }
        return;
    }
    unregister(this);
    ::close(fd_);
    fd_ = -1;
    gathered_.clear();
    ::unlink(staged_.c_str());
}

void deleteFile(const std::string& path) {
    // unlink, not remove: a folder of that name must not disappear. A link goes itself.
    if (::unlink(path.c_str()) != 0) raiseSystem(errno);
}

std::string makeFolders(const std::string& path) {
    if (path.empty()) return {};
    for (size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        const std::string part = at == std::string::npos ? path : path.substr(0, at);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return systemErrorText(errno);
        if (at == std::string::npos) break;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return systemErrorText(errno);
    if (!S_ISDIR(st.st_mode)) return systemErrorText(ENOTDIR);
    return {};
}

std::string programFolder() {
    if (!folderOverride().empty()) return folderOverride();
    static const std::string folder = [] {
        char buf[PATH_MAX];
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
        size_t slash = exe.find_last_of('/');
        if (slash == std::string::npos) {
            char cwd[PATH_MAX];
            return std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".");
        }
        return exe.substr(0, slash);  // "" for the root folder
    }();
    return folder;
}

void setProgramFolderForTesting(const std::string& folder) {
    folderOverride() = folder;
}

void closeAllOpenFiles() {
    while (!openFiles().empty()) {
        try {
            openFiles().back()->close();
        } catch (const RuntimeError&) {
            // Ending anyway: what could be flushed was.
        }
    }
}

bool fileOrFolderExists(const std::string& path) {
    // The entry itself: a symbolic link exists even when it points nowhere, so a link in an
    // output file's place is deleted like a file instead of being followed.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void setWriteCallForTesting(WriteCall call) {
    writeCall = call;
}

void setSyncCallForTesting(SyncCall call) {
    syncCall = call;
}

}  // namespace vorlo
