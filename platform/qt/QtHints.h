// Hint windows: while the mouse rests on a control, its hint shows after the Application's HintPause,
// in a small window of the HintColor, and goes after HintHidePause, when the mouse leaves, or on a click
// or a key. The control that shows a hint is the one under the mouse, or the nearest parent, whose
// ShowHint is on; Application.ShowHint off shows none. That control says what its hint is at the
// mouse's place (TControl::GetHintInfo: by default its short hint, under the cursor, anywhere on it);
// when the mouse leaves the area the answer was for (a grid's cell), the hint goes and the one of the
// new place comes. A hint that follows another comes after the shorter HintShortPause.
// Application.Hint takes the long part of the hint of the control the mouse is on.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include "platform/ui/Controls.h"

class TQtBackend;

class TQtHints {
  public:
    explicit TQtHints(TQtBackend& backend);
    ~TQtHints();

    // The mouse came onto the widget (of a control) at a point of the screen.
    void MouseEntered(QWidget* widget, const QPoint& globalPos);
    // The mouse moved over the widget: leaving the area of the hint's answer starts the next hint, as
    // does any move after a click or a key cancelled the last one.
    void MouseMoved(QWidget* widget, const QPoint& globalPos);
    // The mouse left the widget: the hint goes, and the next one comes after the short pause.
    void MouseLeft(QWidget* widget);
    // A click or a key: the hint goes, and the next one waits for the whole pause.
    void Cancel();
    // Shows the hint the mouse is resting for now (what the pause's timer does when it runs out).
    void ShowPending();
    // The hint window as shown (nullptr when none is), and the control whose hint it shows.
    QLabel* Window() const;
    TControl* HintControl() const;

  private:
    void Hide();
    // The control of a peer widget (nullptr when it has none any more).
    TControl* ControlOf(QWidget* widget) const;
    // Asks the hint's control what it shows with the mouse at a point of the widget; false when no
    // control shows a hint there. source gets the control, and at the point in its client coordinates.
    bool Ask(QWidget* widget, const QPoint& globalPos, TControl*& source, TPoint& at, THintInfo& info) const;
    // Waits for the mouse to rest at the point.
    void Start(QWidget* widget, const QPoint& globalPos);

    TQtBackend& backend_;
    QTimer pause_;
    QTimer hide_;
    QPointer<QWidget> pending_;
    QPoint pendingPos_;
    QPointer<QWidget> shownFor_;
    QPointer<QLabel> window_;
    // The area of the last answer, in the client coordinates of the control that gave it.
    TControl* areaSource_ = nullptr;
    TRect area_;
    // A hint was shown and the mouse moved on: the next hint comes sooner.
    bool following_ = false;
};
