// The pictures drawn off screen: the chart of a recorded run, its saved PNG and SVG, and the
// spiral with its primes, its highlighted values and its zoom and pan, checked at a few pixels.
#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "chart/chart_window.h"
#include "pictures/recorded_run.h"
#include "spiral/spiral_window.h"

namespace vorlo {
namespace {

// Within a few units on each channel (antialiased edges are not the test's business).
bool near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Any pixel of the colour in the square of the given half side around p.
bool colourAround(const QImage& img, QPointF p, QRgb colour, int half = 2) {
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const QPoint q(static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
            if (img.rect().contains(q) && near(img.pixel(q), colour)) return true;
        }
    return false;
}

TEST(ChartSmoke, ARunsBarsAndPredictionAreDrawnAndSaved) {
    pictures::RunWatch watch;
    watch.update(testing::recordedRun(primes::Quadratic{1, 1, 41}, "n^2 + n + 41", 10000));
    pictures::ChartWindow w(QStringLiteral("chart"));
    w.resize(900, 560);
    w.setData(pictures::runChart(watch.picture()));
    w.show();
    QApplication::processEvents();
    const QImage img = w.image();
    ASSERT_FALSE(img.isNull());

    auto* view = w.findChild<QChartView*>(QStringLiteral("chartView"));
    ASSERT_NE(view, nullptr);
    QChart* chart = view->chart();
    QAbstractSeries* bars = chart->series().at(0);
    QAbstractSeries* line = chart->series().at(1);
    EXPECT_EQ(chart->title().toStdString(), watch.picture().title());
    // Inside the third bar, halfway up: the bars' blue. Well above it: not.
    const pictures::Block& b = watch.picture().blocks[2];
    const double mid = 0.5 * static_cast<double>(b.firstN + b.lastN);
    const QPointF inBar = view->mapFromScene(chart->mapToPosition({mid, b.rate / 2}, bars));
    const QPointF above = view->mapFromScene(chart->mapToPosition({mid, b.rate + 15}, bars));
    EXPECT_TRUE(near(img.pixel(inBar.toPoint()), qRgb(0x3b, 0x6e, 0xa8)));
    EXPECT_FALSE(near(img.pixel(above.toPoint()), qRgb(0x3b, 0x6e, 0xa8)));
    // On the prediction's line at the middle of a block: its orange.
    const QPointF onLine =
        view->mapFromScene(chart->mapToPosition({mid + 0.5, b.predictedRate}, line));
    EXPECT_TRUE(colourAround(img, onLine, qRgb(0xd9, 0x48, 0x1c)));

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("chart.png"));
    const QString svg = dir.filePath(QStringLiteral("chart.svg"));
    ASSERT_TRUE(w.savePng(png));
    ASSERT_TRUE(w.saveSvg(svg));
    QImage saved(png);
    EXPECT_EQ(saved.size(), img.size());
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    EXPECT_TRUE(text.contains("4132.0 predicted"));
}

TEST(SpiralSmoke, PrimesDarkTheRunsValuesHighlighted) {
    // n^2 + n + 41 for n = 0 .. 5: 41, 43, 47, 53, 61, 71, all prime.
    pictures::RunPicture run;
    run.present = true;
    run.f = primes::Quadratic{1, 1, 41};
    run.firstN = 0;
    run.lastN = run.lastTested = 5;
    spiral::View view;
    view.scale = 30;  // small numbers far apart
    const QSize size(640, 640);
    const int64_t limit = spiral::visibleLimit(view, size.width(), size.height());
    const auto flags = spiral::primeFlags(limit);
    const auto values = spiral::runValues(run, limit);
    EXPECT_EQ(values, (std::vector<int64_t>{41, 43, 47, 53, 61, 71}));
    const QImage img = spiral::renderSpiral(view, size, limit, flags, values);
    auto at = [&](int64_t k) { return img.pixel(spiral::pixelOf(view, size, k).toPoint()); };
    for (int64_t k : {2, 3, 5, 37, 97, 101}) EXPECT_EQ(at(k), spiral::kPrime) << k;
    for (int64_t k : {41, 43, 71}) EXPECT_EQ(at(k), spiral::kHighlight) << k;
    for (int64_t k : {4, 9, 91, 100}) EXPECT_EQ(at(k), spiral::kBackground) << k;
}

TEST(SpiralSmoke, TheWheelZoomsAboutThePointerAndDraggingPans) {
    spiral::SpiralWindow w;
    w.resize(700, 740);
    w.show();
    QApplication::processEvents();
    QWidget* canvas = w.findChild<QWidget*>(QStringLiteral("spiralCanvas"));
    ASSERT_NE(canvas, nullptr);
    EXPECT_GE(w.limit(), 1'000'000);  // the first million at the start
    const spiral::View before = w.view();
    const QPointF centre(canvas->width() / 2.0, canvas->height() / 2.0);
    QWheelEvent wheel(centre, canvas->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_DOUBLE_EQ(w.view().scale, before.scale * 1.25);
    EXPECT_NEAR(w.view().centerX, before.centerX, 1e-9);  // zoomed about the centre
    const QPointF from(100, 100), to(160, 100);
    QMouseEvent press(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, canvas->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QApplication::sendEvent(canvas, &move);
    QApplication::sendEvent(canvas, &release);
    EXPECT_NEAR(w.view().centerX, before.centerX - 60 / w.view().scale, 1e-9);
    // The picture is the canvas's, and it saves.
    const QImage shot = w.image();
    EXPECT_EQ(shot.size(), canvas->size());
    QTemporaryDir dir;
    EXPECT_TRUE(w.savePng(dir.filePath(QStringLiteral("spiral.png"))));
}

}  // namespace
}  // namespace vorlo
