// The chart window: bars for the prime rates, a line for the prediction over them, the axes
// titled, the totals in the title; saves what it shows as PNG or SVG. It only draws what it is
// given: the pictures' controller hands it a ChartData whenever the run moves on.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>

#include "chart/chart_data.h"

class QChart;
class QChartView;
class QAreaSeries;
class QLineSeries;
class QValueAxis;
class QPushButton;

namespace vorlo::pictures {

class ChartWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ChartWindow(const QString& windowTitle, QWidget* parent = nullptr);

    void setData(const ChartData& data);
    const ChartData& data() const { return data_; }

    // What the window shows, at the chart's present size.
    QImage image() const;
    bool savePng(const QString& path) const;
    bool saveSvg(const QString& path) const;

    // How long the last repaint of the chart took, in milliseconds.
    double lastPaintMs() const { return lastPaintMs_; }

  private:
    void saveAs(bool svg);

    ChartData data_;
    QChart* chart_;
    QChartView* view_;
    QLineSeries* barOutline_;
    QAreaSeries* bars_;
    QLineSeries* line_;
    QValueAxis* x_;
    QValueAxis* y_;
    double lastPaintMs_ = 0;
    friend class TimedChartView;
};

}  // namespace vorlo::pictures
