/*
 * Holds the state of each control and the rules for changing it. A setter stores the new value and
 * passes Dirty flags to changed(), and the platform, when there is one, is told which control
 * needs attention. What the user does comes in through other methods, such as click, toggle,
 * userEdit and the default key handlers, which check focusability or locking before they act.
 * Handlers such as Change and Click run after the new state is stored, so they can read it or
 * write it again. Text box edits also carry a stamp that ties the undo step to the exact text it
 * belongs to.
 */
#include "runtime/toolkit/control.h"

#include <algorithm>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/toolkit/keys.h"
#include "runtime/toolkit/platform.h"
#include "runtime/toolkit/window.h"

namespace vorlo::tk {

namespace {

// Encodes one 16-bit unit in one to three bytes. For example 0xE9 takes the middle branch: 0xE9 >>
// 6 is 3, giving 0xC3, and the low six bits 0x29 give 0xA9.
std::string utf8(int16_t ch) {
    auto c = static_cast<uint16_t>(ch);
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

// ---- Control ----

Control::Control(Window& window, Kind kind, std::string name, Rect place, Frame* parent)
    : window_(window), kind_(kind), name_(std::move(name)), place_(place), parent_(parent) {
    window_.registerControl(this);
}

// The derived part is already destroyed here, so the platform may only use what belongs to Control
// itself. It is told while the window still has the control registered.
Control::~Control() {
    if (auto* p = currentPlatform()) p->controlDestroyed(*this);
    window_.unregisterControl(this);
}

void Control::tellPlatformDirty() {
    if (auto* p = currentPlatform()) p->controlDirty(*this);
}

// Marks the geometry even when the rectangle is the same; setFont does likewise, while the setters
// below return early on an equal value.
void Control::setPlace(Rect r) {
    place_ = r;
    changed(DirtyGeometry);
}

void Control::setFont(Font f) {
    font_ = f;
    changed(DirtyFont);
}

void Control::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    changed(DirtyEnabled);
}

void Control::setVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    changed(DirtyVisible);
}

void Control::setToolTipText(std::string_view text) {
    if (toolTip_ == text) return;
    toolTip_ = text;
    changed(DirtyToolTip);
}

void Control::setTabStop(bool on) {
    if (tabStop_ == on) return;
    tabStop_ = on;
    changed(DirtyTabStop);
}

// A control inside a disabled or hidden frame cannot take the focus either, so the whole chain of
// parents is checked. The same test gates clicks, toggles and combo box choices.
bool Control::canFocus() const {
    if (kind_ == Kind::Label || kind_ == Kind::Frame || kind_ == Kind::Timer) return false;
    for (const Control* c = this; c; c = c->parent_) {
        if (!c->enabled_ || !c->visible_) return false;
    }
    return true;
}

void Control::SetFocus() {
    if (!canFocus()) return;
    window_.setFocus(this);
}

bool Control::hasFocus() const {
    return window_.focused() == this;
}

// ---- TextBox ----

uint64_t TextBox::nextTextStamp() {
    // One counter serves all text boxes and its first value is 1, so 0 is free to mean that no
    // undo step exists.
    static uint64_t last = 0;
    return ++last;
}

// Writing the text already shown does nothing: no Change, and the caret stays. Any other text gets
// a new stamp, which makes the stored undo step unusable.
void TextBox::setText(std::string_view text) {
    if (text == textView()) return;
    // The new text may be a piece of the tail itself: copied before the tail goes.
    text_.assign(text);
    tail_.reset();
    textChanged();
}

// Shows the end of a shared string without copying it; text_ stays empty until formTail is needed.
// A start past the end is cut back, so from 120 in a string of 100 bytes gives an empty text.
void TextBox::setTextTail(std::shared_ptr<const std::string> whole, size_t from) {
    from = std::min(from, whole->size());
    if (std::string_view(*whole).substr(from) == textView()) return;
    tail_ = std::move(whole);
    tailFrom_ = from;
    text_.clear();
    textChanged();
}

// Turns the shared tail into a text of the box's own. It can run on a const box because the
// visible text stays the same, so there is no new stamp and no Change. formedFrom_ keeps the
// shared string alive until the next change of text, so views into it remain valid until then.
void TextBox::formTail() const {
    text_.assign(*tail_, tailFrom_);
    formedFrom_ = std::move(tail_);
    tail_.reset();
}

void TextBox::textChanged() {
    formedFrom_.reset();
    textStamp_ = nextTextStamp();
    // As with the platform's own text boxes, a text written by code leaves the caret at the start.
    selStart_ = 0;
    selLength_ = 0;
    changed(DirtyText | DirtySelection);
    if (Change) Change();
}

// substr throws when the start lies past the end, so every change of text or selection has to keep
// selStart_ within the text.
std::string TextBox::SelText() const {
    return Text().substr(selStart_, selLength_);
}

// Out-of-range positions are clamped: in a text of 5 bytes, 9 becomes 5 and -1 becomes 0, which
// the arrow keys rely on. The length is dropped, so code that wants a selection sets the start
// first and the length after it.
void TextBox::setSelStart(int start) {
    selStart_ = std::clamp(start, 0, static_cast<int>(textView().size()));
    selLength_ = 0;
    changed(DirtySelection);
}

void TextBox::setSelLength(int length) {
    selLength_ = std::clamp(length, 0, static_cast<int>(textView().size()) - selStart_);
    changed(DirtySelection);
}

void TextBox::setSelText(std::string_view text) {
    replaceSelection(text);
}

// With "abcdef", start 2 and length 3, inserting "X" gives "abXf" and the caret at 3. If the text
// comes out the same, only the caret moves: there is no new stamp and no Change.
void TextBox::replaceSelection(std::string_view with) {
    std::string next = own().substr(0, selStart_);
    next += with;
    int caret = static_cast<int>(next.size());
    next += own().substr(selStart_ + selLength_);
    if (next == own()) {
        setSelStart(caret);
        return;
    }
    own() = std::move(next);
    formedFrom_.reset();
    textStamp_ = nextTextStamp();
    selStart_ = caret;
    selLength_ = 0;
    changed(DirtyText | DirtySelection);
    // The handler may rewrite the text; the caret stays where the edit left it unless it did.
    if (Change) Change();
}

void TextBox::setLocked(bool on) {
    if (locked_ == on) return;
    locked_ = on;
    changed(DirtyLocked);
}

void TextBox::setBackColor(Color c) {
    if (backColor_ == c) return;
    backColor_ = c;
    changed(DirtyColors);
}

// Edits the text for the user and records how to take the edit back. Characters typed in a row
// share one step that keeps the text from before the first, so typing "abc" into an empty box is
// undone at once. A selection, another kind of edit or a text written by code starts a new step;
// moving the caret does not, as it leaves the stamp alone.
void TextBox::userEdit(std::string_view with, bool typing) {
    const bool continues =
        typing && undo_.typing && undo_.stamp == textStamp_ && undo_.stamp != 0 && selLength_ == 0;
    // The old text and selection have to be captured before replaceSelection overwrites them.
    UndoStep before = continues ? std::move(undo_) : UndoStep{own(), selStart_, selLength_};
    const uint64_t was = textStamp_;
    replaceSelection(with);
    if (textStamp_ == was) return;  // nothing changed: the last step stays
    // Read after Change has run, so a rewrite made by the handler belongs to the same step and is
    // undone with the edit.
    before.stamp = textStamp_;
    before.typing = typing;
    undo_ = std::move(before);
}

// Works only while the text is the one the step was recorded for. The state being left becomes the
// new step, so a second undo brings the edit back.
void TextBox::undo() {
    if (locked_ || undo_.stamp == 0 || undo_.stamp != textStamp_) return;
    UndoStep forward{own(), selStart_, selLength_};
    UndoStep back = std::move(undo_);
    // Selecting the whole text lets replaceSelection swap it in one go, with its stamp, marking
    // and Change.
    selStart_ = 0;
    selLength_ = static_cast<int>(own().size());
    replaceSelection(back.text);
    userSelect(back.selStart, back.selLength);
    forward.stamp = textStamp_;
    undo_ = std::move(forward);
}

// The start is clamped first, then the length to what is left: in 10 bytes, start 8 and length 5
// select 2. Change is not run, as the text is untouched.
void TextBox::userSelect(int start, int length) {
    int size = static_cast<int>(own().size());
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (start == selStart_ && length == selLength_) return;
    selStart_ = start;
    selLength_ = length;
    changed(DirtySelection);
}

void TextBox::dropText(std::string_view text) {
    if (!dropIn || !Enabled() || locked_) return;
    Window::guarded([&] { userEdit(text); });
}

void TextBox::defaultKeyDown(int16_t code, int shift) {
    int size = static_cast<int>(own().size());
    int end = selStart_ + selLength_;
    switch (code) {
        case vk::Delete:
            if (locked_) return;
            if (selLength_ == 0 && selStart_ < size) selLength_ = 1;
            // At the end of the text with nothing selected this leaves the text as it is, so
            // neither Change nor the undo step is touched.
            userEdit("");
            return;
        case vk::Left:
            if (shift & ShiftKey) {
                // Start and length change together so that the end stays put: start 3 and length 2
                // become 2 and 3, still ending at 5.
                if (selStart_ > 0) userSelect(selStart_ - 1, selLength_ + 1);
            } else {
                // With a selection the key only collapses it to its near edge; Right does the same
                // with the far edge.
                setSelStart(selLength_ ? selStart_ : selStart_ - 1);
            }
            return;
        case vk::Right:
            if (shift & ShiftKey) {
                userSelect(selStart_, selLength_ + 1);
            } else {
                setSelStart(selLength_ ? end : selStart_ + 1);
            }
            return;
        case vk::Home:
            if (shift & ShiftKey) {
                userSelect(0, end);
            } else {
                setSelStart(0);
            }
            return;
        case vk::End:
            if (shift & ShiftKey) {
                userSelect(selStart_, size - selStart_);
            } else {
                setSelStart(size);
            }
            return;
        default:
            return;
    }
}

void TextBox::defaultKeyPress(int16_t ch) {
    Platform& p = platform();
    switch (ch) {
        case 13: {
            // Enter clicks the window's default button, in a multi-line box too.
            if (Button* b = window().defaultButton()) b->click();
            return;
        }
        case 3:  // Ctrl+C: an empty selection leaves the clipboard alone
            if (selLength_ > 0) {
                p.clipboardClear();
                p.clipboardSetText(SelText());
            }
            return;
        case 24:  // Ctrl+X
            if (locked_ || selLength_ == 0) return;
            // The copy comes first because the edit removes the selection that SelText reads.
            p.clipboardClear();
            p.clipboardSetText(SelText());
            userEdit("");
            return;
        case 22: {  // Ctrl+V
            if (locked_) return;
            std::string clip = p.clipboardText();
            if (!multiLine) {
                // A one-line box keeps only the first line of what is pasted.
                auto cut = clip.find_first_of("\r\n");
                if (cut != std::string::npos) clip.resize(cut);
            }
            // An empty clip still replaces a selection, with nothing; without a selection there is
            // nothing to do.
            if (!clip.empty() || selLength_ > 0) userEdit(clip);
            return;
        }
        case 1:  // Ctrl+A
            userSelect(0, static_cast<int>(own().size()));
            return;
        case 26:  // Ctrl+Z
            undo();
            return;
        case 8:  // Backspace
            if (locked_) return;
            if (selLength_ == 0) {
                if (selStart_ == 0) return;
                // Step back over a whole UTF-8 sequence.
                int start = selStart_ - 1;
                // In "aé" with the caret at 3, byte 2 is a continuation byte and byte 1 is not, so
                // the start becomes 1 and two bytes go.
                while (start > 0 && (static_cast<unsigned char>(own()[start]) & 0xC0) == 0x80)
                    --start;
                // The length needs the old selStart_, so it is set first. As the character is
                // selected before userEdit records the step, undo brings it back selected.
                selLength_ = selStart_ - start;
                selStart_ = start;
            }
            userEdit("");
            return;
        default:
            if (locked_ || ch < 32 || ch == 127) return;
            userEdit(utf8(ch), true);
            return;
    }
}

// ---- Label ----

namespace {
// Whether two texts are the same. The captions a run rewrites for every value are short and
// differ, when they differ, in their last digits: their last characters tell most writes apart
// without a call into the library. A status line written again as it stands differs nowhere
// and is compared whole at once.
bool sameText(std::string_view a, std::string_view b) {
    // The size and empty checks must precede back(), which is undefined on an empty view. The last
    // character is already compared, so memcmp leaves it out.
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    if (a.back() != b.back()) return false;
    return std::memcmp(a.data(), b.data(), a.size() - 1) == 0;
}
}  // namespace

void Label::setCaption(std::string_view text) {
    // A caption still to be formed has marked the text changed already: it is replaced without
    // forming it just to compare (a run's term labels are emptied so for every window of a
    // batch).
    if (form_) {
        // Dropping the pending form keeps a later formCaption from writing over the new text.
        form_ = nullptr;
        caption_ = text;
        changed(DirtyText);
        return;
    }
    if (sameText(caption_, text)) return;
    caption_ = text;
    changed(DirtyText);
}

// Clearing form_ before the call marks the caption as formed, so the work is done once.
void Label::formCaption() const {
    const CaptionForm form = form_;
    form_ = nullptr;
    form(caption_, numbers_);
}

void Label::setForeColor(Color c) {
    if (foreColor_ == c) return;
    foreColor_ = c;
    changed(DirtyColors);
}

// ---- Button ----

void Button::setCaption(std::string_view text) {
    caption_ = text;
    changed(DirtyText);
}

bool Button::Default() const {
    return window().defaultButton() == this;
}

void Button::setDefault() {
    window().setDefaultButton(this);
}

void Button::click() {
    // A default button that is disabled or hidden therefore ignores Enter pressed in another
    // control.
    if (!canFocus()) return;
    if (Click) Window::guarded(Click);
}

void Button::defaultKeyPress(int16_t ch) {
    if (ch == ' ' || ch == 13) click();
}

// ---- CheckBox ----

void CheckBox::setCaption(std::string_view text) {
    caption_ = text;
    changed(DirtyText);
}

// Click runs for a value set by code too. The early return on an equal value lets the handler
// write the same value again without recursing.
void CheckBox::setValue(int v) {
    if (value_ == v) return;
    value_ = v;
    changed(DirtyValue);
    if (Click) Click();
}

void CheckBox::toggle() {
    if (!canFocus()) return;
    Window::guarded([&] { setValue(value_ ? 0 : 1); });
}

void CheckBox::defaultKeyPress(int16_t ch) {
    if (ch == ' ') {
        toggle();
    } else if (ch == 13) {
        if (Button* b = window().defaultButton()) b->click();
    }
}

// ---- ComboBox ----

void ComboBox::addItem(std::string_view text) {
    items_.emplace_back(text);
    changed(DirtyItems);
}

std::string ComboBox::List(int i) const {
    if (i < 0 || i >= ListCount()) return {};
    return items_[i];
}

// With 3 items, -1 (no choice) to 2 are accepted. Click runs even when the index is the one
// already set.
void ComboBox::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) raise(InvalidArgument);
    listIndex_ = i;
    changed(DirtyListIndex | DirtyText);
    if (Click) Click();
}

void ComboBox::setLocked(bool on) {
    if (locked_ == on) return;
    locked_ = on;
    changed(DirtyLocked);
}

void ComboBox::choose(int i) {
    if (!canFocus() || locked_) return;
    Window::guarded([&] { setListIndex(i); });
}

// Down from -1 chooses item 0 and stops at the last item; Up stops at 0 and never goes back to no
// choice.
void ComboBox::defaultKeyDown(int16_t code, int /*shift*/) {
    if (locked_ || ListCount() == 0) return;
    if (code == vk::Down && listIndex_ + 1 < ListCount()) setListIndex(listIndex_ + 1);
    if (code == vk::Up && listIndex_ > 0) setListIndex(listIndex_ - 1);
}

// ---- ListBox ----

void ListBox::addItem(std::string_view text, int index) {
    int count = ListCount();
    if (index < 0 || index == count) {
        items_.pushBack(text);
    } else {
        if (index > count) raise(IndexOutOfRange);
        items_.insert(static_cast<size_t>(index), text);
        // The current row moves down with the insertion: with listIndex_ 2, inserting at 2 makes
        // it 3, still the same item.
        if (listIndex_ >= index) ++listIndex_;
        // Counts changes that shift or remove existing rows. An append leaves them where they are
        // and does not count.
        ++structureVersion_;
    }
    changed(DirtyItems);
}

void ListBox::removeItem(int index) {
    removeItems(index, 1);
}

void ListBox::removeItems(int index, int count) {
    if (count <= 0) return;
    if (index < 0 || index + count > ListCount()) raise(IndexOutOfRange);
    items_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    // Removing 3 rows from index 2 turns a current row of 7 into 4, while a current row of 3 was
    // itself removed and becomes -1.
    if (listIndex_ >= index + count) {
        listIndex_ -= count;
    } else if (listIndex_ >= index) {
        listIndex_ = -1;
    }
    if (scrollTarget_ >= ListCount()) scrollTarget_ = ListCount() - 1;
    ++structureVersion_;
    changed(DirtyItems | DirtySelection | DirtyListIndex);
}

void ListBox::clear() {
    items_.clear();
    listIndex_ = -1;
    scrollTarget_ = -1;
    ++structureVersion_;
    changed(DirtyItems | DirtySelection | DirtyListIndex);
}

// Returns a reference, so the empty result must be static to outlive the call. Selected raises for
// the same bad index instead.
const std::string& ListBox::List(int i) const {
    static const std::string none;
    if (i < 0 || i >= ListCount()) return none;
    return items_[static_cast<size_t>(i)];
}

void ListBox::setListIndex(int i) {
    if (i < -1 || i >= ListCount()) raise(InvalidArgument);
    listIndex_ = i;
    changed(DirtyListIndex);
    if (Click) Click();
}

bool ListBox::Selected(int i) const {
    if (i < 0 || i >= ListCount()) raise(IndexOutOfRange);
    return items_.selected(static_cast<size_t>(i));
}

void ListBox::setSelected(int i, bool on) {
    if (i < 0 || i >= ListCount()) raise(IndexOutOfRange);
    items_.setSelected(static_cast<size_t>(i), on);
    // Selecting a row also makes it current and the scroll target; deselecting leaves both as they
    // were. Click is not run.
    if (on) {
        listIndex_ = i;
        scrollTarget_ = i;
        changed(DirtySelection | DirtyListIndex | DirtyScroll);
    } else {
        changed(DirtySelection);
    }
}

// Replaces the whole selection and skips indices out of range. The last valid one becomes current:
// {2, 5, 9} in a list of 8 selects 2 and 5 and makes 5 current. With no valid index the current
// row stays.
void ListBox::userSelect(const std::vector<int>& indices) {
    items_.clearSelection();
    for (int i : indices) {
        if (i >= 0 && i < ListCount()) {
            items_.setSelected(static_cast<size_t>(i), true);
            listIndex_ = i;
        }
    }
    changed(DirtySelection | DirtyListIndex);
    if (Click) Window::guarded(Click);
}

// ---- Timer ----

void Timer::setTimerEnabled(bool on) {
    if (on == Enabled()) return;
    setEnabled(on);
    if (auto* p = currentPlatform()) p->timerChanged(*this);
}

void Timer::setInterval(int ms) {
    interval_ = ms;
    if (auto* p = currentPlatform()) p->timerChanged(*this);
}

// A tick that arrives while the handler is still running is dropped, not queued. Reset clears the
// flag on every way out, an exception included; otherwise the timer would stay silent from then
// on.
void Timer::tick() {
    if (!Enabled() || running_ || !TimerEvent) return;
    running_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{running_};
    Window::guarded(TimerEvent);
}

}  // namespace vorlo::tk
