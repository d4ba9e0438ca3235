#include "runtime/toolkit/platform.h"

#include <stdexcept>

namespace vorlo::tk {

namespace {
Platform* current = nullptr;
}

Platform& platform() {
    if (!current) throw std::logic_error("no platform installed");
    return *current;
}

Platform* currentPlatform() {
    return current;
}

void setPlatform(Platform* p) {
    current = p;
}

}  // namespace vorlo::tk
