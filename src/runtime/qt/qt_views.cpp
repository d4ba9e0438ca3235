// The view base and the views of labels, frames, buttons, check boxes, drop-downs and lists.
// Text boxes have their own file (qt_text_views.cpp).
#include "runtime/qt/qt_views.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <chrono>

#include "runtime/qt/qt_keys.h"
#include "runtime/qt/qt_list_delegate.h"
#include "runtime/qt/qt_list_model.h"
#include "runtime/qt/qt_platform.h"
#include "runtime/toolkit/window.h"

namespace vorlo::qt {

// ---- shared helpers ----

Scale Scale::forScreen() {
    double dpi = 96;
    if (QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
    return {dpi / 96.0 / 15.0};
}

QFont controlFont(const tk::Font& font) {
    if (font.points == 0 && !font.bold) return QFont();  // inherit the window's
    QFont f = windowFont();
    if (font.points > 0) f.setPointSizeF(font.points);
    f.setBold(font.bold);
    return f;
}

QFont windowFont() {
    QFont f(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    f.setPointSizeF(8.25);
    // The window was designed around a narrow sans-serif: the semi-condensed width of the
    // family keeps its captions inside their places.
    f.setStretch(QFont::SemiCondensed);
    return f;
}

void reportStray(const std::exception& e) {
    if (auto* p = tk::currentPlatform())
        p->messageBox(e.what(), tk::MsgIcon::Error, tk::MsgButtons::Ok);
}

namespace {
// The window whose menu last ran an item, until its next key press.
const tk::Window* menuRanIn = nullptr;
}  // namespace

void menuItemRan(const tk::Window& window) {
    menuRanIn = &window;
}

void routeKey(tk::Window& window, const QKeyEvent& event, bool press) {
    // X sends a held key as release and press pairs of one time stamp. Qt marks them as
    // repeats when it reads both at once; a pair it read apart arrives as a real release and a
    // fresh press, and that press is told for a repeat by the release's time stamp.
    static int releasedKey = 0;
    static quint64 releasedAt = 0;
    int16_t code = virtualKey(event.key(), event.modifiers());
    int shift = shiftMask(event.modifiers());
    if (press) {
        const bool repeated =
            event.isAutoRepeat() ||
            (releasedAt != 0 && event.key() == releasedKey && event.timestamp() == releasedAt);
        if (!repeated) menuRanIn = nullptr;
        if (code) window.keyDown(code, shift, repeated);
        if (int16_t ch = typedChar(event)) window.keyPress(ch);
    } else if (!event.isAutoRepeat() && code) {
        releasedKey = event.key();
        releasedAt = event.timestamp();
        // The keys that worked the menu (Alt, a mnemonic, Enter) were pressed for the menu:
        // their releases are no key strokes of the window, and would drop what the item armed
        // (Annotate Output). Ctrl and Shift are never menu keys, so theirs still count.
        bool menuKey =
            menuRanIn == &window && event.key() != Qt::Key_Control && event.key() != Qt::Key_Shift;
        if (!menuKey) window.keyUp(code, shift);
    }
}

namespace {

void flushViews() {
    if (auto* p = QtPlatform::instance()) p->flush();
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

Qt::Alignment horizontal(tk::Align a) {
    switch (a) {
        case tk::Align::Right:
            return Qt::AlignRight;
        case tk::Align::Center:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

bool takesFocus(tk::Control::Kind k) {
    using K = tk::Control::Kind;
    return k == K::TextBox || k == K::Button || k == K::CheckBox || k == K::ComboBox ||
           k == K::ListBox;
}

}  // namespace

// ---- ControlViewBase ----

ControlViewBase::ControlViewBase(tk::Control& control, QWidget* widget, const Scale& scale)
    : QObject(widget), control_(&control), widget_(widget), scale_(scale) {
    widget->setObjectName(qs(control.name()));
    // Empty: the platform announces the caption (buttons without their '&', labels).
    widget->setAccessibleName(qs(control.accessibleName));
    if (!takesFocus(control.kind())) widget->setFocusPolicy(Qt::NoFocus);
    watchInput(widget);
}

void ControlViewBase::detach() {
    if (control_ && control_->view() == this) control_->setView(nullptr);
    control_ = nullptr;
}

void ControlViewBase::watchInput(QObject* o) {
    inputObjects_.push_back(o);
    o->installEventFilter(this);
}

void ControlViewBase::watchOther(QObject* o) {
    o->installEventFilter(this);
}

void ControlViewBase::sync(uint32_t dirty) {
    if (!control_ || !dirty) return;
    const tk::Control& c = *control_;
    bool was = syncing_;
    syncing_ = true;
    if (dirty & tk::DirtyGeometry) widget_->setGeometry(scale_.rect(c.place()));
    if (dirty & tk::DirtyFont) widget_->setFont(controlFont(c.font()));
    if (dirty & tk::DirtyEnabled) widget_->setEnabled(c.Enabled());
    if (dirty & tk::DirtyToolTip) widget_->setToolTip(qs(c.ToolTipText()));
    if ((dirty & tk::DirtyTabStop) && takesFocus(c.kind())) {
        // Out of the tab order, a control still takes the focus when clicked.
        widget_->setFocusPolicy(c.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    }
    syncOwn(dirty);
    if (dirty & tk::DirtyVisible) widget_->setVisible(c.Visible());
    syncing_ = was;
}

bool ControlViewBase::eventFilter(QObject* watched, QEvent* event) {
    if (!control_) return false;
    bool input =
        std::find(inputObjects_.begin(), inputObjects_.end(), watched) != inputObjects_.end();
    bool eaten = false;
    shielded([&] {
        switch (input ? event->type() : QEvent::None) {
            case QEvent::ShortcutOverride: {
                auto* ke = static_cast<QKeyEvent*>(event);
                // Alt+letter stays a shortcut (the access letters of buttons, check boxes and
                // menus), and so do the function keys (F1: the key list).
                if (leftToShortcuts(*ke) || isFocusKey(*ke)) return;
                ke->accept();
                eaten = true;
                return;
            }
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* ke = static_cast<QKeyEvent*>(event);
                if (isFocusKey(*ke)) return;  // Qt moves the focus along the tab order
                flushViews();
                routeKey(control_->window(), *ke, event->type() == QEvent::KeyPress);
                bool pass = control_ && passKeyToWidget(*ke);
                flushViews();
                eaten = !pass;
                return;
            }
            case QEvent::FocusIn:
                focusArrived();
                return;
            default:
                eaten = filterOwn(watched, event);
                return;
        }
    });
    return eaten;
}

void ControlViewBase::focusArrived() {
    tk::Control& c = *control_;
    if (c.window().focused() == &c) return;  // the model moved it here itself
    QtPlatform* p = QtPlatform::instance();
    if (p && p->flushing()) {
        // A view catching up moved Qt's focus (a disabled widget hands it on). The window
        // hears of it as of any user action: from the event loop, not from the middle of
        // whatever procedure made the views catch up.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (control_ && widget_->hasFocus() && control_->window().focused() != control_)
                    shielded([&] { control_->window().userFocus(*control_); });
            },
            Qt::QueuedConnection);
        return;
    }
    c.window().userFocus(c);
}

namespace {

// The platform's fonts are wider than the ones the window was designed with, so a caption that
// would be cut at the edge of its place is drawn a little smaller instead (down to four fifths
// of its size): "# per 1000" and "Primes Only" stay whole. reserved is the room the widget
// takes for itself beside the text (a check box's indicator).
void fitCaption(QWidget* w, const tk::Control& c, const QString& text, int reserved, bool wrap) {
    QFont font = controlFont(c.font());
    if (font == QFont())
        font = w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
    const double full = font.pointSizeF();
    const int width = std::max(1, w->width() - reserved);
    auto fits = [&](const QFont& f) {
        QFontMetrics m(f);
        if (!wrap) return m.horizontalAdvance(text) <= width;
        QRect r = m.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, text);
        return r.width() <= width && r.height() <= w->height();
    };
    for (double size = full; size >= full * 0.8; size -= 0.25) {
        font.setPointSizeF(size);
        if (fits(font)) break;
    }
    w->setFont(font);
}

// ---- Label ----

class LabelView : public ControlViewBase {
  public:
    LabelView(tk::Label& label, QWidget* parent, const Scale& s)
        : ControlViewBase(label, new QLabel(parent), s), label_(static_cast<QLabel*>(widget_)) {
        label_->setTextFormat(Qt::PlainText);
        // Opaque, so a label drawn over the end of an earlier one hides it.
        label_->setAutoFillBackground(true);
    }

  protected:
    void syncOwn(uint32_t dirty) override {
        auto& l = static_cast<tk::Label&>(*control_);
        if (dirty & tk::DirtyText) {
            label_->setText(qs(l.Caption()));
            label_->setAlignment(horizontal(l.alignment) | Qt::AlignTop);
            // A label named by the program says what its caption is: "n of the last value:
            // 10000" rather than a bare number.
            if (!l.accessibleName.empty()) {
                QString name = qs(l.accessibleName);
                if (!label_->text().isEmpty()) name += QStringLiteral(": ") + label_->text();
                label_->setAccessibleName(name);
            }
        }
        if (dirty & (tk::DirtyGeometry | tk::DirtyFont)) {
            // Words wrap where the label has room for most of a second line; a one-line label
            // keeps its text on the line, cut at its right edge.
            int line = QFontMetrics(label_->font()).lineSpacing();
            label_->setWordWrap(label_->height() * 4 >= line * 7);
        }
        if (dirty & (tk::DirtyText | tk::DirtyGeometry | tk::DirtyFont))
            fitCaption(label_, l, label_->text(), 0, label_->wordWrap());
        if (dirty & tk::DirtyColors) {
            // Only the enabled colour groups: a disabled label keeps the platform's grey.
            QPalette pal = label_->parentWidget() ? label_->parentWidget()->palette()
                                                  : QApplication::palette();
            QColor text = pal.color(QPalette::WindowText);
            // Black is the design's plain text colour: on a dark palette it is the palette's
            // light text, so "Finite difference = 2" stays readable. Other colours (the red of
            // "Sequence is non-quadratic") are the message itself and stay.
            const tk::Color& fore = l.ForeColor();
            if (fore.kind == tk::Color::Rgb && fore != tk::Color::black())
                text = QColor::fromRgb(fore.rgb);
            pal.setColor(QPalette::Active, QPalette::WindowText, text);
            pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
            label_->setPalette(pal);
        }
    }

  private:
    QLabel* label_;
};

// ---- Frame ----

// An etched border without a caption line; a frame a few pixels wide is drawn as a rule.
class FrameWidget : public QFrame {
  public:
    FrameWidget(const tk::Frame& frame, QWidget* parent)
        : QFrame(parent), border_(frame.border), caption_(qs(frame.caption)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        if (!border_) return;
        QPainter p(this);
        const QColor dark = palette().color(QPalette::Dark);
        const QColor light = palette().color(QPalette::Light);
        int w = width(), h = height();
        if (w <= 4 || h <= 4) {
            bool vertical = w <= h;
            int across = vertical ? w : h;
            int at = std::max(0, across / 2 - 1);
            p.setPen(dark);
            vertical ? p.drawLine(at, 0, at, h - 1) : p.drawLine(0, at, w - 1, at);
            if (at + 1 < across) {
                p.setPen(light);
                vertical ? p.drawLine(at + 1, 0, at + 1, h - 1)
                         : p.drawLine(0, at + 1, w - 1, at + 1);
            }
            return;
        }
        // The top line sits half a text line down, where a caption would be written.
        int top = fontMetrics().height() / 2;
        p.setPen(dark);
        p.drawRect(0, top, w - 2, h - top - 2);
        p.setPen(light);
        p.drawLine(1, top + 1, w - 3, top + 1);
        p.drawLine(1, top + 1, 1, h - 3);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, top, w - 1, h - 1);
        if (!caption_.isEmpty()) {
            QRect r = fontMetrics().boundingRect(caption_).adjusted(-2, 0, 2, 0);
            r.moveTopLeft({6, 0});
            p.fillRect(r, palette().color(QPalette::Window));
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(r, Qt::AlignCenter, caption_);
        }
    }

  private:
    bool border_;
    QString caption_;
};

class FrameView : public ControlViewBase {
  public:
    FrameView(tk::Frame& frame, QWidget* parent, const Scale& s)
        : ControlViewBase(frame, new FrameWidget(frame, parent), s) {}

  protected:
    void syncOwn(uint32_t) override {}
};

// ---- Button ----

class ButtonView : public ControlViewBase {
  public:
    ButtonView(tk::Button& button, QWidget* parent, const Scale& s)
        : ControlViewBase(button, new QPushButton(parent), s),
          button_(static_cast<QPushButton*>(widget_)) {
        button_->setAutoDefault(false);
        // Mouse clicks and access letters (the '&' of the caption) arrive here.
        QObject::connect(button_, &QPushButton::clicked, this, [this] {
            if (!control_) return;
            shielded([&] { static_cast<tk::Button&>(*control_).click(); });
            flushViews();
        });
    }

  protected:
    void syncOwn(uint32_t dirty) override {
        auto& b = static_cast<tk::Button&>(*control_);
        if (dirty & tk::DirtyText) button_->setText(qs(b.Caption()));
        button_->setDefault(b.Default());
    }

  private:
    QPushButton* button_;
};

// ---- CheckBox ----

class CheckView : public ControlViewBase {
  public:
    CheckView(tk::CheckBox& box, QWidget* parent, const Scale& s)
        : ControlViewBase(box, new QCheckBox(parent), s), box_(static_cast<QCheckBox*>(widget_)) {
        QObject::connect(box_, &QCheckBox::clicked, this, [this] {
            if (!control_) return;
            shielded([&] { static_cast<tk::CheckBox&>(*control_).toggle(); });
            // Show what the control decided, whatever the native box did to itself.
            if (control_) syncValue();
            flushViews();
        });
    }

  protected:
    void syncOwn(uint32_t dirty) override {
        auto& b = static_cast<tk::CheckBox&>(*control_);
        if (dirty & tk::DirtyText) box_->setText(qs(b.Caption()));
        if (dirty & (tk::DirtyText | tk::DirtyGeometry | tk::DirtyFont)) {
            QStyleOptionButton option;
            option.initFrom(box_);
            int indicator =
                box_->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box_).left();
            QString shown = box_->text();
            shown.remove(QLatin1Char('&'));
            fitCaption(box_, b, shown, indicator + 1, false);
        }
        if (dirty & tk::DirtyValue) syncValue();
    }

  private:
    void syncValue() {
        int v = static_cast<tk::CheckBox&>(*control_).Value();
        bool was = syncing_;
        syncing_ = true;
        box_->setTristate(v == 2);
        box_->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        syncing_ = was;
    }

    QCheckBox* box_;
};

// ---- ComboBox ----

// A drop-down combo with a text part: the text part shows the chosen entry and takes no typing;
// only a choice with the mouse changes the entry (and the control may refuse it while locked).
class ComboView : public ControlViewBase {
  public:
    ComboView(tk::ComboBox& combo, QWidget* parent, const Scale& s)
        : ControlViewBase(combo, new QComboBox(parent), s),
          combo_(static_cast<QComboBox*>(widget_)) {
        combo_->setEditable(true);
        combo_->setInsertPolicy(QComboBox::NoInsert);
        // On Linux Qt announces a combo box by its entry (the name it hears from a label's
        // relation, which this one has none of): the description says what it is.
        combo_->setAccessibleDescription(qs(combo.accessibleName));
        QLineEdit* edit = combo_->lineEdit();
        // The text part is a box of its own to assistive tools: it is named too.
        edit->setAccessibleName(qs(combo.accessibleName));
        edit->setReadOnly(true);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        watchInput(edit);
        popup_ = combo_->view();
        watchOther(popup_);
        QObject::connect(combo_, &QComboBox::activated, this, [this](int i) {
            if (!control_ || syncing_) return;
            shielded([&] { static_cast<tk::ComboBox&>(*control_).choose(i); });
            if (control_) syncIndex();
            flushViews();
        });
    }

  protected:
    void syncOwn(uint32_t dirty) override {
        auto& c = static_cast<tk::ComboBox&>(*control_);
        if (dirty & tk::DirtyItems) {
            combo_->clear();
            for (int i = 0; i < c.ListCount(); ++i) combo_->addItem(qs(c.List(i)));
        }
        if (dirty & (tk::DirtyItems | tk::DirtyListIndex | tk::DirtyText)) syncIndex();
    }

    bool filterOwn(QObject* watched, QEvent* event) override {
        // The wheel would change the entry behind the control's back.
        if (event->type() == QEvent::Wheel) return true;
        // Keys in the open list would choose entries: only Esc (closing it) gets through.
        if (watched == popup_ && event->type() == QEvent::KeyPress)
            return static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
        return false;
    }

  private:
    void syncIndex() {
        auto& c = static_cast<tk::ComboBox&>(*control_);
        bool was = syncing_;
        syncing_ = true;
        combo_->setCurrentIndex(c.ListIndex());
        combo_->setEditText(qs(c.Text()));
        combo_->lineEdit()->setCursorPosition(0);  // shown from its start
        syncing_ = was;
    }

    QComboBox* combo_;
    QObject* popup_ = nullptr;
};

// ---- ListBox ----

class ListView : public ControlViewBase {
  public:
    ListView(tk::ListBox& list, QWidget* parent, const Scale& s)
        : ControlViewBase(list, new QListView(parent), s),
          view_(static_cast<QListView*>(widget_)),
          model_(new ListModel(list, this)) {
        view_->setUniformItemSizes(true);
        view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view_->setTextElideMode(Qt::ElideNone);
        view_->setItemDelegate(new RowDelegate(view_));
        view_->setModel(model_);
        view_->setDragEnabled(list.dragOut);
        view_->setDragDropMode(list.dragOut ? QAbstractItemView::DragOnly
                                            : QAbstractItemView::NoDragDrop);
        view_->setDefaultDropAction(Qt::CopyAction);
        QObject::connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                         [this] { userSelected(); });
    }

    void detach() override {
        model_->forget();
        ControlViewBase::detach();
    }

    bool mayWait() const override {
        return Clock::now() - lastSync_ < std::chrono::milliseconds(16);
    }

  protected:
    void syncOwn(uint32_t dirty) override {
        lastSync_ = Clock::now();
        auto& list = static_cast<tk::ListBox&>(*control_);
        bool reset = false;
        if (dirty & tk::DirtyItems) {
            int top = view_->indexAt(QPoint(1, 1)).row();
            reset = model_->catchUp();
            // A reset forgets the scroll position: keep the same row at the top.
            if (reset && top > 0 && top < model_->rowCount())
                view_->scrollTo(model_->index(top), QAbstractItemView::PositionAtTop);
        }
        if (reset || (dirty & (tk::DirtySelection | tk::DirtyListIndex | tk::DirtyItems)))
            applySelection(list, reset);
        int target = list.scrollTarget();
        if ((dirty & tk::DirtyScroll) && target >= 0 && target < model_->rowCount())
            view_->scrollTo(model_->index(target), QAbstractItemView::EnsureVisible);
    }

    bool passKeyToWidget(const QKeyEvent& e) const override {
        switch (e.key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Home:
            case Qt::Key_End:
                return true;
            case Qt::Key_Space:
                return (e.modifiers() & Qt::ControlModifier) != 0;
            default:
                return false;
        }
    }

  private:
    // Only the flags that differ from what the widget shows are sent to it: a run selects an
    // entry now and then among thousands, and each range costs the widget a repaint region.
    void applySelection(const tk::ListBox& list, bool reset) {
        int n = std::min(model_->rowCount(), list.ListCount());
        QItemSelectionModel* sm = view_->selectionModel();
        if (reset) shown_.clear();  // a reset model has no selection
        shown_.resize(static_cast<size_t>(n), 0);
        QItemSelection on, off;
        for (int i = 0; i < n;) {
            uint8_t want = list.Selected(i) ? 1 : 0;
            if (shown_[i] == want) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < n && shown_[j + 1] != want && (list.Selected(j + 1) ? 1 : 0) == want)
                ++j;
            (want ? on : off).select(model_->index(i), model_->index(j));
            std::fill(shown_.begin() + i, shown_.begin() + j + 1, want);
            i = j + 1;
        }
        if (!on.isEmpty()) sm->select(on, QItemSelectionModel::Select);
        if (!off.isEmpty()) sm->select(off, QItemSelectionModel::Deselect);
        int cur = list.ListIndex();
        QModelIndex want = cur >= 0 && cur < n ? model_->index(cur) : QModelIndex();
        if (sm->currentIndex() != want) sm->setCurrentIndex(want, QItemSelectionModel::NoUpdate);
    }

    void userSelected() {
        if (!control_ || syncing_) return;
        auto& list = static_cast<tk::ListBox&>(*control_);
        std::vector<int> rows;
        for (const QModelIndex& i : view_->selectionModel()->selectedIndexes())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        // The current row goes last: it becomes the list's ListIndex.
        int cur = view_->selectionModel()->currentIndex().row();
        auto it = std::find(rows.begin(), rows.end(), cur);
        if (it != rows.end()) std::rotate(it, it + 1, rows.end());
        bool wasClean = list.dirty() == 0;
        shielded([&] { list.userSelect(rows); });
        if (!control_) return;
        // The widget shows the user's selection: that is what was last applied.
        shown_.assign(static_cast<size_t>(model_->rowCount()), 0);
        for (int r : rows)
            if (r < static_cast<int>(shown_.size())) shown_[r] = 1;
        // When only our own echo is pending, the widget already shows it: re-applying it
        // would disturb the anchor of a Shift-click range.
        constexpr uint32_t echo = tk::DirtySelection | tk::DirtyListIndex;
        if (wasClean && (list.dirty() & ~echo) == 0) list.takeDirty();
    }

    using Clock = std::chrono::steady_clock;

    QListView* view_;
    ListModel* model_;
    std::vector<uint8_t> shown_;  // the selection flags the widget shows
    Clock::time_point lastSync_{};
};

}  // namespace

ControlViewBase* createView(tk::Control& control, QWidget* parent, const Scale& scale) {
    using K = tk::Control::Kind;
    switch (control.kind()) {
        case K::TextBox:
            return createTextView(static_cast<tk::TextBox&>(control), parent, scale);
        case K::Label:
            return new LabelView(static_cast<tk::Label&>(control), parent, scale);
        case K::Button:
            return new ButtonView(static_cast<tk::Button&>(control), parent, scale);
        case K::CheckBox:
            return new CheckView(static_cast<tk::CheckBox&>(control), parent, scale);
        case K::ComboBox:
            return new ComboView(static_cast<tk::ComboBox&>(control), parent, scale);
        case K::ListBox:
            return new ListView(static_cast<tk::ListBox&>(control), parent, scale);
        case K::Frame:
            return new FrameView(static_cast<tk::Frame&>(control), parent, scale);
        case K::Timer:
            return nullptr;
    }
    return nullptr;
}

ControlViewBase* viewOf(const tk::Control& control) {
    return dynamic_cast<ControlViewBase*>(control.view());
}

}  // namespace vorlo::qt
