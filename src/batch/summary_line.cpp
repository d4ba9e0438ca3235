/*
 * Turns the texts of one analysed window into its line of the output list, keeping no state
 * between calls. The case found by rootsCase steers rootsText, and tidySquares runs before
 * squaresField. The finished fields travel in SummaryPieces to summaryLine, which joins them
 * without trimming.
 */
#include "batch/summary_line.h"

#include "runtime/text.h"

namespace vorlo {

RootsCase rootsCase(std::string_view rootsCaption, std::string_view root1, std::string_view root2,
                    bool absRootsRequested) {
    if (root1.empty() && root2.empty()) return RootsCase::None;
    // Tested before the caption, so two roots after X count as absolute even under "Complex
    // roots"; a lone first root still goes by its caption.
    if (absRootsRequested && !root2.empty()) return RootsCase::Absolute;
    if (rootsCaption == "Complex roots") return RootsCase::Complex;
    if (rootsCaption == "Abs. roots") return RootsCase::Absolute;
    return RootsCase::Real;
}

std::string rootsText(RootsCase kind, std::string_view root1, std::string_view root2) {
    std::string text;
    switch (kind) {
        case RootsCase::None:
            return "No Roots";
        case RootsCase::Complex:
            // The batch form of a complex pair stands in the first box alone ("re+/-im i").
            text = "Complex Roots: ";
            text += root1;
            return text;
        case RootsCase::Absolute:
            text = "Abs. Roots:";
            break;
        case RootsCase::Real:
            text = "Real Roots: ";
            break;
    }
    text += root1;
    // A repeated root stands alone in the first box.
    if (!root2.empty()) {
        text += " | ";
        text += root2;
    }
    return text;
}

std::string termsField(std::string_view batchTermsText) {
    if (batchTermsText.empty()) return std::string();
    std::string t = trim(batchTermsText);
    // The last character is dropped unchecked, relying on the closing comma: "11, 13, " trims to
    // "11, 13," and gives "11, 13".
    if (!t.empty()) t.pop_back();
    return t;
}

std::string tidySquares(const std::string& squaresText) {
    std::string t = trim(squaresText);
    if (!t.empty() && t.back() == ',') {
        t.pop_back();
        return t;
    }
    // Without a final comma even outer blanks stay. "4, 9, " becomes "4, 9", which a second pass
    // leaves alone.
    return squaresText;
}

std::string squaresField(std::string_view squares) {
    std::string field = "Perf.Sqs = ";
    field += squares.empty() ? std::string_view("none") : squares;
    return field;
}

std::string summaryLine(const SummaryPieces& p) {
    std::string line = p.firstFour;
    line += " ; ";
    if (p.nonQuadratic) {
        line += "Non-Quad(+";
        line += p.equation;
        line += ")";
    } else {
        line += p.equation;
    }
    line += " ; ";
    line += p.diffText;
    line += "; ";
    line += p.roots;
    line += " ; ";
    line += p.rateText;
    line += " ; ";
    line += p.terms;
    line += " ; ";
    line += p.squares;
    return line;
}

}  // namespace vorlo
