// WindowWidget: the top-level widget of a shown tk::Window: its menu bar, when the window has
// menus, above the client area, which holds one view per control (a control in a frame sits in
// the frame's widget), in the window's tab order. A fixed window is sized by its client area
// (the menu bar adds its height above it); a sizable one by its outer size, and a resize by the
// user goes to Window::userResize. The close box asks the window (Window::close) and never
// closes by itself.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "runtime/qt/qt_views.h"
#include "runtime/toolkit/window.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vorlo::qt {

class WindowWidget : public QWidget {
  public:
    WindowWidget(tk::Window& window, const Scale& scale);
    ~WindowWidget() override;

    tk::Window* window() const { return window_; }
    // The client area: the parent of the controls that sit in no frame.
    QWidget* client() const { return client_; }
    // Null while the window has no menus.
    QMenuBar* menuBar() const { return menuBar_; }
    // The window is unloaded or destroyed: every view forgets its control.
    void detach();
    // Shows the window; the first time it is also placed (centred when asked) and activated.
    void showWindow();
    void applyCaption();
    void applySize();
    // The model moved the focus: give it to that control's widget.
    void applyFocus();
    void applyDefaultButton();
    // Builds the menu bar again from the window's menus.
    void applyMenus();
    // One menu of the bar and one item of it, their actions following the model's items.
    void addMenuOf(const tk::Menu& menu, QMenu* qmenu);
    QAction* addItemOf(const tk::MenuItem& item, QMenu* qmenu);
    bool focusPending = false;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keys reach the window itself only when no control's widget has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    ControlViewBase* build(tk::Control& control);
    bool sizable() const { return window_ && !window_->fixedBorder; }
    QSize outerSizeTarget() const;
    QSize frameExtra() const;
    void placeClient();

    tk::Window* window_;
    Scale scale_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    std::vector<ControlViewBase*> views_;
    bool shownOnce_ = false;
    bool applyingSize_ = false;
    bool userSized_ = false;
    bool extraKnown_ = false;
    QSize requested_;
};

}  // namespace vorlo::qt
