// A window's menu bar as plain data: menus of items, each with its text ('&' marks the access
// letter), the key shown beside it, an optional real shortcut of the platform (such as "F1"),
// and what it does. Whether an item is enabled or checked is asked when its menu opens, so the
// items follow the window's state without being told. Adding a menu or an item after the window
// is shown rebuilds the platform's bar.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::tk {

class Window;

struct MenuItem {
    std::string text;      // "&Save Output List As..."; empty for a separator
    std::string keyText;   // shown beside the text only ("C", "Esc"): the window handles the key
    std::string shortcut;  // a key the platform binds to the item ("F1"), or empty
    std::function<void()> action;
    std::function<bool()> enabled;  // null: always enabled
    std::function<bool()> checked;  // null: not a checkable item

    bool separator() const { return text.empty(); }
    bool isEnabled() const { return !enabled || enabled(); }
    // The user chooses the item: runs its action the way the window's doors run handlers (a
    // run-time failure goes to a message box). Nothing when the item is disabled.
    void trigger() const;
};

class Menu {
  public:
    Menu(Window& window, std::string title) : window_(&window), title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    const std::vector<MenuItem>& items() const { return items_; }
    void add(MenuItem item);
    void add(std::string text, std::string keyText, std::function<void()> action);
    void addSeparator();
    // The item whose text, without '&', is the given one; null when there is none.
    const MenuItem* find(std::string_view text) const;

  private:
    Window* window_;
    std::string title_;
    std::vector<MenuItem> items_;
};

// The text without its access-letter marks ("&&" stays one '&').
std::string withoutAccessMarks(std::string_view text);
// The access letter of a text, upper case, or 0 when it has none.
char accessLetter(std::string_view text);

}  // namespace vorlo::tk
