#include "generate/run_record.h"

namespace vorlo::generation {

void RunRecord::addBlock(int32_t label, int32_t primes) {
    const RunSettings& s = run_.settings;
    const auto i = static_cast<int64_t>(run_.blocks.size());
    RecordedBlock b{.label = label, .primes = primes};
    if (s.random) {
        // A random block draws from the 1001 n of [low, low + 1000], low stepping by 1000.
        b.firstN = s.firstN + 1000 * i;
        b.lastN = b.firstN + 1000;
    } else {
        // Blocks end at the n that end in 999; the first may be short.
        b.lastN = (s.firstN / 1000) * 1000 + 999 + 1000 * i;
        b.firstN = std::max(s.firstN, b.lastN - 999);
    }
    run_.blocks.push_back(b);
    ++changes_;
}

}  // namespace vorlo::generation
