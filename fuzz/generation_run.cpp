// A generation run from typed boxes, on the real main window: the coefficient boxes, the range
// mode, the bound and the sample rate come from the input, Generate is clicked (with Ctrl held
// when asked, which saves the output file), and Esc stops a run that lasts. Nothing may crash
// or escape the doors, the list stays within its row count, and the only file written is the
// output file of its own name, directly in the program's folder.
// Input: mode digit, flags digit (1 = save, 2 = primes only), bound '|' rate '|' a '|' b '|' c.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "generate/output_file.h"
#include "generate/run_setup.h"
#include "runtime/files.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/keys.h"
#include "support/harness.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

std::vector<std::string> fields(std::string_view text, size_t count) {
    std::vector<std::string> out;
    for (size_t i = 0; i < count; ++i) {
        auto [field, rest] = fuzz::splitAtBar(text);
        out.emplace_back(field);
        text = rest;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    if (input.size() < 2) return 0;
    const int mode = (static_cast<unsigned char>(input[0]) - '0') & 3;
    const int flags = static_cast<unsigned char>(input[1]) - '0';
    const std::vector<std::string> box = fields(input.substr(2), 5);
    // Listing primes only, a run yields only every 1024th unlisted composite, so the Esc this
    // target presses every 300 yields takes a third of a million values to arrive in a run whose
    // values are all composite: the "from" modes, or a bound on n^2 beyond 1e8, would make such
    // an input slow. They are left out to keep the target quick (the unit tests hold that Esc
    // reaches them).
    if ((flags & 2) && (generation::startsFromBound(mode) || !(parseLeadingNumber(box[0]) <= 1e8)))
        return 0;

    testing::Harness h;
    Form1& f = h.form;
    // The program's folder one level down, so a file written beside it would show.
    const std::string folder = h.folder() + "/program";
    std::filesystem::create_directory(folder);
    setProgramFolderForTesting(folder);

    f.txA.setText(box[2]);
    f.txB.setText(box[3]);
    f.txC.setText(box[4]);
    f.Combo1.setListIndex(mode);
    f.NTimes.setText(box[0]);
    h.focus(f.txPer);
    f.txPer.setText(box[1]);
    h.focus(f.NTimes);  // the rate is checked as the focus leaves it
    f.ckPrimes.setValue(flags & 2 ? 1 : 0);
    // A person stops a long run with Esc.
    h.platform.at(h.platform.yieldCount() + 400, [&] {
        if (f.state.generating) h.press(tk::vk::Escape);
    });
    const bool save = flags & 1;
    if (save) f.keyDown(tk::vk::Control);
    f.cmGenerate.click();
    if (save) f.keyUp(tk::vk::Control);

    check(f.List1.ListCount() <= 32767, "the list stays within its row count", input);
    check(entries(h.folder()) == std::vector<std::string>{"program"},
          "nothing is written beside the program's folder", input);
    const std::vector<std::string> written = entries(folder);
    check(written.size() <= 1, "at most the one output file is written", input);
    if (!written.empty()) {
        const std::string name = generation::outputFileName(mode, f.txEq.Text(), f.NTimes.Text());
        check(written[0] == name, "the file written is the output file of its name", input,
              "wrote '" + fuzz::shown(written[0]) + "', the name is '" + fuzz::shown(name) + "'");
        check(!generation::fileNameProblem(name), "the file's name is one the folder takes", input);
    }
    return 0;
}
