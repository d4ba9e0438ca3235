// The search window (Run > Search Polynomials...): the family, the criterion and the range typed
// in, the search on a worker thread (src/core/search) with its progress and its ranked table
// growing as results come; Esc or Stop ends it, a double-click on a row types that polynomial's
// coefficients into the main window's boxes, and the table saves as TSV.
#pragma once

namespace vorlo {
class Form1;
}

namespace vorlo::searchwin {

// Shows (or raises) the one search window of the main window.
void show(Form1& form);

}  // namespace vorlo::searchwin
