#include "runtime/qt/qt_text_map.h"

namespace vorlo::qt {

namespace {

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte, which
// Qt shows as one replacement character).
int sequenceLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

// One step over the model text: how many bytes and how many UTF-16 units the character (or
// line break) at byte i takes.
struct Step {
    int bytes;
    int units;
};

Step stepAt(std::string_view text, size_t i, bool multiLine) {
    auto lead = static_cast<unsigned char>(text[i]);
    if (multiLine && lead == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return {2, 1};
    int len = sequenceLength(lead);
    if (i + len > text.size()) len = 1;
    return {len, len == 4 ? 2 : 1};
}

}  // namespace

QString displayText(std::string_view text, bool multiLine) {
    if (!multiLine || text.find('\r') == std::string_view::npos)
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            shown += text[i];
        } else {
            shown += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return QString::fromStdString(shown);
}

std::string modelText(const QString& shown, bool multiLine) {
    std::string text = shown.toStdString();
    if (!multiLine || text.find('\n') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

int displayPosition(std::string_view text, int bytePos, bool multiLine) {
    int units = 0;
    for (size_t i = 0; i < text.size() && static_cast<int>(i) < bytePos;) {
        Step s = stepAt(text, i, multiLine);
        if (static_cast<int>(i) + s.bytes > bytePos) break;
        i += s.bytes;
        units += s.units;
    }
    return units;
}

int bytePosition(std::string_view text, int displayPos, bool multiLine) {
    int units = 0;
    size_t i = 0;
    while (i < text.size() && units < displayPos) {
        Step s = stepAt(text, i, multiLine);
        if (units + s.units > displayPos) break;
        i += s.bytes;
        units += s.units;
    }
    return static_cast<int>(i);
}

std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace vorlo::qt
