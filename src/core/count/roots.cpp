#include "core/count/roots.h"

#include <cmath>

namespace vorlo::core::count {

namespace {

u64 modOf(i128 v, u64 p) {
    const i128 r = v % static_cast<i128>(p);
    return static_cast<u64>(r < 0 ? r + static_cast<i128>(p) : r);
}

// The one root of b n + c = 0 (b != 0 modulo p), in plain residues.
u64 linearRoot(u64 b, u64 c, u64 p) {
    const u64 inv = inverseMod(b, p);
    return static_cast<u64>(static_cast<u128>(c == 0 ? 0 : p - c) * inv % p);
}

PrimeRoots rootsModuloTwo(const Residues& r) {
    PrimeRoots out;
    // f(0) = c, f(1) = a + b + c, modulo 2.
    if (r.c == 0) out.root[out.count++] = 0;
    if ((r.a + r.b + r.c) % 2 == 0) out.root[out.count++] = 1;
    if (out.count == 2 && r.a == 0 && r.b == 0) out.count = PrimeRoots::kEvery;
    return out;
}

}  // namespace

Residues residuesOf(const Quadratic& f, u64 p) {
    return {modOf(f.a, p), modOf(f.b, p), modOf(f.c, p)};
}

PrimeRoots rootsModulo(const Quadratic& f, u64 p) {
    const Residues r = residuesOf(f, p);
    if (p == 2) return rootsModuloTwo(r);
    PrimeRoots out;
    if (r.a == 0) {
        if (r.b != 0) {
            out.count = 1;
            out.root[0] = linearRoot(r.b, r.c, p);
        } else if (r.c == 0) {
            out.count = PrimeRoots::kEvery;
        }
        return out;
    }
    const Montgomery M(p);
    const u64 a = M.to(r.a), b = M.to(r.b), c = M.to(r.c);
    const u64 four = M.to(4);
    const u64 d = M.sub(M.mul(b, b), M.mul(four, M.mul(a, c)));
    const u64 dPlain = M.from(d);
    // (-b +- s) / 2a: with a = 1 the inverse of 2 is (p + 1) / 2, else Euclid's.
    const u64 inv2a = r.a == 1 ? (p + 1) / 2 : inverseMod(static_cast<u64>(2 * static_cast<u128>(r.a) % p), p);
    const u64 minusB = M.sub(0, b);
    const u64 inv = M.to(inv2a);
    if (dPlain == 0) {
        out.count = 1;
        out.root[0] = M.from(M.mul(minusB, inv));
        return out;
    }
    if (jacobi(dPlain, p) != 1) return out;
    const u64 s = sqrtMod(M, d);
    out.count = 2;
    out.root[0] = M.from(M.mul(M.add(minusB, s), inv));
    out.root[1] = M.from(M.mul(M.sub(minusB, s), inv));
    return out;
}

void primesBetween(u64 lo, u64 hi, const std::vector<uint32_t>& base, std::vector<u64>& out) {
    out.clear();
    if (hi <= lo) return;
    if (lo <= 2 && hi > 2) out.push_back(2);
    // Odd numbers lo' = lo | 1, lo' + 2, ...: index i stands for lo' + 2 i.
    const u64 first = lo < 3 ? 3 : (lo | 1);
    if (first >= hi) return;
    const u64 len = (hi - first + 1) / 2;
    std::vector<uint8_t> composite(len, 0);
    for (uint32_t q : base) {
        if (q == 2) continue;
        const u64 qq = static_cast<u64>(q) * q;
        if (qq >= hi) break;
        u64 start = qq >= first ? qq : (first + q - 1) / q * q;
        if (start % 2 == 0) start += q;
        for (u64 i = (start - first) / 2; i < len; i += q) composite[i] = 1;
    }
    for (u64 i = 0; i < len; ++i)
        if (!composite[i]) out.push_back(first + 2 * i);
}

std::vector<uint32_t> primesUpTo(uint32_t limit) {
    std::vector<uint32_t> primes;
    if (limit < 2) return primes;
    std::vector<uint8_t> composite(limit + 1, 0);
    for (uint64_t i = 2; i <= limit; ++i) {
        if (composite[i]) continue;
        primes.push_back(static_cast<uint32_t>(i));
        for (uint64_t j = i * i; j <= limit; j += i) composite[j] = 1;
    }
    return primes;
}

u64 isqrt128(u128 v) {
    if (v == 0) return 0;
    u128 x = static_cast<u128>(std::sqrt(static_cast<long double>(v)));
    while (x * x > v) --x;
    while ((x + 1) * (x + 1) <= v) ++x;
    return static_cast<u64>(x);
}

}  // namespace vorlo::core::count
