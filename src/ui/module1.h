// Program-level flags shared by both windows, and the path test of the output file.
#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// Esc was pressed: running loops stop.
extern bool stopRequested;
// Esc in the output window, or its closing: the batch analysis stops.
extern bool batchStopRequested;

// True when the operating system can open the path as an existing file or folder.
bool pathExists(const std::string& path);

}  // namespace vorlo
