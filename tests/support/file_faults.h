// A disk that takes only so many bytes more, as a full one does (the rest of a write is
// refused with ENOSPC, after a short write where the room ends inside a piece), and a sync that
// is recorded and may fail: installed into the file layer for as long as the object lives.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "runtime/files.h"

namespace vorlo::testing {

class FileFaults {
  public:
    explicit FileFaults(ssize_t room) {
        roomLeft = room;
        syncs = 0;
        sizeAtSync = -1;
        syncError = 0;
        onSync = nullptr;
        setWriteCallForTesting(writeIntoRoom);
        setSyncCallForTesting(recordSync);
    }
    ~FileFaults() {
        setWriteCallForTesting(nullptr);
        setSyncCallForTesting(nullptr);
        onSync = nullptr;
    }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    static inline ssize_t roomLeft = 0;
    static inline int syncs = 0;
    static inline off_t sizeAtSync = -1;         // the file's size when it was last synced
    static inline int syncError = 0;             // the errno a sync fails with; 0: it succeeds
    static inline std::function<void()> onSync;  // runs at every sync

  private:
    static ssize_t writeIntoRoom(int fd, const void* data, size_t size) {
        if (roomLeft <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t done = ::write(fd, data, std::min(size, static_cast<size_t>(roomLeft)));
        if (done > 0) roomLeft -= done;
        return done;
    }
    static int recordSync(int fd) {
        ++syncs;
        struct stat st;
        sizeAtSync = ::fstat(fd, &st) == 0 ? st.st_size : -1;
        if (onSync) onSync();
        if (syncError) {
            errno = syncError;
            return -1;
        }
        return ::fsync(fd);
    }
};

}  // namespace vorlo::testing
