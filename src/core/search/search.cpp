// The family's members are numbered row by row (a, then b, each ascending), c running fastest
// within a row; a piece of work is a stretch of one row, at most kPiece members, handed to
// whichever thread is free. Each thread keeps its own best K; the K-th best score any thread
// holds is a floor under the whole job's K-th best, shared, so every thread prunes against it.
#include "core/search/search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "core/search/constant_sieve.h"
#include "core/search/constant_tree.h"
#include "core/search/residues.h"
#include "primes/bateman_horn.h"
#include "primes/primality.h"

namespace vorlo::search {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr int64_t kPiece = 4096;
// The primes the run and count sieves strike with.
constexpr int kSmallPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31,
                                37, 41, 43, 47, 53, 59, 61, 67, 71, 73};
// How many early n the run sieve strikes at most; survivors are tested exactly from n = 0.
constexpr int64_t kRunSieveDepth = 24;
// A run is followed no further than this (no quadratic is known with a run near it).
constexpr int64_t kLongestRun = 10'000'000;

i128 valueAt(const Member& f, int64_t n) {
    return (static_cast<i128>(f.a) * n + f.b) * n + f.c;
}

bool primeMagnitude(i128 v) {
    const u128 m = v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
    if (m < 2) return false;
    // The strong tests alone: the look-up sieve behind isPrime64 fills as it is asked, on one
    // thread at a time.
    if (m >> 64 == 0) return millerRabin64(static_cast<uint64_t>(m));
    return isPrimeWide(m);
}

// The best K under ranksBefore: a sorted vector, the worst last.
class Best {
  public:
    explicit Best(size_t k) : k_(k) {}
    // True when m entered.
    bool offer(const Member& m) {
        if (k_ == 0) return false;
        if (best_.size() == k_ && !ranksBefore(m, best_.back())) return false;
        best_.insert(std::upper_bound(best_.begin(), best_.end(), m, ranksBefore), m);
        if (best_.size() > k_) best_.pop_back();
        return true;
    }
    bool full() const { return best_.size() == k_; }
    double floor() const { return full() ? best_.back().score : -HUGE_VAL; }
    const std::vector<Member>& members() const { return best_; }

  private:
    size_t k_;
    std::vector<Member> best_;
};

// What the threads share: the cursor over the pieces, the floor, the progress.
struct Shared {
    const Options& options;
    uint64_t first, last;  // the members of the job or slice
    uint64_t rowLength;
    std::mutex mutex;
    uint64_t next;
    uint64_t done = 0;
    uint64_t tested = 0;
    std::atomic<double> floor{-HUGE_VAL};
    std::vector<Member> shownBest;  // what `improved` was last given

    Shared(const Options& o, uint64_t f, uint64_t l)
        : options(o),
          first(f),
          last(l),
          rowLength(static_cast<uint64_t>(o.box.c.size())),
          next(f) {}

    // The next stretch of one row: [from, to) of member indices; false when none is left.
    bool take(uint64_t& from, uint64_t& to) {
        std::lock_guard lock(mutex);
        if (next >= last || (options.stop && options.stop->load())) return false;
        from = next;
        const uint64_t rowEnd = (from / rowLength + 1) * rowLength;
        to = std::min({from + kPiece, rowEnd, last});
        next = to;
        return true;
    }
    void raiseFloor(double f) {
        double old = floor.load();
        while (f > old && !floor.compare_exchange_weak(old, f)) {
        }
    }
    void report(uint64_t count, uint64_t exact, const Best& best) {
        std::lock_guard lock(mutex);
        done += count;
        tested += exact;
        if (options.improved) {
            std::vector<Member> joined = shownBest;
            joined.insert(joined.end(), best.members().begin(), best.members().end());
            joined = joinBest(std::move(joined), options.top);
            if (joined.size() != shownBest.size() ||
                !std::equal(joined.begin(), joined.end(), shownBest.begin(),
                            [](const Member& x, const Member& y) {
                                return x.a == y.a && x.b == y.b && x.c == y.c;
                            })) {
                shownBest = joined;
                options.improved(shownBest);
            }
        }
        if (options.progress) options.progress(done, last - first);
    }
};

// One stretch of a row: a and b fixed, c = c0 .. c0 + count - 1.
struct Stretch {
    int64_t a, b, c0;
    int64_t count;
};

Stretch stretchOf(const Box& box, uint64_t from, uint64_t to) {
    const auto rowLength = static_cast<uint64_t>(box.c.size());
    const uint64_t row = from / rowLength;
    const auto bCount = static_cast<uint64_t>(box.b.size());
    return {box.a.lo + static_cast<int64_t>(row / bCount),
            box.b.lo + static_cast<int64_t>(row % bCount),
            box.c.lo + static_cast<int64_t>(from % rowLength), static_cast<int64_t>(to - from)};
}

// Strikes from `alive` every c of the stretch at which the small prime p divides f(n) with
// |f(n)| != p: such an f(n) is composite.
void strike(std::vector<uint64_t>& alive, const Stretch& s, int64_t n, int64_t p) {
    const i128 head = (static_cast<i128>(s.a) * n + s.b) * n;  // f(n) - c
    int64_t i = floorMod(-head - s.c0, p);                     // first index with p | f(n)
    for (; i < s.count; i += p) {
        const i128 v = head + s.c0 + i;
        if (v == p || v == -p) continue;
        alive[static_cast<size_t>(i) >> 6] &= ~(uint64_t{1} << (i & 63));
    }
}

std::vector<uint64_t> allAlive(int64_t count) {
    std::vector<uint64_t> alive(static_cast<size_t>((count + 63) / 64), ~uint64_t{0});
    if (count % 64) alive.back() = (uint64_t{1} << (count % 64)) - 1;
    return alive;
}

template <class Visit>
void forEachAlive(const std::vector<uint64_t>& alive, Visit visit) {
    for (size_t w = 0; w < alive.size(); ++w)
        for (uint64_t bits = alive[w]; bits; bits &= bits - 1)
            visit(static_cast<int64_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
}

// The run of f from n = 0, and with `distinct` the distinct primes of it.
double runScore(const Member& f, bool distinct) {
    std::vector<u128> seen;
    int64_t n = 0;
    for (; n < kLongestRun; ++n) {
        const i128 v = valueAt(f, n);
        if (!primeMagnitude(v)) break;
        if (distinct) seen.push_back(v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v));
    }
    if (!distinct) return static_cast<double>(n);
    std::sort(seen.begin(), seen.end());
    return static_cast<double>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// Run and DistinctRun: the sieve strikes the c whose f(n) is composite for an early n below
// the floor (their run ends before it, and a distinct count is never above the run), the
// survivors are followed exactly.
uint64_t searchRuns(const Stretch& s, Shared& shared, Best& best, bool distinct) {
    const double floor = std::max(shared.floor.load(), best.floor());
    const auto depth =
        static_cast<int64_t>(std::clamp(floor, 0.0, static_cast<double>(kRunSieveDepth)));
    std::vector<uint64_t> alive = allAlive(s.count);
    for (int64_t n = 0; n < depth; ++n)
        for (int p : kSmallPrimes) strike(alive, s, n, p);
    // A constant (a = b = 0) is not a sequence: a prime one would run for ever.
    if (s.a == 0 && s.b == 0) return 0;
    uint64_t tested = 0;
    forEachAlive(alive, [&](int64_t i) {
        Member m{s.a, s.b, s.c0 + i, 0, 0};
        m.score = runScore(m, distinct);
        ++tested;
        if (m.score >= floor) best.offer(m);
    });
    return tested;
}

// Count: the primes among n = 0 .. N, the sieve striking for each n the c whose f(n) a small
// prime divides, the rest tested exactly; a c whose count can no longer reach the floor is
// left alone from then on.
uint64_t searchCounts(const Stretch& s, Shared& shared, Best& best) {
    const int64_t last = shared.options.countTo;
    std::vector<int64_t> count(static_cast<size_t>(s.count), 0);
    std::vector<uint64_t> live = allAlive(s.count);
    uint64_t tested = 0;
    for (int64_t n = 0; n <= last; ++n) {
        std::vector<uint64_t> alive = live;
        for (int p : kSmallPrimes) strike(alive, s, n, p);
        forEachAlive(alive, [&](int64_t i) {
            ++tested;
            if (primeMagnitude(valueAt({s.a, s.b, s.c0 + i, 0, 0}, n)))
                ++count[static_cast<size_t>(i)];
        });
        if (n % 64 != 63) continue;
        const double floor = std::max(shared.floor.load(), best.floor());
        forEachAlive(live, [&](int64_t i) {
            if (static_cast<double>(count[static_cast<size_t>(i)] + (last - n)) < floor)
                live[static_cast<size_t>(i) >> 6] &= ~(uint64_t{1} << (i & 63));
        });
    }
    forEachAlive(live, [&](int64_t i) {
        best.offer({s.a, s.b, s.c0 + i, static_cast<double>(count[static_cast<size_t>(i)]), 0});
    });
    return tested;
}

}  // namespace

namespace {

// Constant: the candidates the partial products leave, best first, each while its bound can
// still reach the floor of that moment.
uint64_t evaluateCandidates(int64_t a, int64_t b, std::vector<constant_sieve::Candidate> list,
                            Shared& shared, Best& best) {
    auto floorNow = [&] { return std::max(shared.floor.load(), best.floor()); };
    std::sort(list.begin(), list.end(), [](const auto& x, const auto& y) {
        return x.logPartial != y.logPartial ? x.logPartial > y.logPartial : x.c < y.c;
    });
    uint64_t tested = 0;
    for (const constant_sieve::Candidate& k : list) {
        const double floor = floorNow();
        if (floor > 0 && k.logPartial + constant_sieve::tailAllowance() < std::log(floor)) break;
        ++tested;
        const primes::BatemanHorn value = primes::batemanHornConstant({a, b, k.c}, 1);
        if (value.hasValue() && value.value >= floor)
            best.offer({a, b, k.c, value.value, value.error});
    }
    return tested;
}

uint64_t searchConstantStretch(const Stretch& s, Shared& shared, Best& best) {
    const double floor = std::max(shared.floor.load(), best.floor());
    return evaluateCandidates(s.a, s.b, constant_sieve::candidates(s.a, s.b, s.c0, s.count, floor),
                              shared, best);
}

void work(Shared& shared, Best& best) {
    uint64_t from = 0, to = 0;
    while (shared.take(from, to)) {
        const Stretch s = stretchOf(shared.options.box, from, to);
        uint64_t tested = 0;
        switch (shared.options.criterion) {
            case Criterion::Run:
                tested = searchRuns(s, shared, best, false);
                break;
            case Criterion::DistinctRun:
                tested = searchRuns(s, shared, best, true);
                break;
            case Criterion::Count:
                tested = searchCounts(s, shared, best);
                break;
            case Criterion::Constant:
                tested = searchConstantStretch(s, shared, best);
                break;
        }
        shared.raiseFloor(best.floor());
        shared.report(to - from, tested, best);
    }
}

}  // namespace

bool ranksBefore(const Member& x, const Member& y) {
    if (x.score != y.score) return x.score > y.score;
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.c < y.c;
}

uint64_t memberCount(const Box& box) {
    const u128 n = static_cast<u128>(box.a.size()) * static_cast<u128>(box.b.size()) *
                   static_cast<u128>(box.c.size());
    if (box.a.size() <= 0 || box.b.size() <= 0 || box.c.size() <= 0 || n > (u128{1} << 62))
        return 0;
    return static_cast<uint64_t>(n);
}

std::pair<uint64_t, uint64_t> sliceOf(uint64_t members, int k, int m) {
    if (m <= 0) return {0, members};
    const auto at = [&](int i) {
        return static_cast<uint64_t>(static_cast<u128>(members) * static_cast<unsigned>(i) /
                                     static_cast<unsigned>(m));
    };
    return {at(k - 1), at(k)};
}

std::vector<Member> joinBest(std::vector<Member> all, size_t top) {
    std::sort(all.begin(), all.end(), ranksBefore);
    all.erase(std::unique(all.begin(), all.end(),
                          [](const Member& x, const Member& y) {
                              return x.a == y.a && x.b == y.b && x.c == y.c;
                          }),
              all.end());
    if (all.size() > top) all.resize(top);
    return all;
}

namespace {

// Runs job(best) on the options' threads, each with a Best of its own; the best of them all.
template <class Job>
std::vector<Member> onThreads(const Options& options, const Job& job) {
    const unsigned threads = std::max(1U, options.threads);
    std::vector<Best> bests(threads, Best(options.top));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back([&, t] { job(bests[t]); });
    job(bests[0]);
    for (std::thread& t : pool) t.join();
    std::vector<Member> all;
    for (const Best& b : bests) all.insert(all.end(), b.members().begin(), b.members().end());
    return joinBest(std::move(all), options.top);
}

// The options of a part of a row: its progress counted on from `before` members done, out of
// the whole's `total`.
Options partOf(const Options& options, uint64_t before, uint64_t total) {
    Options o = options;
    if (options.progress)
        o.progress = [&options, before, total](uint64_t done, uint64_t) {
            options.progress(before + done, total);
        };
    return o;
}

Result byStretches(const Options& options, uint64_t first, uint64_t last) {
    Result result;
    result.members = last - first;
    Shared shared(options, first, last);
    result.best = onThreads(options, [&](Best& b) { work(shared, b); });
    result.tested = shared.tested;
    result.stopped = shared.done < result.members;
    return result;
}

// The full constant of each candidate, best first, while its bound reaches the floor.
std::vector<Member> evaluateBestFirst(const Options& options, Shared& shared,
                                      std::vector<constant_tree::Candidate>& all, bool& complete) {
    const int64_t a = options.box.a.lo, b = options.box.b.lo;
    std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) {
        return x.logPartial != y.logPartial ? x.logPartial > y.logPartial : x.c < y.c;
    });
    std::atomic<size_t> nextCandidate{0};
    std::atomic<bool> below{false};
    const std::vector<Member> found = onThreads(options, [&](Best& own) {
        for (size_t i; !below.load() && (i = nextCandidate.fetch_add(1)) < all.size();) {
            if (options.stop && options.stop->load()) return;
            const double floor = std::max(shared.floor.load(), own.floor());
            if (floor > 0 && all[i].logPartial + constant_tree::margin(constant_tree::kLastStage) <
                                 std::log(floor)) {
                below.store(true);  // and so are all after it
                return;
            }
            const primes::BatemanHorn value = primes::batemanHornConstant({a, b, all[i].c}, 1);
            if (value.hasValue() && value.value >= floor &&
                own.offer({a, b, all[i].c, value.value, value.error}))
                shared.raiseFloor(own.floor());
            shared.report(0, 1, own);
        }
    });
    complete = below.load() || nextCandidate.load() >= all.size();
    return found;
}

// A long row of one a and one b by the constant: its first members (a share of the row, taken
// the same way in turn, down to a stretch the sieve tests member by member) give a floor, and
// the rest is enumerated by classes of c (constant_tree.h). A candidate whose product, less the
// margin, already beats the floor gets its full constant at once, so the floor rises as the
// walk goes; the others wait, and get theirs best first while their bound reaches the floor.
constexpr uint64_t kSeedShare = 256;

// The enumerated part of a row: the walk of its pieces on the threads, the floor they share.
class EnumeratedRow {
  public:
    EnumeratedRow(const Options& options, int64_t lo, int64_t hi, uint64_t first, uint64_t last,
                  const std::vector<Member>& seedBest)
        : options_(options),
          a_(options.box.a.lo),
          b_(options.box.b.lo),
          plan_(a_, b_, lo, hi),
          shared_(options, first, last),
          everyone_(options.top) {
        shared_.shownBest = seedBest;
        for (const Member& m : seedBest) everyone_.offer(m);
        if (everyone_.full() && options.top > 0) raise(everyone_.floor());
    }

    // Every piece walked; true when none was left out (by the stop flag).
    bool walk(std::vector<Member>& found) {
        const std::vector<size_t> pieces = plan_.pieces(logFloor_.load());
        const uint64_t members = shared_.last - shared_.first;
        const uint64_t perPiece = members / plan_.pieceCount();
        std::atomic<size_t> next{0};
        const Best none(options_.top);
        shared_.report(members - perPiece * pieces.size(), 0, none);
        found = onThreads(options_, [&](Best& own) {
            std::vector<constant_tree::Candidate> mine;
            for (size_t i; (i = next.fetch_add(1)) < pieces.size();) {
                if (options_.stop && options_.stop->load()) break;
                uint64_t tested = 0;
                for (const constant_tree::Candidate& k :
                     plan_.walk(pieces[i], logFloor_, options_.stop)) {
                    if (options_.stop && options_.stop->load()) break;
                    tested += take(k, own, mine);
                }
                shared_.report(perPiece, tested, own);
            }
            std::lock_guard lock(gather_);
            waiting_.insert(waiting_.end(), mine.begin(), mine.end());
        });
        return next.load() >= pieces.size() && !(options_.stop && options_.stop->load());
    }

    // The candidates left waiting, best first; true when all that could enter were taken.
    bool finish(std::vector<Member>& found) {
        bool complete = true;
        const std::vector<Member> late = evaluateBestFirst(options_, shared_, waiting_, complete);
        found.insert(found.end(), late.begin(), late.end());
        return complete;
    }

    uint64_t tested() const { return shared_.tested; }

  private:
    // A candidate of the walk: passed over, kept waiting, or (when even its product less the
    // margin beats the floor) given its full constant now. 1 when it was given it.
    uint64_t take(const constant_tree::Candidate& k, Best& own,
                  std::vector<constant_tree::Candidate>& waiting) {
        const double floor = std::max(shared_.floor.load(), own.floor());
        const double m = constant_tree::margin(constant_tree::kLastStage);
        if (floor > 0 && k.logPartial + m < std::log(floor)) return 0;
        if (floor > 0 && k.logPartial - m < std::log(floor)) {
            waiting.push_back(k);
            return 0;
        }
        const primes::BatemanHorn value = primes::batemanHornConstant({a_, b_, k.c}, 1);
        if (!value.hasValue() || value.value < floor) return 1;
        const Member member{a_, b_, k.c, value.value, value.error};
        own.offer(member);
        // The floor is the K-th best of every thread's finds, not of one's own.
        std::lock_guard lock(floorMutex_);
        if (everyone_.offer(member) && everyone_.full()) raise(everyone_.floor());
        return 1;
    }

    void raise(double floor) {
        shared_.raiseFloor(floor);
        double old = logFloor_.load();
        const double f = std::log(shared_.floor.load());
        while (f > old && !logFloor_.compare_exchange_weak(old, f)) {
        }
    }

    const Options& options_;
    int64_t a_, b_;
    const constant_tree::Enumeration plan_;
    Shared shared_;
    std::atomic<double> logFloor_{-HUGE_VAL};
    Best everyone_;
    std::mutex floorMutex_, gather_;
    std::vector<constant_tree::Candidate> waiting_;
};

Result byEnumeration(const Options& options, uint64_t first, uint64_t last) {
    const uint64_t n = last - first;
    const bool enumerable = options.box.a.lo >= 1 && n > options.byClassesFrom;
    const uint64_t seedCount =
        enumerable ? std::min(n, std::max(options.seedMembers, n / kSeedShare)) : n;
    const Result seed = seedCount > options.byClassesFrom
                            ? byEnumeration(partOf(options, 0, n), first, first + seedCount)
                            : byStretches(partOf(options, 0, n), first, first + seedCount);
    if (seedCount == n) return seed;
    const Options rest = partOf(options, seedCount, n);
    EnumeratedRow row(rest, options.box.c.lo + static_cast<int64_t>(first + seedCount),
                      options.box.c.lo + static_cast<int64_t>(last) - 1, first + seedCount, last,
                      seed.best);
    std::vector<Member> found;
    const bool allPieces = row.walk(found);
    const bool allCandidates = row.finish(found);
    found.insert(found.end(), seed.best.begin(), seed.best.end());
    Result result;
    result.members = n;
    result.best = joinBest(std::move(found), options.top);
    result.tested = seed.tested + row.tested();
    result.stopped = seed.stopped || !allPieces || !allCandidates;
    return result;
}

}  // namespace

Result runSearch(const Options& options) {
    const uint64_t members = memberCount(options.box);
    const auto [first, last] = sliceOf(members, options.chunk, options.chunks);
    if (options.criterion == Criterion::Constant && options.box.a.size() == 1 &&
        options.box.b.size() == 1 && last - first > options.byClassesFrom)
        return byEnumeration(options, first, last);
    return byStretches(options, first, last);
}

std::optional<ParameterFamily> parameterFamily(std::string_view a, std::string_view b,
                                               std::string_view c, std::string& why) {
    ParameterFamily family;
    const std::string_view texts[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        std::string t;
        for (char ch : texts[i])
            if (ch != ' ') t += ch;
        if (t == "a" || t == "A" || t == "+a" || t == "+A" || t == "-a" || t == "-A") {
            if (family.which >= 0) {
                why = "the parameter A may stand for one coefficient only";
                return std::nullopt;
            }
            family.which = i;
            family.sign = t[0] == '-' ? -1 : 1;
            continue;
        }
        const auto q = primes::quadraticFromTexts(t.empty() ? "0" : t, "0", "0");
        if (!q) {
            why = "each coefficient must be a whole number or the parameter A standing alone";
            return std::nullopt;
        }
        family.fixed[i] = q->a;
    }
    if (family.which < 0) {
        why = "the equation has no parameter A";
        return std::nullopt;
    }
    return family;
}

Box boxOf(const ParameterFamily& family, Range parameter) {
    Range ranges[3];
    for (int i = 0; i < 3; ++i) ranges[i] = {family.fixed[i], family.fixed[i]};
    ranges[family.which] = family.sign > 0 ? parameter : Range{-parameter.hi, -parameter.lo};
    return {ranges[0], ranges[1], ranges[2]};
}

std::string polynomialText(int64_t a, int64_t b, int64_t c) {
    std::string out;
    auto term = [&](int64_t k, const char* power) {
        if (k == 0) return;
        const uint64_t magnitude = k < 0 ? 0 - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
        if (out.empty())
            out += k < 0 ? "-" : "";
        else
            out += k < 0 ? " - " : " + ";
        if (magnitude != 1 || *power == '\0') out += std::to_string(magnitude);
        out += power;
    };
    term(a, "n^2");
    term(b, "n");
    term(c, "");
    return out.empty() ? "0" : out;
}

}  // namespace vorlo::search
