// The main window among the desktop's conventions: its menus driven through Qt, F1 and Alt with
// a command letter reaching the right place, the type label on a dark palette, and the icon
// drawn from its SVG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "runtime/qt/qt_desktop.h"
#include "runtime/qt/qt_icon.h"
#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_views.h"
#include "runtime/qt/qt_window.h"
#include "ui/form1.h"
#include "ui/menu_commands.h"

namespace vorlo::qt {
namespace {

QMenu* menuOf(QMenuBar* bar, const QString& title) {
    for (QAction* m : bar->actions())
        if (m->text().remove('&') == title) return m->menu();
    return nullptr;
}

QAction* actionOf(QMenuBar* bar, const QString& menu, const QString& text) {
    QMenu* m = menuOf(bar, menu);
    if (!m) return nullptr;
    for (QAction* a : m->actions())
        if (a->text().remove('&').section('\t', 0, 0) == text) return a;
    return nullptr;
}

struct ShownForm1 {
    QtPlatform& p = *QtPlatform::instance();
    Form1 form;
    int keyListShown = 0;
    WindowWidget* top = nullptr;

    ShownForm1() {
        nameControls(form);
        DesktopServices d;
        d.showKeyboardCommands = [this] { ++keyListShown; };
        installMenus(form, d);
        form.Show();
        p.flush();
        top = dynamic_cast<WindowWidget*>(p.widgetOf(form));
    }
    // Active, with the equation n^2 + n + 41 (Generate enabled, the range boxes open).
    bool activeWithEquation() {
        if (!top) return false;
        top->activateWindow();
        if (!QTest::qWaitForWindowActive(top)) return false;
        form.txA.setText("1");
        form.txB.setText("1");
        form.txC.setText("41");
        p.flush();
        return true;
    }
};

TEST(QtDesktop, MenuItemsAndKeysThroughQt) {
    ShownForm1 s;
    ASSERT_TRUE(s.activeWithEquation());
    Form1& f = s.form;
    QWidget* box = s.p.widgetOf(f.Text1);
    box->setFocus();
    QClipboard* clip = QGuiApplication::clipboard();

    // Alt with a command letter still reaches the window: no menu took Alt+E.
    clip->setText("old");
    QTest::keyClick(box, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(clip->text(), "n^2 + n + 41");

    // F1 goes to the Help item from wherever the focus is.
    int shown = 0;
    for (tk::Control* c : {static_cast<tk::Control*>(&f.Text1), static_cast<tk::Control*>(&f.txA),
                           static_cast<tk::Control*>(&f.List1)}) {
        QWidget* w = s.p.widgetOf(*c);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_F1);
        EXPECT_EQ(s.keyListShown, ++shown) << c->name();
    }
    box->setFocus();

    // An item chosen in the real menu: the key's command, the inputs left unlocked.
    QAction* copyList = actionOf(s.top->menuBar(), "Edit", "Copy Output List");
    ASSERT_NE(copyList, nullptr);
    EXPECT_TRUE(copyList->text().endsWith("\tC"));
    f.List1.addItem("a");
    copyList->trigger();
    EXPECT_EQ(clip->text(), "a\r\n");
    EXPECT_FALSE(f.Text1.Locked());

    // Chosen with the keyboard, the releases of the keys that worked the menu are no key
    // strokes of the window: what the item armed stays armed until the next key.
    QAction* annotate = actionOf(s.top->menuBar(), "Run", "Annotate Output");
    ASSERT_NE(annotate, nullptr);
    QTest::keyPress(box, Qt::Key_Alt);
    annotate->trigger();
    QTest::keyRelease(box, Qt::Key_U, Qt::AltModifier);
    QTest::keyRelease(box, Qt::Key_Alt);
    EXPECT_TRUE(f.state.annotateOutput);
    QTest::keyClick(box, Qt::Key_Z);
    EXPECT_FALSE(f.state.annotateOutput);

    // Items follow the window's state when their menu opens: no run, so no Stop.
    QMenu* run = menuOf(s.top->menuBar(), "Run");
    QAction* stop = actionOf(s.top->menuBar(), "Run", "Stop");
    QAction* generate = actionOf(s.top->menuBar(), "Run", "Generate");
    ASSERT_TRUE(run && stop && generate);
    emit run->aboutToShow();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(generate->isEnabled());
    f.cmGenerate.setEnabled(false);
    emit run->aboutToShow();
    EXPECT_FALSE(generate->isEnabled());
}

// Through the real widgets: Ctrl+A, Ctrl+X and Ctrl+Z edit a one-line box, no letter reaches
// it; the Run menu shows D's and X's options with their keys and ticks them once armed; File
// > Quit shows Ctrl+Q.
TEST(QtDesktop, EditingKeysAndTheBatchOptionsThroughQt) {
    ShownForm1 s;
    ASSERT_TRUE(s.activeWithEquation());
    Form1& f = s.form;
    f.NTimes.setText("12345");
    s.p.flush();
    QWidget* bound = s.p.widgetOf(f.NTimes);
    bound->setFocus();
    QTest::keyClick(bound, Qt::Key_End);
    QTest::keyClick(bound, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(bound, Qt::Key_Backspace);
    EXPECT_EQ(f.NTimes.Text(), "");
    QTest::keyClick(bound, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.NTimes.Text(), "12345");
    f.NTimes.userSelect(0, 2);
    QGuiApplication::clipboard()->setText("old");
    QTest::keyClick(bound, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.NTimes.Text(), "345");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    s.p.flush();
    EXPECT_EQ(static_cast<QLineEdit*>(bound)->text(), "345");

    QAction* nonQuad = actionOf(s.top->menuBar(), "Run", "Include Non-quadratic Windows");
    QAction* absRoots = actionOf(s.top->menuBar(), "Run", "Show Roots of Absolute Values");
    ASSERT_TRUE(nonQuad && absRoots);
    EXPECT_TRUE(nonQuad->text().endsWith("\tD"));
    EXPECT_TRUE(absRoots->text().endsWith("\tX"));
    nonQuad->trigger();
    emit menuOf(s.top->menuBar(), "Run")->aboutToShow();
    EXPECT_TRUE(nonQuad->isChecked());
    EXPECT_FALSE(absRoots->isChecked());
    QAction* quit = actionOf(s.top->menuBar(), "File", "Quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quit->text().endsWith("\tCtrl+Q"));
}

// The key list closes by Esc or Ctrl+W; Ctrl+Q there quits as the main window's File > Quit.
TEST(QtDesktop, TheKeyListsCloseAndQuitKeys) {
    int quits = 0;
    setQuit([&quits] { ++quits; });
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
          QKeySequence(Qt::CTRL | Qt::Key_Q)}) {
        QPointer<QWidget> list = showKeyTable(nullptr, {{"E", "Copies the equation."}});
        ASSERT_TRUE(list);
        QApplication::setActiveWindow(list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keySequence(list, key);
        QApplication::processEvents();
        const bool quit = key == QKeySequence(Qt::CTRL | Qt::Key_Q);
        EXPECT_EQ(quits, quit ? 1 : 0) << key.toString().toStdString();
        if (!quit) {
            EXPECT_TRUE(!list || !list->isVisible()) << key.toString().toStdString();
        }
        delete list.data();
    }
    setQuit({});
}

TEST(QtDesktop, AMenuAddedAfterShowGoesBeforeHelpWithItsShortcut) {
    // How another window joins the menu bar later: a View menu with a function key.
    ShownForm1 s;
    ASSERT_NE(s.top, nullptr);
    int opened = 0;
    tk::Menu& view = s.form.addMenu("&View", "Help");
    tk::MenuItem chart;
    chart.text = "&Chart";
    chart.shortcut = "F2";
    chart.action = [&] { ++opened; };
    view.add(std::move(chart));
    QStringList titles;
    for (QAction* a : s.top->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "Ed&it", "R&un", "&View", "&Help"}));
    const Scale sc = Scale::forScreen();
    EXPECT_EQ(s.top->client()->size(), QSize(sc.px(6765), sc.px(3945)));
    s.top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.top));
    QWidget* box = s.p.widgetOf(s.form.txEq);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_EQ(opened, 1);
    QAction* item = actionOf(s.top->menuBar(), "View", "Chart");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(opened, 2);
}

TEST(QtDesktop, TheTypeLabelsBlackFollowsADarkPaletteAndItsRedStays) {
    const QPalette light = QApplication::palette();
    const QString styleBefore = QApplication::style()->name();
    QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
    QApplication::setStyle(style);
    QPalette dark = style->standardPalette();
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    {
        ShownForm1 s;
        Form1& f = s.form;
        auto* label = qobject_cast<QLabel*>(s.p.widgetOf(f.lbtype));
        ASSERT_NE(label, nullptr);
        f.Text1.setText("41, 43, 47, 53");
        f.cmDerive.click();
        s.p.flush();
        ASSERT_EQ(f.lbtype.Caption(), "Finite difference = 2");
        EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText),
                  QColor(230, 230, 230));
        if (qEnvironmentVariableIsSet("VORLO_SHOT_DIR"))
            s.top->grab().save(qEnvironmentVariable("VORLO_SHOT_DIR") + "/dark-palette.png");

        f.Text1.setText("1, 2, 4, 9");
        f.cmDerive.click();
        s.p.flush();
        ASSERT_EQ(f.lbtype.Caption(), "Sequence is non-quadratic");
        EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText),
                  QColor(255, 0, 0));
    }
    QApplication::setStyle(styleBefore);
    QApplication::setPalette(light);
}

TEST(QtDesktop, TheIconIsDrawnFromItsSvgAtEverySize) {
    QIcon icon = vorloIcon();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    QImage im = icon.pixmap(64).toImage();
    ASSERT_EQ(im.size(), QSize(64, 64));
    EXPECT_EQ(qAlpha(im.pixel(0, 0)), 0);                        // outside the rounded corner
    EXPECT_EQ(im.pixelColor(32, 40), QColor(0x1d, 0x2e, 0x4d));  // the background
    EXPECT_EQ(im.pixelColor(19, 10), QColor(0xff, 0xc9, 0x3c));  // the prime 2
}

TEST(QtDesktop, AboutNamesTheVersionLicenceAndLibraries) {
    QString text = QString::fromStdString(aboutText());
    EXPECT_TRUE(text.startsWith("Vorlo 0.")) << text.toStdString();
    for (const char* part : {"Licence: ", "Qt 6.", "GMP "})
        EXPECT_TRUE(text.contains(part)) << part;
}

TEST(QtDesktop, AboutNamesTheCopyrightHolderAndHomePage) {
    const QString text = QString::fromStdString(aboutText());
    EXPECT_TRUE(text.contains(QStringLiteral("Copyright \u00a9 2026-2027 Vorlo developers")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Home page: https://github.com/vorlo/vorlo")))
        << text.toStdString();
}

TEST(QtDesktop, AboutSaysWhichTestDecidesWhichRange) {
    QString text = QString::fromStdString(aboutText());
    for (const char* part : {"below 2^64 by Miller-Rabin", "3,317,044,064,679,887,385,961,981",
                             "13 primes", "FLINT's primality proof"})
        EXPECT_TRUE(text.contains(part)) << part;
}

}  // namespace
}  // namespace vorlo::qt
