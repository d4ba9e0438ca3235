// Views: one Qt widget per control. sync() brings the widget up to the control's properties;
// what the user does to the widget goes to the control's doors. The control is authoritative:
// keys never reach a text widget (the window's doors edit the text and the view shows the
// outcome), a click or a choice asks the control and then shows what it decided.
#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "runtime/toolkit/control.h"

class QKeyEvent;
class QWidget;

namespace vorlo::qt {

// Twips to device-independent pixels: 15 twips are one pixel at 96 dpi, scaled by the logical
// dpi of the screen.
struct Scale {
    double pxPerTwip = 1.0 / 15;

    static Scale forScreen();
    int px(int twips) const { return static_cast<int>(std::lround(twips * pxPerTwip)); }
    int twips(int px) const { return static_cast<int>(std::lround(px / pxPerTwip)); }
    // Each edge is rounded on its own, so controls that touch in twips touch in pixels.
    QRect rect(const tk::Rect& r) const {
        int x = px(r.left), y = px(r.top);
        return {x, y, px(r.left + r.width) - x, px(r.top + r.height) - y};
    }
};

// The platform's default sans-serif family at the control's size (0: 8.25 points).
QFont controlFont(const tk::Font& font);
QFont windowFont();

// A std::exception that would otherwise escape into Qt's event loop is shown in a message box.
void reportStray(const std::exception& e);
template <class F>
void shielded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportStray(e);
    }
}

// Sends a key event to the window's doors: KeyDown (repeated while held) and the character it
// types to KeyPress, or KeyUp on the release of a key that is not repeating.
// A release after a menu item ran, before the next key press, is not sent: it ends a key stroke
// that worked the menu.
void routeKey(tk::Window& window, const QKeyEvent& event, bool press);
void menuItemRan(const tk::Window& window);

class ControlViewBase : public QObject, public tk::ControlView {
    Q_OBJECT
  public:
    ControlViewBase(tk::Control& control, QWidget* widget, const Scale& scale);

    QWidget* widget() const { return widget_; }
    tk::Control* control() const { return control_; }
    // The control is gone or its window unloaded: the view ignores everything from now on.
    virtual void detach();
    void sync(uint32_t dirty) final;
    // Whether catching up may wait for a later flush: a view that is costly to bring up to
    // date (a long list) catches up at most at the display's rate while a loop yields.
    virtual bool mayWait() const { return false; }

  protected:
    virtual void syncOwn(uint32_t dirty) = 0;
    // Keys the native widget still handles after the doors (list navigation).
    virtual bool passKeyToWidget(const QKeyEvent&) const { return false; }
    // Events of the watched objects other than keys and focus.
    virtual bool filterOwn(QObject* /*watched*/, QEvent* /*event*/) { return false; }
    // Keys and focus of this object go to the doors; its other events to filterOwn.
    void watchInput(QObject* o);
    // Only filterOwn sees this object's events.
    void watchOther(QObject* o);
    bool eventFilter(QObject* watched, QEvent* event) final;

    // Native signals that arrive while syncing_ is set are echoes of a sync, not the user.
    bool syncing_ = false;
    tk::Control* control_;
    QWidget* widget_;
    Scale scale_;

  private:
    void focusArrived();
    std::vector<QObject*> inputObjects_;
};

// A new view and widget (a child of parent) for a control; null for a timer.
ControlViewBase* createView(tk::Control& control, QWidget* parent, const Scale& scale);
ControlViewBase* createTextView(tk::TextBox& box, QWidget* parent, const Scale& scale);
ControlViewBase* viewOf(const tk::Control& control);

}  // namespace vorlo::qt
