// The desktop program: a QApplication, the Qt platform and the main window with its menus. The
// program ends when the main window's model ends it (closing it, Quit, or Esc outside a run);
// that ends the process at once, so exec() returning is only the way out when Qt itself quits.
// --help and --version answer without a display and without opening a window.
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocale>
#include <cstring>
#include <functional>

#include "chart/pictures.h"
#include "runtime/numbers.h"
#include "runtime/qt/qt_desktop.h"
#include "runtime/qt/qt_icon.h"
#include "runtime/qt/qt_platform.h"
#include "runtime/toolkit/keys.h"
#include "searchwin/search_window.h"
#include "ui/commands.h"
#include "ui/form1.h"
#include "ui/menu_commands.h"

namespace {

void describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral(
        "Derives the quadratic of a sequence, shows its equation and roots, and tests its values "
        "for primes and perfect squares. Press F1 in the window for its keyboard commands."));
    parser.addHelpOption();
    parser.addVersionOption();
}

void name(QCoreApplication& app) {
    app.setApplicationName(QStringLiteral("Vorlo"));
    app.setApplicationVersion(QStringLiteral(VORLO_VERSION));
}

// The options a user asks about without wanting a window (and perhaps without a display).
bool asksOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        for (const char* o : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], o) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (asksOnly(argc, argv)) {
        QCoreApplication core(argc, argv);
        name(core);
        QCommandLineParser parser;
        describe(parser);
        parser.process(core);  // prints and exits
        return 0;
    }

    QApplication app(argc, argv);
    name(app);
    // The desktop entry's name (the AppStream id): window managers match the window to the entry
    // and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vorlo"));
    {
        // Qt has taken its own options (-style, -platform, ...); anything else is a mistake.
        QCommandLineParser parser;
        describe(parser);
        parser.process(app);
    }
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
    vorlo::nameControls(form);
    auto mainWidget = [&platform, &form] { return platform.widgetOf(form); };
    vorlo::DesktopServices desktop;
    desktop.showKeyboardCommands = [mainWidget] {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const vorlo::KeyHelp& k : vorlo::keyboardCommands()) rows.emplace_back(k.keys, k.does);
        vorlo::qt::showKeyTable(mainWidget(), rows);
    };
    desktop.showAbout = [mainWidget] { vorlo::qt::showAbout(mainWidget()); };
    desktop.askSavePath = [mainWidget](const std::string& proposed) {
        return vorlo::qt::askSaveFileName(mainWidget(), proposed);
    };
    vorlo::qt::setQuit([&form] { form.close(); });
    // The rows of the libraries above the window's own, before the menus are built of them.
    // The pictures' keys open them; their rows give them their View menu items and their lines
    // in the key list.
    vorlo::bindKeyCommand(vorlo::tk::vk::F2, [](vorlo::Form1&) { vorlo::pictures::openChart(); });
    vorlo::bindKeyCommand(vorlo::tk::vk::F3, [](vorlo::Form1&) { vorlo::pictures::openSpiral(); });
    vorlo::bindKeyCommand(vorlo::tk::vk::F4,
                          [](vorlo::Form1&) { vorlo::pictures::openBatchChart(); });
    vorlo::addCommand(
        {.menu = vorlo::MenuId::Run,
         .order = 90,
         .text = "Search Po&lynomials...",
         .bound = [](vorlo::Form1& f) {
             // A row of the search window is typed into the coefficient boxes: each write
             // runs the box's Change, which composes the equation and enables Generate.
             vorlo::searchwin::show(
                 &f, [&f](const std::string& a, const std::string& b, const std::string& c) {
                     f.txA.setText(a);
                     f.txB.setText(b);
                     f.txC.setText(c);
                 });
         }});
    vorlo::installMenus(form, std::move(desktop));
    form.Show();
    // The pictures read the run record and nothing else of the window; a key they answer in
    // any window runs the command its row of the table has bound.
    vorlo::pictures::install(form.state.record, [&form](int16_t key) -> std::function<void()> {
        const vorlo::Command* c = vorlo::commandOfKey(key, 0);
        if (!c || !c->bound) return {};
        return [c, &form] { c->bound(form); };
    });
    return QApplication::exec();
}
