// The roots of a*n^2 + b*n + c as the root boxes show them: real, repeated, complex, or computed
// from the discriminant's absolute value, and the batch form of a complex pair. Pure: showRoots
// writes what rootTexts gives into the boxes and their caption.
#pragma once

#include <string>

#include "runtime/decimal.h"

namespace vorlo {

inline constexpr const char* kRootPattern = "#0.0#########";

struct RootsMode {
    bool batch = false;     // the batch analysis reads the boxes: a complex pair shares one box
    bool absolute = false;  // a negative discriminant gives the roots of its absolute value
};

struct RootsView {
    std::string caption = "Intersects X";  // lbRoots
    bool captionEnabled = true;
    std::string root1, root2;
    // A box holding a root has the window-background colour; one left empty the button face.
    bool filled1 = true, filled2 = true;
    bool usedAbsolute = false;  // the absolute roots were asked for and given
    bool failed = false;        // a run-time error: both boxes empty, caption disabled
};

// The sign mark ("+" above 0) and the root with one to ten decimals: '+1.0', '0.0', '-1.0'.
std::string rootText(const Decimal& root);

// Never throws a RuntimeError: a failure gives the failed view, keeping the caption reached.
RootsView rootTexts(const Decimal& a, const Decimal& b, const Decimal& c, RootsMode mode);

}  // namespace vorlo
