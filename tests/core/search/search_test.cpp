// The search over a family: the published records it must find, the sieve against a plain loop
// over every member (so a strike too many or too few shows), the order of ties, the same best
// for any thread count and any split into slices, and the family's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "core/search/constant_sieve.h"
#include "core/search/constant_tree.h"
#include "core/search/search.h"
#include "primes/bateman_horn.h"
#include "primes/primality.h"

namespace vorlo::search {
namespace {

Options optionsFor(Box box, Criterion criterion, size_t top, unsigned threads = 4) {
    Options o;
    o.box = box;
    o.criterion = criterion;
    o.top = top;
    o.threads = threads;
    return o;
}

bool same(const Member& x, const Member& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.score == y.score;
}

void expectSameBest(const std::vector<Member>& x, const std::vector<Member>& y) {
    ASSERT_EQ(x.size(), y.size());
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_TRUE(same(x[i], y[i]))
            << i << ": " << x[i].a << " " << x[i].b << " " << x[i].c << " " << x[i].score << " vs "
            << y[i].a << " " << y[i].b << " " << y[i].c << " " << y[i].score;
}

// The plain loop the sieve must agree with: every member, every n, the exact test.
double plainScore(const Member& f, Criterion criterion, int64_t countTo) {
    std::set<uint64_t> seen;
    int64_t run = 0, primes = 0;
    bool inRun = true;
    const int64_t last = criterion == Criterion::Count ? countTo : 100'000;
    for (int64_t n = 0; n <= last; ++n) {
        const __int128 v = (static_cast<__int128>(f.a) * n + f.b) * n + f.c;
        const auto m = static_cast<uint64_t>(v < 0 ? -v : v);
        const bool prime = millerRabin64(m);
        primes += prime;
        if (inRun && prime) {
            ++run;
            seen.insert(m);
        } else {
            inRun = false;
            if (criterion != Criterion::Count) break;
        }
    }
    if (criterion == Criterion::Count) return static_cast<double>(primes);
    return static_cast<double>(
        criterion == Criterion::DistinctRun ? static_cast<int64_t>(seen.size()) : run);
}

std::vector<Member> plainBest(const Box& box, Criterion criterion, int64_t countTo, size_t top) {
    std::vector<Member> all;
    for (int64_t a = box.a.lo; a <= box.a.hi; ++a)
        for (int64_t b = box.b.lo; b <= box.b.hi; ++b)
            for (int64_t c = box.c.lo; c <= box.c.hi; ++c) {
                Member m{a, b, c, 0, 0};
                if (a == 0 && b == 0 && criterion != Criterion::Count &&
                    criterion != Criterion::Constant)
                    continue;  // a constant: no sequence, no run
                if (criterion == Criterion::Constant) {
                    const primes::BatemanHorn k = primes::batemanHornConstant({a, b, c}, 1);
                    if (!k.hasValue()) continue;
                    m.score = k.value;
                } else {
                    m.score = plainScore(m, criterion, countTo);
                }
                all.push_back(m);
            }
    return joinBest(all, top);
}

// The Project Euler 27 box: n^2 + a n + b, |a| < 1000, |b| <= 1000, by the run.
TEST(Search, EulerTwentySevenBox) {
    const Box box{{1, 1}, {-999, 999}, {-1000, 1000}};
    const Result r = runSearch(optionsFor(box, Criterion::Run, 3));
    ASSERT_EQ(r.best.size(), 3u);
    EXPECT_TRUE(same(r.best[0], {1, -61, 971, 71, 0}));
    EXPECT_TRUE(same(r.best[1], {1, -59, 911, 70, 0}));
    EXPECT_EQ(r.members, 1999u * 2001u);
    // The sieve leaves few members for the exact test.
    EXPECT_LT(r.tested, r.members / 20);
}

// n^2 + n + A for A = 1 .. 10^6: the best run is Euler's 40 at A = 41, so no A above 41 has a
// run of A - 1 values; of A = 1 .. 41 (all listed) those with a run of A - 1 values are 2, 3, 5,
// 11, 17 and 41 (and 1, whose run of none is empty).
TEST(Search, LuckyNumbersOfEuler) {
    ParameterFamily family;
    family.fixed[0] = family.fixed[1] = 1;
    family.which = 2;
    const Result wide = runSearch(optionsFor(boxOf(family, {1, 1'000'000}), Criterion::Run, 1));
    ASSERT_EQ(wide.best.size(), 1u);
    EXPECT_TRUE(same(wide.best[0], {1, 1, 41, 40, 0}));
    const Result all = runSearch(optionsFor(boxOf(family, {1, 41}), Criterion::Run, 41));
    ASSERT_EQ(all.best.size(), 41u);
    std::vector<int64_t> lucky;
    for (const Member& m : all.best)
        if (m.score == static_cast<double>(m.c - 1)) lucky.push_back(m.c);
    std::sort(lucky.begin(), lucky.end());
    EXPECT_EQ(lucky, (std::vector<int64_t>{1, 2, 3, 5, 11, 17, 41}));
}

// 36n^2 - 810n + 2753: 45 distinct primes for n = 0 .. 44, the best of its row of the box
// a = 1..50, b = -1000..0, c = 1..5000 (the whole box is the benchmark's: tens of seconds on
// one core).
TEST(Search, DistinctRecordOfItsRow) {
    const Result r =
        runSearch(optionsFor({{36, 36}, {-1000, 0}, {1, 5000}}, Criterion::DistinctRun, 2));
    ASSERT_EQ(r.best.size(), 2u);
    EXPECT_TRUE(same(r.best[0], {36, -810, 2753, 45, 0}));
    EXPECT_TRUE(same(r.best[1], {36, -738, 1979, 44, 0}));
}

// The sieve against the plain loop, on a box with negative values, values equal to a small
// prime (which the sieve must not strike), zero and reducible members, for every criterion.
TEST(Search, AgreesWithThePlainLoop) {
    const Box box{{-3, 3}, {-12, 12}, {-40, 40}};
    struct Case {
        Criterion criterion;
        int64_t countTo;
    };
    for (const Case& c : {Case{Criterion::Run, 0}, Case{Criterion::DistinctRun, 0},
                          Case{Criterion::Count, 60}, Case{Criterion::Constant, 0}}) {
        Options o = optionsFor(box, c.criterion, 25, 3);
        o.countTo = c.countTo;
        SCOPED_TRACE(static_cast<int>(c.criterion));
        expectSameBest(runSearch(o).best, plainBest(box, c.criterion, c.countTo, 25));
    }
}

// The same best, in the same order, for one thread or many and for the slices joined.
TEST(Search, ThreadsAndSlicesChangeNothing) {
    const Box box{{1, 2}, {-60, 60}, {-300, 300}};
    for (Criterion criterion : {Criterion::Run, Criterion::Count, Criterion::Constant}) {
        Options o = optionsFor(box, criterion, 12, 1);
        o.countTo = 200;
        const Result one = runSearch(o);
        o.threads = 5;
        expectSameBest(runSearch(o).best, one.best);
        std::vector<Member> joined;
        uint64_t members = 0;
        for (int k = 1; k <= 3; ++k) {
            o.chunk = k;
            o.chunks = 3;
            const Result part = runSearch(o);
            members += part.members;
            joined.insert(joined.end(), part.best.begin(), part.best.end());
        }
        EXPECT_EQ(members, one.members);
        expectSameBest(joinBest(joined, 12), one.best);
    }
}

// Ties: the higher score first, then a, b and c ascending.
TEST(Search, TiesInTheOrderOfTheCoefficients) {
    const std::vector<Member> joined = joinBest({{2, 0, 1, 5, 0},
                                                 {1, 3, 1, 5, 0},
                                                 {1, 2, 9, 5, 0},
                                                 {1, 2, 7, 5, 0},
                                                 {9, 9, 9, 6, 0},
                                                 {1, 2, 7, 5, 0}},
                                                4);
    ASSERT_EQ(joined.size(), 4u);
    EXPECT_TRUE(same(joined[0], {9, 9, 9, 6, 0}));
    EXPECT_TRUE(same(joined[1], {1, 2, 7, 5, 0}));
    EXPECT_TRUE(same(joined[2], {1, 2, 9, 5, 0}));
    EXPECT_TRUE(same(joined[3], {1, 3, 1, 5, 0}));
}

// The constant's sieve passes over no member it should have kept: the best constants of
// n^2 + n + A to 10^5 are those of the plain loop, and Beeger's A = 27941 is among them.
TEST(Search, ConstantsOfTheEulerFamily) {
    const Box box{{1, 1}, {1, 1}, {1, 100'000}};
    const Result r = runSearch(optionsFor(box, Criterion::Constant, 5));
    ASSERT_EQ(r.best.size(), 5u);
    EXPECT_EQ(r.best[0].c, 55661);
    EXPECT_TRUE(
        std::any_of(r.best.begin(), r.best.end(), [](const Member& m) { return m.c == 27941; }));
    EXPECT_NEAR(r.best[3].score, 7.2639995943098, 1e-12);
    EXPECT_LT(r.tested, 1000u);
    const Box part{{1, 1}, {1, 1}, {27'001, 29'000}};
    expectSameBest(runSearch(optionsFor(part, Criterion::Constant, 5)).best,
                   plainBest(part, Criterion::Constant, 0, 5));
}

// A long row goes by classes of c modulo the small primes: the same best as by stretches, for
// n^2 + n + A and for a row with another a and b, whole and in slices.
TEST(Search, ClassesOfALongRowFindWhatStretchesFind) {
    for (const Box& box :
         {Box{{1, 1}, {1, 1}, {1, 500'000}}, Box{{3, 3}, {5, 5}, {-250'000, 250'000}}}) {
        Options stretches = optionsFor(box, Criterion::Constant, 6);
        stretches.byClassesFrom = UINT64_MAX;
        Options classes = optionsFor(box, Criterion::Constant, 6);
        classes.byClassesFrom = 100'000;
        classes.seedMembers = 50'000;
        const Result byStretches = runSearch(stretches);
        const Result byClasses = runSearch(classes);
        expectSameBest(byClasses.best, byStretches.best);
        EXPECT_FALSE(byClasses.stopped);
        classes.chunk = 2;
        classes.chunks = 2;
        stretches.chunk = 2;
        stretches.chunks = 2;
        expectSameBest(runSearch(classes).best, runSearch(stretches).best);
    }
}

// The enumeration by classes against the member-by-member sieve on rows of some 10^7: the same
// best, in the same order. n^2 + c has ties (c and 4c have one constant: the same w(p) at every
// p), which must come out by c ascending either way.
TEST(Search, EnumerationFindsWhatTheMemberByMemberSieveFinds) {
    struct Case {
        Box box;
        size_t top;
    };
    for (const Case& k : {Case{{{1, 1}, {1, 1}, {1, 10'000'000}}, 10},
                          Case{{{1, 1}, {0, 0}, {1, 2'000'000}}, 12}}) {
        Options members = optionsFor(k.box, Criterion::Constant, k.top, 8);
        members.byClassesFrom = UINT64_MAX;
        Options classes = optionsFor(k.box, Criterion::Constant, k.top, 8);
        classes.byClassesFrom = 200'000;
        classes.seedMembers = 20'000;
        const Result byMembers = runSearch(members);
        const Result byClasses = runSearch(classes);
        expectSameBest(byClasses.best, byMembers.best);
        EXPECT_FALSE(byClasses.stopped);
        EXPECT_EQ(byClasses.members, byMembers.members);
        EXPECT_LT(byClasses.tested, byMembers.tested);
        classes.threads = 1;  // the floor rises in another order: the same best
        expectSameBest(runSearch(classes).best, byMembers.best);
    }
    // The tie the second row must order: n^2 + c and n^2 + 4c.
    const primes::BatemanHorn one = primes::batemanHornConstant({1, 0, 1}, 1);
    const primes::BatemanHorn four = primes::batemanHornConstant({1, 0, 4}, 1);
    EXPECT_EQ(one.value, four.value);
}

// The margins the enumeration allows beyond each checkpoint cover, twice over, what the primes
// beyond it give, on prime-rich members (Beeger's, the best to 10^9 and 10^11, Fung and
// Williams') and plain ones of two families.
TEST(Search, EnumerationMarginsCoverTheTail) {
    struct Member3 {
        int64_t a, b, c;
    };
    for (const Member3& f :
         {Member3{1, 1, 27941}, Member3{1, 1, 854032997}, Member3{1, 1, 26853927251},
          Member3{1, 1, 132874279528931}, Member3{1, 1, 1000000001}, Member3{1, 1, 987654323},
          Member3{3, 5, -1234567}, Member3{7, -3, 99999989}}) {
        const primes::BatemanHorn k = primes::batemanHornConstant({f.a, f.b, f.c}, 0);
        ASSERT_TRUE(k.hasValue()) << f.c;
        for (int s = 0; s < constant_tree::kStages; ++s)
            EXPECT_LT(
                std::fabs(std::log(k.value) - constant_tree::logPartialProduct(
                                                  f.a, f.b, f.c, constant_tree::kCheckpoints[s])),
                constant_tree::margin(s) / 2)
                << f.c << " at " << constant_tree::kCheckpoints[s];
    }
    // A fixed divisor has no product: 2 divides every value of n^2 + n + 4.
    EXPECT_EQ(constant_tree::logPartialProduct(1, 1, 4, 2000), -HUGE_VAL);
}

// What the constant's sieve allows for the primes it does not take one by one covers, five
// times over, what those primes give, on the family's prime-rich members and a sample of others.
TEST(Search, TailAllowanceCoversTheTail) {
    for (int64_t a : {41LL, 27941LL, 55661LL, 247757LL, 3LL, 1001LL, 99991LL})
        EXPECT_LT(std::fabs(constant_sieve::tailOf(1, 1, a)), constant_sieve::tailAllowance() / 5)
            << a;
    for (int64_t c = -2000; c <= 2000; c += 37)
        EXPECT_LT(std::fabs(constant_sieve::tailOf(3, 5, c)), constant_sieve::tailAllowance() / 5)
            << c;
}

TEST(Search, StopEndsEarly) {
    std::atomic<bool> stop{true};
    Options o = optionsFor({{1, 1}, {-999, 999}, {-1000, 1000}}, Criterion::Run, 3);
    o.stop = &stop;
    const Result r = runSearch(o);
    EXPECT_TRUE(r.stopped);
    // An enumerated row, stopped at its first progress: stopped, with fewer members done.
    std::atomic<bool> later{false};
    uint64_t lastDone = 0;
    Options e = optionsFor({{1, 1}, {1, 1}, {1, 1'000'000'000}}, Criterion::Constant, 10);
    e.stop = &later;
    e.progress = [&](uint64_t done, uint64_t) {
        lastDone = done;
        later.store(true);
    };
    const Result cut = runSearch(e);
    EXPECT_TRUE(cut.stopped);
    EXPECT_LT(lastDone, cut.members);
}

TEST(Search, ParameterFamilies) {
    std::string why;
    const auto plain = parameterFamily("1", "+ 1", "+ a", why);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->which, 2);
    const Box box = boxOf(*plain, {5, 9});
    EXPECT_EQ(box.c.lo, 5);
    EXPECT_EQ(box.c.hi, 9);
    EXPECT_EQ(box.a.lo, 1);
    const auto negative = parameterFamily("1", "- a", "+ 41", why);
    ASSERT_TRUE(negative);
    EXPECT_EQ(boxOf(*negative, {5, 9}).b.lo, -9);
    for (const auto& bad : std::vector<std::array<const char*, 3>>{
             {"a", "1", "a"}, {"1", "1", "2a"}, {"1", "1", "41"}, {"1", "x", "a"}}) {
        why.clear();
        EXPECT_FALSE(parameterFamily(bad[0], bad[1], bad[2], why)) << bad[2];
        EXPECT_FALSE(why.empty());
    }
}

TEST(Search, PolynomialTexts) {
    EXPECT_EQ(polynomialText(1, -61, 971), "n^2 - 61n + 971");
    EXPECT_EQ(polynomialText(36, -810, 2753), "36n^2 - 810n + 2753");
    EXPECT_EQ(polynomialText(-1, 1, -5), "-n^2 + n - 5");
    EXPECT_EQ(polynomialText(0, 0, 7), "7");
    EXPECT_EQ(polynomialText(2, 0, 0), "2n^2");
    EXPECT_EQ(polynomialText(0, 0, 0), "0");
}

}  // namespace
}  // namespace vorlo::search
