// The prime spiral window: the integers on a Sacks spiral, the primes as dark dots and the
// run's values in a second colour over them; the wheel zooms about the pointer, dragging pans,
// and the picture saves as PNG.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "spiral/sacks.h"

namespace vorlo::spiral {

inline constexpr QRgb kBackground = 0xffffffff;
inline constexpr QRgb kPrime = 0xff1b1f3b;
inline constexpr QRgb kHighlight = 0xffe8590c;

// Draws the integers 1 .. limit of the view into a picture of the given size: primes (from
// primeFlags, which must reach limit) dark, the highlighted values (ascending) over them.
QImage renderSpiral(const View& view, QSize size, int64_t limit, const std::vector<uint8_t>& primes,
                    const std::vector<int64_t>& highlighted);

// Where the integer k lands in a picture of the view (its dot's centre).
QPointF pixelOf(const View& view, QSize size, int64_t k);

class SpiralCanvas;

class SpiralWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SpiralWindow(QWidget* parent = nullptr);

    // The run whose values are highlighted (a picture without a run shows the primes only).
    void setRun(const pictures::RunPicture& run);
    const View& view() const { return view_; }
    void setView(const View& v);
    QImage image() const { return image_; }
    bool savePng(const QString& path) const { return image_.save(path, "PNG"); }
    // The integers the present picture covers.
    int64_t limit() const { return limit_; }

  private:
    friend class SpiralCanvas;
    void redraw();
    void saveAs();

    SpiralCanvas* canvas_;
    View view_;
    pictures::RunPicture run_;
    std::vector<uint8_t> primes_;  // the table, kept and grown as the view needs
    QImage image_;
    int64_t limit_ = 0;
};

}  // namespace vorlo::spiral
