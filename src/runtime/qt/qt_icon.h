// The program's icon, drawn from resources/vorlo.svg (compiled into the executable, so it needs
// no file beside it): a parabola over a grid of the numbers 1 to 36, the primes highlighted.
// The same file is the icon a desktop installs.
#pragma once

#include <QIcon>

namespace vorlo::qt {

QIcon vorloIcon();

}  // namespace vorlo::qt
