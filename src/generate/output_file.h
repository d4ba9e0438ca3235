// The output file of a run: its folder and name, the names it refuses, and opening it
// fresh with the header as its first line. The name never leads outside its folder:
// a name holding a path separator is refused before anything is deleted or created.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo {
class Form1;
}

namespace vorlo::generation {

struct RunState;

// The file name (without folder): the equation, the mode's tag built from the bound as typed,
// and ".txt".
std::string outputFileName(int mode, std::string_view equation, std::string_view boundText);
// Why the platform would not take this as a file name inside the program's folder (it holds a
// path separator or a NUL, or it is empty, "." or ".."), or nothing when it would.
std::optional<std::string> fileNameProblem(std::string_view name);

// The folder output files go to: the program's folder, except for a copy whose executable
// stands in a folder named bin (an installed copy: /usr/bin, ~/.local/bin), which keeps no
// data there and writes to the Vorlo folder of the user's documents instead.
std::string outputFolder();

// Builds the path (creating the documents' Vorlo folder when that is the output folder), sets
// Generate's tool tip, opens the file that is to replace any file of that name at the run's
// closing and writes the header row the set-up has just added. RuntimeError with a
// description that names the file when it cannot.
void openOutputFile(Form1& form, RunState& run);

}  // namespace vorlo::generation
