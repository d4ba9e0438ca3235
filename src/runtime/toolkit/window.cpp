/*
 * Keeps a window's state, reports changes to the current platform and runs the handlers that
 * belong to them. User input enters through keyDown, keyPress, keyUp, userFocus, close and
 * userResize, which do their work inside guarded; Load, Show, Unload, setSize and setFocus called
 * directly let a handler's RuntimeError through to the caller. Show, setSize and setFocus store
 * the new state before any platform call or handler that depends on it, so code that reenters the
 * window sees the new values.
 */
#include "runtime/toolkit/window.h"

#include <algorithm>

#include "runtime/errors.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"

namespace vorlo::tk {

Window::Window(std::string name) : name_(std::move(name)) {}

Window::~Window() {
    // With no platform installed the notice is skipped; platform() would dereference null here.
    if (auto* p = currentPlatform()) p->windowDestroyed(*this);
}

void Window::changed(unsigned what) {
    if (auto* p = currentPlatform()) p->windowChanged(*this, what);
}

void Window::setCaption(std::string_view text) {
    caption_ = text;
    changed(WindowCaption);
}

void Window::setSize(int width, int height) {
    width_ = width;
    height_ = height;
    changed(WindowGeometry);
    if (Resize) Resize();
}

void Window::Load() {
    if (loaded_) return;
    // Set before the handler runs, so that a handler calling Load or Show does not start LoadEvent
    // a second time.
    loaded_ = true;
    if (LoadEvent) LoadEvent();
}

void Window::Show() {
    Load();
    // Tested after Load because a LoadEvent handler may itself call Show; the outer call then ends
    // here and WindowShown and Resize are not issued twice.
    if (visible_) return;
    visible_ = true;
    changed(WindowShown);
    if (Resize) Resize();
}

void Window::Unload() {
    if (!loaded_) return;
    // Any nonzero value the handler leaves keeps the window as it was. loaded_ and visible_ are
    // still unchanged while the handler runs.
    int cancel = 0;
    if (UnloadEvent) UnloadEvent(cancel);
    if (cancel) return;
    visible_ = false;
    loaded_ = false;
    // Cleared directly instead of through setFocus, so no LostFocus handler runs for a window that
    // is already unloaded.
    focused_ = nullptr;
    changed(WindowUnloaded);
}

Menu& Window::addMenu(std::string title, std::string_view before) {
    auto at = menus_.end();
    if (!before.empty()) {
        // The search does not stop at a match, so among equal titles the last one counts. Without
        // a match the position stays at the end and the menu is appended.
        for (auto it = menus_.begin(); it != menus_.end(); ++it)
            if (withoutAccessMarks(it->title()) == before) at = it;
    }
    Menu& menu = *menus_.emplace(at, *this, std::move(title));
    changed(WindowMenus);
    return menu;
}

void Window::menusChanged() {
    changed(WindowMenus);
}

Menu* Window::findMenu(std::string_view title) {
    for (Menu& m : menus_)
        if (withoutAccessMarks(m.title()) == title) return &m;
    return nullptr;
}

void Window::Refresh() {
    if (auto* p = currentPlatform()) p->refresh(*this);
}

void Window::setDefaultButton(Button* b) {
    if (defaultButton_ == b) return;
    defaultButton_ = b;
    changed(WindowDefaultButton);
}

void Window::setFocus(Control* c) {
    if (focused_ == c) return;
    Control* old = focused_;
    // Changed before LostFocus runs, so that handler can send the focus elsewhere with its own
    // setFocus call and the test below notices it.
    focused_ = c;
    changed(WindowFocus);
    if (old && old->LostFocus) old->LostFocus();
    // A LostFocus handler may have moved the focus elsewhere; then GotFocus belongs there.
    if (c && focused_ == c && c->GotFocus) c->GotFocus();
}

Control* Window::find(std::string_view name) const {
    for (Control* c : controls_)
        if (c->name() == name) return c;
    return nullptr;
}

void Window::unregisterControl(Control* c) {
    // The vector holds bare pointers, so a control must leave it, the focus and the default button
    // before it is gone. No LostFocus runs on this path.
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (focused_ == c) focused_ = nullptr;
    if (defaultButton_ == c) defaultButton_ = nullptr;
}

// Stops RuntimeError and types derived from it; other exceptions pass through to the caller.
// Without a platform the error is dropped without a message.
void Window::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        if (auto* p = currentPlatform())
            p->messageBox(e.description(), MsgIcon::None, MsgButtons::Ok);
    }
}

void Window::keyDown(int16_t code, int shift, bool repeated) {
    // Restored on every way out, also when a handler ends the program.
    struct Restore {
        // Keeps the previous value instead of assuming false: a handler may press another key
        // through pressKey, and the outer key's flag must come back afterwards.
        bool& flag;
        bool old;
        ~Restore() { flag = old; }
    } restore{keyRepeated_, keyRepeated_};
    keyRepeated_ = repeated;
    // The handlers get this call's own copy of the code by reference, so a changed code travels
    // on: if the window's handler turns 13 into 9, the control's handler and default action see 9.
    guarded([&] {
        if (KeyPreview && KeyDown) {
            KeyDown(code, shift);
            if (code == 0) return;
        }
        // Read only after the window's handler, which may have moved the focus.
        Control* c = focused_;
        if (!c) return;
        if (c->KeyDown) {
            c->KeyDown(code, shift);
            if (code == 0) return;
        }
        // The handlers may have moved the focus; the default action is the focused control's.
        if (c == focused_) c->defaultKeyDown(code, shift);
    });
}

void Window::keyPress(int16_t ch) {
    guarded([&] {
        if (KeyPreview && KeyPress) {
            KeyPress(ch);
            if (ch == 0) return;
        }
        Control* c = focused_;
        if (c && c->KeyPress) {
            c->KeyPress(ch);
            if (ch == 0) return;
        }
        if (c && c == focused_) {
            c->defaultKeyPress(ch);
            // For these two kinds Enter also clicks the default button after their own action;
            // other focused controls get defaultKeyPress alone. If a handler moved the focus away
            // from c, neither branch runs.
            bool plain =
                c->kind() == Control::Kind::ComboBox || c->kind() == Control::Kind::ListBox;
            if (plain && ch == 13 && defaultButton_) defaultButton_->click();
        } else if (!c && ch == 13 && defaultButton_) {
            defaultButton_->click();
        }
    });
}

void Window::keyUp(int16_t code, int shift) {
    guarded([&] {
        if (KeyPreview && KeyUp) {
            KeyUp(code, shift);
            if (code == 0) return;
        }
        if (Control* c = focused_; c && c->KeyUp) c->KeyUp(code, shift);
    });
}

void Window::pressKey(int16_t code, int shift) {
    keyDown(code, shift);
    // Derived from the original code, so a KeyDown handler that zeroes its copy does not suppress
    // the character here.
    if (int16_t ch = charForKey(code, shift)) keyPress(ch);
    keyUp(code, shift);
}

void Window::typeText(std::string_view text) {
    for (char ch : text) {
        KeyStroke k = keyForChar(ch);
        keyDown(k.code, k.shift);
        // The step through unsigned char keeps bytes from 0x80 up positive where char is signed:
        // 0xE9 becomes 233, not -23.
        keyPress(static_cast<int16_t>(static_cast<unsigned char>(ch)));
        keyUp(k.code, k.shift);
    }
}

void Window::userFocus(Control& c) {
    // This test belongs to the user's door alone; setFocus accepts whatever control it is given.
    if (!c.canFocus()) return;
    guarded([&] { setFocus(&c); });
}

void Window::close() {
    guarded([&] { Unload(); });
}

void Window::userResize(int width, int height) {
    guarded([&] { setSize(width, height); });
}

}  // namespace vorlo::tk
