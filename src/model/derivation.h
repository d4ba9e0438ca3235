// The arithmetic of the derivation: the typed sequence cleaned to digits, blanks and commas, its
// first terms read into slots, the finite-difference verdict and the quadratic a*n^2 + b*n + c
// (n from 1) through the first three terms. Pure and exact; the Click handler of Derive writes
// the results into the window.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/quadratic.h"
#include "runtime/decimal.h"

namespace vorlo {

// What the sequence box makes of every new content (its Change handler writes it back):
// characters below code 20 become ","; then, scanning left to right over the text as it
// changes, every ",," becomes ", " ('41\r\n43' gives '41, 43'; ',,,' gives ', ,'), so a pasted
// column reads as a comma-separated list.
std::string tidySequence(std::string_view text);

// Keeps blanks, commas and the digits 0 to 9, in order, then trims blanks at both ends.
std::string cleanSequence(std::string_view text);
// The box reads whole numbers only, so cleaning merges "2.5" into 25 and "10-20" into 1020: the
// notice that says so, naming the first number typed with a '.' or '-' between two digits and
// what it was read as ("Whole numbers only: "2.5" was read as 25 (and 1 more)"); nothing
// when no number was merged (a minus before a number is no merge: "-1" reads as 1).
std::optional<std::string> mergedNumberNotice(std::string_view text);
// Whether cleanSequence gives the text back unchanged, and so does every text that is the
// remainder of it from some character on with its leading blanks removed.
bool cleanWithEveryRemainder(std::string_view text);

// The term slots t1 to t5. Reading may stop early (an empty piece with nothing but 0 after
// it, as in '5  0'); then fewer slots exist and the last of them is empty. Overflow when a
// term lies beyond the Decimal range.
struct TermSlots {
    std::array<MaybeDecimal, 5> slot;
    int count = 0;  // slots created
    // Term k (1-based), an empty slot counting as 0; IndexOutOfRange for a slot never created.
    Decimal at(int k) const;
};
TermSlots readTerms(std::string_view cleaned);

enum class SequenceKind {
    Short,         // the fourth term is 0 (also when fewer than four were given)
    NonQuadratic,  // the second differences differ
    Quadratic,     // constant second difference
};
struct Verdict {
    SequenceKind kind = SequenceKind::Short;
    Decimal second;  // the second difference d2 - d1 (meaningful for Quadratic)
};
Verdict classify(const Decimal& t1, const Decimal& t2, const Decimal& t3, const Decimal& t4);

// The type label after a derivation: "Finite difference = 2", "Sequence is non-quadratic" (also
// for a quadratic whose a is 0), or nothing for a short sequence.
inline constexpr const char* kNonQuadraticCaption = "Sequence is non-quadratic";
inline constexpr const char* kFiniteDifferenceCaption = "Finite difference = ";
std::string verdictCaption(const Verdict& verdict, const Quadratic& q);

// The texts the derivation writes into the coefficient boxes: a, b (empty when 0) and c.
struct CoefficientTexts {
    std::string a, b, c;
};
CoefficientTexts coefficientTexts(const Quadratic& q);

// Exact (and so every field of the Quadratic is present): a = (t1 - 2 t2 + t3) / 2, b = (t2 - t1) -
// 3a, c = t1 - a - b.
Quadratic quadraticThrough(const Decimal& t1, const Decimal& t2, const Decimal& t3);

}  // namespace vorlo
