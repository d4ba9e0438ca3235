// The Click handler of Derive: a typed sequence becomes its quadratic, with the verdict in the
// type label, the coefficients in their boxes (which compose the equation), and the roots. An
// empty sequence box is first filled from the equation. The arithmetic is model/derivation.h.
#include <initializer_list>
#include <optional>
#include <string>

#include "model/derivation.h"
#include "runtime/errors.h"
#include "runtime/numbers.h"
#include "runtime/toolkit/platform.h"
#include "ui/form1.h"

namespace vorlo {

namespace {

// A non-quadratic sequence: the type label says so in red; in a batch the summary line marks it
// instead.
void noteNonQuadratic(Form1& f) {
    if (f.state.batchMode) {
        f.state.nonQuadratic = true;
        return;
    }
    f.lbtype.setForeColor(tk::Color::red());
    f.lbtype.setCaption(kNonQuadraticCaption);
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
            std::string caption = kFiniteDifferenceCaption;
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
    const CoefficientTexts texts = coefficientTexts(q);
    f.txA.setText(texts.a);
    f.txB.setText(texts.b);
    f.txC.setText(texts.c);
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
