// Text files as the output file needs them: open for appending (created when missing), write a
// line ending in CR LF, close, delete; the program's folder. Every open file is registered so
// that ending the program from inside nested loops can close (flush) them first.
#pragma once

#include <cstdio>
#include <string>

namespace vorlo {

class TextFile {
  public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Opens for appending with write access, creating the file; FileAccessError (75) when it
    // cannot (a folder, a missing folder, no permission). Every failure here raises that error.
    void openForAppend(const std::string& path);
    void writeLine(const std::string& line);  // the text, then CR LF
    void close();
    bool isOpen() const { return file_ != nullptr; }

  private:
    std::FILE* file_ = nullptr;
};

// Deletes a file; RuntimeError when it cannot.
void deleteFile(const std::string& path);
// The folder of the running executable, without a trailing separator.
std::string programFolder();
// For tests: make programFolder() answer this folder instead.
void setProgramFolderForTesting(const std::string& folder);
// Closes every TextFile still open (flushing what was written).
void closeAllOpenFiles();
// True when a file or folder exists at the path.
bool fileOrFolderExists(const std::string& path);

}  // namespace vorlo
