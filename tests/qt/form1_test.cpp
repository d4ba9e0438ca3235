// The real main window on the Qt platform: every control has a widget named after it (for
// assistive tools and GUI tests), inside its frame's widget, at its place; the window is
// titled, fixed in size and sized by its client area.
#include <gtest/gtest.h>

#include <QWidget>

#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_views.h"
#include "ui/form1.h"

namespace vorlo::qt {
namespace {

TEST(QtForm1, EveryControlHasANamedWidgetAtItsPlace) {
    QtPlatform& p = *QtPlatform::instance();
    Form1 form;
    form.Show();
    p.flush();
    QWidget* top = p.widgetOf(form);
    ASSERT_NE(top, nullptr);
    const Scale s = Scale::forScreen();
    EXPECT_EQ(top->windowTitle(), "Vorlo");
    EXPECT_EQ(top->size(), QSize(s.px(6765), s.px(3945)));
    EXPECT_EQ(top->minimumSize(), top->maximumSize());
    EXPECT_FALSE(top->windowFlags() & Qt::WindowMaximizeButtonHint);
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
        EXPECT_EQ(w->accessibleName().toStdString(), c->name());
        EXPECT_EQ(w->geometry(), s.rect(c->place())) << c->name();
        EXPECT_EQ(w->parentWidget(), c->parent() ? p.widgetOf(*c->parent()) : top) << c->name();
    }
    EXPECT_EQ(widgets, 31);  // every control but the timer
    if (s.pxPerTwip == 1.0 / 15) {
        // Two places in pixels at 96 dpi: the sequence box, and a label inside the status bar.
        EXPECT_EQ(p.widgetOf(form.Text1)->geometry(), QRect(8, 16, 233, 25));
        EXPECT_EQ(p.widgetOf(form.lbReady)->mapTo(top, QPoint(0, 0)), QPoint(343, 244));
    }
}

}  // namespace
}  // namespace vorlo::qt
