// The picture is drawn into an image pixel by pixel (a million dots through a painter would
// cost more than the whole budget), and redrawn only when the view, the size or the run
// changes; painting the widget copies the image.
#include "spiral/spiral_window.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "runtime/qt/qt_desktop.h"
#include <cmath>

namespace vorlo::spiral {

namespace {

void dot(QImage& img, double cx, double cy, int side, QRgb color) {
    const int x0 = static_cast<int>(std::floor(cx - 0.5 * (side - 1)));
    const int y0 = static_cast<int>(std::floor(cy - 0.5 * (side - 1)));
    const int w = img.width(), h = img.height();
    for (int y = std::max(y0, 0); y < std::min(y0 + side, h); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = std::max(x0, 0); x < std::min(x0 + side, w); ++x) line[x] = color;
    }
}

}  // namespace

QPointF pixelOf(const View& view, QSize size, int64_t k) {
    double x = 0, y = 0;
    sacksPoint(k, x, y);
    return {0.5 * size.width() + (x - view.centerX) * view.scale,
            0.5 * size.height() - (y - view.centerY) * view.scale};
}

QImage renderSpiral(const View& view, QSize size, int64_t limit, const std::vector<uint8_t>& primes,
                    const std::vector<int64_t>& highlighted) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(kBackground);
    const int side = std::clamp(static_cast<int>(std::lround(view.scale * 0.6)), 1, 12);
    const int sideHigh = side + (side >= 3 ? 2 : 1);
    const double halfW = 0.5 * size.width(), halfH = 0.5 * size.height();
    const double margin = sideHigh;
    limit = std::min<int64_t>(limit, static_cast<int64_t>(primes.size()) - 1);
    for (int64_t k = 2; k <= limit; ++k) {
        if (!primes[static_cast<size_t>(k)]) continue;
        double x = 0, y = 0;
        sacksPoint(k, x, y);
        const double px = halfW + (x - view.centerX) * view.scale;
        const double py = halfH - (y - view.centerY) * view.scale;
        if (px < -margin || py < -margin || px > size.width() + margin ||
            py > size.height() + margin)
            continue;
        if (side == 1) {
            const int ix = static_cast<int>(px), iy = static_cast<int>(py);
            if (ix >= 0 && iy >= 0 && ix < size.width() && iy < size.height())
                reinterpret_cast<QRgb*>(img.scanLine(iy))[ix] = kPrime;
        } else {
            dot(img, px, py, side, kPrime);
        }
    }
    for (int64_t v : highlighted) {
        if (v < 1 || v > limit) continue;
        const QPointF p = pixelOf(view, size, v);
        dot(img, p.x(), p.y(), sideHigh, kHighlight);
    }
    return img;
}

class SpiralCanvas : public QWidget {
  public:
    explicit SpiralCanvas(SpiralWindow* owner) : owner_(owner) {
        setMinimumSize(200, 200);
        setObjectName(QStringLiteral("spiralCanvas"));
        setCursor(Qt::OpenHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, owner_->image_);
    }
    void resizeEvent(QResizeEvent*) override { owner_->redraw(); }
    void wheelEvent(QWheelEvent* e) override {
        View v = owner_->view_;
        const double factor = std::pow(1.25, e->angleDelta().y() / 120.0);
        const double next = std::clamp(v.scale * factor, 0.05, 200.0);
        // The point under the pointer stays where it is.
        const QPointF at = e->position();
        const double ux = v.centerX + (at.x() - 0.5 * width()) / v.scale;
        const double uy = v.centerY - (at.y() - 0.5 * height()) / v.scale;
        v.centerX = ux - (at.x() - 0.5 * width()) / next;
        v.centerY = uy + (at.y() - 0.5 * height()) / next;
        v.scale = next;
        owner_->setView(v);
        e->accept();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        last_ = e->position();
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        View v = owner_->view_;
        const QPointF d = e->position() - last_;
        last_ = e->position();
        v.centerX -= d.x() / v.scale;
        v.centerY += d.y() / v.scale;
        owner_->setView(v);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        dragging_ = false;
        setCursor(Qt::OpenHandCursor);
    }

  private:
    SpiralWindow* owner_;
    QPointF last_;
    bool dragging_ = false;
};

SpiralWindow::SpiralWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(tr("Vorlo - prime spiral"));
    setObjectName(QStringLiteral("spiralWindow"));
    canvas_ = new SpiralCanvas(this);
    auto* save = new QPushButton(tr("Save PNG..."));
    save->setObjectName(QStringLiteral("savePng"));
    connect(save, &QPushButton::clicked, this, &SpiralWindow::saveAs);
    auto* hint = new QLabel(tr("Wheel: zoom. Drag: pan. Dark: primes; orange: the run's values."));
    auto* row = new QHBoxLayout;
    row->addWidget(hint, 1);
    row->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas_, 1);
    layout->addLayout(row);
    resize(760, 800);
    qt::addWindowKeys(this);
    // The first million integers fill the shorter side.
    view_.scale = 700.0 / 2000.0;
}

void SpiralWindow::setRun(const pictures::RunPicture& run) {
    // Most of a long run's values lie beyond the picture: while the ones inside stay the same,
    // the picture does too.
    const bool same = run_.present == run.present && run_.equation == run.equation &&
                      run_.header == run.header && limit_ > 0 &&
                      runValues(run_, limit_) == runValues(run, limit_);
    run_ = run;
    if (!same) redraw();
}

void SpiralWindow::setView(const View& v) {
    view_ = v;
    redraw();
}

void SpiralWindow::redraw() {
    const QSize size = canvas_->size();
    if (size.isEmpty()) return;
    limit_ = visibleLimit(view_, size.width(), size.height());
    if (static_cast<int64_t>(primes_.size()) <= limit_)
        primes_ = primeFlags(std::min(
            std::max<int64_t>(limit_, 2 * static_cast<int64_t>(primes_.size())), kMaxIntegers));
    const std::vector<int64_t> values = runValues(run_, limit_);
    image_ = renderSpiral(view_, size, limit_, primes_, values);
    canvas_->update();
    QString title = tr("Vorlo - prime spiral of 1 to %1").arg(limit_);
    if (run_.present) {
        title += QStringLiteral(", ") + QString::fromStdString(run_.equation);
        if (values.empty()) title += tr(" (its values lie beyond the picture)");
    }
    setWindowTitle(title);
}

void SpiralWindow::saveAs() {
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save the spiral"), QStringLiteral("spiral.png"), tr("PNG pictures (*.png)"));
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    if (!savePng(path))
        QMessageBox::warning(this, windowTitle(),
                             tr("The spiral could not be saved to %1.").arg(path));
}

}  // namespace vorlo::spiral
