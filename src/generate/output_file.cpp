// The output file beside the program, or for an installed copy in the user's documents. The
// name comes from the equation text and the bound as typed, so either could smuggle a folder
// into it; such a name is refused before any file is deleted or created, and the file always
// lands directly in the output folder.
#include "generate/output_file.h"

#include <unistd.h>

#include <cerrno>

#include "generate/run_setup.h"
#include "runtime/errors.h"
#include "runtime/files.h"

namespace vorlo::generation {

namespace {
constexpr char kSeparator = '/';
}

std::string outputFileName(int mode, std::string_view equation, std::string_view boundText) {
    std::string name(equation);
    name += isRandomMode(mode) ? "-RS " : "-SQ ";
    if (!startsFromBound(mode)) name += "0-";
    name += boundText;
    if (startsFromBound(mode)) name += "+";
    name += ".txt";
    return name;
}

std::optional<std::string> fileNameProblem(std::string_view name) {
    // "." and ".." are the folder itself and the one above it, never a file beside the program.
    if (name.empty() || name == "." || name == "..")
        return "The output file cannot be created: its name '" + std::string(name) +
               "' is not the name of a file. Nothing was saved.";
    const char* what = nullptr;
    if (name.find(kSeparator) != std::string_view::npos)
        what = "a '/', the separator of folders,";
    else if (name.find('\0') != std::string_view::npos)
        what = "a NUL character,";
    if (!what) return std::nullopt;
    std::string shown(name);
    for (char& c : shown)
        if (c == '\0') c = '?';
    return "The output file cannot be created: its name '" + shown + "' holds " + what +
           " which a file name may not hold. Nothing was saved.";
}

std::string outputFolder(std::string_view documents) {
    const std::string program = programFolder();
    const size_t slash = program.find_last_of(kSeparator);
    const std::string_view last =
        std::string_view(program).substr(slash == std::string::npos ? 0 : slash + 1);
    if (last != "bin") return program;
    if (documents.empty()) return program;
    return std::string(documents) + kSeparator + "Vorlo";
}

}  // namespace vorlo::generation
