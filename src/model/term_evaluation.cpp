// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

MaybeDecimal Form1::evaluateTerm(int32_t, bool) { return {}; }

}  // namespace vorlo
