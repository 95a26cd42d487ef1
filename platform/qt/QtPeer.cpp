/*
 * Connects model controls to Qt widgets. A TQtPeer attaches to a widget that owns it through a
 * hidden child holder, registers it with the backend and its input filter, and copies the
 * control's bounds, state and font onto the widget when the control reports changes. TPaintWidget
 * paints a control, standard look first and then the control's PaintTo, and passes mouse and wheel
 * input to the backend. TFormWindow holds a form's client paint widget under an optional menu bar
 * and sends the user's moves, resizes, state changes and close requests back to the form. Its
 * applying flag stops that feedback while TQtFormPeer::ApplyState pushes the form's state to the
 * window.
 */
#include "platform/qt/QtPeer.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <memory>

#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtViews.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

namespace {
// Owns the peer as a child object of its widget, so that the peer goes with the widget.
class TPeerHolder : public QObject {
  public:
    // Parented to the widget, the holder is deleted with it, and its unique_ptr then deletes the
    // peer.
    TPeerHolder(QObject* parent, TQtPeer* peer) : QObject(parent), peer_(peer) {}

  private:
    std::unique_ptr<TQtPeer> peer_;
};
}  // namespace

// --- TQtPeer -------------------------------------------------------------------------------------------

TQtPeer::TQtPeer(TQtBackend& backend, TControl* control) : backend_(backend), control_(control) {}

TQtPeer::~TQtPeer() {
    // The control's pointer is cleared only if it still points here, so a control that has a newer
    // peer keeps it.
    if (control_ && control_->Peer() == this) control_->SetPeer(nullptr);
    for (QObject* object : registered_)
        backend_.Unregister(object);
}

void TQtPeer::Attach(QWidget* widget) {
    widget_ = widget;
    // From here the widget's lifetime decides the peer's.
    new TPeerHolder(widget, this);
    RegisterObject(widget);
    // The control learns of its peer only after the widget is registered.
    control_->SetPeer(this);
}

void TQtPeer::RegisterObject(QObject* object) {
    registered_.push_back(object);
    backend_.Register(object, this);
    // Every registered object sends its input through the backend's filter first.
    object->installEventFilter(backend_.InputFilter());
}

void TQtPeer::ApplyState() {
    if (!widget_ || !control_) return;
    // The control's bounds are used as the widget's geometry with no conversion.
    widget_->setGeometry(control_->Left(), control_->Top(), control_->Width(), control_->Height());
    widget_->setEnabled(control_->Enabled());
    widget_->setFont(ToQFont(*control_->Font()));
    if (control_->Cursor() == crDefault) {
        // Unsetting lets the widget show its parent's cursor.
        widget_->unsetCursor();
    } else {
        widget_->setCursor(ToQtCursor(control_->Cursor()));
    }
    widget_->setVisible(control_->Visible());
}

void TQtPeer::Changed(TControl* control, TControlChange what) {
    // Changes of other controls, and any change before a widget is attached, are ignored.
    if (!widget_ || control != control_) return;
    switch (what) {
        case TControlChange::Parent:
            // The backend moves the widget; the return skips the repaint at the end.
            backend_.Reparent(control_);
            return;
        case TControlChange::Focus:
            // Only a widget that accepts focus is given it.
            if (widget_->focusPolicy() != Qt::NoFocus) widget_->setFocus(Qt::OtherFocusReason);
            break;
        case TControlChange::Bounds:
        case TControlChange::Visible:
        case TControlChange::Enabled:
        case TControlChange::Font:
        case TControlChange::Color:
            ApplyState();
            // These changes update the widget's state and also sync its contents unless receiving_
            // is set; other changes only sync.
            if (!receiving_) SyncFromControl();
            break;
        default:
            if (!receiving_) SyncFromControl();
            break;
    }
    // Every change except a parent change ends with a repaint request.
    widget_->update();
}

void TQtPeer::Repaint(TControl* control) {
    // Repaint paints at once, where the other paths only schedule an update.
    if (widget_ && control == control_) widget_->repaint();
}

void TQtPeer::Detach(TControl* control) {
    if (control == control_) Drop();
}

void TQtPeer::Drop() {
    // The peer forgets its control now; the hidden widget is deleted later, and the peer with it
    // through the holder.
    if (control_ && control_->Peer() == this) control_->SetPeer(nullptr);
    control_ = nullptr;
    if (widget_) {
        widget_->hide();
        widget_->deleteLater();
    }
}

// --- TPaintWidget --------------------------------------------------------------------------------------

TPaintWidget::TPaintWidget(TQtBackend& backend, QWidget* parent) : QWidget(parent), backend_(backend) {
    // Input methods are turned off for the paint widget.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // The control hears the mouse move with no button down too (a hint of its own for each place).
    setMouseTracking(true);
}

void TPaintWidget::paintEvent(QPaintEvent*) {
    TControl* control = peer_ ? peer_->Control() : nullptr;
    // A widget with no peer, or whose peer has dropped its control, paints nothing.
    if (!control) return;
    QPainter painter(this);
    TQtCanvas canvas(&painter);
    try {
        // The background fill comes first, under the standard look and the control's own painting.
        if (FillsBackground(control)) painter.fillRect(rect(), ToQColor(control->Color()));
        auto* win = dynamic_cast<TWinControl*>(control);
        TLookState state;
        state.Focused = win && win->Focused();
        // pressed_ follows the left button over this widget.
        state.Pressed = pressed_;
        canvas.SetFont(control->Font());
        canvas.Brush()->SetColor(control->Color());
        PaintStandardLook(control, this, painter, canvas, state);
        // The control's own painting starts from a fresh state, as on a new device context.
        canvas.SetFont(control->Font());
        canvas.Brush()->SetColor(control->Color());
        canvas.Brush()->SetStyle(bsSolid);
        canvas.Pen()->SetColor(clBlack);
        canvas.Pen()->SetStyle(psSolid);
        // The clip rectangle is wide enough to work as no clipping for the control's painting.
        canvas.SetClipRect(TRect{-1000000, -1000000, 1000000, 1000000});
        control->PaintTo(&canvas);
    } catch (...) {
        // An error in painting is handled here and never leaves the Qt paint event.
        backend_.HandleException();
    }
}

void TPaintWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The repaint shows the pressed look as soon as the button goes down.
        pressed_ = true;
        update();
    }
    if (peer_) backend_.MouseInput(peer_, event);
}

void TPaintWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = false;
        update();
    }
    if (peer_) backend_.MouseInput(peer_, event);
}

void TPaintWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (peer_) backend_.MouseInput(peer_, event);
}

void TPaintWidget::mouseMoveEvent(QMouseEvent* event) {
    if (peer_) backend_.MouseInput(peer_, event);
}

void TPaintWidget::wheelEvent(QWheelEvent* event) {
    TControl* control = peer_ ? peer_->Control() : nullptr;
    // Three rows a notch, as the desktop's default.
    const int rows = -event->angleDelta().y() / 120 * 3;
    if (control && rows != 0 && ViewWheel(control, this, rows)) {
        event->accept();
    } else {
        // An ignored event goes on to the parent widget.
        event->ignore();
    }
}

// --- The form's window ---------------------------------------------------------------------------------

TFormWindow::TFormWindow(TQtBackend& backend)
    : QWidget(nullptr), backend_(backend), client_(new TPaintWidget(backend, this)) {
    // The window takes keyboard focus; the client area never does.
    setFocusPolicy(Qt::StrongFocus);
    client_->setFocusPolicy(Qt::NoFocus);
}

void TFormWindow::SetPeer(TQtPeer* peer) {
    peer_ = peer;
    client_->SetPeer(peer);
}

void TFormWindow::SetMenu(TMainMenu* menu, int codePage) {
    if (!menuBar_) {
        // No bar is made for a missing menu, but a bar that exists is kept and given the null
        // menu.
        if (!menu) return;
        menuBar_ = new TQtMenuBar(backend_, this);
        // Menus are in the desktop's menu font, not the form's.
        menuBar_->setFont(ToQFont(*Screen->MenuFont()));
    }
    menuBar_->SetMenu(menu, codePage);
}

int TFormWindow::MenuHeight() const {
    if (!menuBar_ || !menuBar_->HasItems()) return 0;
    // heightForWidth lets a bar that wraps report its real height; a width of at least 1 is
    // passed, and sizeHint is used when it gives no height.
    const int height = menuBar_->heightForWidth(std::max(width(), 1));
    return height > 0 ? height : menuBar_->sizeHint().height();
}

void TFormWindow::Layout() {
    const int bar = MenuHeight();
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, width(), bar);
        menuBar_->setVisible(bar > 0);
    }
    // The client area sits below the bar, its height never below 0.
    client_->setGeometry(0, bar, width(), std::max(height() - bar, 0));
}

void TFormWindow::closeEvent(QCloseEvent* event) {
    // The form decides: Close asks OnCloseQuery and OnClose, and hides the form through the backend.
    event->ignore();
    auto* form = peer_ ? dynamic_cast<TCustomForm*>(peer_->Control()) : nullptr;
    if (!form) return;
    try {
        form->Close();
    } catch (...) {
        backend_.HandleException();
    }
}

void TFormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
    TControl* form = peer_ ? peer_->Control() : nullptr;
    // Resizes that ApplyState causes are not fed back; the form's height excludes the menu bar.
    if (applying || !form) return;
    try {
        form->SetBounds(form->Left(), form->Top(), width(), std::max(height() - MenuHeight(), 0));
    } catch (...) {
        backend_.HandleException();
    }
}

void TFormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    auto* form = peer_ ? dynamic_cast<TCustomForm*>(peer_->Control()) : nullptr;
    // Only window state changes are passed on, and not while ApplyState is running.
    if (event->type() != QEvent::WindowStateChange || applying || !form) return;
    const Qt::WindowStates state = windowState();
    try {
        form->SetWindowState(state & Qt::WindowMinimized   ? wsMinimized
                             : state & Qt::WindowMaximized ? wsMaximized
                                                           : wsNormal);
    } catch (...) {
        backend_.HandleException();
    }
}

void TFormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    TControl* form = peer_ ? peer_->Control() : nullptr;
    if (applying || !form) return;
    const QRect g = geometry();
    try {
        // The window's geometry position becomes the form's Left and Top; the size is kept.
        form->SetBounds(g.x(), g.y(), form->Width(), form->Height());
    } catch (...) {
        backend_.HandleException();
    }
}

TFormWindow* TQtFormPeer::Window() const {
    return static_cast<TFormWindow*>(widget_.data());
}

QWidget* TQtFormPeer::ClientWidget() const {
    TFormWindow* window = Window();
    return window ? window->Client() : nullptr;
}

void TQtFormPeer::ApplyState() {
    TFormWindow* window = Window();
    auto* form = dynamic_cast<TCustomForm*>(control_);
    if (!window || !form) return;
    // applying stops the window's move, resize and state handlers from writing back into the form.
    window->applying = true;
    // Menus are drawn in the screen's menu font, whose character set the texts are written in.
    window->SetMenu(form->Menu(), CodePageOf(*Screen->MenuFont()));
    // A minimised or maximised window keeps the place the window system gave it.
    const Qt::WindowStates wanted = form->WindowState() == wsMinimized   ? Qt::WindowMinimized
                                    : form->WindowState() == wsMaximized ? Qt::WindowMaximized
                                                                         : Qt::WindowNoState;
    const Qt::WindowStates sizing = Qt::WindowMinimized | Qt::WindowMaximized;
    // Geometry is only set when the form wants the normal state and the window is neither
    // minimised nor maximised.
    if (wanted == Qt::WindowNoState && !(window->windowState() & sizing)) {
        // The window is taller than the form by the bar: Height 300 with a 20-pixel bar makes a
        // 320-pixel window.
        window->setGeometry(form->Left(), form->Top(), form->Width(), form->Height() + window->MenuHeight());
    }
    window->Layout();
    window->setWindowTitle(ToQString(form->Caption(), CodePageOf(form)));
    window->setEnabled(form->Enabled());
    window->setFont(ToQFont(*form->Font()));
    Qt::WindowFlags flags = Qt::Window;
    switch (form->BorderStyle()) {
        case bsNone:
            flags |= Qt::FramelessWindowHint;
            break;
        case bsDialog:
            // Dialog and tool styles replace the Window type instead of adding hints to it.
            flags = Qt::Dialog;
            break;
        case bsToolWindow:
        case bsSizeToolWin:
            flags = Qt::Tool;
            break;
        default:
            break;
    }
    if (form->FormStyle() == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // The platform adds hint flags of its own (title, buttons, ...) once the window is shown, so only
    // the flags set here are compared. Changing them re-creates the native window, which hides it: a
    // window that was showing is shown again.
    const Qt::WindowFlags ours = Qt::WindowType_Mask | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Only the type, frameless and stay-on-top bits are compared, so flags the platform added
    // count as equal.
    if ((window->windowFlags() & ours) != flags) {
        const bool shown = window->isVisible();
        window->setWindowFlags(flags);
        if (shown) window->show();
    }
    window->setWindowModality(form->FormState().Contains(fsModal) ? Qt::ApplicationModal : Qt::NonModal);
    // applying is cleared before the state change, so the resize and state events it brings update
    // the form.
    window->applying = false;
    // Last, so that the form's bounds follow the window's new size (Qt brings the normal size back).
    if ((window->windowState() & sizing) != wanted)
        window->setWindowState((window->windowState() & ~sizing) | wanted);
}

void TQtFormPeer::Changed(TControl* control, TControlChange what) {
    if (!widget_ || control != control_) return;
    switch (what) {
        case TControlChange::Bounds:
        case TControlChange::Text:
        case TControlChange::Enabled:
        case TControlChange::Font:
        // Border style, form style and the menu.
        case TControlChange::Other:
            // Each of these changes runs the whole ApplyState again.
            ApplyState();
            break;
        case TControlChange::Visible:
            // The form shows and hides itself through FormShown and FormHidden.
            return;
        case TControlChange::Focus:
            // The form's window takes focus with no focus-policy check.
            widget_->setFocus(Qt::OtherFocusReason);
            break;
        default:
            break;
    }
    // The client area repaints after every change except Visible.
    Window()->Client()->update();
}

void TQtFormPeer::MenuChanged(TMenuItem* item) {
    TFormWindow* window = Window();
    if (!window || !window->MenuBar()) return;
    window->MenuBar()->ItemChanged(item);
    // The bar may have come or gone: the window's height follows.
    ApplyState();
}
