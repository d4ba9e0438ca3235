// The values of a run and their verdicts, free of the window: the coefficients read as the
// window reads its three boxes, the value for n formed exactly as the term evaluation forms it,
// and, where that value is the polynomial's exact integer value, the verdicts of whole blocks
// of consecutive n decided ahead by the polynomial sieve. The window's loop and the command
// line both read their values from here.
//
// Every value is the polynomial's exact one in Decimal (28 digits), with the coefficients as
// their texts read, except where the value and both its parts lie below 10^15 in size: there
// the parts keep the form they have always had, the 64-bit float products rounded to 15
// significant digits, and the value is their Decimal sum. For whole coefficients that is the
// exact value too; for decimal ones it is what the list, the captions and the files have
// always shown (the exact product of 0.1 and 99999999^2 has 16 digits; its row keeps 15).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "model/quadratic.h"
#include "primes/poly_sieve.h"
#include "runtime/decimal.h"
#include "runtime/numbers.h"

namespace vorlo::generation {

// What the term evaluation reads from the boxes: the leading numbers of the first two, as
// 64-bit floats and exactly (nothing when beyond the Decimal range), the whole third as a
// Decimal (nothing when it is not a number); readQuadratic (model/quadratic.h) reads them.
struct Coefficients {
    double a = 0;
    double b = 0;
    MaybeDecimal c;
    MaybeDecimal exactA;
    MaybeDecimal exactB;
    double cSize = 0;  // |c| as a float, for the quick test of a value's size
};
Coefficients readCoefficients(std::string_view a, std::string_view b, std::string_view c);

// The one readers (runtime/numbers.h, model/quadratic.h), under the names the run knows them by.
using vorlo::leadingDecimal;
using vorlo::wholeInteger;

// The n^2 part, the n part and the value for n (see the top of the file); k.c must hold the
// constant. Throws Overflow where a part leaves the Decimal range; the value is empty where a
// sum does.
struct FormedTerm {
    Decimal square;
    Decimal linear;
    MaybeDecimal value;
};
FormedTerm formTerm(const Coefficients& k, int64_t n);

// The value for n exactly as the term evaluation forms it; nothing where it fails (no constant,
// or a part or a sum beyond the Decimal range).
MaybeDecimal formValue(const Coefficients& k, int64_t n);

// The coefficients as whole numbers, when they are: a and b whole 64-bit integers (their texts'
// exact values, whatever their scale), c a whole Decimal of scale 0. Their value for n is then
// the polynomial's exact integer wherever it can be formed.
using WholeCoefficients = WholeQuadratic;
std::optional<WholeCoefficients> wholeCoefficients(const Coefficients& k);

// Whether the value of every n in [from, to] (0 <= from) can be formed: its parts, their sum
// and the value all inside the Decimal range. There the value is the exact polynomial.
bool formsExactly(const WholeCoefficients& w, int64_t from, int64_t to);

// The verdicts of consecutive n, a block at a time, wherever the values can be formed. Blocks start
// at the n asked for, so a sequential run asks for each block once. The first block is decided when
// it is first asked for; while the run reads it, a thread of the object's own decides the block
// after it, so a sequential run seldom waits for the sieve. A jump elsewhere gives that block up.
// The thread is started only for a run longer than a block and ends with the object, giving up its
// block within a millisecond or so. Two blocks' verdicts are kept at any time.
class VerdictsAhead {
  public:
    // Blocks never reach past lastN, so a short run sieves only its own values.
    VerdictsAhead(const WholeCoefficients& w, int64_t lastN, size_t blockLength = kBlockLength);
    ~VerdictsAhead();
    VerdictsAhead(VerdictsAhead&&) noexcept;
    VerdictsAhead& operator=(VerdictsAhead&&) = delete;

    // The verdict of |f(n)|, when n lies in the region where the formed value is exact.
    std::optional<bool> verdict(int64_t n) {
        // Inside the block at hand (never past lastN), the answer is a read.
        if (n >= blockFirst_ && n < blockEnd_)
            return verdicts_[static_cast<size_t>(n - blockFirst_)] != 0;
        return verdictAfterMove(n);
    }
    // The text of |f(n)| as writeText writes the whole value, and whether it is a perfect
    // square: worked out with the verdicts, for an n of the block at hand (only there).
    std::string_view digitsAt(int64_t n) const {
        const auto i = static_cast<size_t>(n - blockFirst_);
        const uint32_t from = i == 0 ? 0 : texts_.ends[i - 1];
        return {texts_.chars.data() + from, texts_.ends[i] - from};
    }
    bool squareAt(int64_t n) const { return texts_.squares[static_cast<size_t>(n - blockFirst_)]; }

    // The texts and squares of a block of values, f(first) onwards.
    struct BlockTexts {
        std::vector<char> chars;     // every value's digits, one after another
        std::vector<uint32_t> ends;  // where each value's digits end in chars
        std::vector<uint8_t> squares;
        void workOut(const WholeCoefficients& w, int64_t first, size_t len);
    };
    // The exact value of n (valid in the same region, where it lies inside 96 bits).
    i128 valueAt(int64_t n) const { return (static_cast<i128>(w_.a) * n + w_.b) * n + w_.c; }

    // Measured on n^2 + n + 41 to n = 10^7 (bench_sieve, SieveAlone): longer blocks carry the
    // per-block pass over the primes less often (2^15: 0.36 s, 2^17: 0.24 s, 2^18: 0.21 s, 2^20:
    // 0.18 s for the whole range, on the thread while the loop reads). But the first block is
    // decided between two yields of the window, and Esc must stop a run within 100 ms: the
    // first block of a run from n = 10^7 (values past 10^14, the table of roots grown by a
    // step) takes about 37 ms at 2^17.
    static constexpr size_t kBlockLength = size_t{1} << 17;
    // The first block is decided while the run waits, so it is short; each block after it is
    // twice as long as the one before, up to the block length, so the thread is soon ahead
    // of the run and the run waits little more than for the first one.
    static constexpr size_t kFirstBlockLength = size_t{1} << 12;

  private:
    struct Ahead;  // the thread, the block it decides, and the sieve

    // The length of the block from n: up to the run's last n and short of the region where
    // values are exact; 0 where n itself is outside it.
    size_t lengthFrom(int64_t n) const;
    // The verdict of an n outside the block at hand: the block from n decided (or taken from
    // the thread) first.
    std::optional<bool> verdictAfterMove(int64_t n);

    WholeCoefficients w_;
    int64_t lastN_;
    size_t blockLength_;
    size_t nextLength_;       // the length of the next block (short at first)
    int64_t blockFirst_ = 0;  // the block at hand: n = blockFirst_ .. blockEnd_ - 1
    int64_t blockEnd_ = 0;
    std::vector<uint8_t> verdicts_;
    BlockTexts texts_;
    std::unique_ptr<Ahead> ahead_;
};

}  // namespace vorlo::generation
