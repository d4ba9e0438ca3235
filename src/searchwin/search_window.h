// The search window (Run > Search Polynomials...): the family, the criterion and the range typed
// in, the search on a worker thread (src/core/search) with its progress and its ranked table
// growing as results come; Esc or Stop ends it, a double-click on a row types that polynomial's
// coefficients into the main window's boxes, and the table saves as TSV.
#pragma once

#include <functional>
#include <string>

namespace vorlo::searchwin {

// Types a row's coefficients a, b and c into the main window's boxes, in that order.
using LoadCoefficients =
    std::function<void(const std::string& a, const std::string& b, const std::string& c)>;

// Shows (or raises) the one search window of the main window `owner`; a double-clicked row goes
// to `load`. The window knows the main window only through these two.
void show(const void* owner, LoadCoefficients load);

}  // namespace vorlo::searchwin
