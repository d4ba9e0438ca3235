// Text files as the output file needs them: create a fresh file or open one for appending,
// write a line ending in CR LF, close, delete; the program's folder. Every open file is
// registered so that ending the program from inside nested loops can close (flush) them first.
//
// A file that replaces another of its name is written under a temporary name beside it and
// renamed into its place when it is closed, so the name holds either the old file or a whole
// new one, never one half written, and two writers of the same name never cut into each
// other's file: the one that closes last is what the name holds. Only a regular file (or, where
// asked, a symbolic link itself) is ever replaced; a folder, a FIFO, a device or a read-only
// file is refused before anything is written. The same writer also serves a stream that is
// already open (standard output), checking every write and the close as it does for a file.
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

    // What a file that replaces another does with a symbolic link in its place, and with its
    // whole lines after a failed write: put in place all the same (the file says it is
    // incomplete), or dropped, leaving the old file as it was.
    enum class Links { Replace, Refuse };
    enum class OnFailure { KeepWholeLines, LeaveOld };
    // Creates a new file to take the name path at close(): written under a temporary name
    // beside it (created exclusively, never through a link), renamed into place by close().
    // An existing entry of that name must be a regular file we may write (its permissions
    // pass to the new file) or, with Links::Replace, a symbolic link (the link itself is
    // replaced, never what it points to); anything else is refused with FileAccessError (75)
    // and a description of what stands there, before any file is made.
    void createReplacing(const std::string& path, Links links,
                         OnFailure onFailure = OnFailure::KeepWholeLines);
    // Writes to an open descriptor the caller keeps (standard output); name: how messages call
    // it ("standard output"). Nothing is cut or synced; close() reports a failing close of it.
    void attach(int fd, const std::string& name);
    // Raw bytes, their line ends included (LF or CR LF): for texts formed elsewhere.
    void write(std::string_view bytes);
    // Writes what is gathered through to the system now.
    void flush();
    // A file of createReplacing abandoned: its temporary file removed, the name untouched (what
    // stood there before stands there still). Reports nothing; for the other kinds, close().
    void discard();
    // The text, then CR LF. After a failed write every further line fails the same way.
    void writeLine(std::string_view line);
    // Writes what is gathered, syncs the file to the disk and closes it; FileAccessError when
    // any of that fails (the file is closed all the same). A file of createReplacing is then
    // renamed into its place; after a failed write, with the whole lines it kept.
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
    void putInPlace();

    enum class Kind { Own, Staged, Attached };
    int fd_ = -1;
    Kind kind_ = Kind::Own;
    OnFailure onFailure_ = OnFailure::KeepWholeLines;
    std::string path_;      // the name the file has (or takes at close); a stream's name
    std::string staged_;    // the temporary name of a file of createReplacing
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
// Why a file written as path would not be allowed to replace what stands there (a folder, a
// FIFO, a device, a socket, a read-only file; with Links::Refuse a symbolic link), or empty
// when nothing stands there or a file may take its place. The description names the path.
std::string replaceProblem(const std::string& path, TextFile::Links links);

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
