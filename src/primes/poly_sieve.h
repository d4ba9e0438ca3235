// The primes among the values of an integer quadratic f(n) = a n^2 + b n + c over a block of
// consecutive n, found by sieving n rather than testing each value: for every prime p up to a
// bound, the roots of f modulo p (none, one, two, or every residue when p divides all three
// coefficients) mark every p-th n of the block whose value p divides. The verdict is on |f(n)|
// and exact for every value: values up to the square of the primes sieved are decided by the
// sieve alone (a marked value equal to its prime, or below the sieve's primes, is looked at
// on its own), larger survivors by the strong test (deterministic below 2^64, the wide test
// beyond).
//
// Cost: the prime table and the roots grow with the square root of the largest value met, up to
// kPolySieveCap (about 12 bytes a prime, 13 MB at the cap); a block of L values costs L bytes and
// about L * sum(w(p) / p) marks, plus one pass over the table. Consecutive blocks keep every
// prime's next hit, so no division is paid per prime per block. Not thread-safe: one sieve per
// thread at a time (it may be handed from one thread to another).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorlo {

using i128 = __int128;
using u128 = unsigned __int128;

// The primes sieved never exceed this: above it the table's memory would outgrow its use, and
// the survivors of larger values go to the strong test.
inline constexpr uint32_t kPolySieveCap = uint32_t{1} << 24;

// The roots of f modulo p for p = 2, 3, 5, ... up to a bound.
struct PolyRoot {
    uint32_t p;
    uint32_t root[2];
    uint8_t count;  // 0, 1, 2, or kEveryResidue
    static constexpr uint8_t kEveryResidue = 3;
};

// The roots of f modulo primes, as a sieve reads them: one entry per root there is (half the
// primes have none), ascending by p, so each block's pass over the large primes reads as
// little as it can; the primes that divide every value apart.
struct PolyRootSet {
    struct Root {
        uint32_t p;
        uint32_t root;  // p divides f(n) for n = root, root + p, ...
    };
    std::vector<Root> roots;
    std::vector<uint32_t> everyResidue;  // ascending
    void add(const PolyRoot& r);
};

// The roots of f modulo every prime up to bound, worked out once (on several threads) and
// shared, read-only, by the sieves of every thread that sieves the same polynomial.
struct PolyRootTable {
    PolyRootTable(int64_t a, int64_t b, i128 c, uint32_t bound, unsigned threads);
    uint32_t bound;
    PolyRootSet roots;
    uint64_t id;  // unique in the process: a table made where an old one was is told apart
};

class PolySieve {
  public:
    // The most numbers one block extends the prime table by (about 65000 primes near 10^7).
    static constexpr uint32_t kExtendStep = uint32_t{1} << 20;

    // |c| below 2^100, |a| and |b| any 64-bit number. The primes sieved stop at cap (at most
    // kPolySieveCap): tests lower it to reach the strong test's side with small values.
    PolySieve(int64_t a, int64_t b, i128 c, uint32_t cap = kPolySieveCap);
    // A sieve over a shared table: it sieves with the table's primes and never extends them.
    PolySieve(int64_t a, int64_t b, i128 c, const PolyRootTable* table);

    // f(n), exactly; n at most 2^31 in size keeps every value of a run inside 128 bits.
    i128 valueAt(int64_t n) const { return (static_cast<i128>(a_) * n + b_) * n + c_; }

    // For n = n0 ... n0 + len - 1 (n0 >= 0): out[i] = 1 when |f(n0 + i)| is prime, else 0.
    void decide(int64_t n0, size_t len, uint8_t* out) { decideUnless(n0, len, out, nullptr); }
    // The same, given up soon (within some thousands of primes or hundreds of values) once
    // cancel is set, from another thread: then false, out holds nothing, and the sieve is as
    // sound as before (its table may have grown).
    bool decideUnless(int64_t n0, size_t len, uint8_t* out, const std::atomic<bool>* cancel);

  private:
    void extendTo(uint32_t bound, const std::atomic<bool>* cancel);
    const PolyRootSet& roots() const { return table_ ? table_->roots : own_; }

    int64_t a_, b_;
    i128 c_;
    uint32_t cap_;
    uint32_t sievedTo_ = 1;  // the roots of every prime up to here are in own_
    PolyRootSet own_;        // when no shared table
    const PolyRootTable* table_ = nullptr;
    // Per root: the index in the block being decided of its next hit, from expectedN0_ on.
    std::vector<uint32_t> next_;
    size_t inStep_ = 0;  // roots whose next_ holds for expectedN0_
    int64_t expectedN0_ = -1;
};

// The largest |f(n)| for n0 <= n <= n1.
u128 largestMagnitude(int64_t a, int64_t b, i128 c, int64_t n0, int64_t n1);

// The roots of f = a n^2 + b n + c modulo the prime p.
PolyRoot polyRootsModulo(int64_t a, int64_t b, i128 c, uint32_t p);

// Whether a whole number is a perfect square (exact; a residue filter first).
bool isSquareWhole(u128 v);

}  // namespace vorlo
