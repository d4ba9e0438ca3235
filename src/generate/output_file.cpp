// The output file beside the program, or for an installed copy in the user's documents. The
// name comes from the equation text and the bound as typed, so either could smuggle a folder
// into it; such a name is refused before any file is deleted or created, and the file always
// lands directly in the output folder.
#include "generate/output_file.h"

#include <unistd.h>

#include <cerrno>

#include "generate/run_setup.h"
#include "generate/run_state.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"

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

std::string outputFolder() {
    const std::string program = programFolder();
    const size_t slash = program.find_last_of(kSeparator);
    const std::string_view last =
        std::string_view(program).substr(slash == std::string::npos ? 0 : slash + 1);
    if (last != "bin") return program;
    const std::string documents = tk::platform().documentsFolder();
    if (documents.empty()) return program;
    return documents + kSeparator + "Vorlo";
}

void openOutputFile(Form1& f, RunState& run) {
    const std::string name = outputFileName(run.mode, f.txEq.Text(), f.NTimes.Text());
    if (auto problem = fileNameProblem(name)) throw RuntimeError(FileAccessError, *problem);
    const std::string folder = outputFolder();
    const bool besideProgram = folder == programFolder();
    run.filePath = folder + kSeparator + name;
    f.cmGenerate.setToolTipText("Saving to " + run.filePath);
    if (!besideProgram) {
        const std::string why = makeFolders(folder);
        if (!why.empty())
            throw RuntimeError(FileAccessError, "The output file '" + run.filePath +
                                                    "' cannot be created: its folder '" + folder +
                                                    "' cannot be made: " + why + ".");
    }
    try {
        // A fresh file for every run: never lines of an earlier one. It is written under a
        // name of its own beside the old file, which stays as it is until the run's closing
        // puts the new one in its place; a link there is replaced, never followed, and a
        // folder, a device or a read-only file is never replaced at all. So another copy of
        // the program writing the same name at the same time cannot cut into this file.
        f.outputFile.createReplacing(run.filePath, TextFile::Links::Replace);
    } catch (const RuntimeError& e) {
        // A folder that cannot be written to: say so, since the cure is a folder of the user's
        // own, not a different name.
        if (::access(folder.c_str(), W_OK) != 0) {
            const std::string why = systemErrorText(errno);
            if (besideProgram)
                throw RuntimeError(FileAccessError,
                                   "The output file '" + run.filePath +
                                       "' cannot be created: output files are saved in the "
                                       "program's folder, and '" +
                                       folder + "' is not writable (" + why +
                                       "). Run a copy of Vorlo installed in a folder of your "
                                       "own (for example under ~/.local) to save output.");
            throw RuntimeError(FileAccessError, "The output file '" + run.filePath +
                                                    "' cannot be created: its folder '" + folder +
                                                    "' is not writable (" + why + ").");
        }
        throw RuntimeError(FileAccessError,
                           "The output file '" + run.filePath +
                               "' cannot be created or replaced: " + e.description() + ".");
    }
    // The header this set-up has just added: the list's last row. It is row 0 after Clear, but
    // a run that ended by an error leaves its rows above it.
    f.outputFile.writeLine(f.List1.List(f.List1.ListCount() - 1));
}

}  // namespace vorlo::generation
