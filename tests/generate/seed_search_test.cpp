// The seed search on a completely cached headless window: range texts and their seed lists,
// the refusals, and a long sequence kept for the batch analysis; and the comma count.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

constexpr const char* kTooHigh = "Polynomial seeds cannot exceed 100,000.";

size_t commas(const std::string& s) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), ','));
}

TEST(SeedSearch, RangeTextsGiveTheCachedPrimesOfTheRange) {
    struct Case {
        std::string text;
        std::string list;  // the whole list, or empty when only the figures below are checked
        size_t primes;
        std::string ending;
    };
    const std::string hundreds =
        "101,103,107,109,113,127,131,137,139,149,151,157,163,167,173,179,181,191,193,197,199,";
    const std::vector<Case> cases = {
        {"100-200", hundreds, 21, "199,"},
        {"200-100", hundreds, 21, "199,"},
        {"abc", "", 239, "1499,"},
        {"1,2,3,4,5,6,7,8,9,10,11", "", 239, "1499,"},  // ten commas: still a range text
        {"2-2", "2,", 1, "2,"},
        {"100000-100000", "", 0, ""},
        {"-500", "", 95, "499,"},
        {"5 - -3", "2,3,5,", 3, "5,"},
        {"1e20-5", "2,3,5,", 3, "5,"},  // a side beyond 32 bits counts as 0
        {"0-100000", "", 9592, "99991,"},
    };
    Harness h;
    h.completeCaching();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        h.form.state.batchArmed = false;
        h.form.Text1.setText(c.text);
        h.form.seedSearch();
        const std::string& box = h.form.Text1.Text();
        if (!c.list.empty()) {
            EXPECT_EQ(box, c.list);
        }
        EXPECT_EQ(commas(box), c.primes);
        EXPECT_TRUE(box.ends_with(c.ending));
        EXPECT_TRUE(h.form.state.batchArmed);
    }
    EXPECT_GT(h.form.Text1.Text().size(), 50000u);  // the widest list fits the box
    EXPECT_TRUE(h.boxTexts().empty());
    h.form.Text1.setText("abc");
    h.form.seedSearch();
    EXPECT_EQ(h.form.Text1.Text().size(), 998u);
}

TEST(SeedSearch, RefusalsLeaveTheBoxAndTheArmingAlone) {
    Harness h;
    h.form.Text1.setText("100-200");
    // P and Generate while the primes are still being cached.
    h.platform.at(500, [&] { h.form.seedSearch(); });
    h.completeCaching();
    h.form.Text1.setText("0-100001");
    h.form.seedSearch();
    h.form.Text1.setText("100001-5");
    h.form.seedSearch();
    EXPECT_EQ(h.boxTexts(),
              (std::vector<std::string>{"Wait for prime caching to finish.", kTooHigh, kTooHigh}));
    for (const auto& b : h.platform.boxes()) EXPECT_EQ(b.icon, tk::MsgIcon::Information);
    EXPECT_EQ(h.form.Text1.Text(), "100001-5");
    EXPECT_FALSE(h.form.state.batchArmed);
}

TEST(SeedSearch, ALongSequenceStaysInTheBoxAndArmsTheBatch) {
    Harness h;
    h.completeCaching();
    const std::string sequence = "41, 43, 47, 53, 61, 71, 83, 97, 113, 131, 151, 173, 197";
    h.form.Text1.setText(sequence);
    h.form.seedSearch();
    EXPECT_EQ(h.form.Text1.Text(), sequence);
    EXPECT_TRUE(h.form.state.batchArmed);
    EXPECT_TRUE(h.boxTexts().empty());
}

// A sequence with the given number of commas (no doubled commas: the box would tidy them).
std::string withCommas(int count) {
    std::string s = "7";
    for (int i = 0; i < count; ++i) s += ",7";
    return s;
}

TEST(CharCount, CountsCommasUpToTheEleventh) {
    Harness h;
    const std::pair<std::string, int> cases[] = {{"", 0},
                                                 {"41 43", 0},
                                                 {"41, 43", 1},
                                                 {withCommas(10), 10},
                                                 {withCommas(11), 11},
                                                 {withCommas(5000), 11}};
    for (const auto& [text, count] : cases) {
        h.form.Text1.setText(text);
        EXPECT_EQ(h.form.CharCount(), count) << text.size() << " characters";
    }
}

}  // namespace
}  // namespace vorlo
