// The pure parts of the Qt platform: how text positions map between the model's UTF-8 bytes
// and the widgets' UTF-16 units, and how Qt keys become the doors' key codes and characters.
#include <gtest/gtest.h>

#include "runtime/qt/qt_keys.h"
#include "runtime/qt/qt_text_map.h"

namespace vorlo::qt {
namespace {

TEST(QtTextMap, PositionsMapBetweenBytesAndWidgetUnits) {
    struct Case {
        std::string text;
        bool multi;
        int bytePos;
        int shown;     // displayPosition(bytePos)
        int backFrom;  // bytePosition(shown)
    };
    const std::string e = "\xC3\xA9";             // é: 2 bytes, 1 unit
    const std::string face = "\xF0\x9F\x98\x80";  // U+1F600: 4 bytes, 2 units
    const Case cases[] = {
        {"abc", false, 2, 2, 2},      {e + "1", false, 2, 1, 2},
        {e + "1", false, 1, 0, 0},  // inside the sequence: its start
        {face + "x", false, 4, 2, 4}, {face + "x", false, 5, 3, 5},
        {"a\r\nb", true, 3, 2, 3},   // CR LF is one line break
        {"a\r\nb", true, 2, 1, 1},   // between CR and LF: the break's start
        {"a\r\nb", false, 3, 3, 3},  // a one-line box shows every byte
        {"a\rb", true, 2, 2, 2},      {"ab", false, 9, 2, 2},  // past the end: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " @" + std::to_string(c.bytePos));
        EXPECT_EQ(displayPosition(c.text, c.bytePos, c.multi), c.shown);
        EXPECT_EQ(bytePosition(c.text, c.shown, c.multi), c.backFrom);
    }
    // Half of a surrogate pair maps back to the character's start.
    EXPECT_EQ(bytePosition(face, 1, false), 0);
}

TEST(QtTextMap, LineEndsOfShownAndCopiedTexts) {
    EXPECT_EQ(displayText("41\r\n43\r47", true), QString("41\n43\n47"));
    EXPECT_EQ(displayText("41\r\n43", false), QString("41\r\n43"));
    EXPECT_EQ(modelText(QString("41\n43"), true), "41\r\n43");
    EXPECT_EQ(withCrLf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(withCrLf("\n"), "\r\n");
}

TEST(QtKeys, QtKeysBecomeVirtualKeyCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int16_t code;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_5, Qt::NoModifier, 53},
        {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_Comma, Qt::NoModifier, 188},
        {Qt::Key_Minus, Qt::NoModifier, 189},
        {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_End, Qt::NoModifier, 35},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Alt, Qt::AltModifier, 18},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(virtualKey(c.key, c.mods), c.code);
    }
    EXPECT_EQ(shiftMask(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
}

TEST(QtKeys, TypedCharacters) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        int16_t ch;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", 'a'},
        {Qt::Key_A, Qt::ShiftModifier, "A", 'A'},
        {Qt::Key_V, Qt::ControlModifier, "\x16", 22},  // Ctrl+letter: 1..26
        {Qt::Key_C, Qt::ControlModifier, "", 3},
        {Qt::Key_A, Qt::AltModifier, "a", 0},  // an access key types nothing
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27},
        {Qt::Key_Left, Qt::NoModifier, "", 0},
        {Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"), 0xE9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(typedChar(e), c.ch);
    }
}

}  // namespace
}  // namespace vorlo::qt
