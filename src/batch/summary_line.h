// The summary line the batch analysis writes for each window, and the texts it is built from.
// Pure functions of texts: the analysis reads the boxes and the session state and hands the
// texts in; nothing here touches a control.
#pragma once

#include <string>
#include <string_view>

namespace vorlo {

// What the roots shown for a window are, as the roots caption and boxes tell it.
enum class RootsCase { None, Real, Complex, Absolute };

// The case from the caption of the roots label, the two root boxes and whether X asked for
// absolute-value roots. Both boxes empty means no roots (a straight line, or roots that could
// not be formed); two roots after X are absolute-value roots, whether the discriminant made
// them real or not; otherwise the caption names the complex and the absolute-value cases, and
// anything else is one or two real roots.
RootsCase rootsCase(std::string_view rootsCaption, std::string_view root1, std::string_view root2,
                    bool absRootsRequested);

// "No Roots", "Real Roots: r1 | r2" (or just "Real Roots: r" for a repeated root),
// "Complex Roots: r1", "Abs. Roots:r1 | r2".
std::string rootsText(RootsCase kind, std::string_view root1, std::string_view root2);

// Terms 5 to 15 as collected ("v5, v6, ..., v15, "): trimmed, without the final comma.
std::string termsField(std::string_view batchTermsText);

// The perfect squares as the summary keeps them: trimmed and without a trailing comma when it
// ends in one; otherwise unchanged.
std::string tidySquares(const std::string& squaresText);
// "Perf.Sqs = " and the squares, or "Perf.Sqs = none" when there are none.
std::string squaresField(std::string_view squares);

struct SummaryPieces {
    std::string firstFour;
    std::string equation;
    bool nonQuadratic = false;
    std::string diffText;
    std::string roots;
    std::string rateText;
    std::string terms;
    std::string squares;  // the whole squares field
};

// firstFour ; equation ; diff; roots ; rate ; terms ; squares, with the equation written as
// "Non-Quad(+equation)" for a window that is not quadratic.
std::string summaryLine(const SummaryPieces& p);

}  // namespace vorlo
