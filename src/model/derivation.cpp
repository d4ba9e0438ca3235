// The arithmetic of the derivation (derivation.h): the typed sequence cleaned and read into
// terms, the verdict of the finite differences, the quadratic through the first three terms.
#include "model/derivation.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"

namespace vorlo {

std::string tidySequence(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (static_cast<unsigned char>(ch) < 20) ch = ',';
    // Left to right over the changing text: the blank written at i + 1 is what the next step
    // sees, which is why ',,,' ends as ', ,' and not ', , '.
    for (size_t i = 0; i + 1 < out.size(); ++i)
        if (out[i] == ',' && out[i + 1] == ',') out[i + 1] = ' ';
    return out;
}

std::string cleanSequence(std::string_view text) {
    auto kept = [](char ch) { return ch == ' ' || ch == ',' || (ch >= '0' && ch <= '9'); };
    // A seed list needs no cleaning, and the batch analysis hands the derivation one of fifty
    // thousand characters for every window: one pass to see that, then one copy.
    if (std::all_of(text.begin(), text.end(), kept)) return trim(text);
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        if (kept(ch)) out += ch;
    return trim(out);
}

std::optional<std::string> mergedNumberNotice(std::string_view text) {
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    auto joiner = [](char ch) { return ch == '.' || ch == '-'; };
    auto merges = [&](size_t i) {
        return i > 0 && i + 1 < text.size() && joiner(text[i]) && digit(text[i - 1]) &&
               digit(text[i + 1]);
    };
    std::optional<std::string> typed;
    std::string read;
    size_t more = 0;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (!merges(i)) continue;
        // The number around it: its digits and the marks between them.
        size_t from = i, to = i;
        while (from > 0 && (digit(text[from - 1]) || merges(from - 1))) --from;
        while (to + 1 < text.size() && (digit(text[to + 1]) || merges(to + 1))) ++to;
        if (typed) {
            ++more;
        } else {
            typed = std::string(text.substr(from, to - from + 1));
            for (char ch : *typed)
                if (digit(ch)) read += ch;
        }
        i = to;
    }
    if (!typed) return std::nullopt;
    std::string notice = "Whole numbers only: \"" + *typed + "\" was read as " + read;
    if (more > 0) notice += " (and " + std::to_string(more) + " more)";
    return notice;
}

bool cleanWithEveryRemainder(std::string_view text) {
    auto kept = [](char ch) { return ch == ' ' || ch == ',' || (ch >= '0' && ch <= '9'); };
    return std::all_of(text.begin(), text.end(), kept) && (text.empty() || text.back() != ' ');
}

Decimal TermSlots::at(int k) const {
    if (k < 1 || k > count) raise(IndexOutOfRange);
    return valueOf(slot[static_cast<size_t>(k - 1)]);
}

TermSlots readTerms(std::string_view cleaned) {
    TermSlots terms;
    const char sep = cleaned.find(',') != std::string_view::npos ? ',' : ' ';
    // The reading walks a view of the text, so a long text is not copied for every term; only
    // the last piece, which gets a separator appended, is copied.
    std::string_view r = cleaned;
    std::string last;
    auto separatorAt = [&r, sep]() -> size_t {  // 1-based, 0 when absent
        const size_t p = r.find(sep);
        return p == std::string_view::npos ? 0 : p + 1;
    };
    for (int k = 1; k <= 5; ++k) {
        ++terms.count;  // slot k exists from here on, empty until read
        for (;;) {
            const size_t p = separatorAt();
            if (p == 0) {
                // The last piece: once the text runs out every further term reads as 0.
                std::string piece(r);
                piece += sep;
                last = std::move(piece);
                r = last;
                break;
            }
            if (!trim(r.substr(0, p)).empty()) break;
            // An empty piece, only with the blank separator: a run of blanks. Nothing but 0
            // after it ends the reading with this slot empty.
            if (parseLeadingNumber(trim(r)) == 0) return terms;
            // That check finds the same at every blank of the run, so the whole run goes at
            // once: a pasted text with a long run of blanks costs one pass, not one per blank.
            const size_t first = r.find_first_not_of(' ');
            r.remove_prefix(first == std::string_view::npos ? r.size() : first);
        }
        // The leading-number reader skips blanks inside a piece (' 4 3,' is 43) and stops at
        // the separator.
        const size_t q = separatorAt();
        terms.slot[static_cast<size_t>(k - 1)] =
            Decimal::fromDouble(parseLeadingNumber(r.substr(0, q)));
        r.remove_prefix(q);
    }
    return terms;
}

Verdict classify(const Decimal& t1, const Decimal& t2, const Decimal& t3, const Decimal& t4) {
    const Decimal d1 = t2 - t1, d2 = t3 - t2, d3 = t4 - t3;
    Verdict v;
    v.second = d2 - d1;
    if (t4.isZero()) {
        v.kind = SequenceKind::Short;
    } else if (d3 - d2 != d2 - d1) {
        v.kind = SequenceKind::NonQuadratic;
    } else {
        v.kind = SequenceKind::Quadratic;
    }
    return v;
}

Quadratic quadraticThrough(const Decimal& t1, const Decimal& t2, const Decimal& t3) {
    const Decimal a = (t1 - Decimal(2) * t2 + t3) / Decimal(2);
    const Decimal b = (t2 - t1) - Decimal(3) * a;
    return Quadratic::of(a, b, t1 - a - b);
}

std::string verdictCaption(const Verdict& verdict, const Quadratic& q) {
    if (verdict.kind == SequenceKind::NonQuadratic || (q.a && q.a->isZero()))
        return kNonQuadraticCaption;
    if (verdict.kind == SequenceKind::Short) return "";
    return kFiniteDifferenceCaption + textOf(verdict.second);
}

CoefficientTexts coefficientTexts(const Quadratic& q) {
    return {textOf(*q.a), q.b->isZero() ? std::string() : textOf(*q.b), textOf(*q.c)};
}

}  // namespace vorlo
