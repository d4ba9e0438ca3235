// HeadlessPlatform: the platform without a display, for tests and benchmarks. Deterministic:
// inputs are scripted to run at the k-th yield, message boxes are answered from a queue and
// recorded, the clipboard is a string, timers fire when the test says, and ending the program
// throws ProgramEnded for the test to catch. The yields before the next scripted one are let
// pass in advance (nothing runs in them), so each costs a decrement.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/toolkit/platform.h"

namespace vorlo::tk {

// Thrown by HeadlessPlatform::endProgram. Not a RuntimeError: no handler catches it.
struct ProgramEnded {};

class HeadlessPlatform : public Platform {
  public:
    struct Box {
        std::string text;
        MsgIcon icon;
        MsgButtons buttons;
        int answer;
    };

    HeadlessPlatform();
    ~HeadlessPlatform() override;

    // Runs action inside the yield whose number (counted from 1 since this platform was made)
    // is at; several actions at one yield run in the order given.
    void at(uint64_t yieldNumber, std::function<void()> action);
    // Runs action inside the next yield.
    void atNextYield(std::function<void()> action) { at(yieldCount() + 1, std::move(action)); }
    uint64_t yieldCount() const { return yields_ - quietYields_; }
    uint64_t refreshCount() const { return refreshes_; }

    // Answers for the next message boxes, in order; without one a box is answered OK, or by
    // onMessageBox when set (which may also act, e.g. press keys, and returns the answer).
    void queueAnswer(int button) { answers_.push_back(button); }
    std::function<int(const Box&)> onMessageBox;
    const std::vector<Box>& boxes() const { return boxes_; }
    void clearBoxes() { boxes_.clear(); }

    std::string clipboard;
    int clipboardClears = 0;
    // What documentsFolder() answers; empty unless a test sets it.
    std::string documents;

    // Ticks every enabled timer once.
    void fireTimers();
    bool ended() const { return ended_; }

    void refresh(Window& window) override;
    int messageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
    void clipboardClear() override;
    void clipboardSetText(const std::string& text) override;
    std::string clipboardText() override { return clipboard; }
    std::string documentsFolder() override { return documents; }
    void timerChanged(Timer& timer) override;
    [[noreturn]] void endProgram() override;
    void controlDirty(Control&) override {}
    void windowChanged(Window&, unsigned) override {}
    void controlDestroyed(Control& c) override;

  protected:
    void handleYield() override;

  private:
    void runDue();
    // The yields before the next scripted one pass in advance; taken back when the script
    // changes.
    void letQuietYieldsPass();
    void takeBackQuietYields();

    uint64_t yields_ = 0;  // the yields made, and those let pass in advance
    uint64_t refreshes_ = 0;
    uint64_t nextDue_ = UINT64_MAX;
    std::multimap<uint64_t, std::function<void()>> script_;
    std::deque<int> answers_;
    std::vector<Box> boxes_;
    std::vector<Timer*> timers_;
    bool ended_ = false;
    Platform* previous_;
};

}  // namespace vorlo::tk
