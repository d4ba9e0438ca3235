// A loaded main window with a complete prime cache, and the few steps every run test takes:
// type coefficients (the equation follows), pick the range, click Generate, read rows and the
// output file back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/decimal.h"
#include "support/harness.h"
#include "ui/module1.h"

namespace vorlo {

class GenerationTest : public ::testing::Test {
  protected:
    void SetUp() override { h.completeCaching(); }

    // Coefficient boxes as written by code; the equation text composes from them.
    void coefficients(const std::string& a, const std::string& b, const std::string& c) {
        h.setCoefficients(a, b, c);
    }
    // Mode, bound and whether composites are listed, then the click.
    void generate(int mode, const std::string& bound, bool primesOnly = false) {
        f.Combo1.setListIndex(mode);
        f.NTimes.setText(bound);
        f.ckPrimes.setValue(primesOnly ? 1 : 0);
        f.cmGenerate.click();
    }
    // Sets stopRequested, as Esc would, at the first yield where done() holds.
    template <typename Pred>
    void stopWhen(Pred done) {
        h.platform.atNextYield([this, done] {
            if (done())
                stopRequested = true;
            else
                stopWhen(done);
        });
    }
    const tk::ListBox::Rows& rows() const { return f.List1.items(); }
    // The rows from the first value row on (after header, summary and block rows).
    std::vector<std::string> valueRows() const {
        const size_t first = 4 + static_cast<size_t>(f.state.blockRow);
        return first < rows().size()
                   ? std::vector<std::string>(rows().begin() + first, rows().end())
                   : std::vector<std::string>();
    }
    std::string fileBytes(const std::string& name) const {
        std::ifstream in(h.folder() + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    testing::Harness h;
    Form1& f = h.form;
};

// Trial division on small values: the tests' own judgement of primality.
inline bool slowIsPrime(long long v) {
    if (v < 2) return false;
    for (long long d = 2; d * d <= v; ++d)
        if (v % d == 0) return false;
    return true;
}

}  // namespace vorlo
