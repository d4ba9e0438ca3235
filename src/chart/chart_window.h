// The chart window: bars for the prime rates, a line for the prediction over them, the axes
// titled, the totals in the title; saves what it shows as PNG or SVG. It only draws what it is
// given: the pictures' controller hands it a ChartData whenever the run moves on.
#pragma once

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

// The processor time this thread has used, in milliseconds: what the pictures measure their
// own cost in (a wall clock would also count the time other programs on the machine take).
double threadCpuMs();

class ChartWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ChartWindow(const QString& windowTitle, QWidget* parent = nullptr);

    void setData(const ChartData& data);
    // What assistive tools call the picture ("Prime rates chart"); its description is the
    // chart's title: the totals and the prediction.
    void setPictureName(const QString& name);
    // While a run goes on the chart is drawn without antialiasing, at half the cost.
    void setLive(bool live);
    // Brings the shown chart up to date at once (the scene's pending updates and the repaint),
    // so that its whole cost falls where the caller measures it.
    void presentNow();
    const ChartData& data() const { return data_; }

    // What the window shows, at the chart's present size.
    QImage image() const;
    bool savePng(const QString& path) const;
    bool saveSvg(const QString& path) const;

    // All its repaints together, in milliseconds of processor time.
    double totalPaintMs() const { return totalPaintMs_; }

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
    double totalPaintMs_ = 0;
    friend class TimedChartView;
};

}  // namespace vorlo::pictures
