// Test helpers for wide whole values: reading and writing them as digits, and GMP as the
// independent judge of primality.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <string>

#include "runtime/decimal.h"

namespace vorlo::testing {

using u128 = unsigned __int128;

// Takes decimal digits only, with no sign or separator, and the value must be below 2^128 or it
// wraps. "41" goes 0, 4, 4 * 10 + 1 = 41.
inline u128 big(const char* digits) {
    u128 v = 0;
    for (const char* p = digits; *p; ++p) v = v * 10 + static_cast<unsigned>(*p - '0');
    return v;
}

inline std::string text(u128 v) {
    // The largest u128 has 39 digits, so 40 chars hold any value.
    char buf[40];
    int n = Decimal::writeDigits(v, buf);
    return std::string(buf, static_cast<size_t>(n));
}

class Mpz {
  public:
    explicit Mpz(u128 v) {
        unsigned long long words[2] = {static_cast<unsigned long long>(v),
                                       static_cast<unsigned long long>(v >> 64)};
        mpz_init(z);
        // Order -1 means least significant word first, matching the low half in words[0].
        mpz_import(z, 2, -1, sizeof(words[0]), 0, 0, words);
    }
    ~Mpz() { mpz_clear(z); }
    // A copied mpz_t would share its limbs, and both destructors would free them.
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    u128 value() const {
        // mpz_export writes only the words the number needs, so the zeros supply a missing high
        // half, or both for 0. A number of 2^128 or more would overrun the array.
        unsigned long long words[2] = {0, 0};
        mpz_export(words, nullptr, -1, sizeof(words[0]), 0, 0, z);
        return (static_cast<u128>(words[1]) << 64) | words[0];
    }
    mpz_t z;
};

inline bool gmpIsPrime(u128 v) {
    Mpz m(v);
    // GMP answers 0 for composite, 1 for probably prime and 2 for certainly prime; both nonzero
    // answers count as prime.
    return mpz_probab_prime_p(m.z, 50) != 0;
}

// The smallest prime above v.
inline u128 nextPrime(u128 v) {
    Mpz m(v);
    mpz_nextprime(m.z, m.z);
    return m.value();
}

inline Decimal decimal(u128 v) {
    return Decimal::fromParts(v, 0, false);
}

}  // namespace vorlo::testing
