// A window: caption, size in twips, border style, key preview, its controls, focus and default
// button, and the doors through which the user's keys, focus moves and closing arrive. The doors
// run the handlers in the toolkit's order and catch any RuntimeError a handler lets through,
// reporting it in a message box, so no failure ever crosses into the platform's event loop.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/toolkit/control.h"
#include "runtime/toolkit/menu.h"

namespace vorlo::tk {

class Window {
  public:
    explicit Window(std::string name);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view text);
    // What assistive tools call the window when its caption does not tell it from another one
    // (empty: its caption). Read when the window is first shown.
    std::string accessibleName;

    // Outer size in twips (what Width and Height report).
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Sets the outer size and runs Resize.
    void setSize(int width, int height);
    // The size of the client area in twips, for windows designed by their client area.
    int clientWidth = 0;
    int clientHeight = 0;

    bool fixedBorder = false;
    bool maxButton = true;
    bool startCentered = false;
    bool KeyPreview = false;
    std::string iconName;

    // Load: runs the Load handler once (nothing when already loaded). Show: loads, then shows
    // (not modal). Unload: runs the Unload handler (which may cancel), then hides and unloads.
    void Load();
    void Show();
    void Unload();
    // Repaints now: the views catch up and the window is repainted.
    void Refresh();
    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }

    std::function<void()> LoadEvent;
    std::function<void(int& cancel)> UnloadEvent;
    std::function<void()> Resize;
    std::function<void(int16_t& keyCode, int shift)> KeyDown;
    std::function<void(int16_t& keyCode, int shift)> KeyUp;
    std::function<void(int16_t& keyAscii)> KeyPress;

    Button* defaultButton() const { return defaultButton_; }
    void setDefaultButton(Button* b);
    Control* focused() const { return focused_; }
    // Moves the focus (LostFocus of the old control, then GotFocus of the new one).
    void setFocus(Control* c);

    // The menu bar, in the order shown; empty for a window without one. A new menu goes before
    // the menu titled `before` (its text without '&'), or at the end.
    const std::list<Menu>& menus() const { return menus_; }
    Menu& addMenu(std::string title, std::string_view before = {});
    // The menu whose title without '&' is the given one; null when there is none.
    Menu* findMenu(std::string_view title);
    // For Menu: an item was added.
    void menusChanged();

    const std::vector<Control*>& controls() const { return controls_; }
    Control* find(std::string_view name) const;

    // Doors. KeyDown: the window's handler first (key preview), then the focused control's, then
    // the control's default action; a handler that sets the code to 0 consumes the key.
    // `repeated` marks a key the keyboard repeats while it is held, which the handlers read
    // from keyRepeated() while the door runs.
    void keyDown(int16_t code, int shift = 0, bool repeated = false);
    bool keyRepeated() const { return keyRepeated_; }
    // KeyPress: the window's, then the focused control's (they may replace the character; 0
    // drops it), then the default action (typing, Ctrl+X/C/V, Enter clicking the default button).
    void keyPress(int16_t ch);
    void keyUp(int16_t code, int shift = 0);
    // A whole key stroke: down, the character it types (if any), up.
    void pressKey(int16_t code, int shift = 0);
    // Types each character of an ASCII text as its own key stroke.
    void typeText(std::string_view text);
    // The user moves the focus (click or Tab).
    void userFocus(Control& c);
    // The user closes the window (close box, Alt+F4).
    void close();
    // The user resizes the window (outer size in twips).
    void userResize(int width, int height);

    // Runs a handler the way the doors do: a RuntimeError it lets through is reported in a
    // message box instead of escaping.
    static void guarded(const std::function<void()>& f);

    // For Control's constructor and destructor.
    void registerControl(Control* c) { controls_.push_back(c); }
    void unregisterControl(Control* c);

  private:
    void changed(unsigned what);

    std::string name_;
    std::string caption_;
    int width_ = 0;
    int height_ = 0;
    bool loaded_ = false;
    bool visible_ = false;
    Button* defaultButton_ = nullptr;
    Control* focused_ = nullptr;
    bool keyRepeated_ = false;
    std::vector<Control*> controls_;
    std::list<Menu> menus_;  // a list: the references handed out stay valid
};

}  // namespace vorlo::tk
