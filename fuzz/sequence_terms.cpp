// The derivation's reading of a typed sequence: the cleaned text holds only digits, blanks and
// commas and is trimmed; the terms read from it are at most five slots of
// non-negative whole values, the ones an independent reading of the same pieces gives, or
// Overflow for a term beyond the range; a slot never created is the index error.
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "model/derivation.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"

using namespace vorlo;
using vorlo::fuzz::check;

namespace {

struct Expected {
    int count = 0;
    std::array<std::optional<std::string>, 5> digits;  // each created slot's digits, if read
    bool overflow = false;
};

std::string digitsOf(std::string_view piece) {
    std::string d;
    for (char c : piece)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// The value a term's digits stand for, as the program keeps it: a double, then a Decimal.
Decimal valueOfDigits(const std::string& d) {
    return Decimal::fromDouble(d.empty() ? 0.0 : std::strtod(d.c_str(), nullptr));
}

// The reading of the terms, step by step as the derivation describes it, over 0-based
// positions of a std::string.
Expected expectedTerms(std::string r) {
    Expected e;
    const char sep = r.find(',') != std::string::npos ? ',' : ' ';
    for (int k = 0; k < 5; ++k) {
        e.count = k + 1;
        for (;;) {
            const size_t p = r.find(sep);
            if (p == std::string::npos) {
                r += sep;
                break;
            }
            // The piece up to and with the separator is blank only for a blank at the front.
            if (p > 0 || sep == ',') break;
            // A run of blanks: nothing but zeros after it ends the reading here. (The text
            // after each of its blanks is the same, so the whole run is stepped over at once.)
            if (digitsOf(r).find_first_not_of('0') == std::string::npos) return e;
            r.erase(0, r.find_first_not_of(' '));
        }
        const size_t q = r.find(sep);
        const std::string d = digitsOf(r.substr(0, q));
        try {
            valueOfDigits(d);
        } catch (const RuntimeError&) {
            e.overflow = true;
            return e;
        }
        e.digits[static_cast<size_t>(k)] = d;
        r.erase(0, q + 1);
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const std::string cleaned = cleanSequence(text);
    for (char c : cleaned)
        check(c == ' ' || c == ',' || (c >= '0' && c <= '9'),
              "the cleaned text holds only digits, blanks and commas", text);
    check(cleaned.empty() || (cleaned.front() != ' ' && cleaned.back() != ' '),
          "the cleaned text is trimmed", text);
    check(cleanSequence(cleaned) == cleaned, "cleaning a cleaned text changes nothing", text);

    const Expected expected = expectedTerms(cleaned);
    TermSlots terms;
    try {
        terms = readTerms(cleaned);
    } catch (const RuntimeError& e) {
        check(e.number() == Overflow, "term reading fails only by Overflow", text,
              "failed with " + std::to_string(e.number()));
        check(expected.overflow, "Overflow only for a term beyond the range", text);
        return 0;
    }
    check(!expected.overflow, "a term beyond the range is Overflow", text);
    check(terms.count == expected.count, "as many slots as the reading creates", text,
          "slots " + std::to_string(terms.count) + ", expected " + std::to_string(expected.count));
    for (size_t k = 0; k < 5; ++k) {
        const MaybeDecimal& slot = terms.slot[k];
        const std::optional<std::string>& digits = expected.digits[k];
        check(slot.has_value() == digits.has_value(), "a slot is read when it should be", text,
              "slot " + std::to_string(k + 1));
        if (!slot) continue;
        check(!slot->isNegative() && slot->isWhole(), "a term is a non-negative whole value", text,
              "slot " + std::to_string(k + 1) + " = " + textOf(*slot));
        check(
            *slot == valueOfDigits(*digits), "a term has the value of its digits", text,
            "slot " + std::to_string(k + 1) + " = " + textOf(*slot) + ", digits '" + *digits + "'");
        const size_t significant =
            digits->size() - std::min(digits->size(), digits->find_first_not_of('0'));
        if (significant <= 15)
            check(*slot == Decimal::fromText(digits->empty() ? "0" : *digits),
                  "a term of up to 15 digits is exact", text, "slot " + std::to_string(k + 1));
    }
    for (int k = 1; k <= 6; ++k) {
        try {
            const Decimal v = terms.at(k);
            check(k <= terms.count, "a slot never created is not read", text);
            check(v == valueOf(terms.slot[static_cast<size_t>(k - 1)]), "at() reads the slot",
                  text);
        } catch (const RuntimeError& e) {
            check(k > terms.count && e.number() == IndexOutOfRange,
                  "only a slot never created is the index error", text);
        }
    }
    return 0;
}
