// Text box views: QLineEdit for a one-line box, QPlainTextEdit for a multi-line one. The widget
// never edits its own text: keys go to the window's doors, a drop goes to TextBox::dropText and
// a drag out carries the control's selected text. The user's caret and mouse selection go back
// as TextBox::userSelect, in bytes of the UTF-8 text. An unfocused box shows its text from the
// start without a selection (the control keeps its selection all the same).
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <vector>

#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_text_map.h"
#include "runtime/qt/qt_views.h"
#include "runtime/toolkit/window.h"

namespace vorlo::qt {

namespace {

void flushViews() {
    if (auto* p = QtPlatform::instance()) p->flush();
}

// Lets a view run a widget's own focus handling as an echo (no user selection comes of it).
struct FocusHook {
    virtual ~FocusHook() = default;
    virtual void aroundNativeFocus(const std::function<void()>& native) = 0;
};

class LineEditWidget : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;
    FocusHook* hook = nullptr;

  protected:
    // QLineEdit selects everything when tabbed into and drops the selection when left; the
    // control decides the selection instead.
    void focusInEvent(QFocusEvent* e) override {
        if (!hook) return QLineEdit::focusInEvent(e);
        hook->aroundNativeFocus([&] { QLineEdit::focusInEvent(e); });
    }
    void focusOutEvent(QFocusEvent* e) override {
        if (!hook) return QLineEdit::focusOutEvent(e);
        hook->aroundNativeFocus([&] { QLineEdit::focusOutEvent(e); });
    }
};

class PlainTextWidget : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;
    FocusHook* hook = nullptr;

  protected:
    void focusInEvent(QFocusEvent* e) override {
        if (!hook) return QPlainTextEdit::focusInEvent(e);
        hook->aroundNativeFocus([&] { QPlainTextEdit::focusInEvent(e); });
    }
    void focusOutEvent(QFocusEvent* e) override {
        if (!hook) return QPlainTextEdit::focusOutEvent(e);
        hook->aroundNativeFocus([&] { QPlainTextEdit::focusOutEvent(e); });
    }
};

// What both text views share; the subclasses supply access to their widget.
class TextView : public ControlViewBase, public FocusHook {
  public:
    TextView(tk::TextBox& box, QWidget* widget, const Scale& s) : ControlViewBase(box, widget, s) {
        widget->setContextMenuPolicy(Qt::NoContextMenu);
        widget->setAcceptDrops(box.dropIn);
    }

    void aroundNativeFocus(const std::function<void()>& native) override {
        bool was = syncing_;
        syncing_ = true;
        native();
        if (control_) showModelText();  // the whole text with the focus, its start without
        syncing_ = was;
        if (control_) applySelection();
    }

  protected:
    tk::TextBox& box() const { return static_cast<tk::TextBox&>(*control_); }
    bool multi() const { return box().multiLine; }

    // Replaces the widget's text (old is what it showed).
    virtual void showText(const QString& old, const QString& text) = 0;
    // Selects start..end in the widget's positions, the caret at end.
    virtual void select(int start, int end) = 0;
    virtual std::pair<int, int> selection() const = 0;
    // The text position under a point of the widget that takes the mouse.
    virtual int positionAt(QPoint p) const = 0;
    virtual QString widgetText() const = 0;
    // Whether widgetText() is the display text itself, so an edit made in the widget can be
    // taken as the user's.
    virtual bool takesWidgetEdits() const { return true; }

    void syncOwn(uint32_t dirty) override {
        if (dirty & tk::DirtyText) showModelText();
        if (dirty & (tk::DirtyText | tk::DirtySelection)) applySelection();
        if (dirty & tk::DirtyColors) {
            QPalette pal = QApplication::palette();
            const tk::Color& c = box().BackColor();
            if (c.kind == tk::Color::Rgb) pal.setColor(QPalette::Base, QColor::fromRgb(c.rgb));
            if (c.kind == tk::Color::ButtonFace)
                pal.setColor(QPalette::Base, pal.color(QPalette::Button));
            widget_->setPalette(pal);
        }
    }

    // A multi-line box without the focus shows only the start of a long text: the box shows a
    // line or two, and laying out a whole seed list (fifty thousand characters in one wrapped
    // paragraph) every time the batch analysis shortens it would cost far more than the batch.
    // The start is still many times what the box shows, yet laying it out again each time the
    // view catches up with the batch is a small part of the batch's time in the window.
    // With the focus the box holds all of it, so the caret and the selection map as usual.
    void showModelText() {
        constexpr qsizetype kShownWithoutFocus = 500;
        const bool startOnly = multi() && !widget_->hasFocus();
        // Only the start is converted: every 3 bytes of UTF-8 give at least one character (a
        // CR LF gives one of two), so this many bytes hold more than the characters shown; a
        // sequence cut at the end of them falls beyond the cut below.
        constexpr size_t kConvertedWithoutFocus = 3 * kShownWithoutFocus + 6;
        std::string_view model = box().textView();
        if (startOnly && model.size() > kConvertedWithoutFocus)
            model = model.substr(0, kConvertedWithoutFocus);
        QString text = displayText(model, multi());
        if (startOnly && text.size() > kShownWithoutFocus) {
            qsizetype cut = kShownWithoutFocus;
            if (text[cut - 1].isHighSurrogate()) --cut;
            text.truncate(cut);
        }
        if (text != shown_) {
            bool was = syncing_;
            syncing_ = true;
            showText(shown_, text);
            syncing_ = was;
            shown_ = std::move(text);
        }
    }

    void applySelection() {
        bool was = syncing_;
        syncing_ = true;
        if (widget_->hasFocus()) {
            const std::string& t = box().Text();
            int start = box().SelStart();
            select(displayPosition(t, start, multi()),
                   displayPosition(t, start + box().SelLength(), multi()));
        } else {
            select(0, 0);
        }
        syncing_ = was;
    }

    // The user moved the caret or the selection with the mouse.
    void userMovedSelection() {
        if (syncing_ || !control_ || !widget_->hasFocus()) return;
        auto [start, end] = selection();
        const std::string& t = box().Text();
        int b0 = bytePosition(t, start, multi());
        int b1 = bytePosition(t, end, multi());
        shielded([&] { box().userSelect(b0, b1 - b0); });
    }

    // The widget changed its text some way the view does not route (it should not happen):
    // an open box takes it as the user's edit, a locked one shows its own text again.
    void widgetEdited() {
        if (syncing_ || !control_) return;
        QString now = widgetText();
        if (now == shown_) return;
        if (!box().Enabled() || box().Locked() || !takesWidgetEdits()) {
            bool was = syncing_;
            syncing_ = true;
            showText(now, shown_);
            syncing_ = was;
            applySelection();
            return;
        }
        shown_ = now;
        std::string text = modelText(now, multi());
        shielded([&] { tk::Window::guarded([&] { box().setText(text); }); });
        flushViews();
    }

    // Drag out, drop in, the middle-button paste and composed characters, for the widget that
    // takes the mouse (the line edit itself, the plain text's viewport).
    bool filterOwn(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* me = static_cast<QMouseEvent*>(event);
                if (me->button() == Qt::MiddleButton) return true;  // no selection paste
                if (me->button() != Qt::LeftButton || !box().dragOut || !widget_->hasFocus())
                    return false;
                QPoint at = me->position().toPoint();
                auto [start, end] = selection();
                int pos = positionAt(at);
                if (start == end || pos < start || pos >= end) return false;
                dragFrom_ = at;
                dragArmed_ = true;
                return true;
            }
            case QEvent::MouseMove: {
                if (!dragArmed_) return false;
                auto* me = static_cast<QMouseEvent*>(event);
                if ((me->position().toPoint() - dragFrom_).manhattanLength() <
                    QApplication::startDragDistance())
                    return true;
                dragArmed_ = false;
                auto* mime = new QMimeData;
                mime->setText(QString::fromStdString(box().SelText()));
                auto* drag = new QDrag(widget_);
                drag->setMimeData(mime);
                drag->exec(Qt::CopyAction);
                return true;
            }
            case QEvent::MouseButtonRelease: {
                if (!dragArmed_) return false;
                // A press in the selection that never became a drag places the caret.
                dragArmed_ = false;
                int pos = bytePosition(box().Text(), positionAt(dragFrom_), multi());
                shielded([&] { box().userSelect(pos, 0); });
                flushViews();
                return true;
            }
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* de = static_cast<QDragMoveEvent*>(event);
                if (acceptsDrop(de->mimeData())) {
                    de->setDropAction(Qt::CopyAction);
                    de->accept();
                } else {
                    de->ignore();
                }
                return true;
            }
            case QEvent::DragLeave:
                return true;
            case QEvent::Drop: {
                auto* de = static_cast<QDropEvent*>(event);
                if (!acceptsDrop(de->mimeData())) {
                    de->ignore();
                    return true;
                }
                int pos = bytePosition(box().Text(), positionAt(de->position().toPoint()), multi());
                std::string text = withCrLf(de->mimeData()->text().toStdString());
                shielded([&] {
                    box().userSelect(pos, 0);
                    box().dropText(text);
                });
                de->setDropAction(Qt::CopyAction);
                de->accept();
                flushViews();
                return true;
            }
            default:
                return false;
        }
    }

    bool acceptsDrop(const QMimeData* mime) const {
        return control_ && box().dropIn && box().Enabled() && !box().Locked() && mime &&
               mime->hasText();
    }

    // Characters composed by an input method arrive as typed ones.
    bool composed(QEvent* event) {
        if (event->type() != QEvent::InputMethod) return false;
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString commit = im->commitString();
        for (QChar ch : commit) {
            if (!control_) break;
            control_->window().keyPress(static_cast<int16_t>(ch.unicode()));
        }
        im->accept();
        flushViews();
        return true;
    }

    QString shown_;

  private:
    bool dragArmed_ = false;
    QPoint dragFrom_;
};

class LineTextView : public TextView {
  public:
    LineTextView(tk::TextBox& box, QWidget* parent, const Scale& s)
        : TextView(box, new LineEditWidget(parent), s),
          edit_(static_cast<LineEditWidget*>(widget_)) {
        edit_->hook = this;
        edit_->setAlignment((box.alignment == tk::Align::Right    ? Qt::AlignRight
                             : box.alignment == tk::Align::Center ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft) |
                            Qt::AlignVCenter);
        auto moved = [this] { userMovedSelection(); };
        QObject::connect(edit_, &QLineEdit::cursorPositionChanged, this, moved);
        QObject::connect(edit_, &QLineEdit::selectionChanged, this, moved);
        QObject::connect(edit_, &QLineEdit::textEdited, this, [this] { widgetEdited(); });
    }

    void detach() override {
        edit_->hook = nullptr;
        TextView::detach();
    }

  protected:
    void showText(const QString&, const QString& text) override { edit_->setText(text); }
    void select(int start, int end) override {
        if (start == end) {
            edit_->deselect();
            edit_->setCursorPosition(start);
        } else {
            edit_->setSelection(start, end - start);
        }
    }
    std::pair<int, int> selection() const override {
        if (!edit_->hasSelectedText()) return {edit_->cursorPosition(), edit_->cursorPosition()};
        return {edit_->selectionStart(), edit_->selectionEnd()};
    }
    int positionAt(QPoint p) const override { return edit_->cursorPositionAt(p); }
    QString widgetText() const override { return edit_->text(); }
    bool filterOwn(QObject* watched, QEvent* event) override {
        return composed(event) || TextView::filterOwn(watched, event);
    }

  private:
    LineEditWidget* edit_;
};

class PlainTextView : public TextView {
  public:
    PlainTextView(tk::TextBox& box, QWidget* parent, const Scale& s)
        : TextView(box, new PlainTextWidget(parent), s),
          edit_(static_cast<PlainTextWidget*>(widget_)) {
        edit_->hook = this;
        edit_->setTabChangesFocus(true);
        edit_->setUndoRedoEnabled(false);
        edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit_->document()->setDocumentMargin(2);
        edit_->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
        edit_->viewport()->setAcceptDrops(box.dropIn);
        watchOther(edit_->viewport());
        auto moved = [this] { userMovedSelection(); };
        QObject::connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, moved);
        QObject::connect(edit_, &QPlainTextEdit::selectionChanged, this, moved);
        QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] { widgetEdited(); });
    }

    void detach() override {
        edit_->hook = nullptr;
        TextView::detach();
    }

  protected:
    // Only the part that differs is replaced, so a long text that changes at its end is not
    // laid out again from its start, and the scroll position stays. A text with a line too long
    // to lay out at once is shown in pieces (below) and replaced whole: the widget lays out only
    // the pieces in sight, so even a text of many megabytes shows at once.
    void showText(const QString& old, const QString& text) override {
        std::vector<qsizetype> breaks = pieceBreaks(text);
        if (!breaks.empty() || !breaks_.empty()) {
            breaks_ = std::move(breaks);
            edit_->document()->setPlainText(breaks_.empty() ? text : inPieces(text));
            return;
        }
        qsizetype prefix = 0, limit = std::min(old.size(), text.size());
        while (prefix < limit && old[prefix] == text[prefix]) ++prefix;
        if (prefix > 0 && text[prefix - 1].isHighSurrogate()) --prefix;
        qsizetype suffix = 0;
        while (suffix < limit - prefix &&
               old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        if (suffix > 0 && text[text.size() - suffix].isLowSurrogate()) --suffix;
        QTextCursor c(edit_->document());
        c.setPosition(static_cast<int>(prefix));
        c.setPosition(static_cast<int>(old.size() - suffix), QTextCursor::KeepAnchor);
        c.insertText(text.mid(prefix, text.size() - prefix - suffix));
    }
    void select(int start, int end) override {
        QTextCursor c = edit_->textCursor();
        c.setPosition(toWidget(start));
        c.setPosition(toWidget(end), QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
    }
    std::pair<int, int> selection() const override {
        QTextCursor c = edit_->textCursor();
        return {fromWidget(c.selectionStart()), fromWidget(c.selectionEnd())};
    }
    int positionAt(QPoint p) const override {
        return fromWidget(edit_->cursorForPosition(p).position());
    }
    QString widgetText() const override { return edit_->toPlainText(); }
    bool takesWidgetEdits() const override { return breaks_.empty(); }
    bool filterOwn(QObject* watched, QEvent* event) override {
        return composed(event) || TextView::filterOwn(watched, event);
    }

  private:
    // A line of the text longer than kLongLine is shown as pieces of at most kPiece characters,
    // each a paragraph of its own: the widget lays out a paragraph whole whenever it changes or
    // comes into sight, which for one paragraph of a megabyte of digits takes minutes. A piece
    // ends after a blank where one lies in its last quarter (so numbers stay whole), else
    // anywhere; the box wraps its lines at least that often, so the only trace of a piece's end
    // is one line that ends a little early.
    static constexpr qsizetype kLongLine = 8192;
    static constexpr qsizetype kPiece = 2048;

    // The end of the piece that begins at `at`: after a blank in the piece's last quarter, else
    // at its full length (never between the halves of a surrogate pair).
    static qsizetype pieceEnd(const QString& text, qsizetype at) {
        qsizetype cut = at + kPiece;
        for (qsizetype j = cut; j > at + kPiece * 3 / 4; --j) {
            if (text[j - 1] == u' ') {
                cut = j;
                break;
            }
        }
        if (text[cut - 1].isHighSurrogate()) --cut;
        return cut;
    }

    // The positions of the text before which a piece begins (none for a text of short lines).
    static std::vector<qsizetype> pieceBreaks(const QString& text) {
        std::vector<qsizetype> breaks;
        if (text.size() <= kLongLine) return breaks;
        qsizetype line = 0;
        while (line < text.size()) {
            qsizetype end = text.indexOf(u'\n', line);
            if (end < 0) end = text.size();
            if (end - line > kLongLine) {
                for (qsizetype at = line; end - at > kPiece;) {
                    at = pieceEnd(text, at);
                    breaks.push_back(at);
                }
            }
            line = end + 1;
        }
        return breaks;
    }
    // The text with a paragraph break before each piece.
    QString inPieces(const QString& text) const {
        QString out;
        out.reserve(text.size() + static_cast<qsizetype>(breaks_.size()));
        qsizetype from = 0;
        for (qsizetype at : breaks_) {
            out.append(QStringView(text).mid(from, at - from));
            out.append(u'\n');
            from = at;
        }
        out.append(QStringView(text).mid(from));
        return out;
    }
    // A position of the shown text in the widget, which holds a break before each piece: a
    // position where a piece begins is the end of the piece before it.
    int toWidget(int pos) const {
        auto before = std::lower_bound(breaks_.begin(), breaks_.end(), pos) - breaks_.begin();
        return pos + static_cast<int>(before);
    }
    // A position of the widget in the shown text: the breaks before it do not count. Break i
    // stands at widget position breaks_[i] + i.
    int fromWidget(int pos) const {
        size_t lo = 0, hi = breaks_.size();
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (breaks_[mid] + static_cast<qsizetype>(mid) < pos)
                lo = mid + 1;
            else
                hi = mid;
        }
        return pos - static_cast<int>(lo);
    }

    PlainTextWidget* edit_;
    std::vector<qsizetype> breaks_;
};

}  // namespace

ControlViewBase* createTextView(tk::TextBox& box, QWidget* parent, const Scale& scale) {
    if (box.multiLine) return new PlainTextView(box, parent, scale);
    return new LineTextView(box, parent, scale);
}

}  // namespace vorlo::qt
