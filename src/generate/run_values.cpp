#include "generate/run_values.h"

#include <algorithm>
#include <cmath>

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

VerdictsAhead::VerdictsAhead(const WholeCoefficients& w, int64_t lastN, size_t blockLength)
    : w_(w),
      sieve_(w.a, w.b, w.c),
      lastN_(lastN),
      blockLength_(blockLength),
      verdicts_(blockLength) {}

std::optional<bool> VerdictsAhead::verdict(int64_t n) {
    if (n < 0 || n > lastN_) return std::nullopt;
    if (blockFirst_ < 0 || n < blockFirst_ || n >= blockFirst_ + static_cast<int64_t>(decided_)) {
        // A block ends at the run's last n, and short of the region where values are exact.
        int64_t length = std::min<int64_t>(static_cast<int64_t>(blockLength_), lastN_ - n + 1);
        while (length > 1 && !formsExactlyTo(w_, n + length - 1)) length /= 2;
        if (!formsExactlyTo(w_, n + length - 1)) return std::nullopt;
        sieve_.decide(n, static_cast<size_t>(length), verdicts_.data());
        blockFirst_ = n;
        decided_ = static_cast<size_t>(length);
    }
    return verdicts_[static_cast<size_t>(n - blockFirst_)] != 0;
}

}  // namespace vorlo::generation
