// The backend object behind QtBackend.h, shared by the files of this folder.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtHints.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"

class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWidget;
class TQtPeer;
class TTimer;
class TCustomForm;

// Sees the key and focus events of every peer widget before the widget does.
class TQtInputFilter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class TQtBackend : public TUiBackend {
  public:
    TQtBackend();
    ~TQtBackend() override;

    void FormShown(TCustomForm* form) override;
    void FormHidden(TCustomForm* form) override;
    void RunModal(TCustomForm* form) override;
    int ShowMessageDialog(const TDialogRecord& dialog) override;
    void ProcessEvents() override;
    void Run() override;
    void ShowPopupMenu(TPopupMenu* menu, int x, int y) override;
    void Beep() override;
    void MenuChanged(TMenu* menu, TMenuItem* item) override;
    bool HasFileDialogs() const override { return true; }
    std::optional<AnsiString> ShowFileDialog(const TFileDialogRecord& record) override;

    // --- Used by the peers ---------------------------------------------------------------------------
    // Creates the peers the controls under the control lack (controls added after the form was shown).
    void EnsurePeers(TWinControl* parent);
    // The control moved to another parent: its widget follows, or goes when the parent has none.
    void Reparent(TControl* control);
    // Forgets the control's peer and those under it, and deletes their widgets.
    void DropPeers(TControl* control);
    void Register(QObject* object, TQtPeer* peer) { peers_.insert(object, peer); }
    void Unregister(QObject* object) { peers_.remove(object); }
    TQtPeer* PeerOf(QObject* object) const { return peers_.value(object, nullptr); }
    TQtInputFilter* InputFilter() { return &filter_; }
    TQtHints& Hints() { return hints_; }

    // Key strokes from a widget, by the key route; true when the widget must not see the event.
    bool KeyPressed(TQtPeer* peer, QKeyEvent* event);
    bool KeyReleased(TQtPeer* peer, QKeyEvent* event);
    // The widget took the focus: its control becomes the form's active control.
    void FocusedByUser(TQtPeer* peer);
    void MouseInput(TQtPeer* peer, QMouseEvent* event);
    // The wheel over the peer's widget (watched: the object that has the event): the control's
    // MouseWheel; true when it took the turn. Otherwise the widget scrolls itself (a list, a memo) or Qt
    // offers the turn to the parent's widget.
    bool MouseWheel(TQtPeer* peer, QObject* watched, QWheelEvent* event);
    // Text an input method composed, for a control that paints itself (a grid): typed into the
    // focused control as characters.
    void InputMethodText(TQtPeer* peer, QInputMethodEvent* event);
    // After input: the peers of controls it made, and the Qt focus on the form's active control.
    void FollowFocus(TCustomForm* form);
    // A splitter dragged with the left button: moves by the mouse's way since the press.
    void DragSplitter(TQtPeer* peer, QMouseEvent* event);

    // An exception thrown by our code inside a Qt event: shown (as the application shows errors)
    // once control is back in the event loop, since Qt's handlers must not throw.
    void HandleException();

  private:
    TQtPeer* CreatePeer(TControl* control, QWidget* parentWidget);
    // Puts the widget of a control without a window above those of its kind and under the window
    // controls of its parent.
    void StackGraphicControl(QWidget* widget);
    // Runs an event loop until done() answers true, handling the message queue as it goes.
    template <class Done>
    void Loop(Done done);
    // Fires the timers (TTimer) of the application's components and of the forms that are due.
    void PumpTimers();
    // The screen's cursor (Screen->Cursor) over every window.
    void ApplyScreenCursor();
    // Everything the event loop does besides Qt's events: the message queue, peers for new
    // controls, the timers.
    void Tick();

    TQtInputFilter filter_;
    TQtHints hints_{*this};
    TQtFontMetrics metrics_;
    TFontMetrics* previousMetrics_ = nullptr;
    QHash<QObject*, TQtPeer*> peers_;
    QElapsedTimer clock_;
    // When each running timer fires next (milliseconds of clock_), and the ones firing now.
    std::unordered_map<TTimer*, qint64> timerDue_;
    std::set<TTimer*> firing_;
    // The screen cursor set as Qt's override cursor (crDefault: none).
    TCursor screenCursor_ = crDefault;
    // The splitter being dragged (by its widget), where the mouse was pressed, and where it was then.
    QPointer<QWidget> dragWidget_;
    // The window each shown window took the activation from, and the windows in the order shown.
    std::map<QWidget*, QPointer<QWidget>> previousWindow_;
    std::vector<QPointer<QWidget>> shownOrder_;
    QPoint dragStart_;
    int dragFrom_ = 0;
};

TQtBackend* QtBackend();
