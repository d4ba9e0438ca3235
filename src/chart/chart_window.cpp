// The bars are one area series whose upper edge climbs and falls at each bar's two ends, over
// a numeric axis of n: a run of ten thousand blocks stays one series of points, and the axis
// is labelled by n rather than by one category per block.
#include "chart/chart_window.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include <ctime>
#include "runtime/qt/qt_accessible.h"
#include "runtime/qt/qt_desktop.h"

namespace vorlo::pictures {

namespace {
constexpr size_t kBarsApart = 60;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times its own repaints, so the controller can space its updates by what they cost.
class TimedChartView : public QChartView {
  public:
    TimedChartView(QChart* chart, ChartWindow* owner) : QChartView(chart), owner_(owner) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        const double start = threadCpuMs();
        QChartView::paintEvent(event);
        owner_->totalPaintMs_ += threadCpuMs() - start;
    }

  private:
    ChartWindow* owner_;
};

ChartWindow::ChartWindow(const QString& windowTitle, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setWindowTitle(windowTitle);
    setObjectName(QStringLiteral("chartWindow"));
    chart_ = new QChart;
    chart_->setAnimationOptions(QChart::NoAnimation);
    // The area does not own its edge: the window does.
    barOutline_ = new QLineSeries(this);
    bars_ = new QAreaSeries(barOutline_);
    bars_->setColor(QColor(0x3b, 0x6e, 0xa8));
    // No edge: stroking a path of thousands of corners costs more than filling it.
    bars_->setPen(Qt::NoPen);
    line_ = new QLineSeries;
    QPen pen(QColor(0xd9, 0x48, 0x1c));
    pen.setWidthF(2.5);
    line_->setPen(pen);
    chart_->addSeries(bars_);
    chart_->addSeries(line_);
    x_ = new QValueAxis;
    y_ = new QValueAxis;
    x_->setLabelFormat(QStringLiteral("%.0f"));
    y_->setLabelFormat(QStringLiteral("%.0f"));
    chart_->addAxis(x_, Qt::AlignBottom);
    chart_->addAxis(y_, Qt::AlignLeft);
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(bars_), static_cast<QAbstractSeries*>(line_)}) {
        s->attachAxis(x_);
        s->attachAxis(y_);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);

    view_ = new TimedChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setObjectName(QStringLiteral("chartView"));
    qt::setAccessibleRole(view_, QAccessible::Graphic);
    qt::setAccessibleRole(this, QAccessible::Window);
    view_->setAccessibleName(windowTitle);
    auto* png = new QPushButton(tr("Save PNG..."));
    auto* svg = new QPushButton(tr("Save SVG..."));
    png->setObjectName(QStringLiteral("savePng"));
    svg->setObjectName(QStringLiteral("saveSvg"));
    connect(png, &QPushButton::clicked, this, [this] { saveAs(false); });
    connect(svg, &QPushButton::clicked, this, [this] { saveAs(true); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(png);
    buttons->addWidget(svg);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    resize(900, 560);
    qt::addWindowKeys(this);
    qt::fitToScreen(this);
    setData(ChartData{});
}

void ChartWindow::setPictureName(const QString& name) {
    view_->setAccessibleName(name);
}

void ChartWindow::setData(const ChartData& data) {
    data_ = data;
    chart_->setTitle(QString::fromStdString(data.title));
    view_->setAccessibleDescription(QString::fromStdString(data.title));
    x_->setTitleText(QString::fromStdString(data.xTitle));
    y_->setTitleText(QString::fromStdString(data.yTitle));
    bars_->setName(QString::fromStdString(data.barName));
    line_->setName(QString::fromStdString(data.lineName));

    // Few bars stand apart, each edge down to the axis. Many bars share one stepped edge: every
    // drop to the axis is an edge that each row of pixels of the fill has to cross, and a few
    // hundred of them make a repaint cost a hundred milliseconds instead of a few.
    QList<QPointF> outline;
    outline.reserve(static_cast<qsizetype>(data.bars.size() * 4));
    const bool apart = data.bars.size() <= kBarsApart;
    for (const Bar& b : data.bars) {
        if (apart || outline.isEmpty()) outline << QPointF(b.from, 0);
        outline << QPointF(b.from, b.height) << QPointF(b.to, b.height);
        if (apart) outline << QPointF(b.to, 0);
    }
    if (!apart && !outline.isEmpty()) outline << QPointF(data.bars.back().to, 0);
    barOutline_->replace(outline);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(data.line.size()));
    for (const Point& p : data.line) points << QPointF(p.x, p.y);
    line_->replace(points);
    line_->setVisible(!points.isEmpty());

    double lo = 0, hi = 1000;
    if (!data.bars.empty()) {
        lo = data.bars.front().from;
        hi = data.bars.back().to;
        // Round ends just outside the bars.
        lo = std::floor(lo);
        hi = std::ceil(hi);
    }
    x_->setRange(lo, hi);
    x_->applyNiceNumbers();
    y_->setRange(0, std::max(10.0, std::ceil(data.yMax * 1.15 / 10) * 10));
    y_->setTickCount(std::clamp(static_cast<int>(y_->max() / 10) + 1, 3, 11));
}

void ChartWindow::setLive(bool live) {
    view_->setRenderHint(QPainter::Antialiasing, !live);
}

void ChartWindow::presentNow() {
    if (!isVisible()) return;
    QCoreApplication::sendPostedEvents(chart_->scene());
    QCoreApplication::sendPostedEvents(view_);
    view_->viewport()->repaint();
}

QImage ChartWindow::image() const {
    QImage img(view_->size() * view_->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(view_->devicePixelRatioF());
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    view_->render(&p);
    return img;
}

bool ChartWindow::savePng(const QString& path) const {
    return image().save(path, "PNG");
}

bool ChartWindow::saveSvg(const QString& path) const {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(view_->size());
    svg.setViewBox(QRect(QPoint(0, 0), view_->size()));
    svg.setTitle(windowTitle());
    svg.setDescription(QString::fromStdString(data_.title));
    QPainter p;
    if (!p.begin(&svg)) return false;
    view_->render(&p);
    return p.end();
}

void ChartWindow::saveAs(bool svg) {
    const QString filter = svg ? tr("SVG pictures (*.svg)") : tr("PNG pictures (*.png)");
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save the chart"), svg ? QStringLiteral("chart.svg") : QStringLiteral("chart.png"),
        filter);
    if (path.isEmpty()) return;
    const QString ending = svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    if (!path.endsWith(ending, Qt::CaseInsensitive)) path += ending;
    if (!(svg ? saveSvg(path) : savePng(path)))
        QMessageBox::warning(this, windowTitle(),
                             tr("The chart could not be saved to %1.").arg(path));
}

}  // namespace vorlo::pictures
