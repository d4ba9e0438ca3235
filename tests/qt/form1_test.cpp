// The real main window on the Qt platform: every control has a widget named after it, inside
// its frame's widget or the client area, at its place; the client area keeps the window's
// design size with the menu bar above it; the window is titled and fixed in size; assistive
// tools hear what a sighted user reads.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMenuBar>
#include <QWidget>
#include <map>

#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_views.h"
#include "runtime/qt/qt_window.h"
#include "ui/form1.h"
#include "ui/menu_commands.h"

namespace vorlo::qt {
namespace {

QString announced(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QStringLiteral("<none>");
}

TEST(QtForm1, EveryControlHasANamedWidgetAtItsPlaceInTheClientArea) {
    QtPlatform& p = *QtPlatform::instance();
    Form1 form;
    nameControls(form);
    installMenus(form, {});
    form.Show();
    p.flush();
    auto* top = dynamic_cast<WindowWidget*>(p.widgetOf(form));
    ASSERT_NE(top, nullptr);
    QWidget* client = top->client();
    QMenuBar* bar = top->menuBar();
    ASSERT_NE(bar, nullptr);
    const Scale s = Scale::forScreen();
    EXPECT_EQ(top->windowTitle(), "Vorlo");
    EXPECT_EQ(client->size(), QSize(s.px(6765), s.px(3945)));
    EXPECT_EQ(client->pos(), QPoint(0, bar->height()));
    EXPECT_GT(bar->height(), 0);
    EXPECT_EQ(top->size(), client->size() + QSize(0, bar->height()));
    EXPECT_EQ(top->minimumSize(), top->maximumSize());
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
    QStringList titles;
    for (QAction* a : bar->actions()) titles << a->text();
    EXPECT_EQ(titles, QStringList({"&File", "Ed&it", "R&un", "&Help"}));
    int widgets = 0;
    for (tk::Control* c : form.controls()) {
        QWidget* w = p.widgetOf(*c);
        if (c->kind() == tk::Control::Kind::Timer) {
            EXPECT_EQ(w, nullptr);
            continue;
        }
        ASSERT_NE(w, nullptr) << c->name();
        ++widgets;
        EXPECT_EQ(w->objectName().toStdString(), c->name());
        EXPECT_EQ(w->geometry(), s.rect(c->place())) << c->name();
        EXPECT_EQ(w->parentWidget(), c->parent() ? p.widgetOf(*c->parent()) : client) << c->name();
    }
    EXPECT_EQ(widgets, 31);  // every control but the timer
    if (s.pxPerTwip == 1.0 / 15) {
        // Two places in pixels at 96 dpi: the sequence box, and a label inside the status bar.
        EXPECT_EQ(p.widgetOf(form.Text1)->geometry(), QRect(8, 16, 233, 25));
        EXPECT_EQ(p.widgetOf(form.lbReady)->mapTo(client, QPoint(0, 0)), QPoint(343, 244));
    }
}

TEST(QtForm1, AssistiveToolsHearWhatTheUserReads) {
    QtPlatform& p = *QtPlatform::instance();
    Form1 form;
    nameControls(form);
    form.Show();
    p.flush();
    const std::map<const tk::Control*, QString> expected = {
        {&form.Text1, "Sequence"},
        {&form.txEq, "Equation"},
        {&form.txA, "Coefficient of n squared"},
        {&form.txB, "Coefficient of n"},
        {&form.txC, "Constant term"},
        {&form.txRoot1, "First root"},
        {&form.txRoot2, "Second root"},
        {&form.txPer, "Sample values per 1000"},
        {&form.NTimes, "Range bound"},
        {&form.ckPrimes, "Primes Only"},
        {&form.List1, "Output"},
        {&form.cmDerive, "Derive"},
        {&form.cmGenerate, "Generate"},
        {&form.cmClear, "Clear"},
        {&form.Label1, "Equation"},
        {&form.Label2, "Coefficients"},
        {&form.lbRoots, "Intersects X"},
        {&form.lbPer, "# per 1000"},
        {&form.lbReady, "Status: Ready"},
        {&form.lbStatus, "Enter a sequence or coefficients to derive a quadratic equation"},
    };
    for (const auto& [control, name] : expected) {
        QWidget* w = p.widgetOf(*control);
        ASSERT_NE(w, nullptr) << control->name();
        EXPECT_EQ(announced(w), name) << control->name();
    }
    // Qt announces a combo box on Linux by its entry; what it is goes to the description.
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(p.widgetOf(form.Combo1));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->text(QAccessible::Description), "Range mode");
    // No control is announced by its name in the design.
    for (tk::Control* c : form.controls()) {
        if (QWidget* w = p.widgetOf(*c)) {
            EXPECT_NE(announced(w).toStdString(), c->name());
        }
    }
    EXPECT_EQ(announced(p.widgetOf(form)), "Vorlo");
    // A caption changed by the program is what is announced next.
    form.lbtype.setCaption("Finite difference = 2");
    p.flush();
    EXPECT_EQ(announced(p.widgetOf(form.lbtype)), "Finite difference = 2");
}

// What a screen reader's tree showed nameless or alike: the two windows (both captioned
// "Vorlo"), the text part of the range drop-down, and the term captions' bare numbers.
TEST(QtForm1, WindowsAndTermCaptionsSayWhatTheyAre) {
    QtPlatform& p = *QtPlatform::instance();
    Form1 form;
    nameControls(form);
    form.Show();
    form.form2.ensureLoaded();
    form.form2.Show();
    p.flush();
    QAccessibleInterface* main = QAccessible::queryAccessibleInterface(p.widgetOf(form));
    QAccessibleInterface* output = QAccessible::queryAccessibleInterface(p.widgetOf(form.form2));
    ASSERT_TRUE(main && output);
    EXPECT_EQ(main->role(), QAccessible::Window);
    EXPECT_EQ(output->role(), QAccessible::Window);
    EXPECT_EQ(main->text(QAccessible::Name), "Vorlo");
    EXPECT_EQ(output->text(QAccessible::Name), "Vorlo - Batch Analysis");
    EXPECT_EQ(p.widgetOf(form.form2)->windowTitle(), "Vorlo");  // the caption stays

    auto* combo = p.widgetOf(form.Combo1);
    QWidget* inner = nullptr;
    for (QWidget* w : combo->findChildren<QWidget*>())
        if (w->inherits("QLineEdit")) inner = w;
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(announced(inner), "Range mode");

    form.lbC.setCaption("10000");
    form.lbA.setCaption("100000000");
    form.lbB.setCaption("10000");
    p.flush();
    EXPECT_EQ(announced(p.widgetOf(form.lbC)), "n of the last value: 10000");
    EXPECT_EQ(announced(p.widgetOf(form.lbA)), "a times n squared, of the last value: 100000000");
    EXPECT_EQ(announced(p.widgetOf(form.lbB)), "b times n, of the last value: 10000");
    form.lbC.setCaption("");
    p.flush();
    EXPECT_EQ(announced(p.widgetOf(form.lbC)), "n of the last value");
    form.form2.close();
}

}  // namespace
}  // namespace vorlo::qt
