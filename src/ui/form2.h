// Form2: the output window of the batch analysis, one resizable list of summary lines. It sizes
// its list to the window, copies the list on C, turns Esc or closing into a stop request, and
// closes on Esc (with no batch going) or Ctrl+W; Ctrl+Q quits the program.
#pragma once

#include <cstdint>
#include <functional>

#include "runtime/toolkit/control.h"
#include "runtime/toolkit/window.h"

namespace vorlo {

class Form2 : public tk::Window {
  public:
    Form2();

    tk::ListBox List1{*this, "List1", {0, 0, 11055, 4935}};

    // Set by the main window: whether a batch analysis is going on, and quitting the program.
    std::function<bool()> batchGoing;
    std::function<void()> quit;

    // Loads the window (hidden) if it is not loaded: using it after the user closed it brings
    // back a new, empty one.
    void ensureLoaded();

    void Form_Resize();
    void Form_KeyDown(int16_t& keyCode, int shift);
    void Form_KeyUp(int16_t& keyCode, int shift);
    void List1_KeyDown(int16_t& keyCode, int shift);
    void Form_Unload(int& cancel);
};

}  // namespace vorlo
