/*
 * Holds the process-wide platform pointer, which stays null until setPlatform stores one.
 */
#include "runtime/toolkit/platform.h"

namespace vorlo::tk {

namespace detail {
Platform* current = nullptr;
}

void setPlatform(Platform* p) {
    detail::current = p;
}

}  // namespace vorlo::tk
