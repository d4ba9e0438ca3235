// Decimal + - * / and comparison checked against exact big-integer arithmetic on random operands
// of every magnitude up to the 96-bit limit and every scale. The rule the reference applies:
// the exact result, rounded ties to even at the largest scale (at most 28) whose magnitude fits
// in 96 bits, else Overflow. Set VORLO_TEST_SEED to replay a failure.
#include <gmp.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/errors.h"

namespace vorlo {
namespace {

using u128 = Decimal::u128;

// A small owning wrapper, enough for the reference computations.
struct Z {
    mpz_t v;
    Z() { mpz_init(v); }
    explicit Z(u128 x) {
        mpz_init(v);
        mpz_import(v, 2, -1, sizeof(uint64_t), 0, 0, &x);
    }
    Z(const Z& o) { mpz_init_set(v, o.v); }
    Z& operator=(const Z& o) {
        mpz_set(v, o.v);
        return *this;
    }
    ~Z() { mpz_clear(v); }
};

const Z& pow10(unsigned k) {
    static const std::vector<Z> table = [] {
        std::vector<Z> t(120);
        for (unsigned i = 0; i < t.size(); ++i) mpz_ui_pow_ui(t[i].v, 10, i);
        return t;
    }();
    return table.at(k);
}

// Signed integer value of d at scale `to` (to >= d.scale()).
Z scaled(const Decimal& d, int to) {
    Z r(d.magnitude());
    mpz_mul(r.v, r.v, pow10(static_cast<unsigned>(to - d.scale())).v);
    if (d.isNegative()) mpz_neg(r.v, r.v);
    return r;
}

// num / den (den > 0) rounded to the nearest integer, ties to even.
Z roundHalfEven(const Z& num, const Z& den) {
    Z q, r, twice;
    mpz_tdiv_qr(q.v, r.v, num.v, den.v);
    mpz_abs(r.v, r.v);
    mpz_mul_2exp(twice.v, r.v, 1);
    int c = mpz_cmp(twice.v, den.v);
    if (c > 0 || (c == 0 && mpz_odd_p(q.v))) {
        if (mpz_sgn(num.v) < 0) {
            mpz_sub_ui(q.v, q.v, 1);
        } else {
            mpz_add_ui(q.v, q.v, 1);
        }
    }
    return q;
}

struct Expected {
    Z value;  // signed magnitude at `scale`
    int scale;
};

// The exact rational num / (den * 10^scale) brought into the Decimal range; nullopt = Overflow.
std::optional<Expected> reference(const Z& num, const Z& den, int scale) {
    Z limit;
    mpz_setbit(limit.v, 96);
    // Scales above t0 cannot fit: there the quotient exceeds 10^29 (sizeinbase may count one
    // digit too many, hence the 30).
    long sn = static_cast<long>(mpz_sizeinbase(num.v, 10));
    long sd = static_cast<long>(mpz_sizeinbase(den.v, 10));
    long t0 = std::min<long>(std::min(scale, 28), 30 + sd + scale - sn);
    for (int t = static_cast<int>(t0); t >= 0; --t) {
        // value at scale t = num * 10^t / (den * 10^scale)
        Z n = num, d = den;
        mpz_mul(n.v, n.v, pow10(static_cast<unsigned>(t)).v);
        mpz_mul(d.v, d.v, pow10(static_cast<unsigned>(scale)).v);
        Z q = roundHalfEven(n, d);
        Z a;
        mpz_abs(a.v, q.v);
        if (mpz_cmp(a.v, limit.v) < 0) return Expected{q, t};
    }
    return std::nullopt;
}

struct Rng {
    std::mt19937_64 gen;
    explicit Rng(uint64_t seed) : gen(seed) {}
    uint64_t bits(int n) { return n == 0 ? 0 : gen() >> (64 - n); }
    int below(int n) { return static_cast<int>(gen() % static_cast<uint64_t>(n)); }

    // Magnitudes of every bit length, with the edges (0, 1, powers of ten, the maximum) often.
    Decimal decimal() {
        u128 m;
        switch (below(10)) {
            case 0:
                m = Decimal::kMaxMagnitude - bits(3);
                break;
            case 1: {
                m = 1;
                for (int k = below(29); k > 0; --k) m *= 10;
                break;
            }
            case 2:
                m = bits(4);
                break;
            default: {
                int len = below(97);
                u128 hi = len > 64 ? bits(len - 64) : 0;
                u128 lo = len >= 64 ? gen() : bits(len);
                m = (hi << 64) | lo;
            }
        }
        int scale = below(3) == 0 ? below(3) : below(29);
        return Decimal::fromParts(m, scale, below(2) == 0);
    }
};

uint64_t testSeed() {
    if (const char* s = std::getenv("VORLO_TEST_SEED")) return std::strtoull(s, nullptr, 10);
    return std::random_device{}();
}

std::string show(const Decimal& d) {
    return d.toString() + " (scale " + std::to_string(d.scale()) + ")";
}

std::string show(const Z& z, int scale) {
    char* s = mpz_get_str(nullptr, 10, z.v);
    std::string out = std::string(s) + " at scale " + std::to_string(scale);
    void (*freeFn)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeFn);
    freeFn(s, std::strlen(s) + 1);
    return out;
}

// Runs one operation and compares it with the reference; false on a mismatch.
bool check(char op, const Decimal& a, const Decimal& b, uint64_t seed, int i) {
    std::optional<Expected> want;
    bool divByZero = false;
    if (op == '*') {
        Z num;
        mpz_mul(num.v, scaled(a, a.scale()).v, scaled(b, b.scale()).v);
        want = reference(num, Z(1), a.scale() + b.scale());
    } else if (op == '/') {
        divByZero = b.isZero();
        if (!divByZero) {
            // a / b = (A * 10^sb) / (B * 10^sa)
            Z num = scaled(a, a.scale() + b.scale()), den = scaled(b, b.scale() + a.scale());
            mpz_mul(num.v, num.v, pow10(28).v);
            if (mpz_sgn(den.v) < 0) {
                mpz_neg(den.v, den.v);
                mpz_neg(num.v, num.v);
            }
            want = reference(num, den, 28);
        }
    } else {
        int s = std::max(a.scale(), b.scale());
        Z num;
        if (op == '+') {
            mpz_add(num.v, scaled(a, s).v, scaled(b, s).v);
        } else {
            mpz_sub(num.v, scaled(a, s).v, scaled(b, s).v);
        }
        want = reference(num, Z(1), s);
    }

    std::string where = "seed " + std::to_string(seed) + " case " + std::to_string(i) + ": " +
                        show(a) + " " + op + " " + show(b);
    std::optional<Decimal> got;
    int error = 0;
    try {
        got = op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b;
    } catch (const RuntimeError& e) {
        error = e.number();
    }
    if (divByZero || !want) {
        int expectedError = divByZero ? DivisionByZero : Overflow;
        EXPECT_EQ(error, expectedError) << where << " gave " << (got ? show(*got) : "?");
        return error == expectedError;
    }
    if (!got) {
        ADD_FAILURE() << where << " failed with " << error << ", expected "
                      << show(want->value, want->scale);
        return false;
    }
    // + - * keep the scale found by the rule; an exact quotient may drop trailing zeros.
    bool ok = op == '/' ? got->scale() <= want->scale : got->scale() == want->scale;
    if (ok) {
        Z have = scaled(*got, want->scale);
        ok = mpz_cmp(have.v, want->value.v) == 0 && !(got->isNegative() && got->isZero());
    }
    EXPECT_TRUE(ok) << where << " gave " << show(*got) << ", expected "
                    << show(want->value, want->scale);
    return ok;
}

TEST(DecimalRandom, ArithmeticMatchesExactIntegers) {
    uint64_t seed = testSeed();
    Rng rng(seed);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        Decimal a = rng.decimal(), b = rng.decimal();
        if (!check("+-*/"[i % 4], a, b, seed, i)) ++failures;
    }
}

TEST(DecimalRandom, ComparisonMatchesExactIntegers) {
    uint64_t seed = testSeed();
    Rng rng(seed);
    for (int i = 0; i < 50000; ++i) {
        Decimal a = rng.decimal();
        // Often the same value at another scale, to exercise equality across scales.
        Decimal b =
            rng.below(4) == 0 && a.scale() < 28 && a.magnitude() < Decimal::kMaxMagnitude / 10
                ? Decimal::fromParts(a.magnitude() * 10, a.scale() + 1, a.isNegative())
                : rng.decimal();
        Z x = scaled(a, 28), y = scaled(b, 28);
        int want = mpz_cmp(x.v, y.v);
        auto got = a <=> b;
        int have = got < 0 ? -1 : got > 0 ? 1 : 0;
        ASSERT_EQ(have, want < 0   ? -1
                        : want > 0 ? 1
                                   : 0)
            << "seed " << seed << " case " << i << ": " << show(a) << " <=> " << show(b);
        ASSERT_EQ(a == b, want == 0) << "seed " << seed << " case " << i;
    }
}

// fromDouble against the digits of the correctly rounded 15-digit text of the same double.
TEST(DecimalRandom, FromDoubleMatchesFifteenDigitText) {
    uint64_t seed = testSeed();
    Rng rng(seed);
    std::uniform_real_distribution<double> exponent(-8, 20);
    for (int i = 0; i < 100000; ++i) {
        double v;
        switch (rng.below(4)) {
            case 0:  // whole numbers, below and above 15 digits
                v = static_cast<double>(rng.bits(rng.below(64)));
                break;
            case 1:  // few decimals, as coefficients and terms have
                v = static_cast<double>(rng.bits(40)) / std::pow(10.0, rng.below(8));
                break;
            default:
                v = std::pow(10.0, exponent(rng.gen));
        }
        if (rng.below(2)) v = -v;
        char buf[40];
        auto end =
            std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14)
                .ptr;
        std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
        int e = 0;
        std::from_chars(buf + (buf[17] == '+' ? 18 : 17), end, e);
        // value = digits * 10^(e - 14)
        Z want;
        mpz_set_str(want.v, digits.c_str(), 10);
        int power = e - 14;
        Decimal got = Decimal::fromDouble(v);
        Z have(got.magnitude());
        if (power >= got.scale() * -1) {
            mpz_mul(want.v, want.v, pow10(static_cast<unsigned>(power + got.scale())).v);
        } else {
            mpz_mul(have.v, have.v, pow10(static_cast<unsigned>(-power - got.scale())).v);
        }
        ASSERT_EQ(mpz_cmp(have.v, want.v), 0)
            << "seed " << seed << " case " << i << ": " << buf << " gave " << show(got);
        ASSERT_EQ(got.isNegative(), v < 0 && !got.isZero()) << buf;
    }
}

}  // namespace
}  // namespace vorlo
