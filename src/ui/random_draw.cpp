// The random draw of the sampling modes: a whole number from Low to High, both included.
#include <cmath>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "ui/form1.h"

namespace vorlo {

int32_t Form1::Rand(int32_t Low, int32_t High) {
    const int32_t span = add32(sub32(High, Low), 1);
    const double x = nextRandom();
    return toInt32(std::floor(x * span) + Low);
}

}  // namespace vorlo
