// The program's icon, drawn rather than loaded so the executable needs no resource files: a
// parabola over a grid of the numbers 1 to 36, the primes among them highlighted. It is the
// same drawing as resources/vorlo.svg (the icon a desktop installs).
#pragma once

#include <QIcon>

namespace vorlo::qt {

QIcon vorloIcon();

}  // namespace vorlo::qt
