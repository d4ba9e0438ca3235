// A run's record written by hand, as the window's run would leave it, for the pictures to be
// drawn from without a window: n = 0 .. lastN of a whole quadratic, its blocks of 1000 and its
// total counted by trial division.
#pragma once

#include <cstdint>
#include <string>

#include "generate/generation_fixture.h"
#include "generate/run_picture.h"
#include "generate/run_record.h"

namespace vorlo::testing {

inline generation::RunRecord recordedRun(const primes::Quadratic& q, const std::string& equation,
                                         int64_t lastN) {
    generation::RunSettings s;
    s.equation = equation;
    s.lastN = lastN;
    s.f = q;
    generation::RunRecord r;
    r.beginRun(s);
    int32_t primes = 0, blockBase = 0;
    for (int64_t n = 0; n <= lastN; ++n) {
        const auto v = static_cast<long long>(q.at(static_cast<double>(n)));
        if (slowIsPrime(v < 0 ? -v : v)) ++primes;
        r.report(n + 1, primes);
        if (n % 1000 == 999) {
            r.addBlock(static_cast<int32_t>(n + 1), primes - blockBase);
            blockBase = primes;
        }
    }
    r.endRun();
    return r;
}

// Its picture, with the prediction beside it.
inline pictures::RunPicture pictureOf(const generation::RunRecord& record) {
    pictures::RunWatch watch;
    watch.update(record);
    return watch.picture();
}

}  // namespace vorlo::testing
