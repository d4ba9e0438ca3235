// derive: the window's own handler run in a window without a display, so its texts are the
// window's by construction.
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "cli/window.h"
#include "model/derivation.h"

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

// Message boxes the window showed: their texts to standard error; true when there were any.
bool reportBoxes(const Window& w) {
    for (const auto& box : w.platform.boxes()) std::fprintf(stderr, "%s\n", box.text.c_str());
    return !w.platform.boxes().empty();
}

}  // namespace

namespace {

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
    Window w(0);
    w.form.Text1.setText(terms);
    w.form.cmDerive.click();
    if (reportBoxes(w)) return kExitFailed;
    const Form1& f = w.form;
    const std::pair<const char*, std::string> fields[] = {
        {"a", f.txA.Text()},          {"b", f.txB.Text()},          {"c", f.txC.Text()},
        {"equation", f.txEq.Text()},  {"type", f.lbtype.Caption()}, {"roots", f.lbRoots.Caption()},
        {"root 1", f.txRoot1.Text()}, {"root 2", f.txRoot2.Text()}, {"sequence", f.Text1.Text()},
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
