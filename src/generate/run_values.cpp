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
constexpr double kExactParts = 1e15;                  // below this a whole part keeps every digit
constexpr double kWholeDoubles = 9007199254740992.0;  // 2^53
}  // namespace

Coefficients readCoefficients(std::string_view a, std::string_view b, std::string_view c) {
    Coefficients k;
    k.a = parseLeadingNumber(a);
    k.b = parseLeadingNumber(b);
    try {
        k.c = Decimal::fromText(c);
    } catch (const RuntimeError&) {
        k.c.reset();
    }
    return k;
}

MaybeDecimal formValue(const Coefficients& k, int64_t n) {
    try {
        const double nd = static_cast<double>(n);
        const Decimal squarePart = Decimal::fromDouble(k.a * (nd * nd));
        const Decimal linearPart = Decimal::fromDouble(k.b * nd);
        if (!k.c) return std::nullopt;
        return (squarePart + linearPart) + *k.c;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

std::optional<WholeCoefficients> wholeCoefficients(const Coefficients& k) {
    auto whole = [](double v) {
        return std::isfinite(v) && std::floor(v) == v && std::fabs(v) < kWholeDoubles;
    };
    if (!whole(k.a) || !whole(k.b) || !k.c || k.c->scale() != 0) return std::nullopt;
    const i128 magnitude = static_cast<i128>(k.c->magnitude());
    return WholeCoefficients{static_cast<int64_t>(k.a), static_cast<int64_t>(k.b),
                             k.c->isNegative() ? -magnitude : magnitude};
}

bool formsExactlyTo(const WholeCoefficients& w, int64_t n) {
    const double nd = static_cast<double>(n);
    return std::fabs(static_cast<double>(w.a)) * nd * nd < kExactParts &&
           std::fabs(static_cast<double>(w.b)) * nd < kExactParts;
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

// The sieve and the thread that decides the next block with it. The sieve is used by one
// thread at a time: by the thread while a block is asked of it, by the run's own thread
// otherwise (asked is false, or the block is done); the mutex hands it over.
struct VerdictsAhead::Ahead {
    explicit Ahead(const WholeCoefficients& w, size_t blockLength)
        : coefficients(w), sieve(w.a, w.b, w.c), block(blockLength), shortBlock(blockLength) {}

    ~Ahead() {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            quit = true;
            cancel.store(true, std::memory_order_relaxed);
        }
        changed.notify_all();
        if (thread.joinable()) thread.join();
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
    bool take(int64_t from, size_t len, std::vector<uint8_t>& verdicts,
              std::vector<uint8_t>& shortDivisors, BlockTexts& texts) {
        std::unique_lock<std::mutex> lock(mutex);
        if (!asked) return false;
        const bool wanted = first == from && length == len;
        if (!wanted) cancel.store(true, std::memory_order_relaxed);
        changed.wait(lock, [this] { return done; });
        asked = false;
        if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
        if (!wanted || !complete) return false;
        std::swap(verdicts, block);
        std::swap(shortDivisors, shortBlock);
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
                whole = sieve.decideUnless(from, len, block.data(), &cancel, shortBlock.data());
                if (whole) blockTexts.workOut(coefficients, from, len);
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
    std::vector<uint8_t> shortBlock;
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
      ahead_(std::make_unique<Ahead>(w, blockLength)) {}

VerdictsAhead::~VerdictsAhead() = default;
VerdictsAhead::VerdictsAhead(VerdictsAhead&&) noexcept = default;

size_t VerdictsAhead::lengthFrom(int64_t n) const {
    int64_t length = std::min<int64_t>(static_cast<int64_t>(blockLength_), lastN_ - n + 1);
    while (length > 1 && !formsExactlyTo(w_, n + length - 1)) length /= 2;
    return formsExactlyTo(w_, n + length - 1) ? static_cast<size_t>(length) : 0;
}

std::optional<bool> VerdictsAhead::verdictAfterMove(int64_t n) {
    if (n < 0 || n > lastN_) return std::nullopt;
    const size_t length = lengthFrom(n);
    if (length == 0) return std::nullopt;
    verdicts_.resize(blockLength_);
    shortDivisors_.resize(blockLength_);
    blockEnd_ = blockFirst_;  // no block at hand should the sieve throw
    if (!ahead_->take(n, length, verdicts_, shortDivisors_, texts_)) {
        ahead_->sieve.decideUnless(n, length, verdicts_.data(), nullptr, shortDivisors_.data());
        texts_.workOut(w_, n, length);
    }
    blockFirst_ = n;
    blockEnd_ = n + static_cast<int64_t>(length);
    if (blockEnd_ <= lastN_) {
        if (const size_t more = lengthFrom(blockEnd_)) ahead_->ask(blockEnd_, more);
    }
    return verdicts_[0] != 0;
}

}  // namespace vorlo::generation
