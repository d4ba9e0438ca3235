// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

void Form1::cmGenerate_Click() {}
void Form1::reportProgress(int32_t, int32_t, int16_t) {}
int32_t Form1::Rand(int32_t Low, int32_t) { return Low; }
std::string Form1::pronicOffset(const Decimal&) { return {}; }

}  // namespace vorlo
