// The output file of a run, opened at its set-up beside the program or in the user's folder,
// and the header row written to it.
#include <unistd.h>

#include <cerrno>

#include "generate/output_file.h"
#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"
#include "ui/run_window.h"

namespace vorlo::generation {

namespace {
constexpr char kSeparator = '/';
}

void openOutputFile(Form1& f, RunState& run) {
    const std::string name = outputFileName(run.mode, f.txEq.Text(), f.NTimes.Text());
    if (auto problem = fileNameProblem(name)) throw RuntimeError(FileAccessError, *problem);
    const std::string folder = outputFolder(tk::platform().documentsFolder());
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
