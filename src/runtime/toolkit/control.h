// Controls as plain C++ objects that hold their own properties. Writing a property from code
// behaves as the window toolkit promises: a different Text runs Change before the setter
// returns, the same text runs nothing, ListIndex of a drop-down runs Click, Locked stops typing
// but never code. Every change marks the control dirty so a view can catch up lazily.
// User input arrives through the doors of Window (keys, focus, close) and the doors below
// (click, choose, select, toggle, drop).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/toolkit/list_rows.h"

namespace vorlo::tk {

class Window;
class Frame;

// Places and sizes are in twips: 15 twips are one pixel at 96 dpi.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Font {
    double points = 0;  // 0: the window's default size
    bool bold = false;
};

struct Color {
    enum Kind : uint8_t { Rgb, WindowBackground, ButtonFace, WindowText };
    Kind kind = Rgb;
    uint32_t rgb = 0;  // 0xRRGGBB when kind is Rgb

    static Color fromRgb(int r, int g, int b) {
        return {Rgb, static_cast<uint32_t>((r << 16) | (g << 8) | b)};
    }
    static Color windowBackground() { return {WindowBackground, 0}; }
    static Color buttonFace() { return {ButtonFace, 0}; }
    static Color windowText() { return {WindowText, 0}; }
    static Color black() { return fromRgb(0, 0, 0); }
    static Color red() { return fromRgb(255, 0, 0); }
    friend bool operator==(const Color&, const Color&) = default;
};

enum class Align { Left, Right, Center };

// Bits of what changed since a view last caught up.
enum Dirty : uint32_t {
    DirtyText = 1u << 0,  // Text or Caption
    DirtyEnabled = 1u << 1,
    DirtyVisible = 1u << 2,
    DirtyLocked = 1u << 3,
    DirtyColors = 1u << 4,
    DirtyToolTip = 1u << 5,
    DirtySelection = 1u << 6,  // text selection, or list selection flags
    DirtyItems = 1u << 7,      // list or drop-down entries
    DirtyListIndex = 1u << 8,
    DirtyScroll = 1u << 9,  // a list entry must be brought into view
    DirtyTabStop = 1u << 10,
    DirtyValue = 1u << 11,
    DirtyGeometry = 1u << 12,
    DirtyFont = 1u << 13,
    DirtyAll = 0xffffffffu,
};

// A view the platform attaches to a control (the Qt widget wrapper).
class ControlView {
  public:
    virtual ~ControlView() = default;
    virtual void sync(uint32_t dirty) = 0;
};

class Control {
  public:
    enum class Kind { TextBox, Label, Button, CheckBox, ComboBox, ListBox, Frame, Timer };

    Control(Window& window, Kind kind, std::string name, Rect place, Frame* parent);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    Window& window() const { return window_; }
    Frame* parent() const { return parent_; }

    const Rect& place() const { return place_; }
    void setPlace(Rect r);
    const Font& font() const { return font_; }
    void setFont(Font f);

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool Visible() const { return visible_; }
    void setVisible(bool on);
    const std::string& ToolTipText() const { return toolTip_; }
    void setToolTipText(std::string_view text);
    bool TabStop() const { return tabStop_; }
    void setTabStop(bool on);
    // Whether the control can take the focus at all (labels, frames and timers cannot).
    bool canFocus() const;

    // Moves the window's focus here (LostFocus of the old control, then GotFocus of this one).
    // Does nothing for a disabled or hidden control.
    void SetFocus();
    bool hasFocus() const;

    // Drag out: the selected text or entries can be dragged to other programs.
    // Drop in: dropped text is inserted as if typed (text boxes).
    bool dragOut = false;
    bool dropIn = false;
    // What assistive tools announce: the words a sighted user reads for the control (a button's
    // caption, the label beside a box). Empty: the platform's own (a label's caption).
    std::string accessibleName;

    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void(int16_t& keyCode, int shift)> KeyDown;
    std::function<void(int16_t& keyCode, int shift)> KeyUp;
    std::function<void(int16_t& keyAscii)> KeyPress;

    // The default action of the control for a key, after the handlers let it through.
    virtual void defaultKeyDown(int16_t /*code*/, int /*shift*/) {}
    virtual void defaultKeyPress(int16_t /*ch*/) {}

    // View support: the platform takes the dirty bits when it brings the view up to date.
    uint32_t dirty() const { return dirty_; }
    uint32_t takeDirty() {
        uint32_t d = dirty_;
        dirty_ = 0;
        return d;
    }
    ControlView* view() const { return view_; }
    void setView(ControlView* v) { view_ = v; }

  protected:
    // Inline: a run marks its captions changed for every value, and only the first mark after
    // the view caught up has anything to tell.
    void changed(uint32_t bits) {
        const bool first = dirty_ == 0;
        dirty_ |= bits;
        if (first && view_) tellPlatformDirty();
    }

  private:
    void tellPlatformDirty();

    Window& window_;
    Kind kind_;
    std::string name_;
    Rect place_;
    Frame* parent_;
    Font font_;
    bool enabled_ = true;
    bool visible_ = true;
    bool tabStop_ = true;
    std::string toolTip_;
    uint32_t dirty_ = DirtyAll;
    ControlView* view_ = nullptr;
};

class TextBox : public Control {
  public:
    TextBox(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::TextBox, std::move(name), place, parent) {}

    const std::string& Text() const {
        if (tail_) formTail();
        return text_;
    }
    // The text without forming it: a view into the longer text a tail was set from, or the
    // text itself. Valid until the text next changes.
    std::string_view textView() const {
        return tail_ ? std::string_view(*tail_).substr(tailFrom_) : std::string_view(text_);
    }
    // Changes whenever the text does, to a number no box of any window has had before: what a
    // hot loop keys a cache of the parsed text on, instead of comparing the texts.
    uint64_t textStamp() const { return textStamp_; }
    // A different text is stored and Change runs before this returns; the same text runs
    // nothing. The caret goes to the start of the new text.
    void setText(std::string_view text);
    // setText(whole from `from` on), without copying the text until somebody reads it whole:
    // for a loop that walks a long text (tens of thousands of characters) and shows what is
    // left of it each time, reading only its start meanwhile.
    void setTextTail(std::shared_ptr<const std::string> whole, size_t from);
    int SelStart() const { return selStart_; }
    int SelLength() const { return selLength_; }
    std::string SelText() const;
    void setSelStart(int start);  // also empties the selection
    void setSelLength(int length);
    // Replaces the selection (runs Change when that changes the text).
    void setSelText(std::string_view text);
    void selectAll() {
        setSelStart(0);
        setSelLength(static_cast<int>(textView().size()));
    }

    bool Locked() const { return locked_; }
    void setLocked(bool on);
    const Color& BackColor() const { return backColor_; }
    void setBackColor(Color c);
    bool multiLine = false;
    Align alignment = Align::Left;

    std::function<void()> Change;

    // Doors for views and tests.
    // The user moved the caret or the selection (no Change).
    void userSelect(int start, int length);
    // Text dropped on the box: inserted at the caret as if typed (only with dropIn).
    void dropText(std::string_view text);

    void defaultKeyDown(int16_t code, int shift) override;
    void defaultKeyPress(int16_t ch) override;

  private:
    static uint64_t nextTextStamp();
    void replaceSelection(std::string_view with);
    // An edit of the user's (typed, cut, pasted, deleted, dropped): replaces the selection and
    // keeps what was there before for Ctrl+Z. Characters typed one after another are one step.
    void userEdit(std::string_view with, bool typing = false);
    // Ctrl+Z: back to the text and selection before the user's last edit; again, forward.
    void undo();
    // The tail set last becomes the text itself.
    void formTail() const;
    // The text, formed, to be read or edited in place.
    std::string& own() {
        if (tail_) formTail();
        return text_;
    }
    void textChanged();

    mutable std::string text_;
    mutable std::shared_ptr<const std::string> tail_;  // set: the text is *tail_ from tailFrom_
    mutable size_t tailFrom_ = 0;
    // The tail a formed text came from, kept until the text changes: a view of it taken before
    // the text was formed stays valid.
    mutable std::shared_ptr<const std::string> formedFrom_;
    uint64_t textStamp_ = nextTextStamp();
    int selStart_ = 0;
    int selLength_ = 0;
    bool locked_ = false;
    Color backColor_ = Color::windowBackground();
    // One step of undo, as a desktop's one-line boxes keep it: what the text and selection were
    // before the user's last edit, good while the text is the one that edit left (its stamp: a
    // write from code, or any other change, makes it stale).
    struct UndoStep {
        std::string text;
        int selStart = 0;
        int selLength = 0;
        uint64_t stamp = 0;
        bool typing = false;
    };
    UndoStep undo_;
};

// The numbers a caption formed on demand is made of; which of them count is the form's business.
struct CaptionNumbers {
    Decimal value;
    long long first = 0;
    long long second = 0;
};
// Writes the caption's text for the numbers into out (which it replaces); must not throw.
using CaptionForm = void (*)(std::string& out, const CaptionNumbers& numbers);

class Label : public Control {
  public:
    Label(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::Label, std::move(name), place, parent) {
        setTabStop(false);
    }
    const std::string& Caption() const {
        if (form_) formCaption();
        return caption_;
    }
    void setCaption(std::string_view text);
    // The caption becomes form's text of the numbers, formed when it is next read (Caption, and
    // so the view when it catches up): a loop that rewrites a caption for every value pays for
    // its text only as often as somebody looks. Marks the text changed, as a new caption does.
    void setCaptionFrom(CaptionForm form, const CaptionNumbers& numbers) {
        form_ = form;
        numbers_ = numbers;
        changed(DirtyText);
    }
    const Color& ForeColor() const { return foreColor_; }
    void setForeColor(Color c);
    Align alignment = Align::Left;

  private:
    void formCaption() const;

    mutable std::string caption_;
    mutable CaptionForm form_ = nullptr;  // set: caption_ is still to be formed from numbers_
    CaptionNumbers numbers_;
    Color foreColor_ = Color::windowText();
};

class Frame : public Control {
  public:
    Frame(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::Frame, std::move(name), place, parent) {
        setTabStop(false);
    }
    bool border = true;
    std::string caption;
};

class Button : public Control {
  public:
    Button(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::Button, std::move(name), place, parent) {}
    // '&' marks the access letter.
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view text);
    // Whether this is the window's default button (Enter clicks it).
    bool Default() const;
    void setDefault();

    std::function<void()> Click;
    // Door: the user clicks the button (nothing when disabled or hidden).
    void click();

    void defaultKeyPress(int16_t ch) override;

  private:
    std::string caption_;
};

class CheckBox : public Control {
  public:
    CheckBox(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::CheckBox, std::move(name), place, parent) {}
    const std::string& Caption() const { return caption_; }
    void setCaption(std::string_view text);
    int Value() const { return value_; }  // 0 clear, 1 ticked
    void setValue(int v);                 // runs Click when the value changes

    std::function<void()> Click;
    // Door: the user ticks or clears the box (nothing when disabled).
    void toggle();

    void defaultKeyPress(int16_t ch) override;

  private:
    std::string caption_;
    int value_ = 0;
};

class ComboBox : public Control {
  public:
    ComboBox(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::ComboBox, std::move(name), place, parent) {}
    void addItem(std::string_view text);
    int ListCount() const { return static_cast<int>(items_.size()); }
    std::string List(int i) const;
    int ListIndex() const { return listIndex_; }
    // Runs Click, every time it is written.
    void setListIndex(int i);
    // The text part: the chosen entry.
    std::string Text() const { return List(listIndex_); }
    bool Locked() const { return locked_; }
    void setLocked(bool on);

    std::function<void()> Click;
    // Door: the user picks entry i with the mouse (nothing when disabled or locked).
    void choose(int i);

    void defaultKeyDown(int16_t code, int shift) override;

  private:
    std::vector<std::string> items_;
    int listIndex_ = -1;
    bool locked_ = false;
};

class ListBox : public Control {
  public:
    // Block rows go in near the top and the oldest rows come out there, while values are
    // appended at the end: none of these moves the rest of a long list (list_rows.h).
    using Rows = ListRows;

    ListBox(Window& w, std::string name, Rect place, Frame* parent = nullptr)
        : Control(w, Kind::ListBox, std::move(name), place, parent) {}
    // Adds at the end (index < 0) or before the entry at index (IndexOutOfRange past the end).
    void addItem(std::string_view text, int index = -1);
    // IndexOutOfRange when the entry does not exist.
    void removeItem(int index);
    // Removes count entries from index on (all of them must exist).
    void removeItems(int index, int count);
    void clear();
    // An empty text outside 0 .. ListCount - 1; it stays as it is until the list changes.
    const std::string& List(int i) const;
    int ListCount() const { return static_cast<int>(items_.size()); }
    const Rows& items() const { return items_; }
    int ListIndex() const { return listIndex_; }
    void setListIndex(int i);
    bool Selected(int i) const;
    // Selecting an entry makes it the current one and brings it into view; other selections
    // stay (extended multiple selection).
    void setSelected(int i, bool on);
    int scrollTarget() const { return scrollTarget_; }

    // Door: the user selects entries (replaces the selection; current = the last given).
    void userSelect(const std::vector<int>& indices);

    // Bumped on every change other than appending at the end, so a view can tell a cheap
    // append from a change that needs a full reload.
    uint64_t structureVersion() const { return structureVersion_; }

    std::function<void()> Click;

  private:
    Rows items_;  // with the selection flags
    int listIndex_ = -1;
    int scrollTarget_ = -1;
    uint64_t structureVersion_ = 0;
};

class Timer : public Control {
  public:
    Timer(Window& w, std::string name) : Control(w, Kind::Timer, std::move(name), {}, nullptr) {
        setTabStop(false);
        setVisible(false);
        setEnabled(false);
    }
    bool isEnabled() const { return Enabled(); }
    void setTimerEnabled(bool on);
    int Interval() const { return interval_; }
    void setInterval(int ms);

    std::function<void()> TimerEvent;
    // Door: one tick. A tick that arrives while the handler of an earlier one is still running
    // (inside one of its yields) is dropped: a timer never re-enters its own handler.
    void tick();
    bool running() const { return running_; }

  private:
    int interval_ = 0;
    bool running_ = false;
};

}  // namespace vorlo::tk
