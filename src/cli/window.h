// The main window without a display, as the command line uses it: a real Form1 on the headless
// platform, its program folder a private temporary folder (nothing of the window's own files
// lands anywhere else), the decimal separator the user's. The seed search and the batch
// analysis run in it as the user would run them.
#pragma once

#include <string>

#include "runtime/headless/headless_platform.h"
#include "ui/form1.h"

namespace vorlo::cli {

class Window {
  public:
    // seed: the random generator's seed (the window seeds it from the clock).
    explicit Window(unsigned long long seed);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    tk::HeadlessPlatform platform;
    Form1 form;

    // The caching task run to its end, as after start-up.
    void completeCaching() { platform.fireTimers(); }

  private:
    std::string folder_;
};

}  // namespace vorlo::cli
