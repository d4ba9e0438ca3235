// The least non-negative residue of a 128-bit integer modulo a positive p, for the sieves.
#pragma once

#include <cstdint>

namespace vorlo::search {

inline int64_t floorMod(__int128 x, int64_t p) {
    __int128 r = x % p;
    if (r < 0) r += p;
    return static_cast<int64_t>(r);
}

}  // namespace vorlo::search
