/*
 * Connects the UI framework's controls to Qt widgets and runs them under Qt's event loop. Each
 * control gets a peer and a widget through CreatePeer. An event filter sends each peer widget's
 * input to the backend's key, mouse, wheel and focus methods, and these deliver it to the form's
 * active control by the key route. Loop runs a Qt event loop whose 10 ms timer handles the message
 * queue, creates peers for new controls, sets the screen cursor and fires due timers. Exceptions
 * raised inside Qt handlers are shown later from the event loop. StartQtBackend sets the global
 * backend and StopQtBackend tears it down; every other entry point depends on that global.
 */
#include "platform/qt/QtBackend.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

#include "platform/classes/ClassesErrors.h"
#include "platform/classes/Messages.h"
#include "platform/qt/QtBackendImpl.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/QtPeer.h"
#include "platform/qt/QtViews.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {
// The one running backend, null while headless; QtBackend() returns it, and the filter checks it
// on every event.
TQtBackend* g_backend = nullptr;
// The backend SetUiBackend replaced at start, put back by StopQtBackend.
TUiBackend* g_previous = nullptr;

// Null for a null control and for a control whose peer is not a Qt peer.
TQtPeer* QtPeerOf(const TControl* control) {
    return control ? dynamic_cast<TQtPeer*>(control->Peer()) : nullptr;
}

// The characters a key stroke types, in the code page of the control's text ("" for none).
AnsiString TypedChars(const QKeyEvent* event, Word key, TShiftState shift, int codePage) {
    // Return, Escape, Backspace and Tab type their character even with modifiers held. Other Ctrl
    // or Alt combinations type nothing, so they reach accelerators instead. Control codes and DEL
    // are stripped from Qt's text, so a key whose only text is such a code types nothing.
    switch (key) {
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_BACK:
        case VK_TAB:
            return AnsiString(1, KeyToChar(key, shift));
        default:
            break;
    }
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return AnsiString();
    QString text = event->text();
    text.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return FromQString(text, codePage);
}
}  // namespace

TQtBackend* QtBackend() {
    return g_backend;
}

// --- Input filter ----------------------------------------------------------------------------------------

bool TQtInputFilter::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the widget see the event. Events on objects with no peer, or on a peer
    // that no longer has a control, pass untouched.
    TQtBackend* backend = QtBackend();
    TQtPeer* peer = backend ? backend->PeerOf(watched) : nullptr;
    if (!peer || !peer->Control()) return false;
    // Hint tracking only watches the mouse; except for the wheel, these events still go on to the
    // widget.
    switch (event->type()) {
        case QEvent::Enter:
            backend->Hints().MouseEntered(qobject_cast<QWidget*>(watched),
                                          static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
            return false;
        case QEvent::Leave:
            backend->Hints().MouseLeft(qobject_cast<QWidget*>(watched));
            return false;
        case QEvent::MouseMove:
            backend->Hints().MouseMoved(qobject_cast<QWidget*>(watched),
                                        static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            backend->Hints().Cancel();
            return false;
        case QEvent::Wheel:
            backend->Hints().Cancel();
            return backend->MouseWheel(peer, watched, static_cast<QWheelEvent*>(event));
        default:
            break;
    }
    switch (event->type()) {
        case QEvent::KeyPress:
            backend->Hints().Cancel();
            return backend->KeyPressed(peer, static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            return backend->KeyReleased(peer, static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            // Native input widgets handle composed text themselves; for a self-painting control
            // the filter takes the event.
            if (peer->IsNative()) return false;
            backend->InputMethodText(peer, static_cast<QInputMethodEvent*>(event));
            return true;
        case QEvent::ShortcutOverride:
            // Keys go through our route first; the widget's own shortcuts (the clipboard) come after.
            event->accept();
            return false;
        // Only focus given by a click or a shortcut makes the control active. The backend moves
        // focus with Qt::OtherFocusReason, so its own focus changes do not loop back into
        // SetFocus.
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason)
                backend->FocusedByUser(peer);
            return false;
        }
        default:
            return false;
    }
}

// --- TQtBackend --------------------------------------------------------------------------------------------

TQtBackend::TQtBackend() {
    // Installs the Qt font metrics and keeps the ones they replace, which the destructor puts
    // back; timer due times count from clock_'s start.
    previousMetrics_ = SetFontMetrics(&metrics_);
    clock_.start();
}

TQtBackend::~TQtBackend() {
    // ApplyScreenCursor pushes at most one override cursor, so one restore undoes it.
    if (screenCursor_ != crDefault) QApplication::restoreOverrideCursor();
    SetFontMetrics(previousMetrics_);
}

// Stacks the widget just under the lowest sibling that belongs to a window control. That puts it
// above all graphic widgets below that point, including earlier ones. With no window-control
// sibling, the widget goes to the top.
void TQtBackend::StackGraphicControl(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    if (!parent) return;
    // The parent's children run from the bottom of the stack to its top.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        TQtPeer* peer = sibling && sibling != widget ? PeerOf(sibling) : nullptr;
        if (peer && dynamic_cast<TWinControl*>(peer->Control())) {
            widget->stackUnder(sibling);
            return;
        }
    }
    widget->raise();
}

// A parentless form gets a TFormWindow, and its client object is registered too, so events on the
// client map to the form's peer. The control tests run in order and the first match wins, so memo
// is checked before edit.
TQtPeer* TQtBackend::CreatePeer(TControl* control, QWidget* parentWidget) {
    TQtPeer* peer = nullptr;
    auto* form = dynamic_cast<TCustomForm*>(control);
    if (form && !parentWidget) {
        auto* window = new TFormWindow(*this);
        peer = new TQtFormPeer(*this, control);
        window->SetPeer(peer);
        peer->Attach(window);
        peer->RegisterObject(window->Client());
    } else if (dynamic_cast<TCustomMemo*>(control)) {
        peer = CreateMemoPeer(*this, control, parentWidget);
    } else if (dynamic_cast<TCustomEdit*>(control)) {
        peer = CreateEditPeer(*this, control, parentWidget);
    } else if (dynamic_cast<TCustomComboBox*>(control)) {
        peer = CreateComboPeer(*this, control, parentWidget);
    } else {
        // Every remaining control gets a self-painting widget.
        auto* widget = new TPaintWidget(*this, parentWidget);
        auto* win = dynamic_cast<TWinControl*>(control);
        // A click focuses a window control, but not one that only holds others: the focus stays where
        // the clerk was typing.
        widget->setFocusPolicy(win && win->TakesFocusOnClick() ? Qt::ClickFocus : Qt::NoFocus);
        // A control that types characters itself (a grid's editor) takes an input method's text too.
        widget->setAttribute(Qt::WA_InputMethodEnabled, win && (win->DialogCode() & DLGC_WANTCHARS) != 0);
        peer = new TQtPeer(*this, control);
        widget->SetPeer(peer);
        peer->Attach(widget);
    }
    peer->ApplyState();
    peer->SyncFromControl();
    // A control made while it has the focus (a grid's editor) takes Qt's focus as it gets its widget.
    if (TCustomForm* owner = GetParentForm(control); owner && owner != control &&
                                                     owner->ActiveControl() == control &&
                                                     peer->Widget()->focusPolicy() != Qt::NoFocus) {
        peer->Widget()->setFocus(Qt::OtherFocusReason);
    }
    // Controls without a window lie under the window controls of their parent, over the ones made
    // before them.
    if (!dynamic_cast<TWinControl*>(control)) StackGraphicControl(peer->Widget());
    return peer;
}

// Walks the tree depth first in ControlCount order. Children that already have a peer are kept but
// still descended into. Nothing happens while the parent has no client widget to hold children.
void TQtBackend::EnsurePeers(TWinControl* parent) {
    TQtPeer* parentPeer = QtPeerOf(parent);
    if (!parentPeer || !parentPeer->ClientWidget()) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (!child->Peer()) CreatePeer(child, parentPeer->ClientWidget());
        if (auto* win = dynamic_cast<TWinControl*>(child)) EnsurePeers(win);
    }
}

// A control without a peer is left alone. A form, or a control whose new parent has no client
// widget, loses its whole subtree's peers. Otherwise the widget moves under the new parent's
// client widget.
void TQtBackend::Reparent(TControl* control) {
    TQtPeer* peer = QtPeerOf(control);
    if (!peer) return;
    TQtPeer* parentPeer = QtPeerOf(control->Parent());
    if (!parentPeer || !parentPeer->ClientWidget() || dynamic_cast<TCustomForm*>(control)) {
        DropPeers(control);
        return;
    }
    peer->Widget()->setParent(parentPeer->ClientWidget());
    peer->ApplyState();
}

void TQtBackend::DropPeers(TControl* control) {
    // Children are dropped before the control itself, leaves first.
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        for (int i = 0; i < win->ControlCount(); ++i)
            DropPeers(win->Controls(i));
    }
    if (TQtPeer* peer = QtPeerOf(control)) peer->Drop();
}

// Creates the form's peer on first show and the peers of all controls under it.
void TQtBackend::FormShown(TCustomForm* form) {
    TQtPeer* peer = QtPeerOf(form);
    if (!peer) peer = CreatePeer(form, nullptr);
    EnsurePeers(form);
    peer->ApplyState();
    QWidget* window = peer->Widget();
    // The window that was active gets the activation back when this one goes (a pick window over the
    // program's window), as a desktop does for a window's dialogs.
    if (QWidget* active = QApplication::activeWindow(); active && active != window && !window->isVisible())
        previousWindow_[window] = active;
    // Stale pointers and this window are removed before it is appended, so each window appears
    // once and the latest shown is last.
    std::erase_if(shownOrder_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    shownOrder_.emplace_back(window);
    window->show();
    // The offscreen platform has no stacking order (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) window->raise();
    window->activateWindow();
    // Focus goes to the form's active control when it has a widget, else to the window.
    TQtPeer* focused = QtPeerOf(form->ActiveControl());
    if (focused && focused->Widget()) {
        focused->Widget()->setFocus(Qt::OtherFocusReason);
    } else {
        window->setFocus(Qt::OtherFocusReason);
    }
}

void TQtBackend::FormHidden(TCustomForm* form) {
    TQtPeer* peer = QtPeerOf(form);
    if (!peer || !peer->Widget()) return;
    QWidget* window = peer->Widget();
    // Taken before hide(), which can move the activation.
    const bool wasActive = QApplication::activeWindow() == window;
    window->hide();
    QPointer<QWidget> back;
    if (auto previous = previousWindow_.find(window); previous != previousWindow_.end()) {
        back = previous->second;
        previousWindow_.erase(previous);
    }
    // The window's records go whether or not it hands the activation on.
    std::erase_if(shownOrder_, [window](const QPointer<QWidget>& w) { return !w || w == window; });
    // A window that had the activation hands it back to the one it took it from, else to the window
    // shown last: the clerk's keys always have somewhere to go.
    if (!wasActive && QApplication::activeWindow()) return;
    // The fallback scans from the newest shown window back to the first visible one.
    if (!back || !back->isVisible()) {
        back = nullptr;
        for (auto it = shownOrder_.rbegin(); it != shownOrder_.rend() && !back; ++it)
            if (*it && (*it)->isVisible()) back = *it;
    }
    if (!back) return;
    back->activateWindow();
    // The focus goes back to the control the form had (the offscreen platform activates at once).
    if (TQtPeer* backPeer = PeerOf(back)) {
        if (auto* backForm = dynamic_cast<TCustomForm*>(backPeer->Control())) FollowFocus(backForm);
    }
}

template <class Done>
void TQtBackend::Loop(Done done) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        Tick();
        if (done()) loop.quit();
    });
    timer.start();
    if (!done()) loop.exec();
}

// Ends once ModalResult is nonzero. For example, a form hidden while ModalResult is mrNone gets
// mrCancel, and the next check ends the loop.
void TQtBackend::RunModal(TCustomForm* form) {
    Loop([form] {
        // A modal form that went away without an answer, or an application that ends, answers Cancel.
        if (form->ModalResult() == mrNone && (!form->Visible() || Application->Terminated())) {
            form->SetModalResult(mrCancel);
        }
        return form->ModalResult() != mrNone;
    });
}

void TQtBackend::Run() {
    Loop([] { return Application->Terminated(); });
}

// One pass without a loop. Pending deleteLater deletions run right away, so deleted widgets are
// gone before peers are ensured. Unlike Tick, it does not catch exceptions.
void TQtBackend::ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->Visible()) EnsurePeers(form);
    }
    ApplyScreenCursor();
    PumpTimers();
}

// Pops the old override before pushing the new one. For example, crHourGlass to crDefault restores
// the cursor, pushes nothing and records crDefault.
void TQtBackend::ApplyScreenCursor() {
    const TCursor wanted = Screen->Cursor();
    if (wanted == screenCursor_) return;
    if (screenCursor_ != crDefault) QApplication::restoreOverrideCursor();
    if (wanted != crDefault) QApplication::setOverrideCursor(QCursor(ToQtCursor(wanted)));
    screenCursor_ = wanted;
}

void TQtBackend::Tick() {
    // Any exception from message handlers, peer creation or timers goes to HandleException, so
    // none escapes into Qt's timer slot.
    try {
        ::ProcessMessages();
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* form = Screen->Forms(i);
            if (form->Visible()) EnsurePeers(form);
        }
        ApplyScreenCursor();
        PumpTimers();
    } catch (...) {
        HandleException();
    }
}

namespace {
// Recursive through owned components, so timers owned by a form's components are found too.
void CollectTimers(TComponent* owner, std::vector<TTimer*>& timers) {
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* c = owner->Components(i);
        if (auto* timer = dynamic_cast<TTimer*>(c)) timers.push_back(timer);
        CollectTimers(c, timers);
    }
}

std::vector<TTimer*> AllTimers() {
    std::vector<TTimer*> timers;
    CollectTimers(Application, timers);
    // Forms made with no owner are not the application's.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (!form->Owner()) CollectTimers(form, timers);
    }
    return timers;
}
}  // namespace

// Works in two phases: due times are worked out first, and handlers run only after that. A timer
// seen for the first time is due one interval later, not at once. Because the map is rebuilt, a
// disabled or freed timer drops out, and when it comes back it waits a full interval. Example:
// interval 500, first seen at 1000, so due at 1500. A tick at 1503 fires it and sets the next due
// time to 2003, counted from now so late ticks do not pile up.
void TQtBackend::PumpTimers() {
    const qint64 now = clock_.elapsed();
    std::unordered_map<TTimer*, qint64> due;
    std::vector<TTimer*> ready;
    for (TTimer* timer : AllTimers()) {
        if (!timer->Enabled() || timer->Interval() <= 0 || !timer->OnTimer) continue;
        auto it = timerDue_.find(timer);
        qint64 at = it == timerDue_.end() ? now + timer->Interval() : it->second;
        if (now >= at) {
            ready.push_back(timer);
            at = now + timer->Interval();
        }
        due[timer] = at;
    }
    timerDue_ = std::move(due);
    for (TTimer* timer : ready) {
        // An earlier handler may have freed the timer; a handler still running (a modal form shown
        // from it) is not entered again.
        std::vector<TTimer*> alive = AllTimers();
        if (std::find(alive.begin(), alive.end(), timer) == alive.end() || firing_.count(timer)) continue;
        firing_.insert(timer);
        try {
            timer->Fire();
        } catch (...) {
            HandleException();
        }
        firing_.erase(timer);
    }
}

// The target is the form's active control, else the form, else the source if it is a window
// control. QPointer guards the target widget, since handlers may delete it. The method returns
// true except where a native peer keeps the key, so the Qt widget never sees routed keys.
bool TQtBackend::KeyPressed(TQtPeer* peer, QKeyEvent* event) {
    TControl* source = peer->Control();
    TCustomForm* form = GetParentForm(source);
    TWinControl* target = form && form->ActiveControl() ? form->ActiveControl() : form;
    if (!target) target = dynamic_cast<TWinControl*>(source);
    if (!target) return false;
    TQtPeer* targetPeer = QtPeerOf(target);
    QPointer<QWidget> targetWidget = targetPeer ? targetPeer->Widget() : nullptr;
    const Word vk = QtKeyToVK(event->key());
    TShiftState shift = QtShiftState(event->modifiers());
    // Qt reports Shift+Tab as Key_Backtab; the shift is set so the route sees Shift held.
    if (event->key() == Qt::Key_Backtab) shift << ssShift;
    try {
        Word key = vk;
        // A key Qt cannot map (vk 0) skips KeyDown but may still type text. A KeyDown handler that
        // sets key to 0 swallows the key, so it types nothing.
        const bool consumed = vk != 0 && DeliverKeyDown(target, key, shift);
        if (!consumed && (key != 0 || vk == 0)) {
            if (targetWidget && targetPeer->Control() == target && targetPeer->IsNative() &&
                targetPeer->LeaveToNative(key, shift)) {
                return false;
            }
            AnsiString chars = TypedChars(event, key, shift, CodePageOf(target));
            if (!chars.empty()) {
                DeliverChars(target, chars, shift);
            } else if (shift.Contains(ssAlt) && !shift.Contains(ssCtrl) && form) {
                // A control's accelerator first, then the main menu's.
                if (char letter = KeyToChar(key, TShiftState{}); letter && !form->DialogChar(letter, shift)) {
                    auto* formPeer = dynamic_cast<TQtFormPeer*>(QtPeerOf(form));
                    TFormWindow* window = formPeer ? formPeer->Window() : nullptr;
                    if (window && window->MenuBar()) window->MenuBar()->OpenAccelerator(letter);
                }
            }
        }
        // Re-synced only if the peer still belongs to the target after the handlers ran.
        if (targetWidget && targetPeer->Control() == target) targetPeer->SyncFromControl();
        FollowFocus(form);
    } catch (...) {
        HandleException();
    }
    return true;
}

// Does nothing for a missing or hidden form.
void TQtBackend::FollowFocus(TCustomForm* form) {
    if (!form || !form->Visible()) return;
    // Controls the key or the click made (a grid's editor) get their widgets now, and the focus goes
    // where the form put it.
    EnsurePeers(form);
    TQtPeer* focused = QtPeerOf(form->ActiveControl());
    QWidget* widget = focused ? focused->Widget() : nullptr;
    // Focus moves only when the widget does not already have it, and uses OtherFocusReason so the
    // filter does not treat it as the user's.
    if (widget && widget->isVisible() && widget->focusPolicy() != Qt::NoFocus && !widget->hasFocus())
        widget->setFocus(Qt::OtherFocusReason);
}

// Same target choice as KeyPressed. Unmapped keys and keys a native peer keeps go on to the
// widget.
bool TQtBackend::KeyReleased(TQtPeer* peer, QKeyEvent* event) {
    TControl* source = peer->Control();
    TCustomForm* form = GetParentForm(source);
    TWinControl* target = form && form->ActiveControl() ? form->ActiveControl() : form;
    if (!target) target = dynamic_cast<TWinControl*>(source);
    Word key = QtKeyToVK(event->key());
    if (!target || key == 0) return false;
    TShiftState shift = QtShiftState(event->modifiers());
    TQtPeer* targetPeer = QtPeerOf(target);
    if (targetPeer && targetPeer->IsNative() && targetPeer->LeaveToNative(key, shift)) return false;
    try {
        DeliverKeyUp(target, key, shift);
    } catch (...) {
        HandleException();
    }
    return true;
}

// Goes only to the active control, with no fallback to the form. A commit string that is empty,
// such as one that only updates the composition, is ignored.
void TQtBackend::InputMethodText(TQtPeer* peer, QInputMethodEvent* event) {
    TCustomForm* form = GetParentForm(peer->Control());
    TWinControl* target = form && form->ActiveControl() ? form->ActiveControl() : nullptr;
    if (!target) return;
    const AnsiString text = FromQString(event->commitString(), CodePageOf(target));
    if (text.empty()) return;
    try {
        DeliverChars(target, text);
        FollowFocus(form);
        if (TQtPeer* targetPeer = QtPeerOf(target); targetPeer && targetPeer->Widget()) {
            targetPeer->Widget()->update();
        }
    } catch (...) {
        HandleException();
    }
}

// Forms are ignored. A control that is already active, or cannot take focus, is left alone.
void TQtBackend::FocusedByUser(TQtPeer* peer) {
    auto* win = dynamic_cast<TWinControl*>(peer->Control());
    if (!win || dynamic_cast<TCustomForm*>(win)) return;
    TCustomForm* form = GetParentForm(win);
    if (!form || form->ActiveControl() == win || !win->CanFocus()) return;
    try {
        win->SetFocus();
    } catch (...) {
        HandleException();
    }
}

// Positions are widget-relative and truncated to int. After each handler, peer->Control() !=
// control means the handler detached or freed the control, so handling stops.
void TQtBackend::MouseInput(TQtPeer* peer, QMouseEvent* event) {
    TControl* control = peer->Control();
    if (!control) return;
    const int x = static_cast<int>(event->position().x());
    const int y = static_cast<int>(event->position().y());
    TShiftState shift = QtShiftState(event->modifiers(), event->buttons());
    TMouseButton button = mbLeft;
    try {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                if (!QtMouseButton(event->button(), button)) return;
                FocusForClick(control);
                if (peer->Control() != control) return;
                if (auto* pages = dynamic_cast<TPageControl*>(control); pages && button == mbLeft) {
                    for (int tab = 0; tab < pages->TabCount(); ++tab) {
                        if (pages->TabRect(tab).Contains(TPoint{x, y})) {
                            pages->SelectTab(tab);
                            break;
                        }
                    }
                    if (peer->Control() != control) return;
                }
                if (auto* splitter = dynamic_cast<TSplitter*>(control); splitter && button == mbLeft) {
                    // A splitter aligned left or right is dragged along x and tracked by Left; any
                    // other splitter uses y and Top.
                    const bool horizontal = splitter->Align() == alLeft || splitter->Align() == alRight;
                    dragWidget_ = peer->Widget();
                    dragStart_ = event->globalPosition().toPoint();
                    dragFrom_ = horizontal ? splitter->Left() : splitter->Top();
                }
                // A grid's scroll bar takes the left button before the cells see it.
                if (auto* grid = dynamic_cast<TCustomGrid*>(control);
                    grid && button == mbLeft && grid->ScrollBarMouseDown(x, y)) {
                    break;
                }
                // A list or tree view selects (or expands) first; OnMouseDown sees the result.
                if (ViewMouseDown(control, peer->Widget(), button, shift, x, y, false) &&
                    peer->Control() != control) {
                    return;
                }
                control->MouseDown(button, shift, x, y);
                break;
            }
            case QEvent::MouseButtonDblClick:
                if (!QtMouseButton(event->button(), button)) return;
                shift << ssDouble;
                // A second click on a scroll bar scrolls again (no double click on the cells).
                if (auto* grid = dynamic_cast<TCustomGrid*>(control);
                    grid && button == mbLeft && grid->ScrollBarMouseDown(x, y)) {
                    break;
                }
                if (ViewMouseDown(control, peer->Widget(), button, shift, x, y, true) &&
                    peer->Control() != control) {
                    return;
                }
                control->MouseDown(button, shift, x, y);
                if (peer->Control() == control) control->DblClick();
                break;
            case QEvent::MouseButtonRelease:
                if (!QtMouseButton(event->button(), button)) return;
                // Any left-button release ends a splitter drag.
                if (button == mbLeft) dragWidget_ = nullptr;
                if (auto* grid = dynamic_cast<TCustomGrid*>(control);
                    grid && button == mbLeft && grid->ScrollBarCaptured()) {
                    grid->ScrollBarMouseUp(x, y);
                    break;
                }
                control->MouseUp(button, shift, x, y);
                break;
            case QEvent::MouseMove:
                if (dragWidget_ && dragWidget_ == peer->Widget()) {
                    DragSplitter(peer, event);
                    if (peer->Control() != control) return;
                }
                if (auto* grid = dynamic_cast<TCustomGrid*>(control); grid && grid->ScrollBarCaptured()) {
                    grid->ScrollBarMouseMove(x, y);
                    break;
                }
                control->MouseMove(shift, x, y);
                break;
            default:
                break;
        }
        // Moves skip FollowFocus, so focus is only re-synced after presses, double clicks and
        // releases.
        if (event->type() != QEvent::MouseMove) FollowFocus(GetParentForm(control));
    } catch (...) {
        HandleException();
    }
}

// Uses the vertical angle delta; a horizontal-only turn gives 0 and is passed on.
bool TQtBackend::MouseWheel(TQtPeer* peer, QObject* watched, QWheelEvent* event) {
    TControl* control = peer->Control();
    const int delta = event->angleDelta().y();
    // The inner parts of a widget (a form's client area, a memo's page) pass a turn they leave alone
    // up to the widget itself: the control has it there, once.
    if (!control || delta == 0 || watched != peer->Widget()) return false;
    bool taken = false;
    try {
        // Mapped into the client widget, the coordinates the control paints in.
        const QPoint at = peer->ClientWidget()->mapFromGlobal(event->globalPosition()).toPoint();
        taken = control->MouseWheel(QtShiftState(event->modifiers(), event->buttons()), delta,
                                    TPoint{at.x(), at.y()});
    } catch (...) {
        HandleException();
        // A turn whose handler threw counts as taken, so it is not offered to the parent as well.
        taken = true;
    }
    if (taken) event->accept();
    return taken;
}

// A splitter drag ends when the left button is no longer held or the control is not a splitter.
// The target is computed from the press rather than by steps. Example: dragFrom_ 200 and press at
// x 500. With the mouse at 530, wanted is 230; with Left at 215, MoveBy(15).
void TQtBackend::DragSplitter(TQtPeer* peer, QMouseEvent* event) {
    auto* splitter = dynamic_cast<TSplitter*>(peer->Control());
    if (!splitter || !(event->buttons() & Qt::LeftButton)) {
        dragWidget_ = nullptr;
        return;
    }
    // Measured on the screen from the press, as the splitter's widget moves under the mouse.
    const QPoint moved = event->globalPosition().toPoint() - dragStart_;
    const bool horizontal = splitter->Align() == alLeft || splitter->Align() == alRight;
    const int wanted = dragFrom_ + (horizontal ? moved.x() : moved.y());
    splitter->MoveBy(wanted - (horizontal ? splitter->Left() : splitter->Top()));
}

void TQtBackend::Beep() {
    QApplication::beep();
}

// Saves the current exception and shows it from a zero-delay timer, after the running Qt handler
// has returned. Must be called from inside a catch block.
void TQtBackend::HandleException() {
    std::exception_ptr error = std::current_exception();
    QTimer::singleShot(0, qApp, [error] {
        try {
            try {
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                Application->ShowException(e);
            } catch (const std::exception& e) {
                Application->ShowException(Exception(e.what()));
            }
        } catch (const std::exception& e) {
            // Showing the error failed as well: it still must not vanish.
            qWarning("Unhandled error in an event handler: %s", e.what());
        }
    });
}

// --- Public API ------------------------------------------------------------------------------------------

void StartQtBackend() {
    // Starting twice does nothing. argc and argv are static because QApplication keeps referring
    // to them for its whole life.
    if (g_backend) return;
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "ztrq";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        throw EInvalidOperation(
            "The Qt backend needs a widget application, and the process has another kind");
    }
    // The backend exists before SetUiBackend installs it and before FormShown is called for forms
    // already visible.
    g_backend = new TQtBackend;
    g_previous = SetUiBackend(g_backend);
    // Text copied and pasted goes through the desktop's clipboard, in the process's code page.
    Clipboard()->SetStore(
        [] { return FromQString(QGuiApplication::clipboard()->text()); },
        [](const AnsiString& text) { QGuiApplication::clipboard()->setText(ToQString(text)); });
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        Screen->SetSize(screen->geometry().width(), screen->geometry().height());
    }
    TStringList* fonts = Screen->Fonts();
    fonts->Clear();
    // The screen's font list is replaced with the installed families.
    for (const QString& family : QFontDatabase::families())
        fonts->Add(FromQString(family));
    // Forms shown before the backend started get their windows now.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        if (Screen->Forms(i)->Visible()) g_backend->FormShown(Screen->Forms(i));
    }
}

void StopQtBackend() {
    // Windows are collected as QPointer before the peers are dropped. A window that DropPeers
    // already deleted becomes null, and deleting null does nothing.
    if (!g_backend) return;
    // The windows go now, with the widgets inside them: their peers must not outlive the backend.
    std::vector<QPointer<QWidget>> windows;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        if (TQtPeer* peer = QtPeerOf(Screen->Forms(i));
            peer && peer->Widget() && peer->Widget()->isWindow()) {
            windows.emplace_back(peer->Widget());
        }
        g_backend->DropPeers(Screen->Forms(i));
    }
    for (QPointer<QWidget>& window : windows)
        delete window.data();
    // Deferred deletions run before the backend goes, so no widget outlives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The clipboard store is cleared and the previous backend restored before the backend is
    // deleted.
    Clipboard()->SetStore(nullptr, nullptr);
    SetUiBackend(g_previous);
    delete g_backend;
    g_backend = nullptr;
    g_previous = nullptr;
}

bool QtBackendStarted() {
    return g_backend != nullptr;
}

namespace {
// Throws unless the backend runs and the form is visible with a widget. ProcessEvents runs first
// so pending layout and painting show in the image.
QImage GrabImage(TCustomForm* form) {
    TQtPeer* peer = QtPeerOf(form);
    if (!g_backend || !peer || !peer->Widget() || !form->Visible()) {
        throw EInvalidOperation("The form " + (form ? form->Name() : AnsiString()) +
                                " is not shown through the Qt backend");
    }
    g_backend->ProcessEvents();
    return peer->Widget()->grab().toImage();
}
}  // namespace

void GrabForm(TCustomForm* form, TBitmap& bitmap) {
    ImageToBitmap(GrabImage(form), bitmap);
}

void SaveFormScreenshot(TCustomForm* form, const AnsiString& fileName) {
    // A failed PNG write raises EInOutError with the file name.
    if (!GrabImage(form).save(ToQString(fileName), "PNG")) {
        throw EInOutError("Cannot write the screenshot " + fileName, 0);
    }
}

AnsiString MapFontName(const AnsiString& name) {
    return FromQString(InstalledFamily(name));
}
