// The Click handler of Derive: a typed sequence becomes its quadratic, with the verdict in the
// type label, the coefficients in their boxes (which compose the equation), and the roots. An
// empty sequence box is first filled from the equation.
#include "model/derivation.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/text.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"

namespace vorlo {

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

namespace {

// A non-quadratic sequence: the type label says so in red; in a batch the summary line marks it
// instead.
void noteNonQuadratic(Form1& f) {
    if (f.state.batchMode) {
        f.state.nonQuadratic = true;
        return;
    }
    f.lbtype.setForeColor(tk::Color::red());
    f.lbtype.setCaption("Sequence is non-quadratic");
}

// Nothing typed but an equation: its first ten values become the sequence (each evaluation
// appends its value to the box), and the first five of them the terms.
TermSlots termsFromEquation(Form1& f) {
    f.state.equationOnlyDerive = true;
    f.Text1.setText("");
    TermSlots values;
    values.count = 5;
    for (int32_t n = 1; n <= 10; ++n) {
        MaybeDecimal v = f.evaluateTerm(n, true);
        if (n <= 5) values.slot[static_cast<size_t>(n - 1)] = v;
    }
    return values;
}

// The verdict of the finite differences: the type label, and the difference text of the
// summary line.
void showVerdict(Form1& f, const Verdict& verdict) {
    switch (verdict.kind) {
        case SequenceKind::Short:
            f.lbtype.setCaption("");
            break;
        case SequenceKind::NonQuadratic:
            noteNonQuadratic(f);
            f.state.diffText = "No FD";
            break;
        case SequenceKind::Quadratic: {
            NumberChars chars;
            const std::string_view second = textOf(verdict.second, chars);
            f.lbtype.setForeColor(tk::Color::black());
            std::string caption = "Finite difference = ";
            caption += second;
            f.lbtype.setCaption(caption);
            f.state.diffText.assign("FD:");
            f.state.diffText += second;
            break;
        }
    }
}

// The batch's first four terms, "t1, t2, t3, t4", written over the old text in place (a batch
// writes them for each of its windows).
void writeFirstFour(std::string& out, std::initializer_list<const Decimal*> terms) {
    NumberChars chars;
    out.clear();
    const char* separator = "";
    for (const Decimal* t : terms) {
        out += separator;
        out += textOf(*t, chars);
        separator = ", ";
    }
}

// Each write recomposes the equation from the boxes as they stand, so the text passes through
// mixed forms until the third write.
void writeCoefficients(Form1& f, const Quadratic& q) {
    f.txA.setText(textOf(*q.a));
    f.txB.setText(q.b->isZero() ? std::string() : textOf(*q.b));
    f.txC.setText(textOf(*q.c));
    f.txEq_Change();
}

// Outside a batch the focus goes where the user goes next: Clear while a run's rows stand,
// Generate otherwise.
void pointToNextStep(Form1& f) {
    if (f.List1.ListCount() != 0) {
        f.cmClear.SetFocus();
    } else {
        f.cmGenerate.setEnabled(true);
        f.cmGenerate.SetFocus();
    }
    f.lbStatus.setCaption("Click Generate to generate a series using the equation");
}

}  // namespace

void Form1::cmDerive_Click() {
    if (state.generating) return;
    bool failed = false;
    std::string failure;
    // Said on the status line whatever follows: the terms are not the numbers typed.
    std::optional<std::string> merged;
    try {
        // The box's Change handler may tidy it further; the terms come from this copy. A text
        // the batch analysis knows to be clean already (tens of thousands of characters, one
        // window after another) is read as it stands: cleaning would give it back unchanged.
        std::string owned;
        std::string_view cleaned = Text1.textView();
        if (Text1.textStamp() != state.cleanSequenceStamp) {
            if (!state.batchMode) merged = mergedNumberNotice(Text1.textView());
            owned = cleanSequence(Text1.Text());
            Text1.setText(owned);
            cleaned = owned;
        }
        TermSlots terms = readTerms(cleaned);

        if (!state.batchMode && Text1.Text().empty()) {
            if (txEq.Text().empty()) {
                Text1.setText(kSequencePrompt);
                Text1.SetFocus();
                return;
            }
            terms = termsFromEquation(*this);
        }

        const Decimal t1 = terms.at(1), t2 = terms.at(2), t3 = terms.at(3), t4 = terms.at(4);
        if (state.batchMode) writeFirstFour(state.firstFourText, {&t1, &t2, &t3, &t4});
        showVerdict(*this, classify(t1, t2, t3, t4));

        // A non-quadratic sequence still gets the quadratic through its first three terms.
        const Quadratic q = quadraticThrough(t1, t2, t3);
        if (q.a->isZero()) noteNonQuadratic(*this);
        if (!state.equationOnlyDerive) writeCoefficients(*this, q);
        if (!state.batchMode) pointToNextStep(*this);
        state.derivedFlag = true;
        showRoots(*q.a, *q.b, *q.c);
    } catch (const RuntimeError& e) {
        failed = true;
        failure = e.description();
    }
    state.equationOnlyDerive = false;
    state.firstTenText.clear();
    state.squaresText.clear();
    if (merged) lbStatus.setCaption(*merged);
    if (failed) tk::platform().messageBox(failure, tk::MsgIcon::None, tk::MsgButtons::Ok);
}

}  // namespace vorlo
