// The watch polls the run record on a timer instead of being told of every value: the run's
// loop only writes the record, and the timer fires inside the run's own yields. Each tick costs
// the new block rows' predictions and whatever repaint follows, measured in the thread's processor
// time; the next tick waits sixty times that long (a fifth of a second to five seconds), which
// keeps the pictures to a few per cent of a run (bench/pictures_overhead.sh measures it).
#include "chart/pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

#include "chart/chart_window.h"
#include "generate/run_picture.h"
#include "generate/run_record.h"
#include "runtime/qt/qt_keys.h"
#include "spiral/spiral_window.h"

namespace vorlo::pictures {

namespace {

using spiral::SpiralWindow;

class Pictures : public QObject {
  public:
    Pictures(const generation::RunRecord& record, CommandOfKey commandOfKey)
        : record_(record), commandOfKey_(std::move(commandOfKey)) {
        connect(&timer_, &QTimer::timeout, this, &Pictures::tick);
        timer_.setSingleShot(true);
        timer_.start(kMinGapMs);
    }

    void openChart() {
        if (!chart_) {
            chart_ = new ChartWindow(QStringLiteral("Vorlo - chart"));
            chart_->setPictureName(QStringLiteral("Prime rates chart"));
        }
        watch_.update(record_);
        chart_->setData(runChart(watch_.picture()));
        show(chart_);
    }
    void openSpiral() {
        if (!spiral_) spiral_ = new SpiralWindow;
        watch_.update(record_);
        show(spiral_);
        spiral_->setRun(watch_.picture());
        spiralBlocks_ = watch_.picture().blocks.size();
    }
    void openBatchChart() {
        if (!batch_) {
            batch_ = new ChartWindow(QStringLiteral("Vorlo - batch chart"));
            batch_->setPictureName(QStringLiteral("Batch chart"));
        }
        updateBatch(true);
        show(batch_);
    }

    double paintedMs() const {
        double ms = 0;
        for (const ChartWindow* c : {chart_.data(), batch_.data()})
            if (c) ms += c->totalPaintMs();
        return ms;
    }
    double busyMs() const { return tickMs_; }
    void closeAll() {
        for (QWidget* w :
             {static_cast<QWidget*>(chart_.data()), static_cast<QWidget*>(spiral_.data()),
              static_cast<QWidget*>(batch_.data())})
            if (w) w->hide();
    }

  private:
    static constexpr int kMinGapMs = 200;
    static constexpr double kGapPerCost = 60;
    static constexpr int kMaxGapMs = 5000;

    static void show(QWidget* w) {
        w->show();
        w->raise();
        w->activateWindow();
    }

    void tick() {
        const double start = threadCpuMs();
        // The repaints since the last tick (a window uncovered, resized) count too.
        const double paintedBetween = paintedMs() - paintedAtTick_;
        if (watch_.update(record_)) {
            const RunPicture& run = watch_.picture();
            if (chart_ && chart_->isVisible()) {
                chart_->setLive(run.running);
                chart_->setData(runChart(run));
                chart_->presentNow();
            }
            // The spiral redraws a million dots: during a run only when a block has come.
            if (spiral_ && spiral_->isVisible() &&
                (!run.running || run.blocks.size() != spiralBlocks_)) {
                spiral_->setRun(run);
                spiralBlocks_ = run.blocks.size();
            }
        }
        if (batch_ && batch_->isVisible()) updateBatch(false);
        paintedAtTick_ = paintedMs();
        const double cost = threadCpuMs() - start + paintedBetween;
        tickMs_ += cost;
        timer_.start(std::clamp(static_cast<int>(kGapPerCost * cost), kMinGapMs, kMaxGapMs));
    }

    // The output window's lines: only those not seen yet are read (each needs its constant).
    void updateBatch(bool always) {
        if (record_.batchChanges() == batchChanges_ && !always) return;
        batchChanges_ = record_.batchChanges();
        const generation::RecordedBatch& batch = record_.batch();
        // Fewer lines than seen: the output window was shown anew and its lines started again.
        if (batch.lines.size() < batchSeen_) {
            batchLines_.clear();
            batchSeen_ = 0;
        }
        if (batch.lines.size() == batchSeen_ && !always) return;
        for (BatchLine& l : batchLines(batch, batchSeen_)) batchLines_.push_back(std::move(l));
        batchSeen_ = batch.lines.size();
        batch_->setData(batchChart(batchLines_));
        batch_->presentNow();
    }

  public:
    // What the key opens, if it is a picture's (or any other bound command's) key.
    std::function<void()> commandOf(int16_t key) const { return commandOfKey_(key); }

  private:
    const generation::RunRecord& record_;
    CommandOfKey commandOfKey_;
    QTimer timer_;
    RunWatch watch_;
    QPointer<ChartWindow> chart_;
    QPointer<SpiralWindow> spiral_;
    QPointer<ChartWindow> batch_;
    size_t spiralBlocks_ = 0;
    std::vector<BatchLine> batchLines_;
    size_t batchSeen_ = 0;
    uint64_t batchChanges_ = 0;
    double tickMs_ = 0;
    double paintedAtTick_ = 0;
};

Pictures* installed = nullptr;

// The keys of bound commands (F2, F3 and F4, whose rows main.cpp binds to the open functions),
// anywhere in the program. The main window's views take every key for the window's own key
// handlers (shortcuts never see them), so the keys are looked at on their way
// in, before any widget, and then go on as before: the window's handlers still see both the
// press and the release (no command uses a function key, but a release in a coefficient box
// empties the sequence box). The picture opens after the release has been delivered, so the
// focus it takes cannot steal the release from the window that saw the press.
class FunctionKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::KeyRelease) return QObject::eventFilter(target, event);
        auto* key = static_cast<QKeyEvent*>(event);
        std::function<void()> open;
        if (key->modifiers() == Qt::NoModifier && installed)
            open = installed->commandOf(qt::virtualKey(key->key(), key->modifiers()));
        // A key event reaches the filter once per widget it is offered to: act on the first.
        if (open && !key->isAutoRepeat() && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this, open = std::move(open)] {
                pending_ = false;
                open();
            });
        }
        return QObject::eventFilter(target, event);
    }

  private:
    bool pending_ = false;
};

}  // namespace

void install(const generation::RunRecord& record, CommandOfKey commandOfKey) {
    if (installed) return;
    installed = new Pictures(record, std::move(commandOfKey));
    qApp->installEventFilter(new FunctionKeys(installed));
}

void openChart() {
    if (installed) installed->openChart();
}
void openSpiral() {
    if (installed) installed->openSpiral();
}
void openBatchChart() {
    if (installed) installed->openBatchChart();
}
double busyMilliseconds() {
    return installed ? installed->busyMs() : 0;
}
void closeAll() {
    if (installed) installed->closeAll();
}

}  // namespace vorlo::pictures
