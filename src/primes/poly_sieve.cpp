#include "primes/poly_sieve.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "primes/primality.h"

namespace vorlo {

namespace {

using u64 = uint64_t;

u64 residue(i128 v, u64 p) {
    const i128 r = v % static_cast<i128>(p);
    return static_cast<u64>(r < 0 ? r + static_cast<i128>(p) : r);
}

u64 powMod(u64 base, u64 e, u64 p) {
    u64 result = 1;
    base %= p;
    while (e) {
        if (e & 1) result = result * base % p;
        base = base * base % p;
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

// The Legendre symbol (d / p) for an odd prime p.
int legendre(u64 d, u64 p) {
    return jacobi(d % p, p);
}

// The primes p with from < p <= to (odd numbers only sieved), for the table as it grows.
std::vector<uint32_t> primesBetween(uint32_t from, uint32_t to) {
    std::vector<uint32_t> list;
    if (to >= 2 && from < 2) list.push_back(2);
    const uint32_t half = to / 2;  // index i stands for 2i + 1
    std::vector<uint8_t> composite(half + 1, 0);
    for (uint64_t i = 1; i <= half; ++i) {
        if (composite[i]) continue;
        const uint64_t p = 2 * i + 1;
        if (p > to) break;
        if (p > from) list.push_back(static_cast<uint32_t>(p));
        for (uint64_t j = (p * p) / 2; j <= half; j += p) composite[j] = 1;
    }
    return list;
}

// A square root of d, a non-zero quadratic residue modulo the odd prime p (Tonelli-Shanks).
u64 sqrtMod(u64 d, u64 p) {
    if (p % 4 == 3) return powMod(d, (p + 1) / 4, p);
    u64 q = p - 1;
    int s = 0;
    while (q % 2 == 0) {
        q /= 2;
        ++s;
    }
    u64 z = 2;
    while (powMod(z, (p - 1) / 2, p) != p - 1) ++z;
    u64 m = static_cast<u64>(s);
    u64 c = powMod(z, q, p);
    u64 t = powMod(d, q, p);
    u64 r = powMod(d, (q + 1) / 2, p);
    while (t != 1) {
        u64 i = 0;
        u64 t2 = t;
        while (t2 != 1) {
            t2 = t2 * t2 % p;
            ++i;
        }
        u64 b = c;
        for (u64 j = 0; j + i + 1 < m; ++j) b = b * b % p;
        m = i;
        c = b * b % p;
        t = t * c % p;
        r = r * b % p;
    }
    return r;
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
    next_.resize(2 * table->roots.size());
}

PolyRootTable::PolyRootTable(int64_t a, int64_t b, i128 c, uint32_t limit, unsigned threads)
    : bound(std::min(limit, kPolySieveCap)) {
    static std::atomic<uint64_t> made{0};
    id = ++made;
    const std::vector<uint32_t> all = primesBetween(0, bound);
    const size_t count = all.size();
    roots.resize(count);
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count / 4096 + 1)));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (size_t i = count * t / threads; i < count * (t + 1) / threads; ++i)
                roots[i] = polyRootsModulo(a, b, c, all[i]);
        });
    for (std::thread& w : workers) w.join();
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
    const u64 twoAInverse = inverseMod(2 * A % p, p);
    if (D == 0) {
        r.root[0] = static_cast<uint32_t>((p - B) % p * twoAInverse % p);
        r.count = 1;
        return r;
    }
    if (legendre(D, p) != 1) return r;
    const u64 s = sqrtMod(D, p);
    r.root[0] = static_cast<uint32_t>((p - B + s) % p * twoAInverse % p);
    r.root[1] = static_cast<uint32_t>((2 * p - B - s) % p * twoAInverse % p);
    r.count = 2;
    return r;
}

void PolySieve::extendTo(uint32_t bound) {
    if (bound <= sievedTo_) return;
    // Grow by at least half again, so a slowly rising bound costs few passes; but by at most
    // kExtendStep numbers at a time, so no one block pays for the roots of a million primes at
    // once (the window sieves between two yields, and Esc must stop a run within 100 ms). Until
    // the table has caught up, the survivors of the primes it has go to the strong test.
    const uint64_t target =
        std::min<uint64_t>({cap_, std::max<uint64_t>(bound, uint64_t{sievedTo_} + sievedTo_ / 2),
                            uint64_t{sievedTo_} + kExtendStep});
    for (uint32_t p : primesBetween(sievedTo_, static_cast<uint32_t>(target)))
        primes_.push_back(polyRootsModulo(a_, b_, c_, p));
    next_.resize(2 * primes_.size());
    sievedTo_ = static_cast<uint32_t>(target);
}

void PolySieve::decide(int64_t n0, size_t len, uint8_t* out) {
    if (len == 0) return;
    const int64_t n1 = n0 + static_cast<int64_t>(len) - 1;
    const u128 largest = largestMagnitude(a_, b_, c_, n0, n1);
    const uint64_t need = integerSqrt(largest);
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(need, cap_));
    if (!table_) extendTo(wanted);
    const uint32_t limit = std::min(wanted, sievedTo_);
    const std::vector<Root>& primes = roots();
    const size_t used = std::upper_bound(primes.begin(), primes.end(), limit,
                                         [](uint32_t v, const Root& r) { return v < r.p; }) -
                        primes.begin();
    if (n0 != expectedN0_) inStep_ = 0;

    std::fill(out, out + len, uint8_t{1});
    for (size_t i = 0; i < used; ++i) {
        const Root& r = primes[i];
        if (r.count == kEveryResidue) {
            std::fill(out, out + len, uint8_t{0});
            continue;
        }
        const u64 p = r.p;
        for (int j = 0; j < r.count; ++j) {
            u64 off =
                i < inStep_ ? next_[2 * i + j] : (r.root[j] + p - static_cast<u64>(n0) % p) % p;
            for (; off < len; off += p) out[off] = 0;
            next_[2 * i + j] = static_cast<uint32_t>(off - len);
        }
    }
    inStep_ = used;
    expectedN0_ = n1 + 1;

    // The values themselves, step by step: f(n + 1) = f(n) + a (2n + 1) + b.
    i128 v = valueAt(n0);
    i128 step = static_cast<i128>(a_) * (2 * static_cast<i128>(n0) + 1) + b_;
    const i128 twoA = 2 * static_cast<i128>(a_);
    const bool proven = need <= limit;
    for (size_t i = 0; i < len; ++i) {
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
