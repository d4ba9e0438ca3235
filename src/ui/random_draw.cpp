// The random draw of the sampling modes: a whole number from Low to High, both included.
#include "generate/run_engine.h"
#include "ui/form1.h"

namespace vorlo {

int32_t Form1::Rand(int32_t Low, int32_t High) {
    return generation::drawBetween(Low, High);
}

}  // namespace vorlo
