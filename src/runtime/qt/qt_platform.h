// QtPlatform: the toolkit's platform on real Qt widgets. Views catch up with their controls
// lazily (flush) when the platform yields, refreshes, shows a box or is about to block for
// events, so a loop that rewrites a caption a million times costs a million string writes.
// yieldToEvents skips the event processing of a call within 4 ms of the last one (the skipped
// path is one coarse clock read, and while yields come quickly only one in 32 reads it);
// refresh repaints at most at the display's rate (and reads the clock as sparingly). Needs a
// QApplication; installs itself as the current platform for its lifetime.
#pragma once

#include <QObject>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/toolkit/platform.h"

class QTimer;
class QWidget;

class QFontMetrics;
class QString;

namespace vorlo::qt {

class WindowWidget;

// The text with every word (a run without blanks or line breaks) that is wider than width
// pixels broken into lines that fit, each break after a '/' or a blank-free separator of a name
// where one lies in the line's second half, else between two characters. Message boxes show
// file names of any length this way instead of growing past the screen.
QString wrapLongWords(const QString& text, const QFontMetrics& metrics, int width);

class QtPlatform : public QObject, public tk::Platform {
    Q_OBJECT
  public:
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The installed Qt platform, or null.
    static QtPlatform* instance();

    void refresh(tk::Window& window) override;
    int messageBox(const std::string& text, tk::MsgIcon icon, tk::MsgButtons buttons) override;
    void clipboardClear() override;
    void clipboardSetText(const std::string& text) override;
    // Lone LF line ends of other programs' texts arrive as CR LF.
    std::string clipboardText() override;
    // The desktop's documents location (QStandardPaths), e.g. ~/Documents.
    std::string documentsFolder() override;
    void timerChanged(tk::Timer& timer) override;
    // Closes the open files and ends the process at once, from however deep a nested loop.
    [[noreturn]] void endProgram() override;
    void controlDirty(tk::Control& control) override;
    void windowChanged(tk::Window& window, unsigned what) override;
    void controlDestroyed(tk::Control& control) override;
    void windowDestroyed(tk::Window& window) override;

    // Brings every dirty view, and a focus the model moved, up to date. A partial flush (the
    // one before a yield handles events) lets costly views that caught up a moment ago wait.
    void flush(bool partial = false);
    bool flushing() const { return flushing_; }

    // The top-level widget of a shown window, or null.
    QWidget* widgetOf(const tk::Window& window) const;
    // The widget of a control of a shown window, or null.
    QWidget* widgetOf(const tk::Control& control) const;

  protected:
    void handleYield() override;

  private:
    void processEvents();
    void destroyWidget(tk::Window& window, bool later);

    std::vector<tk::Control*> dirty_;
    std::vector<tk::Control*> waiting_;
    std::unordered_map<const tk::Window*, WindowWidget*> windows_;
    std::unordered_map<const tk::Control*, QTimer*> timers_;  // by timer
    bool focusPending_ = false;
    bool flushing_ = false;
    int64_t lastEventsNs_ = 0;
    int64_t lastClockNs_ = 0;  // the last clock read of a yield
    int64_t lastPaintNs_ = 0;
    int64_t lastRefreshClockNs_ = 0;  // the last clock read of a refresh
    int refreshesUnread_ = 0;         // refreshes still to pass without reading the clock
    int64_t lastFlushNs_ = 0;
    tk::Platform* previous_;
};

}  // namespace vorlo::qt
