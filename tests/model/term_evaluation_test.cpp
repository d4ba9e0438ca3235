// Term evaluation: the value of the polynomial in the coefficient boxes, its parts in the term
// labels, the first-ten text and the fill of an empty sequence box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

std::string textOfValue(const MaybeDecimal& v) {
    return v ? v->toString() : "(empty)";
}

TEST(EvaluateTerm, ValuesAndParts) {
    const struct {
        const char *a, *b, *c;
        int32_t n;
        const char *value, *lbA, *lbB;
    } cases[] = {
        {"1", "1", "41", 10, "151", "100", "10"},
        {"1", "-1", "41", 1, "41", "1", "-1"},
        {"2x", "", "0", 3, "18", "18", "0"},    // the leading number of '2x' is 2
        {"abc", "3", "1", 4, "13", "0", "12"},  // no leading number: the n^2 part is 0
        {"0.5", "-0.5", "1", 3, "4", "4.5", "-1.5"},
        {"1", "+ 3", "- 41", 2, "-31", "4", "6"},  // the texts a parse leaves
        {"1", "1", "+ 41", 50000, "2500050041", "2500000000", "50000"},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        h.setCoefficients(c.a, c.b, c.c);
        const MaybeDecimal v = f.evaluateTerm(c.n, false);
        EXPECT_EQ(textOfValue(v), c.value) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(f.lbA.Caption(), c.lbA) << c.a;
        EXPECT_EQ(f.lbB.Caption(), c.lbB) << c.b;
        EXPECT_EQ(f.lbC.Caption(), std::to_string(c.n));
        EXPECT_TRUE(f.state.firstTenText.empty());
    }
}

TEST(EvaluateTerm, AConstantThatIsNotANumberGivesNothingAndLeavesTheLabels) {
    for (const char* constant : {"", "abc", "+ -41", "41x"}) {
        Harness h;
        Form1& f = h.form;
        h.setCoefficients("1", "1", constant);
        f.lbA.setCaption("a");
        f.lbB.setCaption("b");
        f.lbC.setCaption("c");
        f.Text1.setText("");
        for (int32_t n = 1; n <= 10; ++n) EXPECT_FALSE(f.evaluateTerm(n, true)) << constant;
        EXPECT_EQ(f.lbA.Caption(), "a");
        EXPECT_EQ(f.lbB.Caption(), "b");
        EXPECT_EQ(f.lbC.Caption(), "c");
        EXPECT_TRUE(f.state.firstTenText.empty());
        EXPECT_EQ(f.Text1.Text(), "");
        EXPECT_TRUE(h.platform.boxes().empty());  // silently
    }
}

// The boxes are read afresh after every change, whether code wrote them or the user typed,
// and a second window's boxes are its own.
TEST(EvaluateTerm, FollowsEveryChangeOfTheBoxes) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    EXPECT_EQ(textOfValue(f.evaluateTerm(2, false)), "47");
    f.txC.setText("x");
    EXPECT_EQ(textOfValue(f.evaluateTerm(2, false)), "(empty)");
    f.txC.setText("1");
    EXPECT_EQ(textOfValue(f.evaluateTerm(2, false)), "7");
    h.typeInto(f.txA, "3");
    h.typeInto(f.txB, "-2");
    EXPECT_EQ(textOfValue(f.evaluateTerm(2, false)), "9");
    EXPECT_EQ(f.lbA.Caption(), "12");
    EXPECT_EQ(f.lbB.Caption(), "-4");

    Harness other;
    other.setCoefficients("1", "1", "41");
    EXPECT_EQ(textOfValue(other.form.evaluateTerm(2, false)), "47");
    EXPECT_EQ(textOfValue(f.evaluateTerm(2, false)), "9");
}

TEST(EvaluateTerm, TooLargeAValueGivesNothing) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1e28", "0", "0");
    EXPECT_FALSE(f.evaluateTerm(100, false));
    EXPECT_TRUE(h.platform.boxes().empty());
}

// A coefficient's text as the exact number it names: digits with a point, and an exponent.
Decimal exactCoefficient(const std::string& text) {
    const size_t e = text.find('e');
    Decimal v = Decimal::fromText(text.substr(0, e));
    for (int k = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1)); k > 0; --k)
        v = v * Decimal(10);
    return v;
}

// The value and the parts, each step in Decimal; nothing where a step fails.
struct Formed {
    MaybeDecimal square, linear, value;
};

// Through 64-bit floats rounded to 15 digits, as every row has always shown them.
Formed throughFloats(const char* a, const char* b, const char* c, int32_t n) {
    Formed out;
    try {
        const double nd = n;
        out.square = Decimal::fromDouble(parseLeadingNumber(a) * (nd * nd));
        out.linear = Decimal::fromDouble(parseLeadingNumber(b) * nd);
        out.value = (*out.square + *out.linear) + Decimal::fromText(c);
    } catch (const RuntimeError&) {
        out.value.reset();
    }
    return out;
}

// Exactly, from the coefficients' texts (a part of n = 0 is 0, whatever the coefficient).
Formed exactly(const char* a, const char* b, const char* c, int32_t n) {
    Formed out;
    try {
        const long long square = static_cast<long long>(n) * n;
        out.square = square == 0 ? Decimal() : exactCoefficient(a) * Decimal(square);
        out.linear = n == 0 ? Decimal() : exactCoefficient(b) * Decimal(n);
        out.value = (*out.square + *out.linear) + Decimal::fromText(c);
    } catch (const RuntimeError&) {
        out.value.reset();
    }
    return out;
}

// Where the exact value and both parts lie below 10^15 in size, the floats' way (also where a
// decimal coefficient's exact product has more digits than that shows); elsewhere exactly.
Formed formedAsTold(const char* a, const char* b, const char* c, int32_t n) {
    const Formed exact = exactly(a, b, c, n);
    const Decimal limit(1000000000000000LL);
    auto below = [&limit](const MaybeDecimal& v) { return v && v->abs() < limit; };
    if (below(exact.square) && below(exact.linear) && below(exact.value))
        return throughFloats(a, b, c, n);
    return exact;
}

bool sameDecimal(const MaybeDecimal& x, const MaybeDecimal& y) {
    if (!x || !y) return !x && !y;
    return x->magnitude() == y->magnitude() && x->scale() == y->scale() &&
           x->isNegative() == y->isNegative();
}

// Whole coefficients take integer products and sums; at every edge of that (parts at 10^15,
// products past 2^53 and 64 bits, a sum that leaves the Decimal range on its way, fractions,
// negative zeros) the value, to its scale and sign, and the parts' captions are the exact
// polynomial's from 10^15 on, and below it what they have always been.
TEST(EvaluateTerm, EveryValueIsTheExactPolynomialAndBelow10To15AsEver) {
    const struct {
        const char *a, *b, *c;
        std::vector<int32_t> ns;
    } cases[] = {
        {"1", "1", "41", {0, 1, 999, 31622776, 31622777, 94906265, 94906266, 2147483647}},
        {"-1", "-7", "-41", {0, 3, 31622776, 31622777, 100000000}},
        {"3", "999999999999999", "0", {0, 1, 2, 18257418, 18257419, 54772256}},
        {"9007199254740991", "-9007199254740991", "5", {0, 1, 2}},  // 2^53 - 1
        {"9007199254740992", "1", "5", {1, 2}},                     // 2^53
        // Products past 64 bits, of either sign, in the square and in the linear part.
        {"9007199254740991", "1", "0", {1, 1000, 2147483647}},
        {"-9007199254740991", "-9007199254740991", "0", {1, 1000, 1024, 2147483647}},
        {"9223372036854775807", "-9223372036854775807", "0", {1, 2, 2147483647}},  // 2^63 - 1
        {"-0", "-0", "-0", {0, 1, 7}},
        {"0", "-3", "0", {0, 1}},
        {"0.5", "2.5", "1", {1, 2, 3, 44721359, 44721360, 2147483647}},
        {"1", "1", "0.25", {0, 5, 31622777}},
        {"1", "1", "1.50", {2}},
        // Decimal coefficients: below 10^15 the exact product may have more digits than the
        // rows have ever shown (0.1 * 99999999^2 = 999999980000000.1; 0.333333333333333333 * 9
        // = 2.999999999999999997); from 10^15 on every digit counts.
        {"0.1", "0", "0", {3, 99999999, 100000000, 100000001, 2147483647}},
        {"0.333333333333333333", "0.7", "3", {3, 54772255, 54772256, 100000000}},
        {"1.0000000000000000001", "0", "0", {1, 31622776, 31622777, 100000000}},
        {"0.000000000000000000000000001", "0", "0", {2147483647}},
        {"-1", "0", "79228162514264337593543950335", {0, 10, 2000000000}},
        {"1", "0", "79228162514264337593543950335", {0, 1}},      // the sum overflows
        {"4e28", "4e28", "-79228162514264337593543950335", {1}},  // the first sum overflows
        {"1e300", "0", "0", {0, 1}},
        {"1e15", "0", "0.5", {1, 2147483647}},
        // Parts below 10^15 whose sum is not, and parts past it whose sum is below.
        {"0.1", "0.25", "7", {99999999}},
        {"1", "-100000000", "0", {100000001}},
        {"0.5", "-50000000.5", "0", {100000001}},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        h.setCoefficients(c.a, c.b, c.c);
        for (int32_t n : c.ns) {
            const Formed want = formedAsTold(c.a, c.b, c.c, n);
            const MaybeDecimal got = f.evaluateTerm(n, false);
            EXPECT_TRUE(sameDecimal(got, want.value))
                << c.a << " " << c.b << " " << c.c << " n = " << n << ": " << textOfValue(got)
                << " against " << textOfValue(want.value);
            if (!want.value) continue;
            EXPECT_EQ(f.lbA.Caption(), textOf(*want.square)) << c.a << " n = " << n;
            EXPECT_EQ(f.lbB.Caption(), textOf(*want.linear)) << c.b << " n = " << n;
        }
    }
}

// The polynomial past 10^15: the digits that the 15-digit parts lost.
TEST(EvaluateTerm, ValuesPast10To15KeepEveryDigit) {
    const struct {
        const char *a, *b, *c;
        int32_t n;
        const char *value, *lbA, *lbB;
    } cases[] = {
        {"1", "-79", "1601", 40000012, "1599997800000797", "1600000960000144", "-3160000948"},
        {"1", "1", "41", 2147483647, "4611686016279904297", "4611686014132420609", "2147483647"},
        {"0.1", "0", "0", 100000001, "1000000020000000.1", "1000000020000000.1", "0"},
        {"0.1", "0", "0", 99999999, "999999980000000", "999999980000000", "0"},  // as ever
        {"0.1", "0.25", "7", 99999999, "1000000005000006.85", "999999980000000.1", "24999999.75"},
        {"1", "-100000000", "0", 100000001, "100000001", "10000000200000001", "-10000000100000000"},
        {"0.333333333333333333", "0", "0", 100000000, "3333333333333333.33", "3333333333333333.33",
         "0"},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        h.setCoefficients(c.a, c.b, c.c);
        EXPECT_EQ(textOfValue(f.evaluateTerm(c.n, false)), c.value) << c.a << " n = " << c.n;
        EXPECT_EQ(f.lbA.Caption(), c.lbA);
        EXPECT_EQ(f.lbB.Caption(), c.lbB);
    }
}

TEST(EvaluateTerm, TheFirstTenValuesFillAnEmptySequenceBox) {
    const struct {
        const char* box;  // the sequence box before
        bool append;
        const char* before;    // firstTenText before
        const char* firstTen;  // ... after n = 1 to 10
        const char* boxAfter;
    } cases[] = {
        {"", true, "", "43, 47, 53, 61, 71, 83, 97, 113, 131, 151, ",
         "43, 47, 53, 61, 71, 83, 97, 113, 131, 151"},
        {"", true, "7, ", "7, 43, 47, 53, 61, 71, 83, 97, 113, 131, 151, ",
         "7, 43, 47, 53, 61, 71, 83, 97, 113, 131, 151"},
        // A box holding one blank is not empty.
        {" ", true, "", "43, 47, 53, 61, 71, 83, 97, 113, 131, 151, ", " "},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases) {
        Harness h;
        Form1& f = h.form;
        h.setCoefficients("1", "1", "41");
        f.Text1.setText(c.box);
        f.state.firstTenText = c.before;
        for (int32_t n = 1; n <= 10; ++n) f.evaluateTerm(n, c.append);
        EXPECT_EQ(f.state.firstTenText, c.firstTen) << c.before;
        EXPECT_EQ(f.Text1.Text(), c.boxAfter) << c.before;
    }
}

TEST(EvaluateTerm, TheFillAtTheTenthValueOnlyWhenNIsTen) {
    Harness h;
    Form1& f = h.form;
    h.setCoefficients("1", "1", "41");
    f.Text1.setText("");
    for (int32_t n = 2; n <= 11; ++n) f.evaluateTerm(n, true);
    EXPECT_EQ(f.Text1.Text(), "47, 53, 61, 71, 83, 97, 113, 131, 151");  // filled at n = 10
}

// The fill during a generation run: no derivation follows and the type label keeps what the
// last derivation wrote.
TEST(EvaluateTerm, TheFillDuringARunLeavesTheTypeLabel) {
    Harness h;
    Form1& f = h.form;
    f.Text1.setText("41, 43, 47, 53");
    f.cmDerive.click();
    ASSERT_EQ(f.lbtype.Caption(), "Finite difference = 2");
    f.state.generating = true;
    f.txA.setText("2");  // coefficients changed since: the label still tells the last derivation
    f.Text1.setText("");
    f.cmGenerate.setDefault();
    for (int32_t n = 1; n <= 10; ++n) f.evaluateTerm(n, true);
    EXPECT_EQ(f.Text1.Text(), "42, 47, 56, 69, 86, 107, 132, 161, 194, 231");
    EXPECT_EQ(f.lbtype.Caption(), "Finite difference = 2");
    EXPECT_EQ(f.lbtype.ForeColor(), tk::Color::black());
    EXPECT_TRUE(f.cmDerive.Default());  // the fill ran the sequence box's Change handler
}

}  // namespace
}  // namespace vorlo
