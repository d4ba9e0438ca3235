// Program-level flags shared by both windows.
#pragma once

#include <cstdint>
#include <string>

namespace vorlo {

// Esc was pressed: running loops stop.
extern bool stopRequested;
// Esc in the output window, or its closing: the batch analysis stops.
extern bool batchStopRequested;

}  // namespace vorlo
