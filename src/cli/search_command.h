// vorlo-cli search: the best members of a family of quadratics by one criterion, as a table
// (TSV, or JSON), on every core and in --chunk K/M parts; and the merge of those parts.
#pragma once

#include "cli/cli.h"

namespace vorlo::cli {

int searchCommand(Args& args);

// True when the first part named is a search part (its own head line, "#vorlo-search-part 2"),
// which merge then hands here.
bool isSearchPart(const Args& args);
int mergeSearchParts(Args& args);

}  // namespace vorlo::cli
