// Dragging controls onto targets and docking them into dock sites, driven by the mouse events of the
// model (a press, moves and a release on the dragged control, as the window system delivers them to
// the control that took the press).
//
// A drag begins with BeginDrag (or by itself on a left press when DragMode is dmAutomatic): the source
// control fires OnStartDrag (OnStartDock for a control of DragKind dkDock), which may supply its own
// drag object. Each move finds the control under the mouse on the shown forms (for a dock, the
// nearest dock site up from it) and tells it: dsDragEnter when the mouse arrives, dsDragMove while it
// stays, dsDragLeave when it goes (OnDragOver, or OnDockOver for a dock site). The release drops the
// drag on the last target when it accepted: OnDragDrop there, or for a dock OnUnDock at the site the
// control leaves, the control moving into the new site, and OnDockDrop. A dock released where no site
// takes it floats: OnUnDock at the site it leaves (which may refuse), then the control moves, client-
// aligned, into a window of its own (TFloatingDockForm) at the place it was dropped. The source hears
// last: OnEndDrag (OnEndDock) with the target that took the drop (the floating window for a float),
// nullptr when none did.
//
// Only one drag runs at a time. A control that goes away during a drag ends it (as the source) or is
// forgotten (as the target).
#pragma once

#include "platform/ui/Forms.h"

// What is being dragged. The control's own drag (no object supplied by OnStartDrag) makes a
// TDragControlObject, and the events then name the control itself as the source.
class TDragObject : public TObject {
    ZTRQ_CLASS(TDragObject, TObject)
  public:
    TDragObject() = default;
    // The target the mouse is over (nullptr when none), and where the mouse is: on the screen and in
    // the target's client coordinates.
    TControl* DragTarget() const noexcept { return target_; }
    TPoint DragPos() const noexcept { return pos_; }
    TPoint DragTargetPos() const noexcept { return targetPos_; }
    // Set once the drag ended with a drop that a target accepted.
    bool Dropped() const noexcept { return dropped_; }
    // The cursor shown over a target: the control's DragCursor when accepted, else crNoDrop.
    virtual TCursor GetDragCursor(bool accepted) const;

  private:
    friend class TDragSession;
    TControl* target_ = nullptr;
    TPoint pos_;
    TPoint targetPos_;
    bool dropped_ = false;
};

// A drag object that stands for one control.
class TBaseDragControlObject : public TDragObject {
    ZTRQ_CLASS(TBaseDragControlObject, TDragObject)
  public:
    explicit TBaseDragControlObject(TControl* control) : control_(control) {}
    TControl* Control() const noexcept { return control_; }
    TCursor GetDragCursor(bool accepted) const override;

  private:
    friend class TDragSession;
    TControl* control_;
};

class TDragControlObject : public TBaseDragControlObject {
    ZTRQ_CLASS(TDragControlObject, TBaseDragControlObject)
  public:
    using TBaseDragControlObject::TBaseDragControlObject;
};

// A control being docked: the site it would go to is DragTarget.
class TDragDockObject : public TBaseDragControlObject {
    ZTRQ_CLASS(TDragDockObject, TBaseDragControlObject)
  public:
    using TBaseDragControlObject::TBaseDragControlObject;
    // The site the control is leaving (its host when the drag began), nullptr when it was not docked.
    TWinControl* OldSite() const noexcept { return oldSite_; }

  private:
    friend class TDragSession;
    TWinControl* oldSite_ = nullptr;
};

// The window of a control floated out of its dock site: a tool window and a dock site itself, owned
// by the form the control came from; it goes once the control leaves it.
class TFloatingDockForm : public TForm {
    ZTRQ_CLASS(TFloatingDockForm, TForm)
  public:
    explicit TFloatingDockForm(TComponent* owner);

  protected:
    void ControlListChanged(TControl* control, bool inserted) override;
};

// The drag pixels a non-immediate drag waits for.
constexpr int DefaultDragThreshold = 5;

// The drag object of the drag under way (nullptr when none).
TDragObject* DragObject();
// The source control of the drag under way (nullptr when none).
TControl* DragSourceControl();
// True once a drag has passed its threshold (its events are firing).
bool DragActivated();
// Ends the drag under way without a drop (as Escape does).
void CancelDrag();

// The deepest shown, enabled control under a screen point on the shown forms (the active form first),
// nullptr when none.
TControl* FindDragTarget(const TPoint& screen);

// --- Used by TControl's mouse handling -----------------------------------------------------------------
// A press: starts the automatic drag of a control with dmAutomatic; true when the press went to it.
bool DragMouseDown(TControl* control, TMouseButton button, int x, int y);
// A move on the dragged control (true: the drag took it) or on any other control (false).
bool DragMouseMove(TControl* control, int x, int y);
// A release on the dragged control: a drag under way drops (true: the release is the drag's); a
// pending one ends cancelled and the release stays the control's (false).
bool DragMouseUp(TControl* control, TMouseButton button, int x, int y);
// The control is going away.
void DragControlGone(TControl* control);
