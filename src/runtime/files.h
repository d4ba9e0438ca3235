// Text files as the output file needs them: create a fresh file or open one for appending,
// write a line ending in CR LF, close, delete; the program's folder. Every open file is
// registered so that ending the program from inside nested loops can close (flush) them first.
//
// Lines are gathered in memory and written in large pieces. A write that fails (a full disk,
// say) cuts the file back to its last whole line, so a file that could not be completed never
// ends in the middle of a number; the failure's description names the file, gives the system's
// own reason and says how many lines the file kept and which was the last. A close flushes and
// syncs the file to the disk before it reports success.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlo {

class TextFile {
  public:
    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Creates the file, which must not exist yet: an entry of that name (a file, a folder, a
    // symbolic link even when it points nowhere) makes this fail, and a link is never followed,
    // so nothing outside the named folder is ever opened. FileAccessError (75) with the
    // system's reason when it cannot.
    void create(const std::string& path);
    // Opens for appending with write access, creating the file when missing; a symbolic link
    // is not followed. FileAccessError (75) when it cannot (a folder, a missing folder, no
    // permission).
    void openForAppend(const std::string& path);
    // The text, then CR LF. After a failed write every further line fails the same way.
    void writeLine(std::string_view line);
    // Writes what is gathered, syncs the file to the disk and closes it; FileAccessError when
    // any of that fails (the file is closed all the same).
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

  private:
    void opened(int fd, const std::string& path, off_t size);
    void flushGathered();
    // After a write that stopped `done` bytes into the gathered text: the file cut back to the
    // last whole line among them; gives that line's end.
    size_t cutToWholeLines(size_t done);
    // The first `whole` bytes gathered (whole lines) are on the disk; forgets all gathered.
    void keptUpTo(size_t whole);
    [[noreturn]] void failWrite(int error);

    int fd_ = -1;
    std::string path_;
    std::string gathered_;  // lines not yet written
    off_t written_ = 0;     // the file's size: whole lines only
    int64_t lines_ = 0;     // the lines written since the open that reached the disk
    std::string lastLine_;  // the last of them
    std::string failure_;   // the description of a failed write, once one failed
};

// Deletes a file, or a symbolic link itself (never what it points to); FileAccessError with the
// system's reason when it cannot (a folder is never deleted).
void deleteFile(const std::string& path);
// Makes the folder and any missing folders above it; the system's reason when it cannot, empty
// on success (also when it exists already).
std::string makeFolders(const std::string& path);
// The system's text for an error number ("No space left on device").
std::string systemErrorText(int error);

// The folder of the running executable, without a trailing separator.
std::string programFolder();
// For tests: make programFolder() answer this folder instead.
void setProgramFolderForTesting(const std::string& folder);
// Closes every TextFile still open (flushing what was written).
void closeAllOpenFiles();
// True when a file, folder or symbolic link (even one that points nowhere) is at the path.
bool fileOrFolderExists(const std::string& path);

// For tests: the calls that put bytes on the disk and sync them, so that a full disk or a
// failing sync can be staged. Null puts back the system's own.
using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
using SyncCall = int (*)(int fd);
void setWriteCallForTesting(WriteCall call);
void setSyncCallForTesting(SyncCall call);

}  // namespace vorlo
