// The polynomial sieve against the strong test, value by value: random coefficients of every
// size and sign (values past 2^64 included), a random start and block length, and a random cap
// on the primes sieved, so both the sieve's own verdicts and its hand-over to the strong test
// are exercised; each sieve is asked for a second block, right after the first or far away,
// and for a third after giving it up once.
// Input: 40 bytes or more: a (8), b (8), c (12), n0 (4), length (2), cap (2), gap (4).
#include <atomic>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "primes/poly_sieve.h"
#include "primes/primality.h"
#include "primes/prime_values.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

template <typename T>
T take(const uint8_t*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

u128 magnitude(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

void compare(PolySieve& sieve, int64_t n0, size_t len, std::string_view input) {
    uint8_t out[1024];
    sieve.decideUnless(n0, len, out, nullptr);
    for (size_t i = 0; i < len; ++i) {
        const u128 v = magnitude(sieve.valueAt(n0 + static_cast<int64_t>(i)));
        const bool prime =
            v >= 2 && ((v >> 64) == 0 ? millerRabin64(static_cast<uint64_t>(v)) : isPrimeWide(v));
        const std::string where = "n = " + std::to_string(n0 + static_cast<int64_t>(i));
        check((out[i] != 0) == prime, "the sieve's verdict differs from the strong test's", input,
              where);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 40) return 0;
    const uint8_t* p = data;
    // Sizes kept where every value fits 128 bits: |a| < 2^48, |b| < 2^60, |c| < 2^95.
    const int64_t a = take<int64_t>(p) >> 16;
    const int64_t b = take<int64_t>(p) >> 4;
    const int64_t cLow = take<int64_t>(p);
    const int32_t cHigh = take<int32_t>(p);
    const i128 c = (static_cast<i128>(cHigh) << 63) + static_cast<i128>(cLow >> 1);
    const int64_t n0 = take<uint32_t>(p) & 0x7fffffff;
    const size_t len = 1 + take<uint16_t>(p) % 1024;
    const uint32_t cap = 2 + take<uint16_t>(p);
    const uint32_t gap = take<uint32_t>(p) & 0xffff;

    PolySieve sieve(a, b, c, cap);
    const std::string_view input = fuzz::asText(data, size);
    compare(sieve, n0, len, input);
    // The next block: the hits carried over from the first, or found afresh after a gap.
    const int64_t next = n0 + static_cast<int64_t>(len) + gap;
    compare(sieve, next, len, input);
    // A block given up before it starts (cancel already set), then the one after it: the
    // sieve is sound again whatever the pass left behind.
    const std::atomic<bool> cancel{true};
    uint8_t out[1024];
    sieve.decideUnless(next + static_cast<int64_t>(len), len, out, &cancel);
    compare(sieve, next + static_cast<int64_t>(len), len, input);
    return 0;
}
