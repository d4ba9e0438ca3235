// A held key as the X window system sends it: release and press pairs of one time stamp. Qt
// marks a pair as a repeat only when it reads both at once; a pair read apart must still reach
// the window as a repeated key-down, and a press of its own as a fresh one.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <string>
#include <vector>

#include "runtime/qt/qt_views.h"
#include "runtime/toolkit/window.h"

namespace vorlo::qt {
namespace {

TEST(KeyRoute, APairOfOneTimeStampIsARepeatWhateverQtMarked) {
    tk::Window w("KeyRouteWindow");
    w.KeyPreview = true;
    std::vector<std::string> seen;
    w.KeyDown = [&](int16_t& k, int) {
        seen.push_back("down " + std::to_string(k) + (w.keyRepeated() ? " repeat" : ""));
    };
    w.KeyUp = [&](int16_t& k, int) { seen.push_back("up " + std::to_string(k)); };
    auto send = [&](QEvent::Type type, bool autoRepeat, quint64 time) {
        QKeyEvent e(type, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
        e.setTimestamp(time);
        routeKey(w, e, type == QEvent::KeyPress);
    };
    send(QEvent::KeyPress, false, 1000);
    send(QEvent::KeyRelease, true, 1500);  // a pair Qt recognised
    send(QEvent::KeyPress, true, 1500);
    send(QEvent::KeyRelease, false, 1540);  // a pair Qt read apart
    send(QEvent::KeyPress, false, 1540);
    send(QEvent::KeyRelease, false, 1700);  // the real release, then a fresh press
    send(QEvent::KeyPress, false, 2500);
    const std::vector<std::string> expected = {"down 27",        "down 27 repeat", "up 27",
                                               "down 27 repeat", "up 27",          "down 27"};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(w.keyRepeated());
}

}  // namespace
}  // namespace vorlo::qt
