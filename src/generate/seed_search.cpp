// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::seedSearch() {}
int32_t Form1::CharCount() { return 0; }

}  // namespace vorlo
