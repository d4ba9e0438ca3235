// Reading a value back from an output line of a run.
#include "batch/sequence_from_output.h"

#include <string>

#include "runtime/numbers.h"
#include "runtime/text.h"

namespace vorlo {

std::optional<std::string> outputLineValue(std::string_view line) {
    long p = instr(line, " =");
    if (p == 0) return std::nullopt;
    std::string v = trim(right(line, static_cast<long>(line.size()) - p - 2));
    if (contains(v, ":P")) v = left(v, static_cast<long>(v.size()) - 2);
    return v;
}

}  // namespace vorlo
