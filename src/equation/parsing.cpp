// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::parseEquation() {}
void Form1::txEq_Change() {}
void Form1::txEq_GotFocus() {}
void Form1::txEq_KeyDown(int16_t&, int) {}

}  // namespace vorlo
