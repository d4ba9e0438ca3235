#include "ui/module1.h"

#include "runtime/files.h"

namespace vorlo {

bool stopRequested = false;
bool batchStopRequested = false;

bool pathExists(const std::string& path) {
    return fileOrFolderExists(path);
}

}  // namespace vorlo
