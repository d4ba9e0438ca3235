// The prime spiral window: the integers on a Sacks spiral, the primes as dark dots and the
// run's values in a second colour over them; the wheel or + and - zoom, dragging or the arrow
// keys pan, Home goes back to the first million, and the picture saves as PNG with a caption
// naming the polynomial and the range. It is drawn at the screen's pixel density and follows
// the window's size.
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
    // The picture as drawn, in the screen's pixels (its device pixel ratio set).
    QImage image() const { return image_; }
    // What the saved picture says under it: the polynomial and the range of the run, and the
    // integers shown ("n^2 + n + 41, n = 0 to 10000; prime spiral of 1 to 1000000").
    QString caption() const;
    // The picture with its caption below it (and in the PNG's text, as its description).
    QImage captioned() const;
    bool savePng(const QString& path) const { return captioned().save(path, "PNG"); }
    // The integers the present picture covers.
    int64_t limit() const { return limit_; }
    // The keyboard's zoom (steps of 1.25 about the centre, negative: out) and pan (in eighths
    // of the picture), and the view that shows the first million whatever the window's size.
    void zoomBy(int steps);
    void panBy(int right, int up);
    void goHome();

  private:
    friend class SpiralCanvas;
    void redraw();
    void saveAs();
    void addViewKeys();
    void describe();

    SpiralCanvas* canvas_;
    View view_;
    pictures::RunPicture run_;
    std::vector<uint8_t> primes_;  // the table, kept and grown as the view needs
    QImage image_;
    int64_t limit_ = 0;
    // Until the user zooms or pans, the view is the first million fitted to the window, and a
    // resize fits it again.
    bool atHome_ = true;
};

}  // namespace vorlo::spiral
