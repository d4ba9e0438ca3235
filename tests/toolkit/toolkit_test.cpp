// The toolkit's promises that every handler of the program relies on: the change cascade, the
// order of the key doors, locking, the default button, focus events, list and drop-down rules,
// timers that never re-enter, and failures reported instead of escaping.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/headless/headless_platform.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/window.h"

namespace vorlo::tk {
namespace {

struct TestWindow : Window {
    TestWindow() : Window("Test") {}
    TextBox box{*this, "box", {0, 0, 100, 100}};
    TextBox multi{*this, "multi", {0, 0, 100, 100}};
    Button ok{*this, "ok", {0, 0, 100, 100}};
    Button other{*this, "other", {0, 0, 100, 100}};
    ComboBox combo{*this, "combo", {0, 0, 100, 100}};
    ListBox list{*this, "list", {0, 0, 100, 100}};
    Label label{*this, "label", {0, 0, 100, 100}};
};

class ToolkitTest : public ::testing::Test {
  protected:
    HeadlessPlatform platform;
    TestWindow w;
    std::vector<std::string> events;

    void SetUp() override {
        w.multi.multiLine = true;
        w.box.Change = [this] { events.push_back("change:" + w.box.Text()); };
        w.ok.Click = [this] { events.push_back("ok"); };
        w.other.Click = [this] { events.push_back("other"); };
        w.Show();
    }
};

TEST_F(ToolkitTest, ChangeRunsInsideTheWriteAndOnlyForADifferentText) {
    w.box.Change = [this] {
        events.push_back("change:" + w.box.Text());
        if (w.box.Text() == "a,,b") w.box.setText("a, b");  // a handler that rewrites its box
    };
    w.box.setText("x");
    events.push_back("after");
    w.box.setText("x");
    w.box.setText("a,,b");
    EXPECT_EQ(events,
              (std::vector<std::string>{"change:x", "after", "change:a,,b", "change:a, b"}));
    EXPECT_EQ(w.box.Text(), "a, b");
}

// A tail of a longer text is the box's text as setText would make it (Change once, a new stamp,
// the caret at the start, nothing for the same text again); a view of it stays valid once the
// text is formed, and editing the box edits the formed text.
TEST_F(ToolkitTest, ATailOfALongerTextIsTheTextItself) {
    auto seeds = std::make_shared<std::string>("2, 3, 5, 7, 11, 13");
    w.box.setText("2, 3");
    w.box.setSelStart(2);
    events.clear();
    const uint64_t before = w.box.textStamp();
    w.box.setTextTail(seeds, 3);
    const uint64_t stamp = w.box.textStamp();
    EXPECT_NE(stamp, before);
    EXPECT_EQ(w.box.SelStart(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"change:3, 5, 7, 11, 13"});
    w.box.setTextTail(seeds, 3);
    w.box.setText("3, 5, 7, 11, 13");
    EXPECT_EQ(events.size(), 1u);  // the same text: nothing ran
    EXPECT_EQ(w.box.textStamp(), stamp);

    w.box.Change = nullptr;
    w.box.setTextTail(seeds, 6);
    const std::string_view view = w.box.textView();
    seeds.reset();  // the box holds the text on its own now
    EXPECT_EQ(w.box.Text(), "5, 7, 11, 13");
    EXPECT_EQ(view, "5, 7, 11, 13");
    w.box.setTextTail(std::make_shared<std::string>("x"), 5);  // past the end: empty
    EXPECT_EQ(w.box.Text(), "");
    w.box.setTextTail(std::make_shared<std::string>("41, 43"), 0);
    w.userFocus(w.box);
    w.pressKey(vk::End);
    w.typeText(", 47");
    EXPECT_EQ(w.box.Text(), "41, 43, 47");
    w.box.setSelStart(0);
    w.box.setSelLength(2);
    EXPECT_EQ(w.box.SelText(), "41");
}

// A caption formed from numbers is formed once, when read; a caption written over one still to
// be formed replaces it without forming it. Either way the label's text is marked changed once
// for its view, and writing the text it shows changes nothing.
TEST_F(ToolkitTest, ACaptionFormedOnDemandAndOneWrittenOverIt) {
    static int formed = 0;
    formed = 0;
    auto form = [](std::string& out, const CaptionNumbers& n) {
        ++formed;
        out = "n = " + std::to_string(n.first);
    };
    w.label.takeDirty();
    w.label.setCaptionFrom(form, {Decimal(), 7, 0});
    w.label.setCaptionFrom(form, {Decimal(), 8, 0});
    EXPECT_EQ(formed, 0);
    EXPECT_EQ(w.label.Caption(), "n = 8");
    EXPECT_EQ(w.label.Caption(), "n = 8");
    EXPECT_EQ(formed, 1);
    EXPECT_NE(w.label.takeDirty() & DirtyText, 0u);
    w.label.setCaption("n = 8");
    EXPECT_EQ(w.label.takeDirty() & DirtyText, 0u);

    w.label.setCaptionFrom(form, {Decimal(), 9, 0});
    w.label.setCaption("");
    EXPECT_EQ(w.label.Caption(), "");
    EXPECT_EQ(formed, 1);
    EXPECT_NE(w.label.takeDirty() & DirtyText, 0u);
    w.label.setCaption("");
    EXPECT_EQ(w.label.takeDirty() & DirtyText, 0u);
}

TEST_F(ToolkitTest, TypingEditsAtTheCaretOverTheSelection) {
    w.userFocus(w.box);
    w.typeText("41, 43");
    EXPECT_EQ(w.box.Text(), "41, 43");
    w.box.setSelStart(0);
    w.box.setSelLength(2);
    w.typeText("7");
    EXPECT_EQ(w.box.Text(), "7, 43");
    w.pressKey(vk::Back);  // caret after the 7
    EXPECT_EQ(w.box.Text(), ", 43");
    w.pressKey(vk::Delete);
    EXPECT_EQ(w.box.Text(), " 43");
    w.pressKey(vk::End);
    w.pressKey(vk::Back);
    EXPECT_EQ(w.box.Text(), " 4");
}

TEST_F(ToolkitTest, LockedStopsTypingButNotCode) {
    w.userFocus(w.box);
    w.box.setText("41");
    w.box.setLocked(true);
    events.clear();
    w.typeText("5");
    w.pressKey(vk::Back);
    w.pressKey(vk::Delete);
    EXPECT_EQ(w.box.Text(), "41");
    EXPECT_TRUE(events.empty());
    w.box.setText("42");
    EXPECT_EQ(w.box.Text(), "42");
    EXPECT_EQ(events, (std::vector<std::string>{"change:42"}));
}

TEST_F(ToolkitTest, EnterClicksTheDefaultButtonEvenInAMultiLineBox) {
    w.ok.setDefault();
    w.userFocus(w.multi);
    w.multi.setText("41");
    w.pressKey(vk::Return);
    EXPECT_EQ(w.multi.Text(), "41");  // no line break
    w.userFocus(w.box);
    w.pressKey(vk::Return);
    w.other.setDefault();
    w.pressKey(vk::Return);
    EXPECT_EQ(events, (std::vector<std::string>{"ok", "ok", "other"}));
    w.other.setEnabled(false);
    w.pressKey(vk::Return);  // a disabled default button does not click
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ToolkitTest, KeyPreviewRunsTheWindowFirstAndHandlersMayReplaceOrDropTheCharacter) {
    w.KeyPreview = true;
    w.KeyDown = [this](int16_t& k, int) { events.push_back("form-down:" + std::to_string(k)); };
    w.KeyUp = [this](int16_t& k, int) { events.push_back("form-up:" + std::to_string(k)); };
    w.box.KeyDown = [this](int16_t& k, int) { events.push_back("box-down:" + std::to_string(k)); };
    w.box.KeyUp = [this](int16_t& k, int) { events.push_back("box-up:" + std::to_string(k)); };
    w.box.KeyPress = [this](int16_t& c) {
        events.push_back("box-press:" + std::to_string(c));
        if (c == 'a') c = 'b';  // replaced
        if (c == 'z') c = 0;    // dropped
    };
    w.userFocus(w.box);
    w.typeText("a");
    EXPECT_EQ(events, (std::vector<std::string>{"form-down:65", "box-down:65", "box-press:97",
                                                "change:b", "form-up:65", "box-up:65"}));
    w.typeText("z");
    EXPECT_EQ(w.box.Text(), "b");

    // A key held down repeats KeyDown, then releases once.
    events.clear();
    w.keyDown('Q');
    w.keyDown('Q');
    w.keyUp('Q');
    EXPECT_EQ(events, (std::vector<std::string>{"form-down:81", "box-down:81", "form-down:81",
                                                "box-down:81", "form-up:81", "box-up:81"}));
}

TEST_F(ToolkitTest, ClipboardKeysOfATextBox) {
    w.userFocus(w.box);
    w.box.setText("41, 43, 47");
    w.box.setSelStart(4);
    w.box.setSelLength(2);
    w.keyPress(3);  // Ctrl+C
    EXPECT_EQ(platform.clipboard, "43");
    w.keyPress(24);  // Ctrl+X
    EXPECT_EQ(w.box.Text(), "41, , 47");
    platform.clipboard = "99";
    w.keyPress(22);  // Ctrl+V at the caret
    EXPECT_EQ(w.box.Text(), "41, 99, 47");
    // An empty selection copies nothing and leaves the clipboard as it was.
    w.keyPress(3);
    w.keyPress(24);
    EXPECT_EQ(platform.clipboard, "99");
    // Pasted line breaks arrive as text in a multi-line box.
    w.userFocus(w.multi);
    platform.clipboard = "41\r\n43";
    w.keyPress(22);
    EXPECT_EQ(w.multi.Text(), "41\r\n43");
}

TEST_F(ToolkitTest, FocusMovesRunLostFocusThenGotFocus) {
    w.box.LostFocus = [this] { events.push_back("box-lost"); };
    w.multi.GotFocus = [this] { events.push_back("multi-got"); };
    w.userFocus(w.box);
    w.multi.SetFocus();
    EXPECT_EQ(events, (std::vector<std::string>{"box-lost", "multi-got"}));
    EXPECT_TRUE(w.multi.hasFocus());
    w.ok.setEnabled(false);
    w.ok.SetFocus();  // a disabled control cannot take the focus
    EXPECT_TRUE(w.multi.hasFocus());
    w.userFocus(w.label);  // nor can a label
    EXPECT_TRUE(w.multi.hasFocus());
}

TEST_F(ToolkitTest, DropDownRunsClickOnEveryWriteAndRefusesChoicesWhileLocked) {
    int clicks = 0;
    w.combo.Click = [&] { ++clicks; };
    for (const char* t : {"End with...", "Start from..."}) w.combo.addItem(t);
    w.combo.setListIndex(0);
    w.combo.setListIndex(0);
    EXPECT_EQ(clicks, 2);
    w.combo.choose(1);
    EXPECT_EQ(w.combo.Text(), "Start from...");
    w.combo.setLocked(true);
    w.combo.choose(0);
    w.userFocus(w.combo);
    w.pressKey(vk::Up);
    EXPECT_EQ(w.combo.ListIndex(), 1);
    w.combo.setLocked(false);
    w.pressKey(vk::Up);
    EXPECT_EQ(w.combo.ListIndex(), 0);
}

TEST_F(ToolkitTest, ListBoxEntriesAndSelection) {
    for (const char* t : {"a", "b", "c"}) w.list.addItem(t);
    w.list.addItem("header", 0);
    EXPECT_EQ(w.list.ListCount(), 4);
    EXPECT_EQ(w.list.List(0), "header");
    EXPECT_EQ(w.list.List(4), "");
    EXPECT_EQ(w.list.List(-1), "");
    w.list.setSelected(3, true);
    w.list.setSelected(1, true);
    EXPECT_TRUE(w.list.Selected(3));  // extended selection: earlier selections stay
    EXPECT_EQ(w.list.scrollTarget(), 1);
    w.list.removeItems(1, 2);
    EXPECT_EQ(w.list.List(1), "c");
    EXPECT_TRUE(w.list.Selected(1));
    try {
        w.list.removeItem(2);
        FAIL() << "removing a missing entry must fail";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), IndexOutOfRange);
    }
}

TEST_F(ToolkitTest, AFailureInAHandlerIsReportedNotThrown) {
    w.ok.Click = [] { raise(Overflow); };
    w.ok.click();
    ASSERT_EQ(platform.boxes().size(), 1u);
    EXPECT_EQ(platform.boxes()[0].text, errorDescription(Overflow));
    EXPECT_EQ(platform.boxes()[0].icon, MsgIcon::None);
}

TEST_F(ToolkitTest, ATimerNeverReEntersItsHandler) {
    Timer t(w, "t");
    int ticks = 0;
    t.TimerEvent = [&] {
        ++ticks;
        platform.fireTimers();  // a tick arriving inside one of the handler's yields
    };
    t.setInterval(1);
    t.setTimerEnabled(true);
    platform.fireTimers();
    EXPECT_EQ(ticks, 1);
    t.setTimerEnabled(false);
    platform.fireTimers();
    EXPECT_EQ(ticks, 1);
}

TEST_F(ToolkitTest, ScriptedInputsRunAtTheirYield) {
    std::vector<uint64_t> at;
    platform.at(3, [&] { at.push_back(platform.yieldCount()); });
    platform.at(3, [&] { at.push_back(100 + platform.yieldCount()); });
    platform.at(5, [&] { at.push_back(platform.yieldCount()); });
    for (int i = 0; i < 6; ++i) platform.yieldToEvents();
    EXPECT_EQ(at, (std::vector<uint64_t>{3, 103, 5}));
    platform.queueAnswer(kButtonCancel);
    EXPECT_EQ(platform.messageBox("?", MsgIcon::Warning, MsgButtons::OkCancel), kButtonCancel);
    EXPECT_EQ(platform.messageBox("!", MsgIcon::Error, MsgButtons::Ok), kButtonOk);
    EXPECT_THROW(platform.endProgram(), ProgramEnded);
    EXPECT_TRUE(platform.ended());
}

// Yields the platform lets pass at once (the trial division takes them so) are yields all the
// same: counted, and never one past an action due, also when actions yield and script more.
TEST_F(ToolkitTest, YieldsPassedAtOnceStopShortOfTheNextAction) {
    std::vector<uint64_t> at;
    platform.at(10, [&] {
        at.push_back(platform.yieldCount());
        for (int i = 0; i < 3; ++i) platform.yieldToEvents();  // 11 to 13
        platform.at(platform.yieldCount() + 2, [&] { at.push_back(platform.yieldCount()); });
    });
    EXPECT_EQ(platform.passQuietYields(100), 0u);  // nothing let pass before the first yield
    platform.yieldToEvents();                      // 1
    EXPECT_EQ(platform.passQuietYields(100), 8u);  // 2 to 9
    EXPECT_EQ(platform.yieldCount(), 9u);
    EXPECT_EQ(platform.passQuietYields(100), 0u);
    platform.yieldToEvents();  // 10: the action, which yields and scripts one for 15
    EXPECT_EQ(at, (std::vector<uint64_t>{10}));
    EXPECT_EQ(platform.yieldCount(), 13u);
    EXPECT_EQ(platform.passQuietYields(100), 1u);  // 14
    platform.yieldToEvents();                      // 15
    EXPECT_EQ(at, (std::vector<uint64_t>{10, 15}));
    EXPECT_EQ(platform.passQuietYields(5), 5u);  // nothing more scripted: 16 to 20
    EXPECT_EQ(platform.yieldCount(), 20u);
    platform.atNextYield([&] { at.push_back(platform.yieldCount()); });
    EXPECT_EQ(platform.passQuietYields(5), 0u);
    platform.yieldToEvents();
    EXPECT_EQ(at, (std::vector<uint64_t>{10, 15, 21}));
}

}  // namespace
}  // namespace vorlo::tk
