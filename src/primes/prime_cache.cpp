// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::Timer1_Timer() {}
int16_t Form1::testPrime(const Decimal&) { return 0; }
double Form1::quotientFraction(const Decimal&, const Decimal&) { return 0; }
void Form1::endCaching() {}

}  // namespace vorlo
