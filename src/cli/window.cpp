#include "cli/window.h"

#include <cstdlib>
#include <filesystem>

#include "runtime/files.h"
#include "runtime/numbers.h"
#include "runtime/random.h"
#include "ui/module1.h"

namespace vorlo::cli {

namespace {
std::string makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlo-cli-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}
}  // namespace

Window::Window(unsigned long long seed) : folder_(makeFolder()) {
    setProgramFolderForTesting(folder_);
    stopRequested = false;
    batchStopRequested = false;
    form.Show();
    seedRandom(seed);
}

Window::~Window() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool Window::applyEquation(const std::string& equation) {
    form.txEq.setText(equation);
    form.state.applyingEquation = true;
    form.parseEquation();
    form.state.applyingEquation = false;
    return form.cmGenerate.Enabled();
}

bool Window::applyCoefficients(const std::string& a, const std::string& b, const std::string& c) {
    form.txA.setText(a);
    form.txB.setText(b);
    form.txC.setText(c);
    // The equation box's Change handler turns the generation controls on for an equation in n.
    return form.NTimes.Enabled();
}

}  // namespace vorlo::cli
