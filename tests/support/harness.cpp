/*
 * Puts the settings that live outside the harness into a known state before the form is shown, and
 * removes the folder afterwards.
 */
#include "support/harness.h"

#include <cstdlib>
#include <filesystem>

#include "runtime/numbers.h"
#include "runtime/random.h"

namespace vorlo::testing {

namespace {
std::string makeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlo-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern; if it fails, the folder name is
    // empty.
    char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}
}  // namespace

Harness::Harness() : folder_(makeFolder()) {
    setDecimalSeparator('.');
    setProgramFolderForTesting(folder_);
    stopRequested = false;
    batchStopRequested = false;
    form.Show();
    seedRandom(12345);
}

Harness::~Harness() {
    std::error_code ec;
    // With an error code passed, a failed removal is ignored instead of throwing from the
    // destructor.
    std::filesystem::remove_all(folder_, ec);
}

void Harness::completeCaching() {
    platform.fireTimers();
}

void Harness::typeInto(tk::TextBox& box, const std::string& text) {
    focus(box);
    box.selectAll();
    type(text);
}

std::vector<std::string> Harness::boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& b : platform.boxes()) texts.push_back(b.text);
    return texts;
}

}  // namespace vorlo::testing
