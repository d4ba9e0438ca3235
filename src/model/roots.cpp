// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::showRoots(const Decimal&, const Decimal&, const Decimal&) {}
void Form1::txRoot1_Change() {}
void Form1::txRoot2_Change() {}
void Form1::txRoot1_GotFocus() {}

}  // namespace vorlo
