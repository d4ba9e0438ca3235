// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::composeEquation() {}
void Form1::txA_Change() {}
void Form1::txB_Change() {}
void Form1::txC_Change() {}
void Form1::coefficient_GotFocus(tk::TextBox&) {}
void Form1::coefficient_KeyUp(int16_t&, int) {}

}  // namespace vorlo
