// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::Form_KeyDown(int16_t&, int) {}
void Form1::Form_KeyUp(int16_t&, int) {}

}  // namespace vorlo
