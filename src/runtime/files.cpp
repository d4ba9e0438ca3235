#include "runtime/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "runtime/errors.h"

namespace vorlo {

namespace {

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

}  // namespace

TextFile::~TextFile() {
    try {
        close();
    } catch (const RuntimeError&) {
        // Nothing more can be done about a failed flush while the file goes away.
    }
}

void TextFile::openForAppend(const std::string& path) {
    close();
    // Binary mode: the line ends are written exactly as given.
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) raise(FileAccessError);
    openFiles().push_back(this);
}

void TextFile::writeLine(const std::string& line) {
    if (!file_) raise(FileAccessError);
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fwrite("\r\n", 1, 2, file_) != 2)
        raise(FileAccessError);
}

void TextFile::close() {
    if (!file_) return;
    std::FILE* f = file_;
    file_ = nullptr;
    unregister(this);
    if (std::fclose(f) != 0) raise(FileAccessError);
}

void deleteFile(const std::string& path) {
    // unlink, not remove: a folder of that name must not disappear.
    if (::unlink(path.c_str()) != 0) raise(FileAccessError);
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
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace vorlo
