// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::Text1_KeyPress(int16_t&) {}
void Form1::Text1_KeyDown(int16_t&, int) {}
void Form1::Text1_Change() {}

}  // namespace vorlo
