// The output file's name, made from the equation and the bound as typed: an accepted name holds
// no '/' and no NUL, is neither "." nor "..", and the program's folder, "/" and the name stay a
// direct child of the folder; a refused name is refused for holding one of those. Input: the
// mode's digit, the equation, '|', the bound; the whole input is also tried as a bare name.
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "generate/output_file.h"
#include "runtime/files.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

bool leavesTheFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const std::string folder = programFolder();
    const fs::path inside = fs::path(folder + "/" + name).lexically_normal();
    return name.empty() || name == "." || name == ".." ||
           inside.parent_path() != fs::path(folder.empty() ? "/" : folder).lexically_normal() ||
           inside.filename() != fs::path(name);
}

void checkName(const std::string& name, std::string_view input) {
    const bool refusable = name.find('/') != std::string::npos ||
                           name.find('\0') != std::string::npos || name.empty() || name == "." ||
                           name == "..";
    const std::optional<std::string> problem = generation::fileNameProblem(name);
    if (problem) {
        check(refusable, "a name is refused only when it could not be a file in the folder", input,
              *problem);
        return;
    }
    check(!refusable, "a name with a '/', a NUL, or a name '.' or '..', is refused", input,
          "name '" + fuzz::shown(name) + "'");
    check(!leavesTheFolder(name), "an accepted name stays directly in the program's folder", input,
          "name '" + fuzz::shown(name) + "'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    checkName(std::string(input), input);
    if (input.empty()) return 0;
    const int mode = (static_cast<unsigned char>(input[0]) - '0') & 3;
    auto [equation, bound] = fuzz::splitAtBar(input.substr(1));
    const std::string name = generation::outputFileName(mode, equation, bound);
    check(name.starts_with(equation) && name.ends_with(".txt"),
          "the name is the equation, the mode's tag and .txt", input, fuzz::shown(name));
    checkName(name, input);
    return 0;
}
