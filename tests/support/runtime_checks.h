// Small helpers of the number tests: a Decimal from its text, and the failure number a call
// raises (0 when it raises none).
#pragma once

#include <functional>
#include <string_view>

#include "runtime/decimal.h"
#include "runtime/errors.h"

namespace vorlo::testing {

inline Decimal D(std::string_view s) {
    return Decimal::fromText(s);
}

inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace vorlo::testing
