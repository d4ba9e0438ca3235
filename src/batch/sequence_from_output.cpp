// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::sequenceFromOutput() {}

}  // namespace vorlo
