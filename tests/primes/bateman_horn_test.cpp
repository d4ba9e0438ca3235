// The Bateman-Horn constant and prediction: the published constants, PARI/GP's values and the
// error bounds, an independent brute-force product for more polynomials, the L-values against their
// closed forms, the cases that have no constant, and the predicted counts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "equation/parsing.h"
#include "primes/bateman_horn.h"

namespace vorlo::primes {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(BatemanHorn, PublishedConstants) {
    // n^2 + n + 41: twice the Hardy-Littlewood constant 3.31977317747142... (the two
    // conventions differ by the factor of p = 2). n^2 + 1: Landau's 1.37281346281824...
    // n^2 - n + 41 is the same polynomial shifted by one, with another discriminant sign path.
    struct Case {
        Quadratic f;
        double expected;
    };
    const Case cases[] = {{{1, 1, 41}, 2 * 3.31977317747142},
                          {{1, -1, 41}, 2 * 3.31977317747142},
                          {{1, 0, 1}, 1.37281346281824}};
    for (const Case& c : cases) {
        const BatemanHorn k = batemanHornConstant(c.f);
        ASSERT_TRUE(k.hasValue()) << k.message;
        EXPECT_NEAR(k.value / c.expected, 1.0, 3e-14)
            << c.f.a << " " << c.f.b << " " << static_cast<int64_t>(c.f.c);
    }
    EXPECT_EQ(constantText(batemanHornConstant({1, 1, 41})), "C_f = 6.63954635494285");
}

TEST(BatemanHorn, LValuesMatchTheirClosedForms) {
    // Both parities, s = 1, 2, 3.
    const double goldenLog = std::log((1 + std::sqrt(5.0)) / 2);
    struct Case {
        int64_t d;
        int s;
        double expected;
    };
    const Case cases[] = {
        {-4, 1, kPi / 4},
        {-4, 2, 0.915965594177219015},  // Catalan's constant
        {-4, 3, kPi * kPi * kPi / 32},
        {-163, 1, kPi / std::sqrt(163.0)},    // class number 1
        {-23, 1, 3 * kPi / std::sqrt(23.0)},  // class number 3
        {5, 1, 2 * goldenLog / std::sqrt(5.0)},
        {5, 2, 4 * kPi * kPi / (25 * std::sqrt(5.0))},
        {8, 1, std::log(1 + std::sqrt(2.0)) / std::sqrt(2.0)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(detail::dirichletL(c.d, c.s), c.expected, 1e-14 * c.expected)
            << "d = " << c.d << ", s = " << c.s;
}

// The independent judge: w(p) by counting roots (small p) or Euler's criterion, chi(p) by
// Euler's criterion on the fundamental discriminant, L(1, chi) = 2 pi h / (w sqrt q) with the
// class number h counted from the reduced forms, and the absolutely convergent part of the
// product taken prime by prime to 10^6 without any acceleration (its tail is below 10^-7).
int64_t powMod(int64_t b, int64_t e, int64_t m) {
    int64_t r = 1;
    b %= m;
    if (b < 0) b += m;
    for (; e > 0; e >>= 1, b = b * b % m)
        if (e & 1) r = r * b % m;
    return r;
}

int eulerCriterion(int64_t d, int64_t p) {
    const int64_t r = powMod(d, (p - 1) / 2, p);
    return r == 0 ? 0 : (r == 1 ? 1 : -1);
}

int64_t classNumber(int64_t d) {  // d < 0: reduced forms (A, B, C), B^2 - 4AC = d
    int64_t h = 0;
    for (int64_t a = 1; 3 * a * a <= -d; ++a)
        for (int64_t b = -a + 1; b <= a; ++b) {
            const int64_t num = b * b - d;
            if (num % (4 * a) != 0) continue;
            const int64_t c = num / (4 * a);
            if (c < a || (c == a && b < 0)) continue;
            ++h;
        }
    return h;
}

// Large conductors, where the series has up to millions of terms. Odd characters: L(1)
// against the class number formula pi h / sqrt(q), with h counted from the reduced forms
// (q = 10000003) or as PARI/GP's qfbclassno gives it (q = 4000000007, too many forms to count
// here). Even characters: 2 h R / sqrt(d) with the class number h and the regulator R from
// PARI/GP's quadclassunit, written out to 18 digits.
TEST(BatemanHorn, LOneOfLargeConductorsMatchesTheClassNumberFormula) {
    struct Case {
        int64_t d;
        double expected;
    };
    const int64_t h = classNumber(-10'000'003);
    EXPECT_EQ(h, 706);
    const Case cases[] = {
        {-10'000'003, kPi * static_cast<double>(h) / std::sqrt(10'000'003.0)},
        {-4'000'000'007, kPi * 61969 / std::sqrt(4'000'000'007.0)},
        {1'000'033, 2.76925369466698063655},
        {1'000'000'009, 4.47609231410125493197},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(detail::dirichletL(c.d, 1) / c.expected, 1.0, 1e-12) << c.d;
}

// Against values made apart from the program's method (tests/primes/constant_reference.gp:
// PARI/GP, the primes to 1000 one by one and the rest by prime zeta sums from log zeta and
// log L(s, chi), 45 digits): every value within its own error bound, and the bound itself
// vouching for 12 significant digits or more.
TEST(BatemanHorn, AgreesWithPariWithinItsBound) {
    struct Case {
        Quadratic f;
        long double expected;
    };
    const Case cases[] = {
        {{1, 1, 41}, 6.63954635494284333064717094416L},
        {{1, 0, 1}, 1.37281346281824600911220238253L},
        {{1, 1, 27941}, 7.26399959430980426518287261563L},  // Beeger's
        {{1, -1, 41}, 6.63954635494284333064717094416L},
        {{2, 0, -1}, 3.70010881882020340916726091770L},
        {{1, 0, -2}, 1.85005440941010170458363045885L},
        {{3, 1, 7}, 1.94003961394558730269742771240L},
        {{1, 1, -1}, 3.54661013217981429464733004969L},
        {{7, 3, 101}, 0.896346207652183795675781690785L},
        {{1, 1, 1000003}, 2.17140914523515114095162160415L},
        {{5, -7, 123457}, 3.45537886485883618372392213280L},
        {{1, 0, 2006717}, 0.726777003450031860723059259295L},
        {{12, 5, -30011}, 0.824172607272866204012804465807L},
        {{1, 1, -2500001}, 1.52400712113496812144158556980L},
        {{2, 3, 994927}, 0.680246630785373721554508076809L},
    };
    for (const Case& c : cases) {
        const BatemanHorn k = batemanHornConstant(c.f);
        ASSERT_TRUE(k.hasValue()) << k.message;
        const long double off = std::fabs(static_cast<long double>(k.value) - c.expected);
        EXPECT_LE(off, static_cast<long double>(k.error))
            << c.f.a << " " << c.f.b << " " << static_cast<int64_t>(c.f.c);
        EXPECT_LT(k.error, 1e-12 * k.value)
            << c.f.a << " " << c.f.b << " " << static_cast<int64_t>(c.f.c);
        EXPECT_GT(k.error, 0);
    }
}

// Past what PARI answers in reasonable time and memory: Fung and Williams' n^2 + n +
// 132874279528931 (|D| = 5.3 * 10^14, twice their published 5.0870883), and a discriminant of
// each sign near 10^13, whose L-series is shared out over threads: the same bits for any
// thread count, and a bound still worth 12 digits.
TEST(BatemanHorn, DiscriminantsUpTo10To15) {
    const BatemanHorn fw = batemanHornConstant({1, 1, 132'874'279'528'931});
    ASSERT_TRUE(fw.hasValue()) << fw.message;
    EXPECT_NEAR(fw.value, 2 * 5.0870883, 1e-6);
    EXPECT_LT(fw.error, 1e-12 * fw.value);
    for (const Quadratic& f :
         {Quadratic{1, 1, 2'499'999'999'999}, Quadratic{1, 1, -2'499'999'999'999}}) {
        const BatemanHorn all = batemanHornConstant(f);
        ASSERT_TRUE(all.hasValue()) << all.message;
        EXPECT_LT(all.error, 1e-12 * all.value);
        EXPECT_EQ(batemanHornConstant(f, 3).value, all.value) << static_cast<int64_t>(f.c);
    }
}

// The line with the bound: the value's digits as asked, the bound rounded up to one digit.
TEST(BatemanHorn, TextWithTheBound) {
    BatemanHorn k;
    k.value = 6.63954635494284333;
    k.error = 1.2e-13;
    EXPECT_EQ(constantTextWithBound(k), "C_f = 6.63954635494284 +/- 2e-13");
    EXPECT_EQ(constantTextWithBound(k, 5), "C_f = 6.6395 +/- 2e-13");
    k.error = 9.99e-15;
    EXPECT_EQ(constantTextWithBound(k, 3), "C_f = 6.64 +/- 1e-14");
    const BatemanHorn none = batemanHornConstant({1, 1, 2});
    EXPECT_EQ(constantTextWithBound(none), none.message);
}

TEST(BatemanHorn, AgreesWithABruteForceProduct) {
    struct Case {
        Quadratic f;
        int64_t d0;  // the fundamental discriminant, worked out by hand
        double l1;   // L(1, chi) of a real field (2 h R / sqrt(d)); 0: from the class number
    };
    // The fundamental units 1 + sqrt 2, 2 + sqrt 3 and the golden ratio; class number 1.
    const double r2 = std::log(1 + std::sqrt(2.0)), r3 = std::log(2 + std::sqrt(3.0)),
                 r5 = std::log((1 + std::sqrt(5.0)) / 2);
    const Case cases[] = {
        {{2, 0, 29}, -232, 0},                     // 2n^2 + 29: a even, w(2) = 0
        {{6, 6, 31}, -708, 0},                     // 6n^2 + 6n + 31: 2 and 3 divide a
        {{1, 1, 17}, -67, 0},                      // n^2 + n + 17
        {{4, 0, 3}, -3, 0},                        // 4n^2 + 3: D = -48 = -3 * 4^2, a conductor part
        {{1, 0, -2}, 8, 2 * r2 / std::sqrt(8.0)},  // n^2 - 2: a real character
        {{1, 0, -3}, 12, 2 * r3 / std::sqrt(12.0)},  // n^2 - 3
        {{1, 1, -1}, 5, 2 * r5 / std::sqrt(5.0)},    // n^2 + n - 1: odd values, w(2) = 0
    };
    constexpr int64_t kLimit = 1'000'000;
    std::vector<int64_t> primes;
    std::vector<bool> composite(kLimit + 1, false);
    for (int64_t p = 2; p <= kLimit; ++p) {
        if (composite[p]) continue;
        primes.push_back(p);
        for (int64_t j = p * p; j <= kLimit; j += p) composite[j] = true;
    }
    for (const Case& c : cases) {
        const int64_t disc = c.f.b * c.f.b - 4 * c.f.a * c.f.c;
        long double logProduct = 0;
        for (int64_t p : primes) {
            int64_t w = 0;
            if (p < 50 || c.f.a % p == 0) {
                for (int64_t n = 0; n < p; ++n)
                    w += ((c.f.a * n % p * n + c.f.b * n + c.f.c) % p + p) % p == 0;
            } else {
                w = 1 + eulerCriterion(disc, p);
            }
            int chi = 0;
            const int64_t r8 = (c.d0 % 8 + 8) % 8;
            if (p == 2)
                chi = c.d0 % 2 == 0 ? 0 : (r8 == 1 || r8 == 7 ? 1 : -1);
            else
                chi = eulerCriterion(c.d0, p);
            const long double x = 1.0L / p;
            logProduct += std::log((1 - w * x) / (1 - x)) - std::log(1 - chi * x);
        }
        const int64_t q = -c.d0;
        const double units = q == 3 ? 6 : (q == 4 ? 4 : 2);
        const double l1 =
            c.l1 > 0 ? c.l1
                     : 2 * kPi * static_cast<double>(classNumber(c.d0)) / (units * std::sqrt(q));
        const double brute = static_cast<double>(std::exp(logProduct)) / l1;
        const BatemanHorn k = batemanHornConstant(c.f);
        ASSERT_TRUE(k.hasValue()) << k.message;
        EXPECT_NEAR(k.value / brute, 1.0, 3e-7)
            << c.f.a << " " << c.f.b << " " << static_cast<int64_t>(c.f.c);
    }
}

TEST(BatemanHorn, PolynomialsWithoutAConstantSaySo) {
    struct Case {
        Quadratic f;
        ConstantKind kind;
        int64_t divisor;
    };
    const Case cases[] = {
        {{1, 1, 2}, ConstantKind::FixedDivisor, 2},  // n(n + 1) + 2 is always even
        {{2, 2, 4}, ConstantKind::FixedDivisor, 2},  // and so is twice anything
        {{3, 3, 9}, ConstantKind::FixedDivisor, 3},
        {{1, 0, -1}, ConstantKind::Reducible, 0},  // (n - 1)(n + 1)
        {{1, 2, 1}, ConstantKind::Reducible, 0},   // a square, discriminant 0
        {{6, 5, 1}, ConstantKind::Reducible, 0},   // (2n + 1)(3n + 1)
        {{0, 0, 7}, ConstantKind::Constant, 0},
        {{0, 2, 1}, ConstantKind::Linear, 0},
        {{-1, 0, 41}, ConstantKind::NegativeLeading, 0},
        {{1, 1, 250'000'000'000'001}, ConstantKind::TooLarge, 0},  // |D| just above 10^15
        {{1, 1, -250'000'000'000'001}, ConstantKind::TooLarge, 0},
        {{1'000'000'000'001, 1, 1}, ConstantKind::TooLarge, 0},
        {{INT64_MAX, INT64_MAX, INT64_MAX}, ConstantKind::TooLarge, 0},
        {{1, INT64_MIN + 1, INT64_MAX}, ConstantKind::TooLarge, 0},
        {{1, INT64_MIN + 1, INT64_MIN}, ConstantKind::Reducible, 0},  // (n - 2^63)(n + 1)
    };
    for (const Case& c : cases) {
        const BatemanHorn k = batemanHornConstant(c.f);
        EXPECT_EQ(k.kind, c.kind) << c.f.a << " " << c.f.b << " " << static_cast<int64_t>(c.f.c)
                                  << ": " << k.message;
        EXPECT_EQ(k.divisor, c.divisor);
        EXPECT_EQ(k.value, 0);
        EXPECT_EQ(constantText(k), k.message);
        EXPECT_FALSE(k.message.empty());
        EXPECT_EQ(predictedCount(k, c.f, 0, 100), 0);
    }
    EXPECT_EQ(batemanHornConstant({1, 1, 2}).message,
              "The values have the fixed divisor 2: only finitely many of them can be prime.");
    EXPECT_EQ(batemanHornConstant({1, INT64_MIN + 1, INT64_MIN}).message,
              "The polynomial is reducible (its discriminant "
              "85070591730234615884290395931651604481 is a square): it has only finitely many "
              "prime values.");
    // n^2 + n + 1 is odd at every n: no fixed divisor, a constant.
    EXPECT_TRUE(batemanHornConstant({1, 1, 1}).hasValue());
}

// Shifting n (f(n + k)) or turning it round (f(-n)) changes b and c but not the roots modulo
// any prime, so the constant stays: the same number through other residues.
TEST(BatemanHorn, TheConstantOfAShiftedPolynomialIsTheSame) {
    const Quadratic cases[] = {{1, 1, 41}, {2, 0, 29}, {6, 6, 31}, {1, 0, -2}};
    for (const Quadratic& f : cases) {
        const double c = batemanHornConstant(f).value;
        for (int64_t k : {-5, 3, 1000}) {
            const Quadratic shifted{f.a, 2 * f.a * k + f.b, f.a * k * k + f.b * k + f.c};
            EXPECT_NEAR(batemanHornConstant(shifted).value / c, 1.0, 1e-13) << f.a << " " << k;
        }
        EXPECT_NEAR(batemanHornConstant({f.a, -f.b, f.c}).value / c, 1.0, 1e-13);
    }
}

TEST(BatemanHorn, PredictedCounts) {
    const Quadratic euler{1, 1, 41};
    const BatemanHorn k = batemanHornConstant(euler);
    // n = 0 .. 10^4: 4132 predicted beside the 4149 primes a run finds.
    EXPECT_EQ(std::lround(predictedCount(k, euler, 0, 10000)), 4132);
    // Additive over adjacent ranges; an empty range is nothing.
    EXPECT_NEAR(predictedCount(k, euler, 0, 999) + predictedCount(k, euler, 1000, 10000),
                predictedCount(k, euler, 0, 10000), 1e-9);
    EXPECT_EQ(predictedCount(k, euler, 5, 4), 0);
    // Values of magnitude below 2 are left out, and negative values count by their magnitude:
    // n^2 - 10 at n = 0 .. 4 is -10, -9, -6, -1, 6.
    const double expected = 1 / std::log(10.0) + 1 / std::log(9.0) + 2 / std::log(6.0);
    EXPECT_NEAR(inverseLogSum({1, 0, -10}, 0, 4), expected, 1e-12);
}

TEST(BatemanHorn, CoefficientsFromBoxTexts) {
    const auto f = quadraticFromTexts(" 1", "- 1 ", "+41");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->a, 1);
    EXPECT_EQ(f->b, -1);
    EXPECT_EQ(f->c, 41);
    EXPECT_TRUE(quadraticFromTexts("2.0", "0", "29"));
    for (const char* bad : {"1.5", "", "-", "+ ", "abc", "1e3", "4 1", "12345678901234567890"})
        EXPECT_FALSE(quadraticFromTexts(bad, "1", "1")) << bad;
}

// The way a command line reads an equation: the equation reader's texts, then the constant.
TEST(BatemanHorn, FromAnEquationText) {
    struct Case {
        const char* equation;
        Quadratic expected;
    };
    const Case cases[] = {{"n^2 + n + 41", {1, 1, 41}},
                          {"n^2 - n + 41", {1, -1, 41}},
                          {"2n^2 + 29", {2, 0, 29}},
                          {"36n^2 - 810n + 2753", {36, -810, 2753}}};
    for (const Case& c : cases) {
        const ParsedEquation p = parseEquationText(c.equation, "0");
        ASSERT_TRUE(p.parsed) << c.equation;
        const auto f = quadraticFromTexts(p.a.value_or("0"), p.b.value_or("0"), p.c.value_or("0"));
        ASSERT_TRUE(f) << c.equation;
        EXPECT_EQ(f->a, c.expected.a) << c.equation;
        EXPECT_EQ(f->b, c.expected.b) << c.equation;
        EXPECT_EQ(f->c, c.expected.c) << c.equation;
    }
}

}  // namespace
}  // namespace vorlo::primes
