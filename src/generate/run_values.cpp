#include "generate/run_values.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "runtime/errors.h"
#include "runtime/numbers.h"

namespace vorlo::generation {

namespace {

// Below this a part keeps its 15-digit float form (see the header).
constexpr long long kExactParts = 1000000000000000;
// Float products below this are certainly below 10^15 exactly: the float product lies within
// a few parts in 10^16 of the exact one.
constexpr double kSurelyBelow = 0.99e15;

MaybeDecimal sumOf(const Decimal& square, const Decimal& linear, const Decimal& c) {
    try {
        return (square + linear) + c;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

bool surelyBelow(double product) {
    return std::fabs(product) < kSurelyBelow;
}

bool below(const Decimal& v) {
    return v.abs() < Decimal(kExactParts);
}

// The exact term: each part the Decimal product of the coefficient's text and n^2 or n.
FormedTerm exactTerm(const Coefficients& k, const Decimal& c, u128 size, bool negative) {
    if (!k.exactA || !k.exactB || size * size > Decimal::kMaxMagnitude) raise(Overflow);
    FormedTerm t;
    t.square = *k.exactA * Decimal::fromParts(size * size, 0, false);
    t.linear = *k.exactB * Decimal::fromParts(size, 0, negative);
    t.value = sumOf(t.square, t.linear, c);
    return t;
}

}  // namespace

Coefficients readCoefficients(std::string_view a, std::string_view b, std::string_view c) {
    const Quadratic q = readQuadratic(a, b, c);
    Coefficients k;
    k.a = q.floatA;
    k.b = q.floatB;
    k.exactA = q.a;
    k.exactB = q.b;
    k.c = q.c;
    k.cSize = q.cSize;
    return k;
}

FormedTerm formTerm(const Coefficients& k, int64_t n) {
    const Decimal& c = *k.c;
    const u128 size = static_cast<u128>(n < 0 ? -static_cast<i128>(n) : n);
    const double nd = static_cast<double>(n);
    const double squareProduct = k.a * (nd * nd);
    const double linearProduct = k.b * nd;
    FormedTerm floats;
    floats.square = Decimal::fromDouble(squareProduct);
    floats.linear = Decimal::fromDouble(linearProduct);
    floats.value = sumOf(floats.square, floats.linear, c);
    // The value's size is at most the sum of its parts' sizes.
    if (surelyBelow(std::fabs(squareProduct) + std::fabs(linearProduct) + k.cSize) && floats.value)
        return floats;
    // Near 10^15 or past it: the exact term decides which side of it the term lies.
    FormedTerm exact = exactTerm(k, c, size, n < 0);
    if (below(exact.square) && below(exact.linear) && exact.value && below(*exact.value))
        return floats;
    return exact;
}

MaybeDecimal formValue(const Coefficients& k, int64_t n) {
    try {
        if (!k.c) return std::nullopt;
        return formTerm(k, n).value;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

std::optional<WholeCoefficients> wholeCoefficients(const Coefficients& k) {
    return wholeQuadratic(k.exactA, k.exactB, k.c);
}

bool formsExactly(const WholeCoefficients& w, int64_t from, int64_t to) {
    if (from < 0 || to < from) return false;
    constexpr u128 kMax = Decimal::kMaxMagnitude;
    // Each part is largest at the last n; the parts' sum and the value at an end or the vertex.
    const u128 last = static_cast<u128>(to);
    const u128 a = static_cast<u128>(w.a < 0 ? -static_cast<i128>(w.a) : w.a);
    const u128 b = static_cast<u128>(w.b < 0 ? -static_cast<i128>(w.b) : w.b);
    if (a * last * last > kMax || b * last > kMax) return false;
    return largestMagnitude(w.a, w.b, 0, from, to) <= kMax &&
           largestMagnitude(w.a, w.b, w.c, from, to) <= kMax;
}

// The texts go with the verdicts so the thread that has time writes them: the loop that lists
// the values would otherwise write every value's digits itself.
void VerdictsAhead::BlockTexts::workOut(const WholeCoefficients& w, int64_t first, size_t len) {
    chars.resize(len * kNumberRoom);
    ends.resize(len);
    squares.resize(len);
    i128 v = (static_cast<i128>(w.a) * first + w.b) * first + w.c;
    i128 step = static_cast<i128>(w.a) * (2 * static_cast<i128>(first) + 1) + w.b;
    const i128 twoA = 2 * static_cast<i128>(w.a);
    char* out = chars.data();
    for (size_t i = 0; i < len; ++i) {
        const u128 m = v < 0 ? static_cast<u128>(-v) : static_cast<u128>(v);
        // A value past the Decimal range is never formed, so never listed: no text.
        if (m <= Decimal::kMaxMagnitude) out = writeText(out, Decimal::fromParts(m, 0, false));
        ends[i] = static_cast<uint32_t>(out - chars.data());
        squares[i] = isSquareWhole(m);
        v += step;
        step += twoA;
    }
}

namespace {

// Blocks at least this long have their texts worked out on a thread of their own while the
// sieve decides them: the two take about as long, and neither needs the other.
constexpr size_t kTextsApartFrom = size_t{1} << 14;

}  // namespace

// The sieve and the thread that decides the next block with it. The sieve is used by one
// thread at a time: by the thread while a block is asked of it, by the run's own thread
// otherwise (asked is false, or the block is done); the mutex hands it over.
struct VerdictsAhead::Ahead {
    explicit Ahead(const WholeCoefficients& w, size_t blockLength)
        : coefficients(w), sieve(w.a, w.b, w.c), block(blockLength) {}

    ~Ahead() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            quit = true;
            cancel.store(true, std::memory_order_relaxed);
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
    }

    // Decides the block from n into out and works out its texts; false, with neither, where
    // cancel was set (the texts are worked out all the same, at most a few milliseconds).
    bool decideBlock(int64_t n, size_t len, uint8_t* out, BlockTexts& texts,
                     const std::atomic<bool>* stop) {
        if (len < kTextsApartFrom) {
            if (!sieve.decideUnless(n, len, out, stop)) return false;
            texts.workOut(coefficients, n, len);
            return true;
        }
        std::exception_ptr textsFailure;
        std::thread textsThread([&] {
            try {
                texts.workOut(coefficients, n, len);
            } catch (...) {
                textsFailure = std::current_exception();
            }
        });
        bool whole = false;
        try {
            whole = sieve.decideUnless(n, len, out, stop);
        } catch (...) {
            textsThread.join();
            throw;
        }
        textsThread.join();
        if (textsFailure) std::rethrow_exception(textsFailure);
        return whole;
    }

    // Asks the thread for the block of length from first (none is asked already).
    void ask(int64_t from, size_t len) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            first = from;
            length = len;
            asked = true;
            done = false;
            failure = nullptr;
            cancel.store(false, std::memory_order_relaxed);
        }
        if (!thread.joinable())
            thread = std::thread([this] { work(); });
        else
            changed.notify_all();
    }

    // The block from first into verdicts, when it is the one asked for (waiting for it if need
    // be); otherwise that one is given up and false returned, the sieve back with the caller.
    bool take(int64_t from, size_t len, std::vector<uint8_t>& verdicts, BlockTexts& texts) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!asked) return false;
        const bool wanted = first == from && length == len;
        if (!wanted) cancel.store(true, std::memory_order_relaxed);
        changed.wait(lock, [this] { return done; });
        asked = false;
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
        if (!wanted || !complete) return false;
        std::swap(verdicts, block);
        std::swap(texts, blockTexts);
        return true;
    }

    void work() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return quit || (asked && !done); });
            if (quit) return;
            const int64_t from = first;
            const size_t len = length;
            lock.unlock();
            bool whole = false;
            std::exception_ptr error;
            try {
                whole = decideBlock(from, len, block.data(), blockTexts, &cancel);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            complete = whole;
            failure = error;
            done = true;
            changed.notify_all();
        }
    }

    WholeCoefficients coefficients;
    PolySieve sieve;
    std::vector<uint8_t> block;  // the thread's, while a block is asked of it
    BlockTexts blockTexts;
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> cancel{false};
    int64_t first = -1;
    size_t length = 0;
    bool asked = false;
    bool done = false;
    bool complete = false;
    bool quit = false;
    std::exception_ptr failure;
    std::thread thread;
};

VerdictsAhead::VerdictsAhead(const WholeCoefficients& w, int64_t lastN, size_t blockLength)
    : w_(w),
      lastN_(lastN),
      blockLength_(blockLength),
      nextLength_(std::min(blockLength, kFirstBlockLength)),
      ahead_(std::make_unique<Ahead>(w, blockLength)) {}

VerdictsAhead::~VerdictsAhead() = default;
VerdictsAhead::VerdictsAhead(VerdictsAhead&&) noexcept = default;

size_t VerdictsAhead::lengthFrom(int64_t n) const {
    int64_t length = std::min<int64_t>(static_cast<int64_t>(nextLength_), lastN_ - n + 1);
    while (length > 1 && !formsExactly(w_, n, n + length - 1)) length /= 2;
    return formsExactly(w_, n, n + length - 1) ? static_cast<size_t>(length) : 0;
}

std::optional<bool> VerdictsAhead::verdictAfterMove(int64_t n) {
    if (n < 0 || n > lastN_) return std::nullopt;
    const size_t length = lengthFrom(n);
    if (length == 0) return std::nullopt;
    verdicts_.resize(blockLength_);
    blockEnd_ = blockFirst_;  // no block at hand should the sieve throw
    if (!ahead_->take(n, length, verdicts_, texts_))
        ahead_->decideBlock(n, length, verdicts_.data(), texts_, nullptr);
    blockFirst_ = n;
    blockEnd_ = n + static_cast<int64_t>(length);
    nextLength_ = std::min(blockLength_, 2 * nextLength_);
    if (blockEnd_ <= lastN_) {
        if (const size_t more = lengthFrom(blockEnd_)) ahead_->ask(blockEnd_, more);
    }
    return verdicts_[0] != 0;
}

}  // namespace vorlo::generation
