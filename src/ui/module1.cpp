/*
 * Storage for the stop requests, both initially clear.
 */
#include "ui/module1.h"

namespace vorlo {

// endCaching also resets it.
bool stopRequested = false;
// cmClear_Click resets it.
bool batchStopRequested = false;

}  // namespace vorlo
