// The picture is drawn into an image pixel by pixel (a million dots through a painter would
// cost more than the whole budget), and redrawn only when the view, the size or the run
// changes; painting the widget copies the image. The image has the screen's pixels, not the
// widget's (twice as many each way at a scale of 2), so it is never blown up.
#include "spiral/spiral_window.h"

#include <QAction>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include <cmath>
#include "runtime/qt/qt_accessible.h"
#include "runtime/qt/qt_desktop.h"

namespace vorlo::spiral {

namespace {

// Turns a view, a size and a table of primes into an image of dots, and keeps that image in step
// with wheel, mouse and keyboard. A change of view ends in SpiralWindow::redraw(), which settles
// the view, derives the largest integer from it, grows the table if needed, renders, then updates
// title and description. The canvas holds only its drag state; view, image and limit belong to the
// window, which it reaches as a friend. atHome_ decides whether redraw() keeps view_ or fits it
// afresh, so it must be set before the call.
void dot(QImage& img, double cx, double cy, int side, QRgb color) {
    // A side of 3 about cx = 10.4 starts at floor(9.4) = 9 and covers columns 9 to 11. floor also
    // rounds down left of the image, where a plain cast would shift the square inwards.
    const int x0 = static_cast<int>(std::floor(cx - 0.5 * (side - 1)));
    const int y0 = static_cast<int>(std::floor(cy - 0.5 * (side - 1)));
    const int w = img.width(), h = img.height();
    for (int y = std::max(y0, 0); y < std::min(y0 + side, h); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = std::max(x0, 0); x < std::min(x0 + side, w); ++x) line[x] = color;
    }
}

}  // namespace

// y is subtracted because image rows run downwards while the spiral's y grows upwards. The size
// and view.scale must count the same pixels, the widget's or the screen's.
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
    // A scale of 0.35 gives 0.21, rounded to 0 and raised to 1; 5 gives 3; 20 gives 12, and larger
    // scales stay there.
    const int side = std::clamp(static_cast<int>(std::lround(view.scale * 0.6)), 1, 12);
    const int sideHigh = side + (side >= 3 ? 2 : 1);
    const double halfW = 0.5 * size.width(), halfH = 0.5 * size.height();
    const double margin = sideHigh;
    // The loop indexes primes up to limit, so a short table lowers the limit instead of being read
    // past its end; an empty one gives -1 and no dots.
    limit = std::min<int64_t>(limit, static_cast<int64_t>(primes.size()) - 1);
    for (int64_t k = 2; k <= limit; ++k) {
        if (!primes[static_cast<size_t>(k)]) continue;
        double x = 0, y = 0;
        sacksPoint(k, x, y);
        // The formula of pixelOf() with the halves computed once, outside the loop. The two must
        // agree, or the highlighted dots slip off the primes they cover.
        const double px = halfW + (x - view.centerX) * view.scale;
        const double py = halfH - (y - view.centerY) * view.scale;
        if (px < -margin || py < -margin || px > size.width() + margin ||
            py > size.height() + margin)
            continue;
        if (side == 1) {
            // The margin lets through centres just outside, such as px equal to the width, so the
            // direct write needs its own bounds test.
            const int ix = static_cast<int>(px), iy = static_cast<int>(py);
            if (ix >= 0 && iy >= 0 && ix < size.width() && iy < size.height())
                reinterpret_cast<QRgb*>(img.scanLine(iy))[ix] = kPrime;
        } else {
            dot(img, px, py, side, kPrime);
        }
    }
    // Drawn after the primes so that no prime covers a highlighted value.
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
        qt::setAccessibleRole(this, QAccessible::Graphic);
        setAccessibleName(QStringLiteral("Prime spiral"));
        setCursor(Qt::OpenHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, owner_->image_);
    }
    void resizeEvent(QResizeEvent*) override { owner_->redraw(); }
    // One notch (120) scales by 1.25, the reverse by 0.8. With a width of 400, the pointer at x =
    // 300, centre 0 and scale 1, ux is 100; at 1.25 the centre becomes 100 - 80 = 20, and (100 -
    // 20) * 1.25 puts the point back at 300. At a zoom limit next equals the old scale and the
    // centre stays.
    void wheelEvent(QWheelEvent* e) override {
        owner_->atHome_ = false;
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
    // The centre moves against the pointer in x and with it in y, as y is flipped: 10 pixels to
    // the right at scale 0.5 lower centerX by 20. last_ advances on each move, so d is only the
    // newest step.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_) return;
        owner_->atHome_ = false;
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
    qt::setAccessibleRole(this, QAccessible::Window);
    canvas_ = new SpiralCanvas(this);
    auto* save = new QPushButton(tr("Save PNG..."));
    save->setObjectName(QStringLiteral("savePng"));
    connect(save, &QPushButton::clicked, this, &SpiralWindow::saveAs);
    auto* hint = new QLabel(
        tr("Wheel or + and -: zoom. Drag or arrows: pan. Home: the first million. Dark: primes; "
           "orange: the run's values."));
    hint->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(hint, 1);
    row->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(canvas_, 1);
    layout->addLayout(row);
    resize(760, 800);
    qt::addWindowKeys(this);
    addViewKeys();
    qt::fitToScreen(this);
}

// The cheap comparisons come first, so the two value lists are built only for what looks like the
// same run. limit_ is 0 until the first redraw(), which forces a drawing then.
void SpiralWindow::setRun(const pictures::RunPicture& run) {
    // Most of a long run's values lie beyond the picture: while the ones inside stay the same,
    // the picture does too.
    const bool same = run_.present == run.present && run_.equation == run.equation &&
                      run_.id == run.id && limit_ > 0 &&
                      runValues(run_, limit_) == runValues(run, limit_);
    // Stored even when the picture stays, because caption() reads the tested range from run_; and
    // before redraw(), which highlights the values of run_.
    run_ = run;
    if (!same) redraw();
}

// atHome_ is cleared first, or redraw() would replace the view just given. The scale must be
// positive, since dragging and panBy() divide by it.
void SpiralWindow::setView(const View& v) {
    atHome_ = false;
    view_ = v;
    redraw();
}

void SpiralWindow::zoomBy(int steps) {
    View v = view_;
    v.scale = std::clamp(v.scale * std::pow(1.25, steps), 0.05, 200.0);
    setView(v);
}

// Dividing by the scale turns pixels into spiral units: one step right on a canvas 800 wide at
// scale 0.5 moves the centre by 200 units, which is 100 pixels at any zoom.
void SpiralWindow::panBy(int right, int up) {
    View v = view_;
    v.centerX += right * 0.125 * canvas_->width() / v.scale;
    v.centerY += up * 0.125 * canvas_->height() / v.scale;
    setView(v);
}

// view_ is not set here: redraw() computes it from the canvas size while atHome_ holds.
void SpiralWindow::goHome() {
    atHome_ = true;
    redraw();
}

// The actions belong to the window and use its shortcut context, so the keys work whichever child
// has the focus.
void SpiralWindow::addViewKeys() {
    auto key = [this](QList<QKeySequence> keys, auto act) {
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, act);
        addAction(a);
    };
    key({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal),
         QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
        [this] { zoomBy(1); });
    key({QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
        [this] { zoomBy(-1); });
    key({QKeySequence(Qt::Key_Left)}, [this] { panBy(-1, 0); });
    key({QKeySequence(Qt::Key_Right)}, [this] { panBy(1, 0); });
    key({QKeySequence(Qt::Key_Up)}, [this] { panBy(0, 1); });
    key({QKeySequence(Qt::Key_Down)}, [this] { panBy(0, -1); });
    key({QKeySequence(Qt::Key_Home)}, [this] { goHome(); });
}

// Each step feeds the next: the view gives limit_, limit_ the table's length and the run's values,
// and these the image. An empty canvas leaves the last picture and limit as they are.
void SpiralWindow::redraw() {
    const QSize size = canvas_->size();
    if (size.isEmpty()) return;
    // The first million integers (radius 1000) across the shorter side.
    if (atHome_) view_ = View{0, 0, std::min(size.width(), size.height()) / 2000.0};
    limit_ = visibleLimit(view_, size.width(), size.height());
    // Index limit_ needs limit_ + 1 entries. The table at least doubles as it grows, up to the
    // cap, so zooming out in small steps does not sieve each time: with 1,000,001 entries and a
    // limit of 1,200,000 it is sieved to 2,000,002.
    if (static_cast<int64_t>(primes_.size()) <= limit_)
        primes_ = primeFlags(std::min(
            std::max<int64_t>(limit_, 2 * static_cast<int64_t>(primes_.size())), kMaxIntegers));
    const std::vector<int64_t> values = runValues(run_, limit_);
    // Drawn in the screen's pixels: the same view, that many more pixels to each unit.
    const qreal ratio = canvas_->devicePixelRatioF();
    // Only the scale is multiplied; the centre is in spiral units and holds at any density, as
    // does limit_.
    View drawn = view_;
    drawn.scale *= ratio;
    image_ = renderSpiral(drawn, (QSizeF(size) * ratio).toSize(), limit_, primes_, values);
    image_.setDevicePixelRatio(ratio);
    canvas_->update();
    QString title = tr("Vorlo - prime spiral of 1 to %1").arg(limit_);
    if (run_.present) {
        title += QStringLiteral(", ") + QString::fromStdString(run_.equation);
        if (values.empty()) title += tr(" (its values lie beyond the picture)");
    }
    setWindowTitle(title);
    describe();
}

// The picture's description: the run's title (its totals and prediction) and what is shown.
void SpiralWindow::describe() {
    QString text;
    if (run_.present) text = QString::fromStdString(run_.title()) + QStringLiteral(". ");
    text += tr("Prime spiral of 1 to %1: primes dark").arg(limit_);
    if (run_.present) text += tr(", the run's values orange");
    canvas_->setAccessibleDescription(text + QStringLiteral("."));
}

QString SpiralWindow::caption() const {
    QString text;
    if (run_.present) {
        text = QString::fromStdString(run_.equation);
        if (run_.random) {
            text += tr(", random sample of %1 per 1000").arg(run_.samples);
            // A random run without a finished block has no last n yet, so the range closes on
            // firstN.
            const int64_t last = run_.blocks.empty() ? run_.firstN : run_.blocks.back().lastN;
            text += tr(", n = %1 to %2").arg(run_.firstN).arg(last);
        } else {
            text += tr(", n = %1 to %2")
                        .arg(run_.firstN)
                        .arg(std::max<int64_t>(run_.lastTested, run_.firstN));
        }
        text += QStringLiteral("; ");
    }
    return text + tr("prime spiral of 1 to %1").arg(limit_);
}

// Works in logical units: an image of 1400 x 1440 at ratio 2 is 700 x 720, and with text 30 high
// the strip is 42, so the result is 1400 x 1524 pixels.
QImage SpiralWindow::captioned() const {
    const qreal ratio = image_.devicePixelRatio();
    const QString text = caption();
    QFont font = this->font();
    const QFontMetricsF metrics(font);
    const qreal margin = 6;
    const QSizeF logical = QSizeF(image_.size()) / ratio;
    // The height of 10000 leaves the text free to wrap at the box's width. Measuring and drawing
    // must use the same font, width and flags, or the strip does not fit the text.
    const QRectF box(margin, 0, logical.width() - 2 * margin, 10000);
    const QRectF needed =
        metrics.boundingRect(box, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    const qreal strip = needed.height() + 2 * margin;
    QImage out((QSizeF(logical.width(), logical.height() + strip) * ratio).toSize(),
               QImage::Format_RGB32);
    // Set before the painter is made, so that it takes logical coordinates.
    out.setDevicePixelRatio(ratio);
    out.fill(kBackground);
    QPainter p(&out);
    p.drawImage(QPointF(0, 0), image_);
    p.setFont(font);
    p.setPen(QColor(kPrime));
    p.drawText(QRectF(margin, logical.height() + margin, box.width(), needed.height()),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    p.end();
    out.setText(QStringLiteral("Title"), windowTitle());
    out.setText(QStringLiteral("Description"), text);
    return out;
}

// A cancelled dialog gives an empty path and nothing is written. The caption is composed after the
// dialog closes, from image_ and run_ as they then stand.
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
