// The picture windows as a user of a small or dense screen meets them: they open within the
// screen, follow their size, draw in the screen's own pixels, close by Esc and Ctrl+W; the
// spiral zooms and pans from the keyboard and saves with its caption; assistive tools hear what
// each picture is and what it shows.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QChartView>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "chart/chart_window.h"
#include "pictures/recorded_run.h"
#include "spiral/spiral_window.h"

namespace vorlo {
namespace {

QWidget* canvasOf(QWidget& w) {
    return w.findChild<QWidget*>(QStringLiteral("spiralCanvas"));
}

// Shows the window and lets its layout settle.
void showNow(QWidget& w) {
    w.show();
    QApplication::processEvents();
}

TEST(PictureWindows, OpenWithinTheScreenAndFollowTheirSize) {
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    spiral::SpiralWindow spiral;
    pictures::ChartWindow chart(QStringLiteral("chart"));
    for (QWidget* w : {static_cast<QWidget*>(&spiral), static_cast<QWidget*>(&chart)}) {
        EXPECT_LE(w->width(), screen.width()) << w->objectName().toStdString();
        EXPECT_LE(w->height(), screen.height()) << w->objectName().toStdString();
    }
    showNow(spiral);
    // The save button lies inside the window.
    auto* save = spiral.findChild<QPushButton*>(QStringLiteral("savePng"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(spiral.rect().contains(save->geometry()));
    for (const QSize size : {QSize(420, 480), QSize(900, 700)}) {
        spiral.resize(size);
        QApplication::processEvents();
        QWidget* canvas = canvasOf(spiral);
        const qreal ratio = canvas->devicePixelRatioF();
        // The picture has the canvas's size, in the screen's pixels.
        EXPECT_EQ(spiral.image().size(), (QSizeF(canvas->size()) * ratio).toSize());
        EXPECT_EQ(spiral.image().devicePixelRatio(), ratio);
        // Not zoomed yet: the first million fill the shorter side whatever the size.
        EXPECT_GE(spiral.limit(), 1'000'000);
        EXPECT_DOUBLE_EQ(spiral.view().scale, std::min(canvas->width(), canvas->height()) / 2000.0);
    }
}

// Run with QT_SCALE_FACTOR=2 by its own test entry: the picture then has four pixels for each
// of the canvas's, and a dot stands where the denser picture puts it.
TEST(PictureWindows, DrawnAtTheScreensPixelRatio) {
    spiral::SpiralWindow w;
    showNow(w);
    QWidget* canvas = canvasOf(w);
    const qreal ratio = canvas->devicePixelRatioF();
    if (qgetenv("QT_SCALE_FACTOR") == "2") {
        EXPECT_EQ(ratio, 2.0);
    }
    w.setView({0, 0, 30});  // small numbers far apart
    const QImage img = w.image();
    EXPECT_EQ(img.width(), qRound(canvas->width() * ratio));
    // 2 is prime: its dot is dark at its place in the denser picture.
    spiral::View dense = w.view();
    dense.scale *= ratio;
    const QPointF two = spiral::pixelOf(dense, img.size(), 2);
    EXPECT_EQ(img.pixel(two.toPoint()), spiral::kPrime);
}

TEST(PictureWindows, TheSpiralsKeys) {
    spiral::SpiralWindow w;
    showNow(w);
    QApplication::setActiveWindow(&w);
    QWidget* canvas = canvasOf(w);
    const spiral::View home = w.view();
    QTest::keyClick(&w, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(w.view().scale, home.scale * 1.25);
    QTest::keyClick(&w, Qt::Key_Minus);
    QTest::keyClick(&w, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(w.view().scale, home.scale / 1.25);
    const spiral::View zoomed = w.view();
    QTest::keyClick(&w, Qt::Key_Right);
    EXPECT_NEAR(w.view().centerX, zoomed.centerX + canvas->width() / 8.0 / zoomed.scale, 1e-9);
    QTest::keyClick(&w, Qt::Key_Up);
    EXPECT_NEAR(w.view().centerY, zoomed.centerY + canvas->height() / 8.0 / zoomed.scale, 1e-9);
    QTest::keyClick(&w, Qt::Key_Left);
    QTest::keyClick(&w, Qt::Key_Down);
    EXPECT_NEAR(w.view().centerX, zoomed.centerX, 1e-9);
    EXPECT_NEAR(w.view().centerY, zoomed.centerY, 1e-9);
    QTest::keyClick(&w, Qt::Key_Right);
    QTest::keyClick(&w, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(w.view().scale, home.scale);
    EXPECT_DOUBLE_EQ(w.view().centerX, 0);
    // Keys with the focus on the save button work the same.
    w.findChild<QPushButton*>(QStringLiteral("savePng"))->setFocus();
    QTest::keyClick(&w, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(w.view().scale, home.scale * 1.25);
}

TEST(PictureWindows, EscAndCtrlWClose) {
    spiral::SpiralWindow spiral;
    pictures::ChartWindow chart(QStringLiteral("chart"));
    for (QWidget* w : {static_cast<QWidget*>(&spiral), static_cast<QWidget*>(&chart)}) {
        for (const QKeySequence& key :
             {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            showNow(*w);
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(w->isVisible());
            QTest::keySequence(w, key);
            EXPECT_FALSE(w->isVisible()) << key.toString().toStdString();
        }
    }
}

class PictureRun : public ::testing::Test {
  protected:
    static pictures::RunPicture runOf041() {
        return testing::pictureOf(
            testing::recordedRun(primes::Quadratic{1, 1, 41}, "n^2 + n + 41", 10000));
    }
};

TEST_F(PictureRun, TheSavedSpiralCarriesItsCaption) {
    spiral::SpiralWindow w;
    showNow(w);
    w.setRun(runOf041());
    EXPECT_EQ(w.caption().toStdString(),
              "n^2 + n + 41, n = 0 to 10000; prime spiral of 1 to " + std::to_string(w.limit()));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("spiral.png"));
    ASSERT_TRUE(w.savePng(path));
    const QImage saved(path);
    const QImage shown = w.image();
    ASSERT_EQ(saved.width(), shown.width());
    ASSERT_GT(saved.height(), shown.height());
    EXPECT_EQ(saved.text(QStringLiteral("Description")), w.caption());
    // The caption is drawn in the strip below the picture: some of its pixels are dark.
    int dark = 0;
    for (int y = shown.height(); y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            if (qGray(saved.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 50);
}

QAccessibleInterface* accessible(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    EXPECT_NE(a, nullptr);
    return a;
}

TEST_F(PictureRun, AssistiveToolsHearWhatEachPictureShows) {
    const pictures::RunPicture run = runOf041();
    pictures::ChartWindow chart(QStringLiteral("Vorlo - chart"));
    chart.setPictureName(QStringLiteral("Prime rates chart"));
    chart.setData(pictures::runChart(run));
    spiral::SpiralWindow spiral;
    showNow(chart);
    showNow(spiral);
    spiral.setRun(run);

    for (QWidget* w : {static_cast<QWidget*>(&chart), static_cast<QWidget*>(&spiral)}) {
        QAccessibleInterface* a = accessible(w);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::Window);
        EXPECT_EQ(a->text(QAccessible::Name), w->windowTitle());
    }
    QAccessibleInterface* c = accessible(chart.findChild<QChartView*>(QStringLiteral("chartView")));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::Graphic);
    EXPECT_EQ(c->text(QAccessible::Name), "Prime rates chart");
    EXPECT_EQ(c->text(QAccessible::Description).toStdString(), run.title());
    EXPECT_NE(run.title().find("4149 primes, 4132.0 predicted"), std::string::npos);

    QAccessibleInterface* s = accessible(canvasOf(spiral));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->role(), QAccessible::Graphic);
    EXPECT_EQ(s->text(QAccessible::Name), "Prime spiral");
    const std::string d = s->text(QAccessible::Description).toStdString();
    EXPECT_EQ(d.rfind(run.title(), 0), 0u) << d;
    EXPECT_NE(d.find("primes dark, the run's values orange"), std::string::npos) << d;
}

}  // namespace
}  // namespace vorlo
