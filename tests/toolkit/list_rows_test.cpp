// The list box's row store against a plain vector of texts and flags: every sequence of
// inserts, erasures, appends, selections and clears leaves both with the same rows, read by
// index and by iterator, whatever the place of the split and the wrap of the rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/toolkit/list_rows.h"

namespace vorlo::tk {
namespace {

struct Model {
    std::vector<std::string> texts;
    std::vector<bool> flags;
    void insert(size_t i, const std::string& t) {
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(i), t);
        flags.insert(flags.begin() + static_cast<std::ptrdiff_t>(i), false);
    }
    void erase(size_t i, size_t n) {
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i),
                    texts.begin() + static_cast<std::ptrdiff_t>(i + n));
        flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(i),
                    flags.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
};

void expectSame(const ListRows& rows, const Model& m) {
    ASSERT_EQ(rows.size(), m.texts.size());
    ASSERT_EQ(std::vector<std::string>(rows.begin(), rows.end()), m.texts);
    for (size_t i = 0; i < m.texts.size(); ++i) {
        ASSERT_EQ(rows[i], m.texts[i]) << i;
        ASSERT_EQ(rows.selected(i), m.flags[i]) << i;
    }
}

// Short texts live inside the string, long ones in heap room that slots pass on.
std::string textOf(std::mt19937_64& rng, uint64_t serial) {
    std::string t = std::to_string(serial) + " = ";
    t.append(rng() % 40, static_cast<char>('a' + serial % 26));
    return t;
}

enum class Pattern { Anywhere, Ends, RunWithTrims };

struct Case {
    const char* name;
    Pattern pattern;
    int steps;
    int most;  // rows above which erasures win over insertions (Anywhere, Ends)
};

TEST(ListRows, AgreesWithAVectorUnderRandomChanges) {
    const Case cases[] = {
        {"anywhere, small", Pattern::Anywhere, 3000, 40},
        {"anywhere, past several growths", Pattern::Anywhere, 6000, 700},
        {"at the ends and the split", Pattern::Ends, 8000, 300},
        {"a run: values appended, block rows at one place, trims below them", Pattern::RunWithTrims,
         60000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(seed);
            std::mt19937_64 rng(seed);
            ListRows rows;
            Model m;
            size_t blockRow = 0;  // RunWithTrims: the last block row's index
            uint64_t serial = 0;
            for (int step = 0; step < c.steps; ++step) {
                const size_t n = m.texts.size();
                const uint64_t r = rng() % 100;
                if (c.pattern == Pattern::RunWithTrims) {
                    // The run's own rhythm, scaled down: a block row every 50 values, the
                    // oldest values trimmed 200 at a time past 1600 rows, the oldest block
                    // rows past 40 of them.
                    if (n == 0) {
                        const std::string header = "Series for " + textOf(rng, serial++);
                        rows.insert(0, header);
                        m.insert(0, header);
                        continue;
                    }
                    if (step % 50 == 0) {
                        ++blockRow;
                        const std::string t = textOf(rng, serial++) + " Primes";
                        rows.insert(blockRow, t);
                        m.insert(blockRow, t);
                    } else if (r < 3 && n > blockRow + 1) {
                        const size_t i = blockRow + 1 + rng() % (n - blockRow - 1);
                        const bool on = rng() % 2 != 0;
                        rows.setSelected(i, on);
                        m.flags[i] = on;
                    } else {
                        const std::string t = textOf(rng, serial++);
                        rows.pushBack(t);
                        m.texts.push_back(t);
                        m.flags.push_back(false);
                    }
                    if (blockRow > 40) {
                        rows.erase(1, 20);
                        m.erase(1, 20);
                        blockRow -= 20;
                    }
                    if (m.texts.size() > 1600) {
                        rows.erase(blockRow + 1, 200);
                        m.erase(blockRow + 1, 200);
                    }
                } else if (r < 2) {
                    rows.clear();
                    m = Model();
                } else if (r < 5 && n > 0) {
                    rows.clearSelection();
                    std::fill(m.flags.begin(), m.flags.end(), false);
                } else if (r < 15 && n > 0) {
                    const size_t i = rng() % n;
                    rows.setSelected(i, true);
                    m.flags[i] = true;
                } else if (r < (n > static_cast<size_t>(c.most) ? 60u : 40u) && n > 0) {
                    size_t i = rng() % n;
                    size_t count = 1 + rng() % std::min<size_t>(n - i, 50);
                    if (c.pattern == Pattern::Ends) {
                        // At the front, the back, or one place in the middle.
                        i = rng() % 3 == 0 ? 0 : rng() % 2 == 0 ? n / 3 : n - 1;
                        count = std::min<size_t>(count, n - i);
                    }
                    rows.erase(i, count);
                    m.erase(i, count);
                } else {
                    size_t i = rng() % (n + 1);
                    if (c.pattern == Pattern::Ends)
                        i = rng() % 3 == 0 ? 0 : rng() % 2 == 0 ? n / 3 : n;
                    std::string t = textOf(rng, serial++);
                    if (r % 7 == 0 && n > 0) t = rows[rng() % n];  // a copy of a row
                    rows.insert(i, t);
                    m.insert(i, t);
                }
                if (step % 97 == 0) expectSame(rows, m);
                if (testing::Test::HasFatalFailure()) return;
            }
            expectSame(rows, m);
        }
    }
}

// A row's own text given to insert: the slot's making moves texts between slots and rings,
// and the new row still reads what was given.
TEST(ListRows, InsertsARowsOwnText) {
    ListRows rows;
    Model m;
    for (int i = 0; i < 100; ++i) {
        const std::string t =
            i % 2 ? "short " + std::to_string(i)
                  : "a text longer than any string keeps inside " + std::to_string(i);
        rows.pushBack(t);
        m.insert(m.texts.size(), t);
    }
    for (size_t k = 0; k < 300; ++k) {
        const size_t from = (k * 37) % rows.size();
        const size_t to = (k * 53) % (rows.size() + 1);
        const std::string expected = rows[from];
        rows.insert(to, rows[from]);
        m.insert(to, expected);
    }
    expectSame(rows, m);
}

}  // namespace
}  // namespace vorlo::tk
