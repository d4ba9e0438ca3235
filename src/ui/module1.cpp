#include "ui/module1.h"

#include <fcntl.h>
#include <unistd.h>

namespace vorlo {

bool stopRequested = false;
bool batchStopRequested = false;

bool pathExists(const std::string& path) {
    // O_PATH opens an existing file or folder without asking for any access to it; with
    // O_NOFOLLOW a symbolic link is the entry itself, so a link that points nowhere exists too.
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace vorlo
