// The search for prime-rich quadratics over a family of polynomials f(n) = a n^2 + b n + c,
// the family a box of whole coefficients, ranked by one criterion: the run of n = 0, 1, 2, ...
// with |f(n)| prime (or the distinct primes of that run), the primes among n = 0 .. N, or the
// Bateman-Horn constant. The best K are kept, ties in the order of a, then b, then c, each
// ascending, so the result is the same for any number of threads and any split into slices.
//
// It is a sieve across the family, not a loop of single runs: the box is taken in rows of
// fixed a and b, and along a row every small prime p strikes, for each early n, the c with
// c = -(a n^2 + b n) mod p at once (for the constant: the c whose discriminant is a residue of
// many small primes, through a partial Euler product). Only what the sieve leaves is tested.
//
// Pure computation on worker threads: no windows. The command line and the search window are
// its clients.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlo::search {

struct Range {
    int64_t lo = 0, hi = 0;
    int64_t size() const { return hi - lo + 1; }
};

// The family: every (a, b, c) in the box.
struct Box {
    Range a, b, c;
};

enum class Criterion {
    Run,          // the longest run of n = 0, 1, 2, ... with |f(n)| prime
    DistinctRun,  // the distinct primes among that run's values
    Count,        // the primes among |f(n)| for n = 0 .. countTo
    Constant,     // the Bateman-Horn constant C_f
};

struct Options {
    Box box;
    Criterion criterion = Criterion::Run;
    int64_t countTo = 0;  // N of Count
    size_t top = 10;
    unsigned threads = 1;
    int chunk = 0, chunks = 0;  // the slice K of M of the family's members (1-based); 0: all
    // A row of one a (a >= 1) and one b with more members than this is enumerated by classes
    // of c for the constant, its first share (1/256, at least seedMembers) searched first, the
    // same way in turn, for a floor; below it a row is tested member by member (tests make
    // both small).
    uint64_t byClassesFrom = uint64_t{1} << 20;
    uint64_t seedMembers = uint64_t{1} << 16;
    // Read between pieces of work: set, the search ends early with what it has.
    const std::atomic<bool>* stop = nullptr;
    // Called now and then from a worker thread (one call at a time) with the members done and
    // the members of the whole job (or slice); and with the best so far when they changed.
    std::function<void(uint64_t done, uint64_t total)> progress;
    std::function<void(const std::vector<struct Member>& best)> improved;
};

struct Member {
    int64_t a = 0, b = 0, c = 0;
    double score = 0;  // the run, the count, or C_f
    double error = 0;  // the constant's error bound (Constant only)
};

// True when x ranks before y: the higher score, then the smaller a, b, c.
bool ranksBefore(const Member& x, const Member& y);

struct Result {
    std::vector<Member> best;  // at most `top`, best first
    uint64_t members = 0;      // in the job or slice
    uint64_t tested = 0;       // members the sieve left for the exact test
    bool stopped = false;      // ended by `stop`
};

// The number of members of the box (0 when it is too large to index: more than 2^62).
uint64_t memberCount(const Box& box);

// The first and one-past-last member index of slice K of M.
std::pair<uint64_t, uint64_t> sliceOf(uint64_t members, int k, int m);

Result runSearch(const Options& options);

// Joins the best of several slices (or threads) into the best `top` of the whole.
std::vector<Member> joinBest(std::vector<Member> all, size_t top);

// The family written as one equation with a parameter, "n^2 + n + A": the coefficients as
// whole numbers or the parameter standing alone (A, +A or -A), at most one of them.
struct ParameterFamily {
    int64_t fixed[3] = {0, 0, 0};  // a, b, c where not the parameter
    int which = -1;                // 0, 1 or 2: the coefficient that is the parameter
    int sign = 1;                  // +A or -A
};
// The family of an equation's texts a, b, c as the equation reader gives them (an absent one
// "0"), or a sentence saying why it is none.
std::optional<ParameterFamily> parameterFamily(std::string_view a, std::string_view b,
                                               std::string_view c, std::string& why);
Box boxOf(const ParameterFamily& family, Range parameter);

// f written as the program writes an equation: "n^2 - 61n + 971", "36n^2 + n - 5".
std::string polynomialText(int64_t a, int64_t b, int64_t c);

}  // namespace vorlo::search
