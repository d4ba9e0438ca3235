// derive: the quadratic through the first terms of a sequence, with what the window shows after
// Derive: the coefficient boxes, the equation, the type label, the roots and the sequence box.
// Formed from the derivation's own steps, as the window takes them, without a window.
#include <cstdio>
#include <string>
#include <utility>

#include "cli/cli.h"
#include "equation/composition.h"
#include "model/derivation.h"
#include "model/roots.h"
#include "runtime/errors.h"

namespace vorlo::cli {

namespace {

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The terms as the derivation will read them: groups of digits between commas and blanks.
int termCount(const std::string& typed) {
    const std::string cleaned = cleanSequence(typed);
    int terms = 0;
    bool inTerm = false;
    for (char c : cleaned) {
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inTerm) ++terms;
        inTerm = digit;
    }
    return terms;
}

struct Derived {
    std::string a, b, c, equation, type, roots, root1, root2, sequence;
};

// The window's Derive on a box the terms were typed into. The box tidies what it is given; the
// derivation reads the terms from the cleaned text, which the box tidies once more as it takes
// it back. RuntimeError where the window shows a message box (a term or a coefficient beyond
// the Decimal range).
Derived derive(const std::string& typed) {
    const std::string cleaned = cleanSequence(tidySequence(typed));
    const TermSlots terms = readTerms(cleaned);
    const Decimal t1 = terms.at(1), t2 = terms.at(2), t3 = terms.at(3), t4 = terms.at(4);
    const Verdict verdict = classify(t1, t2, t3, t4);
    const Quadratic q = quadraticThrough(t1, t2, t3);
    Derived d;
    CoefficientTexts texts = coefficientTexts(q);
    d.equation = equationText(texts.a, texts.b, texts.c);
    d.a = std::move(texts.a);
    d.b = std::move(texts.b);
    d.c = std::move(texts.c);
    d.type = verdictCaption(verdict, q);
    RootsView roots = rootTexts(*q.a, *q.b, *q.c, RootsMode{});
    d.roots = std::move(roots.caption);
    d.root1 = std::move(roots.root1);
    d.root2 = std::move(roots.root2);
    d.sequence = tidySequence(cleaned);
    return d;
}

}  // namespace

int deriveCommand(Args& args) {
    const std::string terms = args.take("TERMS");
    // The window derives from fewer terms all the same (an empty box even fills itself from
    // the equation); a command asked for a derivation needs the four terms it rests on.
    if (const int count = termCount(terms); count < 4)
        throw UsageError(
            "derive needs the first four terms of a sequence or more, such as "
            "\"41, 43, 47, 53\"; '" +
            terms + "' holds " + std::to_string(count));
    bool json = false;
    while (!args.empty()) {
        if (args.flag("--json"))
            json = true;
        else
            throw UsageError("unknown argument '" + args.peek() + "'");
    }
    Derived d;
    try {
        d = derive(terms);
    } catch (const RuntimeError& e) {
        // The window's message box.
        std::fprintf(stderr, "%s\n", e.description().c_str());
        return kExitFailed;
    }
    const std::pair<const char*, const std::string&> fields[] = {
        {"a", d.a},
        {"b", d.b},
        {"c", d.c},
        {"equation", d.equation},
        {"type", d.type},
        {"roots", d.roots},
        {"root 1", d.root1},
        {"root 2", d.root2},
        {"sequence", d.sequence},
    };
    std::string out;
    if (json) {
        out = "{";
        for (const auto& [name, value] : fields) {
            if (out.size() > 1) out += ", ";
            out += jsonText(name) + ": " + jsonText(value);
        }
        out += "}\n";
    } else {
        for (const auto& [name, value] : fields) out += std::string(name) + ": " + value + "\n";
    }
    printOut(out);
    return 0;
}

}  // namespace vorlo::cli
