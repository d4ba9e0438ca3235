// Platform: everything the windows and controls need from the outside world: yielding to
// pending events, repainting, modal message boxes, the clipboard, timers, ending the program,
// the user's documents folder, and hearing about model changes so views can catch up. One
// platform is current per process.
#pragma once

#include <string>

namespace vorlo::tk {

class Control;
class Timer;
class Window;

enum class MsgIcon { None, Information, Warning, Error };
enum class MsgButtons { Ok, OkCancel };
constexpr int kButtonOk = 1;
constexpr int kButtonCancel = 2;

// What changed about a window, for windowChanged().
enum WindowChange : unsigned {
    WindowShown = 1u << 0,
    WindowHidden = 1u << 1,
    WindowUnloaded = 1u << 2,
    WindowCaption = 1u << 3,
    WindowGeometry = 1u << 4,
    WindowFocus = 1u << 5,
    WindowDefaultButton = 1u << 6,
    WindowMenus = 1u << 7,
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Handles every pending event (keys, clicks, timer ticks, repaints) and returns. Handlers may
    // run inside this call. An implementation may skip the event processing of a call that comes
    // very soon after the last one that processed events. A yield the platform has let pass in
    // advance (quietYields) is a decrement; the others go to handleYield.
    void yieldToEvents() {
        if (quietYields_ != 0) {
            --quietYields_;
            return;
        }
        handleYield();
    }
    // Takes up to `most` of the yields let pass in advance at once and says how many: the same
    // as that many calls of yieldToEvents, in none of which anything runs. A loop that yields
    // many times per step (the trial division) passes its yields so while it may.
    uint64_t passQuietYields(uint64_t most) {
        const uint64_t n = quietYields_ < most ? quietYields_ : most;
        quietYields_ -= n;
        return n;
    }
    // How many of the next yields would pass so, without taking any: a loop that knows its
    // yields to come (a run's rows) does that much work before it asks for them.
    uint64_t quietYieldsAhead() const { return quietYields_; }
    // Brings the window's views up to date and repaints it (may coalesce to the display rate).
    virtual void refresh(Window& window) = 0;
    // Modal; returns kButtonOk or kButtonCancel. The title is the application's.
    virtual int messageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) = 0;

    virtual void clipboardClear() = 0;
    virtual void clipboardSetText(const std::string& text) = 0;
    virtual std::string clipboardText() = 0;

    // The user's documents folder as the desktop names it, without a trailing separator; empty
    // when the platform knows none. It need not exist yet.
    virtual std::string documentsFolder() { return {}; }

    // A timer's Enabled or Interval changed.
    virtual void timerChanged(Timer& timer) = 0;
    // Closes every window at once without their close handlers, closes open files and ends the
    // process (the headless platform throws ProgramEnded instead, so tests can observe it).
    [[noreturn]] virtual void endProgram() = 0;

    // A control's properties changed (first change since its view was last brought up to date).
    virtual void controlDirty(Control& control) = 0;
    virtual void windowChanged(Window& window, unsigned what) = 0;
    // A control is being destroyed; forget any view of it.
    virtual void controlDestroyed(Control&) {}
    virtual void windowDestroyed(Window&) {}

  protected:
    // A yield that was not let pass in advance.
    virtual void handleYield() = 0;
    // How many of the next yields the platform lets pass without a call: it knows that nothing
    // would run in them and that they would do nothing else but be counted.
    uint64_t quietYields_ = 0;
};

namespace detail {
extern Platform* current;
}

// The current platform. Tests install a HeadlessPlatform; main() a QtPlatform. Inline: the
// long loops reach it for every yield.
inline Platform& platform() {
    return *detail::current;
}
inline Platform* currentPlatform() {
    return detail::current;
}
void setPlatform(Platform* platform);

}  // namespace vorlo::tk
