#include "primes/poly_sieve.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <utility>

#include "primes/primality.h"

namespace vorlo {

namespace {

using u64 = uint64_t;

u64 residue(i128 v, u64 p) {
    // Most coefficients fit 64 bits, where the remainder is one machine division.
    if (v >= INT64_MIN && v <= INT64_MAX) {
        const int64_t r = static_cast<int64_t>(v) % static_cast<int64_t>(p);
        return static_cast<u64>(r < 0 ? r + static_cast<int64_t>(p) : r);
    }
    const i128 r = v % static_cast<i128>(p);
    return static_cast<u64>(r < 0 ? r + static_cast<i128>(p) : r);
}

// Products modulo an odd prime p below 2^31 (every prime the sieve uses) in Montgomery's form
// (x held as x 2^32 mod p): a product costs three multiplications and no division, and the
// roots' powers are made of products. Numbers go in with into() and come out with out().
class MontgomeryModulus {
  public:
    static constexpr u64 kLimit = u64{1} << 31;
    explicit MontgomeryModulus(u64 p) : p_(p), squareOfR_(static_cast<u64>((u128{1} << 64) % p)) {
        uint32_t inverse = static_cast<uint32_t>(p);  // p^-1 modulo 2^32, by Newton's steps
        for (int i = 0; i < 4; ++i) inverse *= 2 - static_cast<uint32_t>(p) * inverse;
        minusInverse_ = 0u - inverse;
        one_ = into(1);
    }
    u64 p() const { return p_; }
    u64 one() const { return one_; }
    u64 into(u64 x) const { return reduce(x % p_ * squareOfR_); }
    u64 out(u64 x) const { return reduce(x); }
    u64 mul(u64 x, u64 y) const { return reduce(x * y); }

  private:
    // t 2^-32 mod p, for t below p 2^32.
    u64 reduce(u64 t) const {
        const uint32_t m = static_cast<uint32_t>(t) * minusInverse_;
        const u64 u = (t + static_cast<u64>(m) * p_) >> 32;
        return u >= p_ ? u - p_ : u;
    }
    u64 p_;
    u64 squareOfR_;
    uint32_t minusInverse_ = 0;
    u64 one_ = 0;
};

// The same for any odd 32-bit prime, by division (numbers held as they are).
class PlainModulus {
  public:
    explicit PlainModulus(u64 p) : p_(p) {}
    u64 p() const { return p_; }
    u64 one() const { return 1; }
    u64 into(u64 x) const { return x % p_; }
    u64 out(u64 x) const { return x; }
    u64 mul(u64 x, u64 y) const { return x * y % p_; }

  private:
    u64 p_;
};

// base^e, both in and out in the modulus' form.
template <typename Modulus>
u64 powMod(const Modulus& m, u64 base, u64 e) {
    u64 result = m.one();
    while (e) {
        if (e & 1) result = m.mul(result, base);
        base = m.mul(base, base);
        e >>= 1;
    }
    return result;
}

// x^-1 modulo p, for x not divisible by p (extended Euclid: cheaper than a power).
u64 inverseMod(u64 x, u64 p) {
    int64_t r0 = static_cast<int64_t>(p), r1 = static_cast<int64_t>(x % p);
    int64_t s0 = 0, s1 = 1;
    while (r1 != 0) {
        const int64_t q = r0 / r1;
        r0 -= q * r1;
        std::swap(r0, r1);
        s0 -= q * s1;
        std::swap(s0, s1);
    }
    return static_cast<u64>(s0 < 0 ? s0 + static_cast<int64_t>(p) : s0);
}

// The primes p with from < p <= to, for the table as it grows: the odd primes up to sqrt(to)
// first, then only the odd numbers of (from, to] crossed out by them, so a table grown a step
// at a time sieves each number once.
std::vector<uint32_t> primesBetween(uint32_t from, uint32_t to) {
    std::vector<uint32_t> list;
    if (to < 2 || from >= to) return list;
    if (from < 2) list.push_back(2);
    const uint64_t root = integerSqrt(to);
    std::vector<uint32_t> small;
    std::vector<uint8_t> smallComposite(root / 2 + 1, 0);  // index i stands for 2i + 1
    for (uint64_t i = 1; 2 * i + 1 <= root; ++i) {
        if (smallComposite[i]) continue;
        const uint64_t p = 2 * i + 1;
        small.push_back(static_cast<uint32_t>(p));
        for (uint64_t j = p * p / 2; j <= root / 2; j += p) smallComposite[j] = 1;
    }
    const uint64_t lo = std::max<uint64_t>(uint64_t{from} + 1, 3) | 1;  // the first odd number
    if (lo > to) return list;
    std::vector<uint8_t> composite((to - lo) / 2 + 1, 0);  // index k stands for lo + 2k
    for (const uint64_t p : small) {
        uint64_t m = std::max(p * p, (lo + p - 1) / p * p);
        if (m % 2 == 0) m += p;
        for (; m <= to; m += 2 * p) composite[(m - lo) / 2] = 1;
    }
    list.reserve(list.size() + composite.size() / 4);
    for (size_t k = 0; k < composite.size(); ++k)
        if (!composite[k]) list.push_back(static_cast<uint32_t>(lo + 2 * k));
    return list;
}

// A square root of d, a non-zero quadratic residue modulo the odd prime p (Tonelli-Shanks).
template <typename Modulus>
u64 sqrtMod(u64 plain, const Modulus& m) {
    const u64 p = m.p();
    const u64 d = m.into(plain);
    if (p % 4 == 3) return m.out(powMod(m, d, (p + 1) / 4));
    u64 q = p - 1;
    u64 s = 0;
    while (q % 2 == 0) {
        q /= 2;
        ++s;
    }
    // One power gives both d^((q + 1) / 2) and d^q; a prime whose d^q is 1 needs no more.
    const u64 x = powMod(m, d, (q - 1) / 2);
    u64 r = m.mul(x, d);
    u64 t = m.mul(r, x);
    const u64 one = m.one();
    if (t == one) return m.out(r);
    u64 z = 2;
    while (jacobi(z, p) != -1) ++z;
    u64 e = s;
    u64 c = powMod(m, m.into(z), q);
    while (t != one) {
        u64 i = 0;
        u64 t2 = t;
        while (t2 != one) {
            t2 = m.mul(t2, t2);
            ++i;
        }
        u64 b = c;
        for (u64 j = 0; j + i + 1 < e; ++j) b = m.mul(b, b);
        e = i;
        c = m.mul(b, b);
        t = m.mul(t, c);
        r = m.mul(r, b);
    }
    return m.out(r);
}

u128 magnitude(i128 v) {
    return v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
}

bool strongTest(u128 v) {
    return (v >> 64) == 0 ? millerRabin64(static_cast<u64>(v)) : isPrimeWide(v);
}

}  // namespace

PolySieve::PolySieve(int64_t a, int64_t b, i128 c, uint32_t cap)
    : a_(a), b_(b), c_(c), cap_(std::min(cap, kPolySieveCap)) {}

PolySieve::PolySieve(int64_t a, int64_t b, i128 c, const PolyRootTable* table)
    : a_(a), b_(b), c_(c), cap_(table->bound), sievedTo_(table->bound), table_(table) {
    next_.resize(table->roots.roots.size());
}

void PolyRootSet::add(const PolyRoot& r) {
    if (r.count == PolyRoot::kEveryResidue) {
        everyResidue.push_back(r.p);
        return;
    }
    for (int j = 0; j < r.count; ++j) roots.push_back({r.p, r.root[j]});
}

PolyRootTable::PolyRootTable(int64_t a, int64_t b, i128 c, uint32_t limit, unsigned threads)
    : bound(std::min(limit, kPolySieveCap)) {
    static std::atomic<uint64_t> made{0};
    id = ++made;
    const std::vector<uint32_t> all = primesBetween(0, bound);
    const size_t count = all.size();
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count / 4096 + 1)));
    // Each thread a stretch of the primes, joined in order.
    std::vector<PolyRootSet> parts(threads);
    // A failure on a thread (no memory) is told on this one, after the join.
    std::vector<std::exception_ptr> failures(threads);
    const auto stretch = [&](unsigned t) {
        try {
            for (size_t i = count * t / threads; i < count * (t + 1) / threads; ++i)
                parts[t].add(polyRootsModulo(a, b, c, all[i]));
        } catch (...) {
            failures[t] = std::current_exception();
        }
    };
    std::vector<std::thread> workers;
    unsigned started = 0;
    try {
        for (; started < threads; ++started) workers.emplace_back(stretch, started);
    } catch (const std::system_error&) {
        // The system gives no more threads (a memory limit): this one does the rest.
    }
    for (unsigned t = started; t < threads; ++t) stretch(t);
    for (std::thread& w : workers) w.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
    for (const PolyRootSet& part : parts) {
        roots.roots.insert(roots.roots.end(), part.roots.begin(), part.roots.end());
        roots.everyResidue.insert(roots.everyResidue.end(), part.everyResidue.begin(),
                                  part.everyResidue.end());
    }
}

PolyRoot polyRootsModulo(int64_t a, int64_t b, i128 c, uint32_t p) {
    constexpr uint8_t kEveryResidue = PolyRoot::kEveryResidue;
    PolyRoot r{p, {0, 0}, 0};
    const u64 A = residue(a, p), B = residue(b, p), C = residue(c, p);
    if (p < 64) {
        // Small primes by trying every residue: this covers 2 and every degenerate form.
        uint32_t found = 0;
        for (u64 x = 0; x < p; ++x) {
            if ((A * x % p * x + B * x + C) % p != 0) continue;
            if (found < 2) r.root[found] = static_cast<uint32_t>(x);
            ++found;
        }
        r.count = found > 2 ? kEveryResidue : static_cast<uint8_t>(found);
        return r;
    }
    if (A == 0) {
        if (B == 0) {
            r.count = C == 0 ? kEveryResidue : 0;
            return r;
        }
        r.root[0] = static_cast<uint32_t>((p - C) % p * inverseMod(B, p) % p);
        r.count = 1;
        return r;
    }
    const u64 D = (B * B % p + p - 4 * A % p * C % p) % p;
    if (D == 0) {
        r.root[0] = static_cast<uint32_t>((p - B) % p * inverseMod(2 * A % p, p) % p);
        r.count = 1;
        return r;
    }
    // Half the primes have no roots: the Legendre symbol (a few divisions) tells them.
    if (jacobi(D, p) != 1) return r;
    const u64 s = p < MontgomeryModulus::kLimit ? sqrtMod(D, MontgomeryModulus(p))
                                                : sqrtMod(D, PlainModulus(p));
    const u64 twoAInverse = inverseMod(2 * A % p, p);
    r.root[0] = static_cast<uint32_t>((p - B + s) % p * twoAInverse % p);
    r.root[1] = static_cast<uint32_t>((2 * u64{p} - B - s) % p * twoAInverse % p);
    r.count = 2;
    return r;
}

namespace {
constexpr size_t kCancelPrimes = 4096;  // primes between two looks at a cancel request
constexpr size_t kCancelValues = 256;   // values of the strong test's pass between two looks

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load(std::memory_order_relaxed);
}
}  // namespace

void PolySieve::extendTo(uint32_t bound, const std::atomic<bool>* cancel) {
    if (bound <= sievedTo_) return;
    // Grow by at least half again, so a slowly rising bound costs few passes; but by at most
    // kExtendStep numbers at a time, so no one block pays for the roots of a million primes at
    // once (the window sieves between two yields, and Esc must stop a run within 100 ms). Until
    // the table has caught up, the survivors of the primes it has go to the strong test.
    const uint64_t target =
        std::min<uint64_t>({cap_, std::max<uint64_t>(bound, uint64_t{sievedTo_} + sievedTo_ / 2),
                            uint64_t{sievedTo_} + kExtendStep});
    const std::vector<uint32_t> more = primesBetween(sievedTo_, static_cast<uint32_t>(target));
    uint32_t reached = static_cast<uint32_t>(target);
    for (size_t i = 0; i < more.size(); ++i) {
        if (i % kCancelPrimes == kCancelPrimes - 1 && cancelled(cancel)) {
            reached = more[i - 1];  // every prime up to the last one added is in
            break;
        }
        own_.add(polyRootsModulo(a_, b_, c_, more[i]));
    }
    next_.resize(own_.roots.size());
    sievedTo_ = reached;
}

bool PolySieve::decideUnless(int64_t n0, size_t len, uint8_t* out,
                             const std::atomic<bool>* cancel) {
    if (len == 0) return true;
    const int64_t n1 = n0 + static_cast<int64_t>(len) - 1;
    const u128 largest = largestMagnitude(a_, b_, c_, n0, n1);
    const uint64_t need = integerSqrt(largest);
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(need, cap_));
    extendTo(wanted, cancel);  // nothing to do over a shared table: it stops at its bound
    const uint32_t limit = std::min(wanted, sievedTo_);
    const PolyRootSet& set = roots();
    const size_t used =
        std::upper_bound(set.roots.begin(), set.roots.end(), limit,
                         [](uint32_t v, const PolyRootSet::Root& r) { return v < r.p; }) -
        set.roots.begin();
    if (n0 != expectedN0_) inStep_ = 0;

    std::fill(out, out + len, uint8_t{1});
    for (size_t i = 0; i < used; ++i) {
        if (i % kCancelPrimes == kCancelPrimes - 1 && cancelled(cancel)) {
            // Some hits have moved on and some not: none is carried.
            inStep_ = 0;
            expectedN0_ = -1;
            return false;
        }
        const PolyRootSet::Root& r = set.roots[i];
        const u64 p = r.p;
        u64 off = i < inStep_ ? next_[i] : (r.root + p - static_cast<u64>(n0) % p) % p;
        for (; off < len; off += p) out[off] = 0;
        next_[i] = static_cast<uint32_t>(off - len);
    }
    inStep_ = used;
    expectedN0_ = n1 + 1;
    if (!set.everyResidue.empty() && set.everyResidue.front() <= limit)
        std::fill(out, out + len, uint8_t{0});  // a value above the prime has it as a factor

    // The values themselves, step by step: f(n + 1) = f(n) + a (2n + 1) + b.
    i128 v = valueAt(n0);
    i128 step = static_cast<i128>(a_) * (2 * static_cast<i128>(n0) + 1) + b_;
    const i128 twoA = 2 * static_cast<i128>(a_);
    const bool proven = need <= limit;
    for (size_t i = 0; i < len; ++i) {
        // The marks are done by now, so the next hits carried hold.
        if (i % kCancelValues == kCancelValues - 1 && !proven && cancelled(cancel)) return false;
        const u128 m = magnitude(v);
        if (m < 2)
            out[i] = 0;
        else if (m <= limit)  // at most the sieve's primes: its mark may be the value itself
            out[i] = millerRabin64(static_cast<u64>(m));
        else if (out[i] && !proven)
            out[i] = strongTest(m);
        v += step;
        step += twoA;
    }
    return true;
}

u128 largestMagnitude(int64_t a, int64_t b, i128 c, int64_t n0, int64_t n1) {
    auto at = [&](int64_t n) { return magnitude((static_cast<i128>(a) * n + b) * n + c); };
    // At an end or at the vertex -b / 2a.
    u128 largest = std::max(at(n0), at(n1));
    if (a != 0) {
        const long double vertex = -static_cast<long double>(b) / (2.0L * a);
        for (long double x : {vertex - 1, vertex, vertex + 1}) {
            if (x < static_cast<long double>(n0) || x > static_cast<long double>(n1)) continue;
            largest = std::max(largest, at(static_cast<int64_t>(x)));
        }
    }
    return largest;
}

bool isSquareWhole(u128 v) {
    constexpr u64 kSquaresModulo64 = 0x0202021202030213;
    if (((kSquaresModulo64 >> (static_cast<u64>(v) & 63)) & 1) == 0) return false;
    const u128 s = integerSqrt(v);
    return s * s == v;
}

}  // namespace vorlo
