// The pieces of a batch summary line, as tables of texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "batch/summary_line.h"

namespace vorlo {
namespace {

TEST(SummaryLine, RootsTextFollowsTheCaseTheCaptionNames) {
    const struct {
        const char* caption;
        const char* r1;
        const char* r2;
        bool abs;  // X was pressed
        const char* text;
    } cases[] = {
        {"Intersects X", "", "", false, "No Roots"},
        // A failed root computation leaves an old caption and two empty boxes.
        {"Complex roots", "", "", false, "No Roots"},
        {"Intersects X", "-0.3819660113", "-2.6180339887", false,
         "Real Roots: -0.3819660113 | -2.6180339887"},
        // One repeated root: a real root, whatever the empty second box suggests.
        {"Intersects X", "+3.0", "", false, "Real Roots: +3.0"},
        {"Intersects X", "0.0", "", false, "Real Roots: 0.0"},
        {"Complex roots", "0.5+/-6.3835726674i", "", false, "Complex Roots: 0.5+/-6.3835726674i"},
        {"Abs. roots", "+6.8835726674", "-5.8835726674", true,
         "Abs. Roots:+6.8835726674 | -5.8835726674"},
        // With X, two roots are absolute-value roots whatever the caption: real roots too.
        {"Intersects X", "-1.527864045", "-10.472135955", true,
         "Abs. Roots:-1.527864045 | -10.472135955"},
        // Without a second root X changes nothing.
        {"Intersects X", "+3.0", "", true, "Real Roots: +3.0"},
        {"Complex roots", "0.5+/-6.3835726674i", "", true, "Complex Roots: 0.5+/-6.3835726674i"},
        {"Intersects X", "", "", true, "No Roots"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rootsText(rootsCase(c.caption, c.r1, c.r2, c.abs), c.r1, c.r2), c.text)
            << c.caption << " / " << c.r1 << " / " << c.r2 << " / " << c.abs;
    }
}

TEST(SummaryLine, TermsAndSquaresFields) {
    EXPECT_EQ(termsField("47, 53, 61, "), "47, 53, 61");
    EXPECT_EQ(termsField(""), "");
    const struct {
        const char* stored;
        const char* tidied;
        const char* field;
    } squares[] = {
        {"1681, ", "1681", "Perf.Sqs = 1681"},
        {" 9, 1,  ", "9, 1", "Perf.Sqs = 9, 1"},
        {"-9, -1", "-9, -1", "Perf.Sqs = -9, -1"},
        {"none", "none", "Perf.Sqs = none"},
        {"", "", "Perf.Sqs = none"},
        // Only a trailing comma makes the tidy keep the trimmed text.
        {" 4 ", " 4 ", "Perf.Sqs =  4 "},
    };
    for (const auto& s : squares) {
        std::string tidied = tidySquares(s.stored);
        EXPECT_EQ(tidied, s.tidied) << '"' << s.stored << '"';
        EXPECT_EQ(squaresField(tidied), s.field) << '"' << s.stored << '"';
    }
}

TEST(SummaryLine, PiecesInOrderWithTheirSeparators) {
    SummaryPieces p{.firstFour = "41, 43, 47, 53",
                    .equation = "n^2 - n + 41",
                    .nonQuadratic = false,
                    .diffText = "FD:2",
                    .roots = "Complex Roots: 0.5+/-6.3835726674i",
                    .rateText = "581 Primes = 58.10%",
                    .terms = "61, 71",
                    .squares = "Perf.Sqs = 1681"};
    EXPECT_EQ(summaryLine(p),
              "41, 43, 47, 53 ; n^2 - n + 41 ; FD:2; Complex Roots: 0.5+/-6.3835726674i ; "
              "581 Primes = 58.10% ; 61, 71 ; Perf.Sqs = 1681");
    p.nonQuadratic = true;
    p.diffText = "No FD";
    EXPECT_EQ(summaryLine(p).substr(0, 46), "41, 43, 47, 53 ; Non-Quad(+n^2 - n + 41) ; No ");
}

}  // namespace
}  // namespace vorlo
