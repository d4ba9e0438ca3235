// The output file beside the program. The name comes from the equation text and the bound as
// typed, so either could smuggle a folder into it; such a name is refused before any file is
// deleted or created, and the file always lands directly in the program's folder.
#include "generate/output_file.h"

#include <unistd.h>

#include "generate/generation.h"
#include "generate/run_state.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "ui/form1.h"
#include "ui/module1.h"

namespace vorlo::generation {

namespace {
constexpr char kSeparator = '/';
}

std::string outputFileName(int mode, std::string_view equation, std::string_view boundText) {
    std::string name(equation);
    name += mode == RandomTo || mode == RandomFrom ? "-RS " : "-SQ ";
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

void openOutputFile(Form1& f, RunState& run) {
    const std::string name = outputFileName(run.mode, f.txEq.Text(), f.NTimes.Text());
    if (auto problem = fileNameProblem(name)) throw RuntimeError(FileAccessError, *problem);
    run.filePath = programFolder() + kSeparator + name;
    f.cmGenerate.setToolTipText("Saving to " + run.filePath);
    try {
        // A fresh file for every run: never lines of an earlier one.
        if (pathExists(run.filePath)) deleteFile(run.filePath);
        f.outputFile.openForAppend(run.filePath);
    } catch (const RuntimeError&) {
        // An installed copy lives in a system folder: say so, since the cure is a folder of the
        // user's own, not a different name.
        const std::string folder = programFolder();
        if (::access(folder.c_str(), W_OK) != 0)
            throw RuntimeError(FileAccessError,
                               "The output file '" + run.filePath +
                                   "' cannot be created: output files are saved in the program's "
                                   "folder, and '" +
                                   folder +
                                   "' is not writable. Run a copy of Vorlo installed in a folder "
                                   "of your own (for example under ~/.local) to save output.");
        throw RuntimeError(FileAccessError,
                           "The output file '" + run.filePath + "' cannot be created or replaced.");
    }
    // The header this set-up has just added: the list's last row. It is row 0 after Clear, but
    // a run that ended by an error leaves its rows above it.
    f.outputFile.writeLine(f.List1.List(f.List1.ListCount() - 1));
}

}  // namespace vorlo::generation
