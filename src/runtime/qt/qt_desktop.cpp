/*
 * Builds the key table, about box and save dialog, and gives windows their closing and quitting
 * shortcuts. Two pieces of state outlive a call, both function-local statics: the quit function,
 * which setQuit stores and the Ctrl+Q actions call, and a guarded pointer to the open key table.
 * showKeyTable fills and sizes its dialog, then passes it through addWindowKeys and fitToScreen
 * before showing it. Text enters as std::string, is converted to QString for Qt, and goes back as
 * std::string.
 */
#include "runtime/qt/qt_desktop.h"

#include <gmp.h>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vorlo::qt {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Constructed on first use, so setQuit may run at any time; the function stays empty until then.
std::function<void()>& quitAction() {
    static std::function<void()> quit;
    return quit;
}

}  // namespace

void setQuit(std::function<void()> quit) {
    quitAction() = std::move(quit);
}

void addWindowKeys(QWidget* window) {
    auto* close = new QAction(window);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    // The parent only gives ownership: the shortcut answers once the action is also added to a
    // widget.
    window->addAction(close);
    auto* quit = new QAction(window);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    // The stored function is looked up at each key press, so a window made before setQuit still
    // quits, and Ctrl+Q does nothing while none is set.
    QObject::connect(quit, &QAction::triggered, window, [] {
        if (quitAction()) quitAction()();
    });
    window->addAction(quit);
}

QWidget* showKeyTable(QWidget* parent,
                      const std::vector<std::pair<std::string, std::string>>& rows) {
    // Closing deletes the dialog (WA_DeleteOnClose) and the QPointer then turns null, so the next
    // call builds a new one. While it is open, a later call's parent and rows are ignored.
    static QPointer<QDialog> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("keyboardCommands"));
    dialog->setWindowTitle(QStringLiteral("Keyboard Commands"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 2, dialog);
    table->setObjectName(QStringLiteral("keyTable"));
    table->setAccessibleName(QStringLiteral("Keyboard commands"));
    table->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("What it does")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(true);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(qs(rows[r].first)));
        table->setItem(r, 1, new QTableWidgetItem(qs(rows[r].second)));
    }
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The stretched second column wraps its text at the width it gets, so row heights must follow
    // the contents.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Sized in characters and lines to follow the font; must come before fitToScreen, which bounds
    // the size set so far.
    dialog->resize(dialog->fontMetrics().averageCharWidth() * 100,
                   dialog->fontMetrics().lineSpacing() * 42);
    addWindowKeys(dialog);
    fitToScreen(dialog);
    open = dialog;
    dialog->show();
    return dialog;
}

void fitToScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    // The size does not include the frame and the title bar.
    const QSize room = screen->availableGeometry().size() - QSize(24, 64);
    // Only ever shrinks: with 1366 x 768 available the limit is 1342 x 704, so 900 x 1000 becomes
    // 900 x 704. The limit itself never drops below 320 x 320, even on a smaller screen.
    window->resize(window->size().boundedTo(room.expandedTo(QSize(320, 320))));
}

std::string aboutText() {
    QString text = QStringLiteral(
                       "Vorlo %1\n\nQuadratic sequences and prime-generating quadratic "
                       "polynomials.\n\nCopyright \u00a9 %2\nLicence: %3\nHome page: %4\n\n"
                       "Built with Qt %5 (LGPL-3.0) and GMP %6 (LGPL-3.0), on the C++ standard "
                       "library.")
                       .arg(QStringLiteral(VORLO_VERSION), QStringLiteral(VORLO_COPYRIGHT),
                            QStringLiteral(VORLO_LICENSE), QStringLiteral(VORLO_HOMEPAGE),
                            QString::fromLatin1(qVersion()), QString::fromLatin1(gmp_version));
    text += QStringLiteral(
        "\n\nEvery prime verdict is proven: below 2^64 by Miller-Rabin to base sets proven for "
        "every 64-bit number; below 3,317,044,064,679,887,385,961,981 by Miller-Rabin to the 13 "
        "primes from 2 to 41; beyond, by FLINT's primality proof.");
    return text.toStdString();
}

void showAbout(QWidget* parent) {
    QMessageBox::about(parent, QStringLiteral("About Vorlo"), qs(aboutText()));
}

std::string askSaveFileName(QWidget* parent, const std::string& proposedName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The empty test is needed by itself: QDir of an empty path means the current directory, which
    // would pass as existing.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Save Output List As"), QDir(folder).filePath(qs(proposedName)),
        QStringLiteral("Text files (*.txt);;All files (*)"));
    return path.toStdString();
}

}  // namespace vorlo::qt
