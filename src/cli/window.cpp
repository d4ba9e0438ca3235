/*
 * Gives the window a fresh temporary folder as its program folder, set before the form is shown,
 * and deletes it with its contents on destruction.
 */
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
    // mkdtemp replaces the X's in place; on failure the folder name stays empty.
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

}  // namespace vorlo::cli
