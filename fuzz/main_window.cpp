// The real main window on the headless platform, fed a sequence and an equation: the sequence
// goes into the sequence box (pasted, or typed key by key when the input begins with '>'), then
// Derive; the equation is pasted into its box, then the A key; then Derive with an emptied
// sequence box, which derives from the equation. Input: sequence '|' equation. Nothing may
// crash, hang or escape the doors (they show failures as message boxes), and the sequence box
// is tidy after every step. The range bound is lowered so that a run started by a typed key
// stays short.
#include <cmath>
#include <functional>
#include <string>

#include "fuzz_check.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/keys.h"
#include "support/harness.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

void checkTidy(const Form1& f, std::string_view input, const char* step) {
    const std::string& t = f.Text1.Text();
    check(t.find(",,") == std::string::npos, "the sequence box holds no ',,'", input, step);
    for (unsigned char c : t) check(c >= 20, "the sequence box holds no control code", input, step);
}

void checkBoxes(const Form1& f, std::string_view input, const char* step) {
    for (const tk::TextBox* box : {&f.txA, &f.txB, &f.txC, &f.txEq, &f.NTimes})
        check(std::isfinite(parseLeadingNumber(box->Text())), "a box reads as a finite number",
              input, std::string(step) + ": " + box->name());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::asText(data, size);
    const bool typed = !input.empty() && input[0] == '>';
    auto [sequence, equation] = fuzz::splitAtBar(typed ? input.substr(1) : input);

    testing::Harness h;
    Form1& f = h.form;
    // A typed Enter may click Generate: a bound of a hundred values keeps such a run short,
    // and a run that lasts (typed keys may change the bound) is stopped by Esc, as a person
    // would stop it.
    f.NTimes.setText("10000");
    std::function<void()> escape = [&] {
        if (f.state.generating) h.press(tk::vk::Escape);
        h.platform.at(h.platform.yieldCount() + 300, escape);
    };
    h.platform.at(300, escape);
    try {
        if (typed) {
            h.focus(f.Text1);
            h.type(std::string(sequence));
        } else {
            f.Text1.setText(sequence);  // as a paste or a drop
        }
        checkTidy(f, input, "sequence entered");
        f.cmDerive.click();
        checkTidy(f, input, "derived");
        checkBoxes(f, input, "derived");

        f.txEq.setText(equation);
        h.focus(f.txEq);
        h.press(65);
        checkBoxes(f, input, "equation applied");

        f.Text1.setText("");
        f.cmDerive.click();
        checkTidy(f, input, "derived from the equation");
        checkBoxes(f, input, "derived from the equation");
    } catch (const tk::ProgramEnded&) {
        // Keys typed one by one may end the program, as they would for a person.
        check(typed, "only typed keys end the program", input);
    }
    return 0;
}
