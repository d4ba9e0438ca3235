#include "runtime/qt/qt_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "runtime/qt/qt_accessible.h"
#include "runtime/qt/qt_keys.h"
#include "runtime/qt/qt_platform.h"

namespace vorlo::qt {

namespace {

bool takesFocus(const tk::Control& c) {
    using K = tk::Control::Kind;
    return c.kind() != K::Label && c.kind() != K::Frame && c.kind() != K::Timer;
}

// CustomizeWindowHint drops Qt's default title bar buttons, so the wanted ones are listed. A
// resizable window with a maximize button skips this and keeps the defaults.
Qt::WindowFlags flagsFor(const tk::Window& w) {
    Qt::WindowFlags f = Qt::Window;
    if (w.fixedBorder || !w.maxButton) {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
             Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        if (w.maxButton) f |= Qt::WindowMaximizeButtonHint;
    }
    return f;
}

}  // namespace

WindowWidget::WindowWidget(tk::Window& window, const Scale& scale)
    : QWidget(nullptr, flagsFor(window)),
      window_(&window),
      scale_(scale),
      client_(new QWidget(this)) {
    // Assistive tools announce the window by its caption (Qt's default name) unless it has a
    // name of its own, and as a window rather than a plain widget.
    // The role first: a name set announces itself, which makes Qt's default interface at once.
    setAccessibleRole(this, QAccessible::Window);
    setObjectName(QString::fromStdString(window.name()));
    if (!window.accessibleName.empty())
        setAccessibleName(QString::fromStdString(window.accessibleName));
    setFont(windowFont());
    client_->setObjectName(QStringLiteral("client"));
    client_->setFocusPolicy(Qt::NoFocus);
    applyCaption();
    applyMenus();
    for (tk::Control* c : window.controls()) build(*c);
    // The tab order is the order in which the window made its controls.
    QWidget* previous = nullptr;
    for (tk::Control* c : window.controls()) {
        ControlViewBase* v = viewOf(*c);
        if (!v || !takesFocus(*c)) continue;
        if (previous) QWidget::setTabOrder(previous, v->widget());
        previous = v->widget();
    }
    for (tk::Control* c : window.controls()) {
        if (ControlViewBase* v = viewOf(*c)) {
            c->takeDirty();
            v->sync(tk::DirtyAll);
        }
    }
}

WindowWidget::~WindowWidget() {
    detach();
}

// Builds the enclosing frame first, by recursion, so a control may come before its frame in the
// window's list. The frame's own turn then finds its view in views_ and returns it. A view that is
// not in views_ is replaced by a new one. Null for a timer.
ControlViewBase* WindowWidget::build(tk::Control& control) {
    if (ControlViewBase* v = viewOf(control)) {
        if (std::find(views_.begin(), views_.end(), v) != views_.end()) return v;
    }
    QWidget* parent = client_;
    if (tk::Frame* frame = control.parent()) {
        if (ControlViewBase* pv = build(*frame)) parent = pv->widget();
    }
    ControlViewBase* v = createView(control, parent, scale_);
    if (!v) return nullptr;
    control.setView(v);
    views_.push_back(v);
    return v;
}

// Only cuts the links to the model; the views belong to their widgets, which Qt deletes with this
// one. A second call, as from the destructor, finds nothing left to do.
void WindowWidget::detach() {
    for (ControlViewBase* v : views_) v->detach();
    views_.clear();
    window_ = nullptr;
}

void WindowWidget::applyCaption() {
    if (window_) setWindowTitle(QString::fromStdString(window_->Caption()));
}

// What title bar and borders add: a 408 x 330 frame around a 400 x 300 widget gives 8 x 30. Empty
// until the window has been framed.
QSize WindowWidget::frameExtra() const {
    return frameGeometry().size() - size();
}

void WindowWidget::placeClient() {
    int top = 0;
    if (menuBar_) {
        top = menuBar_->heightForWidth(std::max(1, width()));
        menuBar_->setGeometry(0, 0, width(), top);
    }
    client_->setGeometry(0, top, width(), std::max(0, height() - top));
}

// With a fixed border this is the client size, falling back to Width or Height where none is
// given. At 96 dpi, 6000 twips make 400 pixels. The caller must have checked window_.
QSize WindowWidget::outerSizeTarget() const {
    if (!window_->fixedBorder) return {scale_.px(window_->Width()), scale_.px(window_->Height())};
    int w = window_->clientWidth > 0 ? window_->clientWidth : window_->Width();
    int h = window_->clientHeight > 0 ? window_->clientHeight : window_->Height();
    return {scale_.px(w), scale_.px(h)};
}

void WindowWidget::applySize() {
    if (!window_) return;
    QSize target = outerSizeTarget();
    if (!sizable()) {
        // Designed by its client area, and not resizable: the menu bar goes above it.
        int bar = menuBar_ ? menuBar_->heightForWidth(target.width()) : 0;
        setFixedSize(target + QSize(0, bar));
        placeClient();
        return;
    }
    target -= frameExtra();
    if (target.width() <= 0 || target.height() <= 0) return;
    // Two guards keep resizeEvent from reporting this as the user's doing: applyingSize_ covers an
    // event sent during resize(), requested_ one that arrives later with the same size.
    requested_ = target;
    applyingSize_ = true;
    resize(target);
    applyingSize_ = false;
}

void WindowWidget::showWindow() {
    if (!shownOnce_) {
        applySize();
        if (window_ && window_->startCentered) {
            QRect avail = screen()->availableGeometry();
            QSize outer = size() + frameExtra();
            move(avail.center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
    }
    show();
    if (!shownOnce_) {
        shownOnce_ = true;
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
        activateWindow();
    }
}

// The resulting FocusIn changes nothing in the model, since the window already names this control
// as focused. isVisibleTo also holds while the window itself is still hidden.
void WindowWidget::applyFocus() {
    focusPending = false;
    if (!window_) return;
    tk::Control* c = window_->focused();
    ControlViewBase* v = c ? viewOf(*c) : nullptr;
    if (!v) return;
    QWidget* w = v->widget();
    if (w->isEnabled() && w->isVisibleTo(this) && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
}

// A button's view sets its default state on any sync with a non-zero mask; DirtyText merely gets
// it past the empty-mask check.
void WindowWidget::applyDefaultButton() {
    for (ControlViewBase* v : views_)
        if (v->control() && v->control()->kind() == tk::Control::Kind::Button)
            v->sync(tk::DirtyText);
}

void WindowWidget::applyMenus() {
    if (!window_) return;
    if (menuBar_) {
        // An item's own action may be what added a menu: the old bar goes once it has returned,
        // its shortcuts at once.
        for (QAction* a : QWidget::actions()) removeAction(a);
        menuBar_->hide();
        menuBar_->deleteLater();
        menuBar_ = nullptr;
    }
    if (!window_->menus().empty()) {
        menuBar_ = new QMenuBar(this);
        menuBar_->setObjectName(QStringLiteral("menuBar"));
        // In the window on every desktop: the client area is measured below it.
        menuBar_->setNativeMenuBar(false);
        for (const tk::Menu& menu : window_->menus())
            addMenuOf(menu, menuBar_->addMenu(QString::fromStdString(menu.title())));
    }
    if (shownOnce_) applySize();
    placeClient();
}

QAction* WindowWidget::addItemOf(const tk::MenuItem& item, QMenu* qmenu) {
    QString text = QString::fromStdString(item.text);
    // The key after a tab is shown in the menu's shortcut column, bound to nothing: the
    // window's own key handling does what it says.
    if (!item.keyText.empty()) text += u'\t' + QString::fromStdString(item.keyText);
    QAction* action = qmenu->addAction(text);
    action->setCheckable(static_cast<bool>(item.checked));
    if (!item.shortcut.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
        action->setShortcutContext(Qt::WindowShortcut);
        // The shortcut works while the menu is closed: its state is not asked then.
        addAction(action);
    }
    // The action keeps the item's address, so the item must stay in place as long as the action
    // can fire.
    const tk::MenuItem* it = &item;
    connect(action, &QAction::triggered, this, [this, it] {
        // Noted before the item runs, so that key releases arriving during its procedure are
        // already known as the menu's.
        if (window_) menuItemRan(*window_);
        shielded([&] { it->trigger(); });
        if (auto* p = QtPlatform::instance()) p->flush();
    });
    return action;
}

void WindowWidget::addMenuOf(const tk::Menu& menu, QMenu* qmenu) {
    using Entry = std::pair<QAction*, const tk::MenuItem*>;
    std::vector<Entry> actions;
    for (const tk::MenuItem& item : menu.items()) {
        if (item.separator())
            qmenu->addSeparator();
        else
            actions.emplace_back(addItemOf(item, qmenu), &item);
    }
    // The items follow the window's state: asked each time the menu opens.
    connect(qmenu, &QMenu::aboutToShow, this, [actions] {
        for (const Entry& entry : actions) {
            // Shielded one by one: an item whose query throws does not keep the later ones from
            // being updated. setChecked does not emit triggered, so no item runs here.
            shielded([&entry] {
                entry.first->setEnabled(entry.second->isEnabled());
                if (entry.second->checked) entry.first->setChecked(entry.second->checked());
            });
        }
    });
    // Qt ignores the shortcut of a disabled action. Left as it was at the last opening, a shortcut
    // would stay dead after the window's state had changed.
    connect(qmenu, &QMenu::aboutToHide, this, [actions] {
        for (const Entry& entry : actions)
            if (!entry.first->shortcut().isEmpty()) entry.first->setEnabled(true);
    });
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The window decides (Form1 ends the program; another window unloads); the platform
    // hides the widget when the model unloads it.
    event->ignore();
    if (window_) shielded([&] { window_->close(); });
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeClient();
    // Past this line the size is the user's. It is reported with the frame included, in twips: 408
    // pixels across at 96 dpi become 6120.
    if (!sizable() || applyingSize_ || !isVisible() || event->size() == requested_) return;
    userSized_ = true;
    requested_ = event->size();
    QSize outer = event->size() + frameExtra();
    shielded(
        [&] { window_->userResize(scale_.twips(outer.width()), scale_.twips(outer.height())); });
    if (auto* p = QtPlatform::instance()) p->flush();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    // With a child focused, a key gets here only after that child let it through, and its view has
    // already routed it; routing it again would double the key stroke.
    if (!window_ || (focusWidget() && focusWidget() != this)) return QWidget::keyPressEvent(event);
    shielded([&] { routeKey(*window_, *event, true); });
    if (auto* p = QtPlatform::instance()) p->flush();
}

void WindowWidget::keyReleaseEvent(QKeyEvent* event) {
    if (!window_ || (focusWidget() && focusWidget() != this))
        return QWidget::keyReleaseEvent(event);
    shielded([&] { routeKey(*window_, *event, false); });
    if (auto* p = QtPlatform::instance()) p->flush();
}

bool WindowWidget::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            auto* ke = static_cast<QKeyEvent*>(event);
            // Accepting the override makes Qt deliver the key as a plain key press instead of
            // trying shortcuts. A focused child's view does the same in its event filter.
            bool mine = !focusWidget() || focusWidget() == this;
            if (mine && !leftToShortcuts(*ke)) {
                ke->accept();
                return true;
            }
            break;
        }
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            // Once the window manager has framed the window, its outer size is known: a
            // sizable window not yet sized by the user gets the outer size it asked for.
            if (!extraKnown_ && isVisible() && !frameExtra().isEmpty()) {
                // Set before applySize(), whose resize() can re-enter this method.
                extraKnown_ = true;
                if (sizable() && !userSized_) applySize();
            }
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

}  // namespace vorlo::qt
