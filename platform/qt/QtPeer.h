// The peers: what stands for a shown control in Qt. TQtPeer keeps the widget in step with the control
// (bounds, visibility, enabled state, text); the kinds differ in the widget they make.
//
// A peer lives as long as its widget (a child object of the widget owns it); when the control goes
// first the peer forgets it and the widget is deleted once control is back in the event loop.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/qt/QtLook.h"
#include "platform/qt/QtMenus.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"

class TQtBackend;

class TQtPeer : public TControlPeer {
  public:
    TQtPeer(TQtBackend& backend, TControl* control);
    ~TQtPeer() override;
    // Gives the peer its widget (which then owns the peer) and attaches it to the control.
    void Attach(QWidget* widget);

    void Changed(TControl* control, TControlChange what) override;
    void Repaint(TControl* control) override;
    void Detach(TControl* control) override;

    TControl* Control() const noexcept { return control_; }
    QWidget* Widget() const noexcept { return widget_; }
    // Where the widgets of the controls inside this one go, and where this control paints (the
    // widget, except for a form's window).
    virtual QWidget* ClientWidget() const { return widget_; }
    // Bounds, visibility, enabled state and font of the widget from the control.
    virtual void ApplyState();
    // A native input widget: pushes the control's text, selection and items to the widget.
    virtual void SyncFromControl() {}
    // A key our route left alone that the native widget handles itself (it then tells the control).
    virtual bool LeaveToNative(Word, TShiftState) const { return false; }
    // A widget that edits text itself (typed characters reach the control, then the widget).
    virtual bool IsNative() const { return false; }
    // Forgets the control (it is going away or moves elsewhere) and deletes the widget later.
    void Drop();
    // Lets the backend find the peer from the object's events (the widget and its inner parts).
    void RegisterObject(QObject* object);

  protected:
    TQtBackend& backend_;
    TControl* control_;
    QPointer<QWidget> widget_;
    // Set while the peer pushes the control's state to the widget, and while it passes the widget's
    // changes to the control (which must not be pushed back half-way).
    bool syncing_ = false;
    bool receiving_ = false;

  private:
    std::vector<QObject*> registered_;
};

// Paints the control through its PaintTo (after the standard look) and passes the mouse on.
class TPaintWidget : public QWidget {
  public:
    TPaintWidget(TQtBackend& backend, QWidget* parent);
    void SetPeer(TQtPeer* peer) { peer_ = peer; }
    bool Pressed() const noexcept { return pressed_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    TQtBackend& backend_;
    TQtPeer* peer_ = nullptr;
    bool pressed_ = false;
};

// The window of a form: the menu bar (when the form has a menu) above the client area, which paints
// the form and holds its controls. The form's bounds are those of the client area, as the model knows
// no non-client parts: the window is the menu bar's height taller. Closing the window asks the form
// (Close), and the user's moves and resizes reach the form's bounds.
class TFormWindow : public QWidget {
  public:
    TFormWindow(TQtBackend& backend);
    void SetPeer(TQtPeer* peer);
    TPaintWidget* Client() const noexcept { return client_; }
    // The menu bar (nullptr until the form has had a menu).
    TQtMenuBar* MenuBar() const noexcept { return menuBar_; }
    // Shows the form's main menu (nullptr: none) in the bar, its captions in the code page.
    void SetMenu(TMainMenu* menu, int codePage);
    // The height of the bar as shown (0 without a menu).
    int MenuHeight() const;
    // Places the bar and the client area in the window.
    void Layout();
    // Set while the peer moves the window itself.
    bool applying = false;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // The user minimised, maximised or restored the window: the form's WindowState follows.
    void changeEvent(QEvent* event) override;

  private:
    TQtBackend& backend_;
    TQtPeer* peer_ = nullptr;
    TPaintWidget* client_;
    TQtMenuBar* menuBar_ = nullptr;
};

class TQtFormPeer : public TQtPeer {
  public:
    using TQtPeer::TQtPeer;
    QWidget* ClientWidget() const override;
    void ApplyState() override;
    void Changed(TControl* control, TControlChange what) override;
    // The form's menu changed (see TUiBackend::MenuChanged).
    void MenuChanged(TMenuItem* item);
    TFormWindow* Window() const;
};

// --- Native input widgets (QtTextPeers.cpp) --------------------------------------------------------------

// Edits (QLineEdit) and memos (QPlainTextEdit): the control's Text, SelStart and SelLength are the
// truth; typed characters go through the control's key route and the widget shows the result, while
// what only the widget knows how to do (input methods, the clipboard, selecting with Shift) comes back
// into the control.
TQtPeer* CreateEditPeer(TQtBackend& backend, TControl* control, QWidget* parent);
TQtPeer* CreateMemoPeer(TQtBackend& backend, TControl* control, QWidget* parent);
// Combo boxes (QComboBox): Items, ItemIndex and Text follow the control; the user's choice of an item
// is the control's SelectItem; opening the list fires OnDropDown first (which may fill the items).
TQtPeer* CreateComboPeer(TQtBackend& backend, TControl* control, QWidget* parent);
