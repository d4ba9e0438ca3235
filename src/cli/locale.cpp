// The user's decimal separator, from the locale as the desktop program takes it: the one piece
// of the command line that needs QtCore (kept apart so that the rest builds without it).
#include <QLocale>

#include "cli/cli.h"
#include "runtime/numbers.h"

namespace vorlo::cli {

void useLocaleSeparator() {
    const QString point = QLocale().decimalPoint();
    char separator = '.';
    if (point.size() == 1 && point.at(0).unicode() < 128) separator = point.at(0).toLatin1();
    setDecimalSeparator(separator);
}

}  // namespace vorlo::cli
