// The main window without a display, as the command line uses it: a real Form1 on the headless
// platform, its program folder a private temporary folder (nothing of the window's own files
// lands anywhere else), the decimal separator the user's. Derive runs in it as the user would
// run it; a run reads its coefficient texts from it.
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

    // The equation as typed into its box and applied with A: the coefficient boxes follow.
    // False when the window would not let it be generated (the Generate button stays off).
    bool applyEquation(const std::string& equation);
    // The three boxes typed as given: the equation box composes from them.
    bool applyCoefficients(const std::string& a, const std::string& b, const std::string& c);

  private:
    std::string folder_;
};

// The user's decimal separator, as the desktop program takes it from the locale.
void useLocaleSeparator();

}  // namespace vorlo::cli
