#include "platform/ui/DragDock.h"

#include <cstdlib>
#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

ZTRQ_PUBLISHED(TDragObject) {}
ZTRQ_PUBLISHED(TBaseDragControlObject) {}
ZTRQ_PUBLISHED(TDragControlObject) {}
ZTRQ_PUBLISHED(TDragDockObject) {}
ZTRQ_PUBLISHED(TFloatingDockForm) {}

TCursor TDragObject::GetDragCursor(bool accepted) const {
    return accepted ? crDrag : crNoDrop;
}

TCursor TBaseDragControlObject::GetDragCursor(bool accepted) const {
    return accepted && control_ ? control_->DragCursor() : crNoDrop;
}

// --- The drag under way ------------------------------------------------------------------------------------

class TDragSession {
  public:
    TDragSession(TControl* source, int threshold) : source_(source), threshold_(threshold) {}

    TControl* Source() const noexcept { return source_; }
    TDragObject* Object() const noexcept { return object_; }
    bool Active() const noexcept { return active_; }
    // Skips the threshold (an immediate drag).
    void Activate() { active_ = true; }

    // Fires the start event of the source and makes the drag object when the handler gave none.
    void Start(const TPoint& screen);
    // The mouse at a screen point: a pending drag waits for its threshold; then the targets hear.
    void MoveTo(const TPoint& screen);
    // Ends the drag (the session is no longer the current one): drop on the accepting target, or not.
    void Finish(bool drop);
    void Forget(TControl* control);

  private:
    bool Dock() const noexcept { return dock_ != nullptr; }
    // The control or dock site under the mouse.
    TControl* TargetAt(const TPoint& screen) const;
    // Tells the target where the drag is; its answer (accept).
    bool Over(TDragState state);
    // What the events give as the source: the control for its own drag, else the object.
    TObject* SourceArg() const;
    // True when this session is still the current one (a handler may have ended the drag).
    bool Current() const;

    TControl* source_;
    TDragObject* object_ = nullptr;
    TDragDockObject* dock_ = nullptr;
    std::unique_ptr<TDragObject> owned_;
    int threshold_;
    TPoint start_;
    TPoint grab_;  // where the press was inside the source
    bool active_ = false;
    bool accepted_ = false;
};

namespace {
std::unique_ptr<TDragSession> g_session;
// The session being finished (no longer current, still told of controls that go away).
TDragSession* g_finishing = nullptr;
TPoint g_lastMouse;

TPoint ScreenOf(const TControl* control, int x, int y) {
    return control->ClientToScreen(Point(x, y));
}

TControl* ControlAt(TWinControl* parent, const TPoint& screen) {
    for (int i = parent->ControlCount() - 1; i >= 0; --i) {
        TControl* child = parent->Controls(i);
        if (!child->Visible() || !child->Enabled()) continue;
        const TPoint origin = child->ClientToScreen(TPoint{});
        if (!Bounds(origin.X, origin.Y, child->Width(), child->Height()).Contains(screen)) continue;
        if (auto* win = dynamic_cast<TWinControl*>(child)) return ControlAt(win, screen);
        return child;
    }
    return parent;
}
}  // namespace

bool TDragSession::Current() const {
    return g_session.get() == this || g_finishing == this;
}

TObject* TDragSession::SourceArg() const {
    if (auto* own = dynamic_cast<TDragControlObject*>(object_)) return own->Control();
    return object_;
}

void TDragSession::Start(const TPoint& screen) {
    start_ = screen;
    grab_ = source_->ScreenToClient(screen);
    TWinControl* oldSite = source_->HostDockSite();
    if (source_->DragKind() == dkDock) {
        TDragDockObject* supplied = nullptr;
        source_->DoStartDock(supplied);
        if (!Current()) return;
        if (!supplied) {
            owned_ = std::make_unique<TDragDockObject>(source_);
            supplied = static_cast<TDragDockObject*>(owned_.get());
        }
        supplied->oldSite_ = oldSite;
        dock_ = supplied;
        object_ = supplied;
    } else {
        TDragObject* supplied = nullptr;
        source_->DoStartDrag(supplied);
        if (!Current()) return;
        if (!supplied) {
            owned_ = std::make_unique<TDragControlObject>(source_);
            supplied = owned_.get();
        }
        object_ = supplied;
    }
    object_->pos_ = screen;
}

TControl* TDragSession::TargetAt(const TPoint& screen) const {
    TControl* under = FindDragTarget(screen);
    if (!Dock()) return under;
    // The nearest dock site up from the control under the mouse, never the docked control itself or
    // a site inside it.
    for (TControl* c = under; c; c = c->Parent()) {
        auto* site = dynamic_cast<TWinControl*>(c);
        if (!site || !site->DockSite()) continue;
        if (auto* self = dynamic_cast<TWinControl*>(source_); self && self->ContainsControl(site))
            return nullptr;
        if (site == source_) return nullptr;
        return site;
    }
    return nullptr;
}

bool TDragSession::Over(TDragState state) {
    TControl* target = object_->target_;
    if (!target) return false;
    object_->targetPos_ = target->ScreenToClient(object_->pos_);
    const TPoint p = object_->targetPos_;
    bool accept = false;
    if (Dock()) {
        accept = true;
        static_cast<TWinControl*>(target)->DockOver(dock_, p.X, p.Y, state, accept);
    } else {
        target->DragOver(SourceArg(), p.X, p.Y, state, accept);
    }
    return accept;
}

void TDragSession::MoveTo(const TPoint& screen) {
    if (!object_) return;
    if (!active_) {
        const int limit = threshold_ < 0 ? DefaultDragThreshold : threshold_;
        if (std::abs(screen.X - start_.X) <= limit && std::abs(screen.Y - start_.Y) <= limit) return;
        active_ = true;
    }
    TControl* target = TargetAt(screen);
    if (target != object_->target_) {
        // The target left behind hears it at the mouse's last point over it.
        if (object_->target_) {
            Over(dsDragLeave);
            if (!Current()) return;
        }
        object_->target_ = target;
        object_->pos_ = screen;
        accepted_ = false;
        if (target) {
            accepted_ = Over(dsDragEnter);
            if (!Current()) return;
        }
    }
    object_->pos_ = screen;
    if (object_->target_) accepted_ = Over(dsDragMove);
}

void TDragSession::Finish(bool drop) {
    TControl* target = object_ && active_ ? object_->target_ : nullptr;
    bool accepted = false;
    if (target) {
        // The target hears the mouse leave; its answer decides the drop.
        const bool accept = Over(dsDragLeave);
        target = object_->target_;  // it may have gone meanwhile
        accepted = drop && accept && target;
    }
    const TPoint at = object_ ? object_->targetPos_ : TPoint{};
    TControl* floatedIn = nullptr;
    if (!accepted && drop && active_ && Dock() && source_) {
        // Dropped where no dock site takes it: the control floats in a window of its own there, held
        // at the point it was grabbed by, unless the site it leaves refuses.
        TWinControl* oldSite = dock_->oldSite_;
        if (!oldSite || oldSite->DoUnDock(nullptr, source_)) {
            if (source_) {
                const TPoint topLeft{g_lastMouse.X - grab_.X, g_lastMouse.Y - grab_.Y};
                floatedIn =
                    source_->ManualFloat(Bounds(topLeft.X, topLeft.Y, source_->Width(), source_->Height()));
            }
        }
    }
    if (accepted && Dock()) {
        auto* site = static_cast<TWinControl*>(target);
        TWinControl* oldSite = dock_->oldSite_;
        if (oldSite && oldSite != site && !oldSite->DoUnDock(site, source_)) accepted = false;
        // The control or the site may have gone in the handlers.
        if (!source_ || !object_->target_) accepted = false;
        if (accepted) {
            // The control goes where the mouse dropped it, held at the point it was grabbed by.
            source_->ManualDock(site);
            source_->SetBounds(at.X - grab_.X, at.Y - grab_.Y, source_->Width(), source_->Height());
            site->DockDrop(dock_, at.X, at.Y);
        }
    } else if (accepted) {
        target->DragDrop(SourceArg(), at.X, at.Y);
    }
    if (object_) object_->dropped_ = accepted || floatedIn;
    if (!source_) return;
    target = accepted ? object_->target_ : floatedIn;
    const TPoint end = accepted ? at : source_->ScreenToClient(g_lastMouse);
    if (Dock()) {
        source_->DoEndDock(target, end.X, end.Y);
    } else {
        source_->DoEndDrag(target, end.X, end.Y);
    }
}

void TDragSession::Forget(TControl* control) {
    if (object_ && object_->target_ == control) object_->target_ = nullptr;
    if (dock_ && dock_->oldSite_ == control) dock_->oldSite_ = nullptr;
    if (source_ == control) source_ = nullptr;
    if (auto* own = dynamic_cast<TBaseDragControlObject*>(object_); own && own->control_ == control)
        own->control_ = nullptr;
}

// --- Public functions
// ----------------------------------------------------------------------------------------

TDragObject* DragObject() {
    return g_session ? g_session->Object() : nullptr;
}

TControl* DragSourceControl() {
    return g_session ? g_session->Source() : nullptr;
}

bool DragActivated() {
    return g_session && g_session->Active();
}

namespace {
void FinishDrag(bool drop) {
    if (!g_session) return;
    std::unique_ptr<TDragSession> session = std::move(g_session);
    TDragSession* previous = g_finishing;
    g_finishing = session.get();
    try {
        session->Finish(drop);
    } catch (...) {
        g_finishing = previous;
        throw;
    }
    g_finishing = previous;
}
}  // namespace

void CancelDrag() {
    FinishDrag(false);
}

TControl* FindDragTarget(const TPoint& screen) {
    std::vector<TCustomForm*> forms;
    if (TCustomForm* active = Screen->ActiveForm()) forms.push_back(active);
    for (int i = 0; i < Screen->FormCount(); ++i) {
        if (Screen->Forms(i) != Screen->ActiveForm()) forms.push_back(Screen->Forms(i));
    }
    for (TCustomForm* form : forms) {
        if (!form->Visible() || !form->Enabled()) continue;
        if (!form->BoundsRect().Contains(screen)) continue;
        return ControlAt(form, screen);
    }
    return nullptr;
}

bool DragMouseDown(TControl* control, TMouseButton button, int x, int y) {
    g_lastMouse = ScreenOf(control, x, y);
    if (button != mbLeft || control->DragMode() != dmAutomatic || g_session) return false;
    control->BeginDrag(true);
    return true;
}

bool DragMouseMove(TControl* control, int x, int y) {
    g_lastMouse = ScreenOf(control, x, y);
    if (!g_session || g_session->Source() != control) return false;
    g_session->MoveTo(g_lastMouse);
    return true;
}

bool DragMouseUp(TControl* control, TMouseButton, int x, int y) {
    g_lastMouse = ScreenOf(control, x, y);
    if (!g_session || g_session->Source() != control) return false;
    const bool active = g_session->Active();
    // A release away from the last move passes over what lies there first.
    if (active && g_session->Object() && !(g_session->Object()->DragPos() == g_lastMouse))
        g_session->MoveTo(g_lastMouse);
    FinishDrag(active);
    return active;
}

void DragControlGone(TControl* control) {
    if (g_finishing) g_finishing->Forget(control);
    if (!g_session) return;
    g_session->Forget(control);
    // A drag whose source is gone ends with it.
    if (!g_session->Source()) FinishDrag(false);
}

// --- TControl
// -----------------------------------------------------------------------------------------------

void TControl::BeginDrag(bool immediate, int threshold) {
    if (dynamic_cast<TCustomForm*>(this) && dragKind_ != dkDock) {
        throw EInvalidOperation("Cannot drag a form");
    }
    if (g_session) return;
    g_session = std::make_unique<TDragSession>(this, threshold);
    TDragSession* session = g_session.get();
    session->Start(g_lastMouse);
    if (g_session.get() != session || !session->Object()) {
        // The start handler ended the drag.
        if (g_session.get() == session) g_session.reset();
        return;
    }
    if (immediate) {
        session->Activate();
        session->MoveTo(g_lastMouse);
    }
}

void TControl::EndDrag(bool drop) {
    if (Dragging()) FinishDrag(drop);
}

bool TControl::Dragging() const {
    return g_session && g_session->Source() == this;
}

TWinControl* TControl::HostDockSite() const {
    return parent_ && parent_->DockSite() && dragKind_ == dkDock ? parent_ : nullptr;
}

void TControl::ManualDock(TWinControl* site) {
    if (!site) throw EInvalidOperation("A control must be docked into a dock site");
    SetParent(site);
}

TFloatingDockForm* TControl::ManualFloat(const TRect& screenRect) {
    // The window belongs to the form the control comes from, so that it goes with that form.
    TComponent* owner = GetParentForm(this);
    if (!owner) owner = Application;
    auto* window = new TFloatingDockForm(owner);
    window->SetBounds(screenRect.Left, screenRect.Top, screenRect.Width(), screenRect.Height());
    window->SetCaption(Caption());
    SetParent(window);
    SetAlign(alClient);
    window->Show();
    return window;
}

// --- TFloatingDockForm -----------------------------------------------------------------------------------

TFloatingDockForm::TFloatingDockForm(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsToolWindow);
    SetDockSite(true);
}

void TFloatingDockForm::ControlListChanged(TControl* control, bool inserted) {
    inherited::ControlListChanged(control, inserted);
    // Docked elsewhere (or taken out by code): the empty window goes.
    if (!inserted && ControlCount() == 0 && !ComponentState().Contains(csDestroying)) {
        Hide();
        Release();
    }
}

void TControl::DoStartDrag(TDragObject*& dragObject) {
    if (OnStartDrag) OnStartDrag(this, dragObject);
}

void TControl::DoStartDock(TDragDockObject*& dragObject) {
    if (OnStartDock) OnStartDock(this, dragObject);
}

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    accept = false;
    if (!OnDragOver) return;
    accept = true;
    OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TControl::DoEndDock(TObject* target, int x, int y) {
    if (OnEndDock) OnEndDock(this, target, x, y);
}

// --- TWinControl ------------------------------------------------------------------------------------------

int TWinControl::DockClientCount() const {
    int count = 0;
    for (TControl* c : controls_) {
        if (c->HostDockSite() == this) ++count;
    }
    return count;
}

TControl* TWinControl::DockClients(int index) const {
    int i = 0;
    for (TControl* c : controls_) {
        if (c->HostDockSite() != this) continue;
        if (i++ == index) return c;
    }
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TWinControl::DockOver(TDragDockObject* source, int x, int y, TDragState state, bool& accept) {
    if (OnDockOver) OnDockOver(this, source, x, y, state, accept);
}

void TWinControl::DockDrop(TDragDockObject* source, int x, int y) {
    if (OnDockDrop) OnDockDrop(this, source, x, y);
}

bool TWinControl::DoUnDock(TWinControl* newTarget, TControl* client) {
    bool allow = true;
    if (OnUnDock) OnUnDock(this, client, newTarget, allow);
    return allow;
}
