// The real output window on the Qt platform: shown at its outer size, its list laid out by its
// own Resize handler, and a resize by the user reaching that handler in twips.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_views.h"
#include "ui/form2.h"

namespace vorlo::qt {
namespace {

TEST(QtForm2, UserResizeReachesTheWindowsResizeHandler) {
    QtPlatform& p = *QtPlatform::instance();
    Form2 form;
    form.Show();
    p.flush();
    QWidget* top = p.widgetOf(form);
    ASSERT_NE(top, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    const Scale s = Scale::forScreen();
    QSize outer = top->frameGeometry().size();
    EXPECT_EQ(outer, QSize(s.px(10980), s.px(4980)));
    EXPECT_EQ(p.widgetOf(form.List1)->geometry(), s.rect({0, 0, 10980 - 100, 4980 - 50}));

    top->resize(600, 300);
    QSize extra = top->frameGeometry().size() - top->size();
    QTRY_COMPARE(form.Width(), s.twips(600 + extra.width()));
    EXPECT_EQ(form.Height(), s.twips(300 + extra.height()));
    p.flush();
    EXPECT_EQ(p.widgetOf(form.List1)->geometry(),
              s.rect({0, 0, form.Width() - 100, form.Height() - 50}));
}

}  // namespace
}  // namespace vorlo::qt
