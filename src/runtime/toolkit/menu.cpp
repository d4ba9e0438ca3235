/*
 * Fills menus, reporting each added item to the window, and runs a chosen item's action through
 * Window::guarded. The free functions read the '&' marks that find ignores when matching.
 */
#include "runtime/toolkit/menu.h"

#include <cctype>

#include "runtime/toolkit/platform.h"
#include "runtime/toolkit/window.h"

namespace vorlo::tk {

void MenuItem::trigger() const {
    if (!isEnabled() || !action) return;
    Window::guarded(action);
}

void Menu::add(MenuItem item) {
    items_.push_back(std::move(item));
    window_->menusChanged();
}

void Menu::add(std::string text, std::string keyText, std::function<void()> action) {
    MenuItem item;
    item.text = std::move(text);
    item.keyText = std::move(keyText);
    item.action = std::move(action);
    add(std::move(item));
}

void Menu::addSeparator() {
    add(MenuItem{});
}

const MenuItem* Menu::find(std::string_view text) const {
    for (const MenuItem& item : items_)
        if (!item.separator() && withoutAccessMarks(item.text) == text) return &item;
    // A found pointer points into items_, so a later add can invalidate it.
    return nullptr;
}

std::string withoutAccessMarks(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps what follows, so "&&" yields one '&'; a lone '&' at the end
        // stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

char accessLetter(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // An escaped pair is stepped over whole, so "R&&D &x" gives 'X', not 'D'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

}  // namespace vorlo::tk
