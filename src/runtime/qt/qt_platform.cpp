#include "runtime/qt/qt_platform.h"

#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "runtime/files.h"
#include "runtime/qt/qt_text_map.h"
#include "runtime/qt/qt_views.h"
#include "runtime/qt/qt_window.h"
#include "runtime/toolkit/control.h"
#include "runtime/toolkit/window.h"

namespace vorlo::qt {

namespace {

QtPlatform* current = nullptr;

// A yield within this long of the last event processing returns at once.
constexpr int64_t kYieldGapNs = 4'000'000;
// Yields that come this close together read the clock only once in kYieldsPerClockRead.
constexpr int64_t kQuickYieldsNs = 1'000'000;
constexpr int kYieldsPerClockRead = 32;
// Refreshes are painted at most thirty times a second: a run or a batch looks as live as at the
// display's full rate, and painting costs half as much.
constexpr int64_t kPaintGapNs = 33'000'000;
// Inside a long loop the views catch up at most this often when it yields: bringing a dozen
// widgets up to date lays their texts out again, which at every yield would cost the batch
// analysis more than its own work. Keys still meet up-to-date views (the key door catches them
// up first), and a refresh or the wait for events catches up at once.
constexpr int64_t kViewGapNs = 30'000'000;

// The coarse monotonic clock costs a few nanoseconds (no system call; a resolution of a few
// milliseconds is all the yield needs). Falls back to the precise clock where it is missing.
clockid_t pickClock() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) == 0 && res.tv_sec == 0 &&
        res.tv_nsec <= 4'000'000)
        return CLOCK_MONOTONIC_COARSE;
#endif
    return CLOCK_MONOTONIC;
}

const clockid_t kClock = pickClock();

inline int64_t nowNs() {
    timespec t;
    clock_gettime(kClock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

// Where a line that holds text[from, fit) of a long word ends: after the last separator of a path
// or name in its second half, else at fit (never between the halves of a surrogate pair).
static qsizetype lineEndInWord(const QString& text, qsizetype from, qsizetype fit) {
    if (text[fit - 1].isHighSurrogate()) --fit;
    for (qsizetype j = fit; j > from + (fit - from) / 2; --j) {
        const QChar p = text[j - 1];
        if (p == u'/' || p == u'-' || p == u'_' || p == u'.' || p == u',') return j;
    }
    return fit;
}

QString wrapLongWords(const QString& text, const QFontMetrics& metrics, int width) {
    width = std::max(width, 4 * metrics.averageCharWidth());
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\n') {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] != u' ' && text[end] != u'\n') ++end;
        // One line of the word after another: as many characters as fit, ending after a
        // separator of a path or name where one lies in the line's second half.
        while (i < end) {
            qsizetype fit = i + 1;
            while (fit < end && metrics.horizontalAdvance(text.mid(i, fit + 1 - i)) <= width) ++fit;
            if (fit < end) fit = lineEndInWord(text, i, fit);
            out += QStringView(text).mid(i, fit - i);
            if (fit < end) out += u'\n';
            i = fit;
        }
    }
    return out;
}

QtPlatform::QtPlatform() : previous_(tk::currentPlatform()) {
    current = this;
    tk::setPlatform(this);
    // Whatever changed shows before the event loop waits for the next event.
    if (auto* d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { shielded([&] { flush(); }); });
}

QtPlatform::~QtPlatform() {
    for (auto& [window, widget] : windows_) {
        widget->detach();
        delete widget;
    }
    windows_.clear();
    if (tk::currentPlatform() == this) tk::setPlatform(previous_);
    if (current == this) current = nullptr;
}

QtPlatform* QtPlatform::instance() {
    return current;
}

// ---- events ----

void QtPlatform::handleYield() {
    // A tight loop yields tens of millions of times a second, and even the coarse clock is the
    // larger part of a skipped yield. While the yields come quickly (the last clock read is
    // under a millisecond old), the next kYieldsPerClockRead - 1 pass without reading it (let
    // pass in advance: they do not even call here): a handful of quick yields adds
    // microseconds to the 4 ms gap. Once the clock shows slower yields, every one reads it
    // again, so a loop with long steps between its yields handles events as promptly as before.
    const int64_t now = nowNs();
    quietYields_ = now - lastClockNs_ < kQuickYieldsNs ? kYieldsPerClockRead - 1 : 0;
    lastClockNs_ = now;
    if (now - lastEventsNs_ < kYieldGapNs) return;
    processEvents();
}

void QtPlatform::processEvents() {
    // A catch-up of the views and the paint that follows it are one round, whether it comes
    // here (the events below paint what the views asked for) or from a refresh: a round either
    // way counts for both, so a loop that yields and refreshes paints at the one rate instead
    // of up to twice as often.
    if (nowNs() - lastFlushNs_ >= kViewGapNs) {
        flush(true);
        lastFlushNs_ = nowNs();
        lastPaintNs_ = lastFlushNs_;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    lastEventsNs_ = nowNs();
}

void QtPlatform::refresh(tk::Window& window) {
    // A run refreshes after every value it lists: as with the yields, while refreshes come
    // quickly only one in kYieldsPerClockRead reads the clock (a paint due waits microseconds).
    if (refreshesUnread_ > 0) {
        --refreshesUnread_;
        return;
    }
    const int64_t now = nowNs();
    refreshesUnread_ = now - lastRefreshClockNs_ < kQuickYieldsNs ? kYieldsPerClockRead - 1 : 0;
    lastRefreshClockNs_ = now;
    if (now - lastPaintNs_ < kPaintGapNs) return;  // the next yield or wait shows it
    lastPaintNs_ = now;
    lastFlushNs_ = now;
    flush();
    auto it = windows_.find(&window);
    if (it == windows_.end()) return;
    // Paint what changed now (the views asked for their repaints as they caught up), without
    // handling input or timers.
    QCoreApplication::sendPostedEvents(it->second, QEvent::UpdateRequest);
}

void QtPlatform::flush(bool partial) {
    if (flushing_) return;
    flushing_ = true;
    // Views that waited last time stay dirty (their control tells the platform only once).
    if (!waiting_.empty()) {
        dirty_.insert(dirty_.end(), waiting_.begin(), waiting_.end());
        waiting_.clear();
    }
    // Giving the model's focus to a widget can make views dirty again: a few rounds at most.
    for (int round = 0; round < 4; ++round) {
        if (dirty_.empty() && !focusPending_) break;
        for (size_t i = 0; i < dirty_.size(); ++i) {
            tk::Control* c = dirty_[i];
            if (!c) continue;
            auto* v = static_cast<ControlViewBase*>(c->view());
            if (!v) continue;
            if (partial && v->mayWait()) {
                waiting_.push_back(c);
                continue;
            }
            v->sync(c->takeDirty());
        }
        dirty_.clear();
        if (focusPending_) {
            focusPending_ = false;
            for (auto& [window, widget] : windows_)
                if (widget->focusPending) widget->applyFocus();
        }
    }
    flushing_ = false;
}

void QtPlatform::controlDirty(tk::Control& control) {
    dirty_.push_back(&control);
}

// ---- windows ----

void QtPlatform::windowChanged(tk::Window& window, unsigned what) {
    auto it = windows_.find(&window);
    WindowWidget* widget = it == windows_.end() ? nullptr : it->second;
    if (what & tk::WindowUnloaded) {
        if (widget) destroyWidget(window, true);
        return;
    }
    if (what & tk::WindowShown) {
        if (!widget) {
            flush();
            widget = new WindowWidget(window, Scale::forScreen());
            windows_[&window] = widget;
            widget->focusPending = true;
            focusPending_ = true;
        }
        widget->showWindow();
    }
    if (!widget) return;
    if (what & tk::WindowHidden) widget->hide();
    if (what & tk::WindowCaption) widget->applyCaption();
    if (what & tk::WindowGeometry) widget->applySize();
    if (what & tk::WindowDefaultButton) widget->applyDefaultButton();
    if (what & tk::WindowMenus) widget->applyMenus();
    if (what & tk::WindowFocus) {
        widget->focusPending = true;
        focusPending_ = true;
    }
}

void QtPlatform::destroyWidget(tk::Window& window, bool later) {
    auto it = windows_.find(&window);
    if (it == windows_.end()) return;
    WindowWidget* widget = it->second;
    windows_.erase(it);
    widget->detach();
    widget->hide();
    // An unload usually comes from inside one of the widget's own event handlers.
    if (later) {
        widget->deleteLater();
    } else {
        delete widget;
    }
}

void QtPlatform::controlDestroyed(tk::Control& control) {
    std::replace(dirty_.begin(), dirty_.end(), &control, static_cast<tk::Control*>(nullptr));
    std::replace(waiting_.begin(), waiting_.end(), &control, static_cast<tk::Control*>(nullptr));
    if (ControlViewBase* v = viewOf(control)) v->detach();
    if (auto it = timers_.find(&control); it != timers_.end()) {
        delete it->second;
        timers_.erase(it);
    }
}

void QtPlatform::windowDestroyed(tk::Window& window) {
    destroyWidget(window, false);
}

QWidget* QtPlatform::widgetOf(const tk::Window& window) const {
    auto it = windows_.find(&window);
    return it == windows_.end() ? nullptr : it->second;
}

QWidget* QtPlatform::widgetOf(const tk::Control& control) const {
    ControlViewBase* v = viewOf(control);
    return v ? v->widget() : nullptr;
}

// ---- services ----

int QtPlatform::messageBox(const std::string& text, tk::MsgIcon icon, tk::MsgButtons buttons) {
    flush();
    QMessageBox::Icon qicon = QMessageBox::NoIcon;
    switch (icon) {
        case tk::MsgIcon::Information:
            qicon = QMessageBox::Information;
            break;
        case tk::MsgIcon::Warning:
            qicon = QMessageBox::Warning;
            break;
        case tk::MsgIcon::Error:
            qicon = QMessageBox::Critical;
            break;
        case tk::MsgIcon::None:
            break;
    }
    bool cancel = buttons == tk::MsgButtons::OkCancel;
    QWidget* parent = QApplication::activeWindow();
    // The box grows to its widest word: a long file name is broken into lines that fit half
    // the screen, as wide as the box makes its wrapped lines anyway.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const int width = screen ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
    const QString shown = wrapLongWords(displayText(text, true),
                                        QFontMetrics(QApplication::font("QMessageBox")), width);
    QMessageBox box(qicon, QStringLiteral("Vorlo"), shown,
                    cancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    int answer = box.exec();
    lastEventsNs_ = nowNs();
    return answer == QMessageBox::Cancel ? tk::kButtonCancel : tk::kButtonOk;
}

void QtPlatform::clipboardClear() {
    QGuiApplication::clipboard()->clear();
}

void QtPlatform::clipboardSetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::string QtPlatform::clipboardText() {
    return withCrLf(QGuiApplication::clipboard()->text().toStdString());
}

std::string QtPlatform::documentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder.toStdString();
}

void QtPlatform::timerChanged(tk::Timer& timer) {
    QTimer*& q = timers_[&timer];
    if (!q) {
        q = new QTimer(this);
        connect(q, &QTimer::timeout, this, [&timer] { shielded([&] { timer.tick(); }); });
    }
    int interval = timer.Interval();
    if (timer.isEnabled() && interval > 0) {
        if (q->interval() != interval || !q->isActive()) q->start(interval);
    } else {
        q->stop();
    }
}

void QtPlatform::endProgram() {
    // Never unwind through Qt: this may run deep inside nested event loops and modal boxes.
    closeAllOpenFiles();
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace vorlo::qt
