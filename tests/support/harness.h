// The headless harness: a real Form1 on a HeadlessPlatform, loaded and shown as at start-up,
// with the decimal separator pinned to '.', the random source seeded with a fixed number and
// the program's folder pointed at a fresh temporary folder (where output files go).
#pragma once

#include <string>

#include "runtime/headless/headless_platform.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo::testing {

class Harness {
  public:
    Harness();
    ~Harness();

    tk::HeadlessPlatform platform;
    Form1 form;

    // Runs the start-up caching task to its end (the first timer tick).
    void completeCaching();
    // The program's folder of this harness (a temporary folder, removed at the end).
    const std::string& folder() const { return folder_; }

    // Gives the control the focus as a click or Tab would.
    void focus(tk::Control& c) { form.userFocus(c); }
    // Focuses the box, selects its whole text and types over it, key by key.
    void typeInto(tk::TextBox& box, const std::string& text);
    // Types the text with its key strokes into whatever has the focus.
    void type(const std::string& text) { form.typeText(text); }
    void press(int16_t keyCode, int shift = 0) { form.pressKey(keyCode, shift); }
    // Writes the coefficient boxes from code, a, then b, then c, as the derivation does: each
    // write recomposes the equation text.
    void setCoefficients(const std::string& a, const std::string& b, const std::string& c) {
        form.txA.setText(a);
        form.txB.setText(b);
        form.txC.setText(c);
    }
    // The message texts shown so far.
    std::vector<std::string> boxTexts() const;

  private:
    std::string folder_;
};

}  // namespace vorlo::testing
