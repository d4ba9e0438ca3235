#include "core/count/roots.h"

#include <cmath>
#include <cstring>

namespace vorlo::core::count {

namespace {

u64 modOf(i128 v, u64 p) {
    if (v >= 0 && v < static_cast<i128>(p)) return static_cast<u64>(v);
    if (v < 0 && -v <= static_cast<i128>(p)) return static_cast<u64>(static_cast<i128>(p) + v) % p;
    if (v >= INT64_MIN && v <= INT64_MAX) {
        // A 64-bit remainder where the number fits: a fraction of the wide one's cost.
        const int64_t r = static_cast<int64_t>(v) % static_cast<int64_t>(p);
        return static_cast<u64>(r < 0 ? r + static_cast<int64_t>(p) : r);
    }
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

// b^2 - 4ac modulo p, from the residues (where the discriminant itself passes 128 bits).
u64 discriminantModulo(const Residues& r, u64 p) {
    const u128 bb = static_cast<u128>(r.b) * r.b % p;
    const u128 ac = static_cast<u128>(r.a) * r.c % p * 4 % p;
    return static_cast<u64>((bb + p - ac) % p);
}

}  // namespace

Quadratic::Quadratic(int64_t a_, int64_t b_, i128 c_) : a(a_), b(b_), c(c_) {
    i128 ac, bb, d;
    if (!__builtin_mul_overflow(static_cast<i128>(a), c, &ac) &&
        !__builtin_mul_overflow(ac, static_cast<i128>(4), &ac) &&
        !__builtin_mul_overflow(static_cast<i128>(b), static_cast<i128>(b), &bb) &&
        !__builtin_sub_overflow(bb, ac, &d))
        discriminant = d;
}

Residues residuesOf(const Quadratic& f, u64 p) {
    return {modOf(f.a, p), modOf(f.b, p), modOf(f.c, p)};
}

namespace {

// Two roots (-b +- s) / 2a, one, or none, from the discriminant d (modulo p), in the
// arithmetic Mont: a division for d, two for the arithmetic's set-up, and that only for the
// half of the primes where d is a square.
template <typename Mont>
PrimeRoots quadraticRoots(const Residues& r, u64 d, u64 p) {
    PrimeRoots out;
    if (d != 0 && jacobi(d, p) != 1) return out;
    const Mont M(p);
    // With a = 1 the inverse of 2a is (p + 1) / 2, else a power (Fermat's).
    const u64 inv = r.a == 1 ? M.to((p + 1) / 2)
                             : M.pow(M.to(static_cast<u64>(2 * static_cast<u128>(r.a) % p)), p - 2);
    const u64 minusB = M.sub(0, M.to(r.b));
    if (d == 0) {
        out.count = 1;
        out.root[0] = M.from(M.mul(minusB, inv));
        return out;
    }
    const u64 s = sqrtMod(M, M.to(d));
    out.count = 2;
    out.root[0] = M.from(M.mul(M.add(minusB, s), inv));
    out.root[1] = M.from(M.mul(M.sub(minusB, s), inv));
    return out;
}

}  // namespace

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
    const u64 d = f.discriminant ? modOf(*f.discriminant, p) : discriminantModulo(r, p);
    return p < (u64{1} << 31) ? quadraticRoots<Montgomery32>(r, d, p)
                              : quadraticRoots<Montgomery>(r, d, p);
}

namespace detail {

u64 discriminantResidue(const Quadratic& f, const Residues& r, u64 p) {
    return f.discriminant ? modOf(*f.discriminant, p) : discriminantModulo(r, p);
}

template <typename Mont>
void fourRoots(FourRoots& q, bool unitA) {
    const Mont m[4] = {Mont(q.p[0]), Mont(q.p[1]), Mont(q.p[2]), Mont(q.p[3])};
    u64 x[4], r[4], e[4], y[4], ri[4], ei[4], dm[4];
    u64 top = 0;
    for (int k = 0; k < 4; ++k) {
        const u64 p = q.p[k];
        dm[k] = m[k].to(q.d[k]);
        const bool three = p % 4 == 3;
        x[k] = three ? dm[k] : m[k].add(dm[k], dm[k]);
        e[k] = three ? (p + 1) / 4 : (p - 5) / 8;
        r[k] = m[k].one();
        // The inverse of 2a as given, or as its (p - 2)-th power.
        const bool power = !unitA && !q.haveInverse;
        y[k] = power ? m[k].to(q.twoA[k]) : 0;
        ei[k] = p - 2;
        ri[k] = q.haveInverse ? m[k].to(q.inverse[k]) : m[k].one();
        top |= e[k] | (power ? ei[k] : 0);
    }
    for (int bit = 0; (top >> bit) != 0; ++bit) {
        for (int k = 0; k < 4; ++k) {
            const u64 t = m[k].mul(r[k], x[k]);
            r[k] = (e[k] >> bit) & 1 ? t : r[k];
            x[k] = m[k].mul(x[k], x[k]);
        }
        if (unitA || q.haveInverse) continue;
        for (int k = 0; k < 4; ++k) {
            const u64 t = m[k].mul(ri[k], y[k]);
            ri[k] = (ei[k] >> bit) & 1 ? t : ri[k];
            y[k] = m[k].mul(y[k], y[k]);
        }
    }
    for (int k = 0; k < 4; ++k) {
        const Mont& M = m[k];
        const u64 p = q.p[k];
        u64 s = r[k];
        if (p % 4 != 3) {
            const u64 i = M.mul(M.add(dm[k], dm[k]), M.mul(s, s));
            s = M.mul(M.mul(dm[k], s), M.sub(i, M.one()));
        }
        q.ok[k] = M.mul(s, s) == dm[k];
        const u64 plain = M.from(s);
        const u64 minusB = q.b[k] == 0 ? 0 : p - q.b[k];
        const u64 plus = M.add(minusB, plain), minus = M.sub(minusB, plain);
        if (unitA) {
            // Halving modulo p: the even one of x and x + p, halved (no overflow: p < 2^63).
            q.root[k][0] = (plus & 1) ? plus / 2 + p / 2 + 1 : plus / 2;
            q.root[k][1] = (minus & 1) ? minus / 2 + p / 2 + 1 : minus / 2;
        } else {
            // A plain number times a Montgomery one is the plain product.
            q.root[k][0] = M.mul(plus, ri[k]);
            q.root[k][1] = M.mul(minus, ri[k]);
        }
    }
}

template void fourRoots<Montgomery32>(FourRoots& q, bool unitA);
template void fourRoots<Montgomery>(FourRoots& q, bool unitA);

}  // namespace detail

void primesBetween(u64 lo, u64 hi, const std::vector<uint32_t>& base, std::vector<u64>& out) {
    out.clear();
    if (hi <= lo) return;
    if (lo <= 2 && hi > 2) out.push_back(2);
    // Odd numbers lo' = lo | 1, lo' + 2, ...: index i stands for lo' + 2 i.
    const u64 first = lo < 3 ? 3 : (lo | 1);
    if (first >= hi) return;
    const u64 len = (hi - first + 1) / 2;
    // Each odd base prime (to sqrt(hi)) with its next index, carried from piece to piece.
    std::vector<uint32_t> odd;
    std::vector<u64> next;
    for (uint32_t q : base) {
        if (q == 2) continue;
        const u64 qq = static_cast<u64>(q) * q;
        if (qq >= hi) break;
        u64 start = qq >= first ? qq : (first + q - 1) / q * q;
        if (start % 2 == 0) start += q;
        odd.push_back(q);
        next.push_back((start - first) / 2);
    }
    // Pieces of 64 KiB, which stay in a core's cache while every base prime marks them (a chunk's
    // table of 4 MB at once would be read from memory for each prime).
    constexpr u64 kPiece = u64{1} << 16;
    std::vector<uint8_t> composite(std::min(len, kPiece) + 8);
    for (u64 at = 0; at < len; at += kPiece) {
        const u64 n = std::min(kPiece, len - at), end = at + n;
        std::memset(composite.data(), 0, n);
        std::memset(composite.data() + n, 1, 8);
        for (size_t j = 0; j < odd.size(); ++j) {
            u64 i = next[j];
            for (const u64 q = odd[j]; i < end; i += q) composite[i - at] = 1;
            next[j] = i;
        }
        for (u64 i = 0; i < n; i += 8) {
            u64 word;
            std::memcpy(&word, composite.data() + i, 8);
            if (word == 0x0101010101010101ull) continue;  // eight composites
            for (u64 k = i; k < std::min(n, i + 8); ++k)
                if (!composite[k]) out.push_back(first + 2 * (at + k));
        }
    }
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
