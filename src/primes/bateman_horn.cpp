// C_f = prod_p E_p with E_p = (1 - w(p)/p) / (1 - 1/p). For a prime p that divides neither 2a
// nor the discriminant D = b^2 - 4ac, w(p) = 1 + chi(p), chi the Kronecker symbol of the
// fundamental discriminant D0 of D (D = D0 * m^2), so E_p = 1 - chi(p)/p + O(1/p^2): the product
// only converges as the sum of chi(p)/p does, far too slowly. Dividing every factor by the Euler
// factor (1 - chi(p)/p) of L(1, chi) leaves
//     C_f = (1 / L(1, chi)) * prod_p G_p,   G_p = E_p / (1 - chi(p)/p) = 1 + O(1/p^2),
// and for such a prime
//     ln G_p = -chi(p)/p^2 - (1 + chi(p))/p^3 + O(1/p^4).
// The product of G_p is taken prime by prime up to kDirect; past it the two sums over primes
// of p^-k and chi(p) p^-k (k = 2, 3) are the logarithms of zeta(k) and L(k, chi) with their
// first Euler factors taken out. The primes past kDirect that divide a or D, whose G_p is not
// the generic one, are put right one by one. What is left out is below 10^-16.
//
// The L-values come from the theta series of chi: for a primitive real character of conductor
// q and parity delta, Lambda(s) = (q/pi)^((s+delta)/2) Gamma((s+delta)/2) L(s) equals
//     sum_n chi(n) n^delta [x^-u1 Gamma(u1, x) + x^-u2 Gamma(u2, x)],  x = pi n^2 / q,
// with u1 = (s+delta)/2, u2 = (1-s+delta)/2, whose terms fall off as exp(-x): about
// 3.8 sqrt(q) terms give full double precision.
#include "primes/bateman_horn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "primes/primality.h"

namespace vorlo::primes {

namespace {

using i128 = __int128;

constexpr int64_t kDirect = 100'000;   // the G_p taken one by one
constexpr int64_t kSieve = 1'000'000;  // trial division covers numbers up to kSieve^2
constexpr int64_t kMaxLeading = kSieve * kSieve;

const std::vector<int64_t>& primesToSieveBound() {
    static const std::vector<int64_t> primes = [] {
        std::vector<bool> composite(kSieve + 1, false);
        std::vector<int64_t> out;
        for (int64_t i = 2; i <= kSieve; ++i) {
            if (composite[i]) continue;
            out.push_back(i);
            for (int64_t j = i * i; j <= kSieve; j += i) composite[j] = true;
        }
        return out;
    }();
    return primes;
}

int64_t mod(i128 x, int64_t p) {
    i128 r = x % p;
    if (r < 0) r += p;
    return static_cast<int64_t>(r);
}

// gcd(|x|, |y|), also for the most negative 64-bit number.
int64_t gcd64(int64_t x, int64_t y) {
    uint64_t u = x < 0 ? 0 - static_cast<uint64_t>(x) : static_cast<uint64_t>(x);
    uint64_t v = y < 0 ? 0 - static_cast<uint64_t>(y) : static_cast<uint64_t>(y);
    while (v != 0) {
        const uint64_t t = u % v;
        u = v;
        v = t;
    }
    return static_cast<int64_t>(std::min<uint64_t>(u, INT64_MAX));
}

// The prime factors of m (1 <= m <= kSieve^2), each once, ascending.
std::vector<int64_t> primeFactors(int64_t m) {
    std::vector<int64_t> out;
    for (int64_t p : primesToSieveBound()) {
        if (p * p > m) break;
        if (m % p != 0) continue;
        out.push_back(p);
        while (m % p == 0) m /= p;
    }
    if (m > 1) out.push_back(m);
    return out;
}

// The smallest prime factor of m > 1 when it is below kSieve or m is within kSieve^2; beyond
// that m itself, which still divides every value.
int64_t smallestFactor(int64_t m) {
    for (int64_t p : primesToSieveBound()) {
        if (p * p > m) break;
        if (m % p == 0) return p;
    }
    return m;
}

bool isSquare(i128 x) {
    if (x < 0) return false;
    i128 r = static_cast<i128>(std::sqrt(static_cast<long double>(x)));
    while (r * r > x) --r;
    while ((r + 1) * (r + 1) <= x) ++r;
    return r * r == x;
}

// The fundamental discriminant D0 of D (D not a square): the squarefree part s of D, or 4s
// when s is not 1 modulo 4.
int64_t fundamentalDiscriminant(int64_t d, const std::vector<int64_t>& factorsOfD) {
    int64_t m = d < 0 ? -d : d;
    int64_t s = 1;
    for (int64_t p : factorsOfD) {
        int e = 0;
        while (m % p == 0) {
            m /= p;
            ++e;
        }
        if (e % 2 == 1) s *= p;
    }
    if (d < 0) s = -s;
    return mod(s, 4) == 1 ? s : 4 * s;
}

// w(p): the roots of f modulo the prime p.
int64_t rootsModulo(const Quadratic& f, int64_t d, int64_t p) {
    if (p == 2) {
        const int64_t f0 = mod(f.c, 2);
        const int64_t f1 = mod(static_cast<i128>(f.a) + f.b + f.c, 2);
        return (f0 == 0) + (f1 == 0);
    }
    const int64_t am = mod(f.a, p), bm = mod(f.b, p), cm = mod(f.c, p);
    if (am == 0) {
        if (bm != 0) return 1;
        return cm == 0 ? p : 0;
    }
    return 1 + detail::kronecker(mod(d, p), p);
}

// ln G_p exactly, for any prime p (w(p) < p).
long double logG(const Quadratic& f, int64_t d, int64_t d0, int64_t p) {
    const long double x = 1.0L / static_cast<long double>(p);
    const int64_t w = rootsModulo(f, d, p);
    const int chi = detail::kronecker(d0, p);
    return std::log1p(-static_cast<long double>(w) * x) - std::log1p(-x) -
           std::log1p(-static_cast<long double>(chi) * x);
}

// E1(x) = Gamma(0, x) for x > 0, given e = exp(-x): the power series up to 1, the continued
// fraction beyond (the library's exponential integral is several times slower here).
double expIntegral1(double x, double e) {
    if (x <= 1) {
        double sum = 0, term = 1;
        for (int k = 1; k < 40; ++k) {
            term *= -x / k;
            const double add = term / k;
            sum += add;
            if (std::fabs(add) < 1e-18) break;
        }
        return -std::numbers::egamma - std::log(x) - sum;
    }
    constexpr double kTiny = 1e-300;
    double b = x + 1, c = 1 / kTiny, d = 1 / b, h = d;
    for (int i = 1; i < 200; ++i) {
        const double an = -static_cast<double>(i) * i;
        b += 2;
        d = 1 / (an * d + b);
        c = b + an / c;
        const double del = c * d;
        h *= del;
        if (std::fabs(del - 1) < 1e-16) break;
    }
    return h * e;
}

// x^-u Gamma(u, x) for the seven u = twiceU / 2 the series needs; e = exp(-x), g = Gamma(1/2, x),
// e1 = E1(x) = Gamma(0, x), r = x^-1/2.
double scaledGamma(int twiceU, double x, double r, double e, double g, double e1) {
    switch (twiceU) {
        case -2:
            return (e / x - e1) * x;
        case -1:
            return 2 * (e * r - g) * std::sqrt(x);
        case 0:
            return e1;
        case 1:
            return g * r;
        case 2:
            return e / x;
        case 3:
            return (0.5 * g + e / r) * r * r * r;
        case 4:
            return (1 + x) * e / (x * x);
        default:
            return 0;
    }
}

// chi_d(n) for n = 0 .. last. The Kronecker symbol of a fixed d is completely multiplicative
// in n, so a linear sieve gives every value from those at the primes: one symbol per prime
// instead of one per n, which was a third of the series' time.
std::vector<int8_t> characterTable(int64_t d, int64_t last) {
    std::vector<int8_t> chi(static_cast<size_t>(last) + 1, 0);
    std::vector<uint8_t> composite(static_cast<size_t>(last) + 1, 0);
    std::vector<int64_t> primes;
    if (last >= 1) chi[1] = 1;
    for (int64_t i = 2; i <= last; ++i) {
        if (!composite[static_cast<size_t>(i)]) {
            primes.push_back(i);
            chi[static_cast<size_t>(i)] = static_cast<int8_t>(detail::kronecker(d, i));
        }
        for (int64_t p : primes) {
            if (p * i > last) break;
            composite[static_cast<size_t>(p * i)] = 1;
            chi[static_cast<size_t>(p * i)] =
                static_cast<int8_t>(chi[static_cast<size_t>(p)] * chi[static_cast<size_t>(i)]);
            if (i % p == 0) break;
        }
    }
    return chi;
}

// L(1), L(2), L(3) of chi_d in one pass over the series.
struct LValues {
    double at[4] = {0, 0, 0, 0};
};

LValues lValues(int64_t d) {
    const double q = static_cast<double>(d < 0 ? -d : d);
    const int delta = d < 0 ? 1 : 0;
    const double pi = std::numbers::pi;
    const auto last = static_cast<int64_t>(std::ceil(std::sqrt(42.0 * q / pi)));
    const std::vector<int8_t> chiTable = characterTable(d, last);
    long double xi[4] = {0, 0, 0, 0};
    for (int64_t n = 1; n <= last; ++n) {
        const int chi = chiTable[static_cast<size_t>(n)];
        if (chi == 0) continue;
        const double nd = static_cast<double>(n);
        const double x = pi * nd * nd / q;
        const double e = std::exp(-x);
        const double r = 1 / std::sqrt(x);
        const double g = std::sqrt(pi) * std::erfc(1 / r);
        const double e1 = expIntegral1(x, e);
        const double weight = chi * (delta ? nd : 1.0);
        for (int s = 1; s <= 3; ++s) {
            const double term =
                scaledGamma(s + delta, x, r, e, g, e1) + scaledGamma(1 - s + delta, x, r, e, g, e1);
            xi[s] += static_cast<long double>(weight * term);
        }
    }
    LValues out;
    for (int s = 1; s <= 3; ++s) {
        const double u = 0.5 * (s + delta);
        out.at[s] = static_cast<double>(xi[s]) / (std::pow(q / pi, u) * std::tgamma(u));
    }
    return out;
}

BatemanHorn none(ConstantKind kind, std::string message, int64_t divisor = 0) {
    BatemanHorn r;
    r.kind = kind;
    r.message = std::move(message);
    r.divisor = divisor;
    return r;
}

std::string wholeText(i128 v) {
    const bool negative = v < 0;
    // Digits of the magnitude, unsigned: the most negative value has no positive twin.
    unsigned __int128 m =
        negative ? 0 - static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return negative ? "-" + digits : digits;
}

}  // namespace

namespace detail {

int kronecker(int64_t d, int64_t n) {
    int t = 1;
    while (n % 2 == 0) {
        n /= 2;
        if (d % 2 == 0) return 0;
        const int64_t r = mod(d, 8);
        if (r == 3 || r == 5) t = -t;
    }
    return t * jacobi(static_cast<uint64_t>(mod(d, n)), static_cast<uint64_t>(n));
}

double dirichletL(int64_t fundamentalDiscriminant, int s) {
    return lValues(fundamentalDiscriminant).at[std::clamp(s, 1, 3)];
}

}  // namespace detail

BatemanHorn batemanHornConstant(const Quadratic& f) {
    if (f.a == 0)
        return f.b == 0 ? none(ConstantKind::Constant,
                               "The polynomial is a constant: there is no sequence to predict.")
                        : none(ConstantKind::Linear,
                               "The polynomial is linear, not a quadratic: its primes follow "
                               "Dirichlet's theorem on progressions.");
    if (f.a < 0)
        return none(ConstantKind::NegativeLeading,
                    "The leading coefficient is negative: the values fall below zero for good.");
    // Beyond this leading coefficient 4ac could leave even 128 bits.
    if (f.a > kMaxLeading)
        return none(ConstantKind::TooLarge,
                    "The discriminant or the leading coefficient is too large for the constant "
                    "(above 10^12).");
    const i128 disc = static_cast<i128>(f.b) * f.b - static_cast<i128>(4) * f.a * f.c;
    if (isSquare(disc))
        return none(ConstantKind::Reducible,
                    "The polynomial is reducible (its discriminant " + wholeText(disc) +
                        " is a square): it has only finitely many prime values.");
    const int64_t content = gcd64(gcd64(f.a, f.b), f.c);
    if (content > 1) {
        const int64_t p = smallestFactor(content);
        return none(ConstantKind::FixedDivisor,
                    "The values have the fixed divisor " + wholeText(p) +
                        ": only finitely many of them can be prime.",
                    p);
    }
    if (mod(f.c, 2) == 0 && mod(static_cast<i128>(f.a) + f.b, 2) == 0)
        return none(ConstantKind::FixedDivisor,
                    "The values have the fixed divisor 2: only finitely many of them can be prime.",
                    2);
    if (disc > kMaxDiscriminant || disc < -kMaxDiscriminant)
        return none(ConstantKind::TooLarge,
                    "The discriminant or the leading coefficient is too large for the constant "
                    "(above 10^12).");

    const auto d = static_cast<int64_t>(disc);
    std::vector<int64_t> exceptional = primeFactors(d < 0 ? -d : d);
    const int64_t d0 = fundamentalDiscriminant(d, exceptional);
    for (int64_t p : primeFactors(f.a)) exceptional.push_back(p);

    long double logProduct = 0;
    long double zetaTail[4] = {0, 0, 0, 0};  // sum over p <= kDirect of ln(1 - p^-k)
    long double lTail[4] = {0, 0, 0, 0};     // the same with chi(p)
    for (int64_t p : primesToSieveBound()) {
        if (p > kDirect) break;
        logProduct += logG(f, d, d0, p);
        const int chi = detail::kronecker(d0, p);
        long double pk = static_cast<long double>(p) * p;
        for (int k = 2; k <= 3; ++k, pk *= p) {
            zetaTail[k] += std::log1p(-1.0L / pk);
            lTail[k] += std::log1p(-static_cast<long double>(chi) / pk);
        }
    }
    const LValues l = lValues(d0);
    const long double zeta[4] = {0, 0, std::numbers::pi * std::numbers::pi / 6.0L,
                                 1.2020569031595942853997381615114L};
    // S_k and T_k: the sums over p > kDirect of p^-k and chi(p) p^-k.
    long double s[4], t[4];
    for (int k = 2; k <= 3; ++k) {
        s[k] = std::log(zeta[k]) + zetaTail[k];
        t[k] = std::log(static_cast<long double>(l.at[k])) + lTail[k];
    }
    logProduct += -t[2] - (s[3] + t[3]);
    std::sort(exceptional.begin(), exceptional.end());
    exceptional.erase(std::unique(exceptional.begin(), exceptional.end()), exceptional.end());
    for (int64_t p : exceptional) {
        if (p <= kDirect) continue;
        const long double x = 1.0L / static_cast<long double>(p);
        const int chi = detail::kronecker(d0, p);
        logProduct += logG(f, d, d0, p) + chi * x * x + (1 + chi) * x * x * x;
    }
    BatemanHorn r;
    r.value = static_cast<double>(std::exp(logProduct) / static_cast<long double>(l.at[1]));
    r.message = constantText(r);
    return r;
}

std::optional<Quadratic> quadraticFromTexts(std::string_view a, std::string_view b,
                                            std::string_view c) {
    auto whole = [](std::string_view t) -> std::optional<int64_t> {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        bool negative = false;
        if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
            negative = t.front() == '-';
            t.remove_prefix(1);
            // The equation reader keeps the blank after a sign ("+ 41").
            while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        }
        // A fraction of zeros only ("3.0") still names a whole number.
        if (const size_t dot = t.find('.'); dot != std::string_view::npos) {
            if (t.substr(dot + 1).find_first_not_of('0') != std::string_view::npos)
                return std::nullopt;
            t = t.substr(0, dot);
        }
        if (t.empty() || t.size() > 18) return std::nullopt;
        int64_t v = 0;
        for (char ch : t) {
            if (ch < '0' || ch > '9') return std::nullopt;
            v = v * 10 + (ch - '0');
        }
        return negative ? -v : v;
    };
    const auto x = whole(a), y = whole(b), z = whole(c);
    if (!x || !y || !z) return std::nullopt;
    return Quadratic{*x, *y, *z};
}

double inverseLogSum(const Quadratic& f, int64_t first, int64_t last) {
    // Double logarithms (a long double one costs several times more) into a wide sum.
    long double sum = 0;
    for (int64_t n = first; n <= last; ++n) {
        const double v = std::fabs(f.at(static_cast<double>(n)));
        if (v >= 2) sum += 1.0 / std::log(v);
    }
    return static_cast<double>(sum);
}

double predictedCount(const BatemanHorn& constant, const Quadratic& f, int64_t first,
                      int64_t last) {
    if (!constant.hasValue()) return 0;
    return constant.value * inverseLogSum(f, first, last);
}

std::string constantText(const BatemanHorn& constant) {
    if (!constant.hasValue()) return constant.message;
    char buf[64];
    std::snprintf(buf, sizeof buf, "C_f = %.15g", constant.value);
    return buf;
}

}  // namespace vorlo::primes
