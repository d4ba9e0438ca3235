// The text operations: 1-based positions, blank trimming, case-sensitive searches.
#include <gtest/gtest.h>

#include "runtime/errors.h"
#include "runtime/text.h"

namespace vorlo {
namespace {

TEST(Text, TrimOnlyBlanks) {
    EXPECT_EQ(trim("  a b  "), "a b");
    EXPECT_EQ(trim("   "), "");
    // A tab does not count as a blank, so the leading one stays while the space at the end goes.
    EXPECT_EQ(trim("\ta "), "\ta");
    EXPECT_EQ(trimStart("  a "), "a ");
    EXPECT_EQ(trimEnd("  a "), "  a");
}

TEST(Text, PiecesByPosition) {
    EXPECT_EQ(left("41, 43", 2), "41");
    // A count beyond the length yields the whole text rather than a failure.
    EXPECT_EQ(left("41", 10), "41");
    EXPECT_EQ(left("41", 0), "");
    EXPECT_EQ(right("41, 43", 2), "43");
    EXPECT_EQ(right("41", 10), "41");
    EXPECT_EQ(mid("n^2 + 3", 1, 3), "n^2");
    EXPECT_EQ(mid("n^2 + 3", 5), "+ 3");
    EXPECT_EQ(mid("abc", 3, 10), "c");
    // Starting past the end, just after it or far beyond, gives an empty text; position 0 below
    // raises InvalidArgument instead.
    EXPECT_EQ(mid("abc", 4), "");
    EXPECT_EQ(mid("abc", 9, 2), "");
    try {
        mid("abc", 0);
        FAIL() << "position 0 accepted";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), InvalidArgument);
    }
}

TEST(Text, Searches) {
    EXPECT_EQ(instr("41, 43, 47", ","), 3);
    // The search from 4 passes over the comma at 3, and the result 7 still counts from the start
    // of the text.
    EXPECT_EQ(instr("41, 43, 47", ",", 4), 7);
    EXPECT_EQ(instr("41, 43, 47", ";"), 0);
    EXPECT_EQ(instr("abc", "c", 4), 0);
    EXPECT_EQ(instr("N^2", "n"), 0);  // case-sensitive
    // The last comma is found, but its position is counted from the front.
    EXPECT_EQ(instrRev("41, 43, 47", ","), 7);
    EXPECT_EQ(instrRev("41", ","), 0);
    EXPECT_EQ(lowerCase("2N^2 + Ab"), "2n^2 + ab");
    EXPECT_TRUE(contains("1 = 41:P", ":P"));
    EXPECT_FALSE(contains("1 = 41", ":P"));
}

}  // namespace
}  // namespace vorlo
