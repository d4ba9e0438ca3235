// The output file of a run: its folder and name, and the names it refuses (the window opens it:
// ui/run_window.h). The name never leads outside its folder:
// a name holding a path separator is refused before anything is deleted or created.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlo::generation {

// The file name (without folder): the equation, the mode's tag built from the bound as typed,
// and ".txt".
std::string outputFileName(int mode, std::string_view equation, std::string_view boundText);
// Why the platform would not take this as a file name inside the program's folder (it holds a
// path separator or a NUL, or it is empty, "." or ".."), or nothing when it would.
std::optional<std::string> fileNameProblem(std::string_view name);

// The folder output files go to: the program's folder, except for a copy whose executable
// stands in a folder named bin (an installed copy: /usr/bin, ~/.local/bin), which keeps no
// data there and writes to the Vorlo folder of the user's documents (the platform's, passed in;
// empty when it knows none) instead.
std::string outputFolder(std::string_view documents);

}  // namespace vorlo::generation
