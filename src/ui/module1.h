// Program-level flags shared by both windows, and the path test of the output file.
#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// Esc was pressed: running loops stop.
extern bool stopRequested;
// Esc in the output window, or its closing: the batch analysis stops.
extern bool batchStopRequested;

// True when a file or folder exists at the path: the run-time's fileOrFolderExists, under
// the name the output file's set-up asks by.
bool pathExists(const std::string& path);

}  // namespace vorlo
