// PENDING: placeholder definitions so the program links; replaced by the real ones.
#include "ui/form1.h"

namespace vorlo {

Form2::Form2() : tk::Window("Form2") {}
void Form2::ensureLoaded() {}
void Form2::Form_Resize() {}
void Form2::Form_KeyDown(int16_t&, int) {}
void Form2::List1_KeyDown(int16_t&, int) {}
void Form2::Form_Unload(int&) {}

}  // namespace vorlo
