/*
 * Keeps the yield script, message boxes, clipboard and timers in memory in place of a display. A
 * yield that reaches handleYield runs the actions due, then works out how many following yields
 * may pass unhandled. yields_ already includes those, so yields_ minus quietYields_ is the true
 * count. Construction installs the object as the current platform; destruction restores the
 * earlier one if this one is still current.
 */
#include "runtime/headless/headless_platform.h"

#include <algorithm>

#include "runtime/files.h"
#include "runtime/toolkit/control.h"

namespace vorlo::tk {

HeadlessPlatform::HeadlessPlatform() : previous_(currentPlatform()) {
    setPlatform(this);
}

HeadlessPlatform::~HeadlessPlatform() {
    if (currentPlatform() == this) setPlatform(previous_);
}

void HeadlessPlatform::at(uint64_t yieldNumber, std::function<void()> action) {
    // The yields let pass were counted for the old nextDue_; left standing, they could jump over
    // an earlier action.
    takeBackQuietYields();
    script_.emplace(yieldNumber, std::move(action));
    nextDue_ = script_.begin()->first;
}

void HeadlessPlatform::handleYield() {
    if (++yields_ >= nextDue_) runDue();
    letQuietYieldsPass();
}

void HeadlessPlatform::takeBackQuietYields() {
    yields_ -= quietYields_;
    quietYields_ = 0;
}

void HeadlessPlatform::letQuietYieldsPass() {
    // An action may have yielded and been let some pass: count from where the yields stand.
    takeBackQuietYields();
    if (nextDue_ <= yields_ + 1) return;
    // With the next action at 5 and one yield made, 3 pass in advance and yields_ becomes 4; the
    // fifth yield raises it to 5 and runs the action.
    quietYields_ = nextDue_ - 1 - yields_;
    yields_ += quietYields_;
}

void HeadlessPlatform::runDue() {
    // Actions may script further actions or yield themselves; take one at a time.
    while (!script_.empty() && script_.begin()->first <= yieldCount()) {
        auto action = std::move(script_.begin()->second);
        // Removed before it runs, so an action that yields cannot start itself again.
        script_.erase(script_.begin());
        nextDue_ = script_.empty() ? UINT64_MAX : script_.begin()->first;
        action();
    }
    nextDue_ = script_.empty() ? UINT64_MAX : script_.begin()->first;
}

void HeadlessPlatform::refresh(Window&) {
    ++refreshes_;
}

int HeadlessPlatform::messageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) {
    boxes_.push_back({text, icon, buttons, kButtonOk});
    int answer = kButtonOk;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    } else if (onMessageBox) {
        answer = onMessageBox(boxes_.back());
    }
    boxes_.back().answer = answer;
    return answer;
}

void HeadlessPlatform::clipboardClear() {
    clipboard.clear();
    ++clipboardClears;
}

void HeadlessPlatform::clipboardSetText(const std::string& text) {
    clipboard = text;
}

// Lists a timer once, so fireTimers does not tick it twice; disabled ones stay listed.
void HeadlessPlatform::timerChanged(Timer& timer) {
    if (std::find(timers_.begin(), timers_.end(), &timer) == timers_.end())
        timers_.push_back(&timer);
}

void HeadlessPlatform::controlDestroyed(Control& c) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), &c), timers_.end());
}

void HeadlessPlatform::fireTimers() {
    auto timers = timers_;
    for (Timer* t : timers)
        if (t->isEnabled()) t->tick();
}

void HeadlessPlatform::endProgram() {
    ended_ = true;
    closeAllOpenFiles();
    throw ProgramEnded{};
}

}  // namespace vorlo::tk
