// The desktop program: a QApplication, the Qt platform and the main window. The program ends
// when the main window's model ends it (closing it, or Esc outside a run); that ends the
// process at once, so exec() returning is only the way out when Qt itself quits.
#include <QApplication>
#include <QLocale>

#include "chart/pictures.h"
#include "runtime/numbers.h"
#include "runtime/qt/qt_icon.h"
#include "runtime/qt/qt_platform.h"
#include "ui/form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorlo"));
    QApplication::setWindowIcon(vorlo::qt::vorloIcon());
    // The model closes its windows itself; the last one closing must not quit behind its back.
    QApplication::setQuitOnLastWindowClosed(false);

    // Numbers shown to the user use the user's decimal separator.
    const QString point = QLocale().decimalPoint();
    char separator = '.';
    if (point.size() == 1 && point.at(0).unicode() < 128) separator = point.at(0).toLatin1();
    vorlo::setDecimalSeparator(separator);

    vorlo::qt::QtPlatform platform;
    vorlo::Form1 form;
    form.Show();
    vorlo::pictures::install(form);
    return QApplication::exec();
}
