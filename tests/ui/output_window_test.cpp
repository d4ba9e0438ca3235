// The output window: its design, the list following the window's size, C copying the whole
// list, and Esc or closing turning into a stop request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/toolkit/keys.h"
#include "support/harness.h"

namespace vorlo {
namespace {

using testing::Harness;

// Exercises the second window, which the main form holds as form2 and which exists as an object
// before it is loaded. Tests call ensureLoaded() and then Show() before using it; closing unloads
// it again. Its keys act on its own list and the platform clipboard, while a stop request goes
// into batchStopRequested, shared with the main window.
TEST(OutputWindow, DesignAndTheListFollowingTheWindowSize) {
    Harness h;
    Form2& w = h.form.form2;
    EXPECT_EQ(w.Caption(), "Vorlo");
    EXPECT_FALSE(w.fixedBorder);
    EXPECT_TRUE(w.KeyPreview);
    EXPECT_TRUE(w.List1.dragOut);
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(w.Width(), 10980);
    EXPECT_EQ(w.Height(), 4980);

    w.ensureLoaded();
    w.Show();
    // The list keeps a margin of 100 across and 50 down, so 4000 by 3000 gives 3900 by 2950. The
    // last size, 101 by 51, leaves a list of 1 by 1.
    const struct {
        int width, height;
    } sizes[] = {{10980, 4980}, {4000, 3000}, {20000, 12345}, {101, 51}};
    for (const auto& s : sizes) {
        // The first size equals the design size, so no resize is sent and that round checks the
        // layout left by loading and showing.
        if (s.width != w.Width() || s.height != w.Height()) w.userResize(s.width, s.height);
        tk::Rect r = w.List1.place();
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.width, s.width - 100) << s.width;
        EXPECT_EQ(r.height, s.height - 50) << s.height;
    }
}

TEST(OutputWindow, CCopiesEveryEntryWhateverIsSelected) {
    Harness h;
    Form2& w = h.form.form2;
    w.ensureLoaded();
    w.Show();
    const struct {
        std::vector<std::string> entries;
        int shift;
        const char* copied;
    } cases[] = {
        {{}, 0, ""},
        {{"a", "b", "c"}, 0, "a\r\nb\r\nc\r\n"},
        {{"a", "b", "c"}, tk::CtrlKey, "a\r\nb\r\nc\r\n"},
        {{"41, 43, 47, 53 ; n^2 - n + 41"}, tk::ShiftKey, "41, 43, 47, 53 ; n^2 - n + 41\r\n"},
    };
    for (const auto& c : cases) {
        w.List1.clear();
        for (const auto& e : c.entries) w.List1.addItem(e);
        // Selects index 1 of three entries, or 0 of a single one; the guard also keeps the modulo
        // from dividing by zero.
        if (!c.entries.empty()) w.List1.userSelect({1 % static_cast<int>(c.entries.size())});
        // Old content makes the empty list a real case: C must leave "" there, not "old".
        h.platform.clipboard = "old";
        int clears = h.platform.clipboardClears;
        w.pressKey('C', c.shift);
        EXPECT_EQ(h.platform.clipboard, c.copied);
        // One clear for each press, counted from before it, with or without entries.
        EXPECT_EQ(h.platform.clipboardClears, clears + 1);
    }
}

TEST(OutputWindow, EscAndClosingRequestAStop) {
    Harness h;
    Form2& w = h.form.form2;
    w.ensureLoaded();
    w.Show();
    w.List1.addItem("line");

    // During a batch Esc stops it and the window stays with its lines (with none going Esc
    // closes the window: KeyCommands.QuitAndCloseKeys), and so does the repeat of a held Esc.
    h.form.state.batchRunning = true;
    w.keyDown(tk::vk::Escape);
    EXPECT_TRUE(batchStopRequested);
    h.form.state.batchRunning = false;
    w.keyDown(tk::vk::Escape, 0, true);
    w.keyUp(tk::vk::Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.List1.ListCount(), 1);

    batchStopRequested = false;
    w.close();
    EXPECT_TRUE(batchStopRequested);
    EXPECT_FALSE(w.isLoaded());
    // Loaded again, it is a new window with an empty list, not yet shown.
    w.ensureLoaded();
    EXPECT_TRUE(w.isLoaded());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.List1.ListCount(), 0);
    // The flag stays until Clear.
    EXPECT_TRUE(batchStopRequested);
    h.form.cmClear_Click();
    EXPECT_FALSE(batchStopRequested);
}

}  // namespace
}  // namespace vorlo
