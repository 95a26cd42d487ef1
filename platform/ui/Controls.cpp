/*
 * Implements the behaviour shared by every control: the published properties, hint splitting,
 * finding a control's form, and the geometry, visibility, enabled state, colour and font that
 * children inherit from their parent. It also covers popup menus on right release, the windowed
 * control's child and tab lists, focus travel, key routing, edge alignment, the key message
 * handlers, simulated clicks and painting. A child's parent_ and its parent's controls_ and
 * tabList_ are kept in step by InsertControl and RemoveControl alone, which SetParent and the
 * destructors call. Every visible change goes through ControlChanged to the peer when there is
 * one, and a windowed control passes font and colour changes on to its children.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/classes/Messages.h"
#include "platform/ui/Backend.h"
#include "platform/ui/DragDock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menus.h"

// ClientWidth, ClientHeight and Text are registered with Stored(false); the rest carry a Default
// where one is given.
ZTRQ_PUBLISHED(TControl) {
    c.Property("Left", &TControl::Left, &TControl::SetLeft);
    c.Property("Top", &TControl::Top, &TControl::SetTop);
    c.Property("Width", &TControl::Width, &TControl::SetWidth);
    c.Property("Height", &TControl::Height, &TControl::SetHeight);
    c.Property("ClientWidth", &TControl::ClientWidth, &TControl::SetClientWidth).Stored(false);
    c.Property("ClientHeight", &TControl::ClientHeight, &TControl::SetClientHeight).Stored(false);
    c.Property("Align", &TControl::Align, &TControl::SetAlign).Default(alNone);
    c.Property("Visible", &TControl::Visible, &TControl::SetVisible).Default(true);
    c.Property("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true);
    c.Property("Color", &TControl::Color, &TControl::SetColor);
    c.Property("ParentColor", &TControl::ParentColor, &TControl::SetParentColor);
    c.Property("Font", &TControl::Font, &TControl::SetFont);
    c.Property("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true);
    c.Property("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault);
    c.Property("Caption", &TControl::Caption, &TControl::SetCaption);
    c.Property("Text", &TControl::Text, &TControl::SetText).Stored(false);
    c.Property("Hint", &TControl::Hint, &TControl::SetHint);
    c.Property("ShowHint", &TControl::ShowHint, &TControl::SetShowHint);
    c.Property("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true);
    c.Property("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext).Default(0);
    c.Property("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu);
    c.Event("OnClick", &TControl::OnClick);
    c.Event("OnDblClick", &TControl::OnDblClick);
    c.Event("OnMouseDown", &TControl::OnMouseDown);
    c.Event("OnMouseUp", &TControl::OnMouseUp);
    c.Event("OnMouseMove", &TControl::OnMouseMove);
    c.Event("OnMouseWheel", &TControl::OnMouseWheel);
    c.Property("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual);
    c.Property("DragKind", &TControl::DragKind, &TControl::SetDragKind).Default(dkDrag);
    c.Property("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(crDrag);
    c.Event("OnStartDrag", &TControl::OnStartDrag);
    c.Event("OnDragOver", &TControl::OnDragOver);
    c.Event("OnDragDrop", &TControl::OnDragDrop);
    c.Event("OnEndDrag", &TControl::OnEndDrag);
    c.Event("OnStartDock", &TControl::OnStartDock);
    c.Event("OnEndDock", &TControl::OnEndDock);
}

// WM_SYSKEYDOWN goes to the same handler as WM_KEYDOWN, which tells the two apart by Msg and adds
// ssAlt.
ZTRQ_PUBLISHED(TWinControl) {
    c.Property("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder);
    c.Property("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false);
    c.Event("OnEnter", &TWinControl::OnEnter);
    c.Event("OnExit", &TWinControl::OnExit);
    c.Event("OnKeyDown", &TWinControl::OnKeyDown);
    c.Event("OnKeyUp", &TWinControl::OnKeyUp);
    c.Event("OnKeyPress", &TWinControl::OnKeyPress);
    c.Property("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite).Default(false);
    c.Event("OnDockOver", &TWinControl::OnDockOver);
    c.Event("OnDockDrop", &TWinControl::OnDockDrop);
    c.Event("OnUnDock", &TWinControl::OnUnDock);
    c.Message(WM_KEYDOWN, &TWinControl::WMKeyDown);
    c.Message(WM_SYSKEYDOWN, &TWinControl::WMKeyDown);
    c.Message(WM_KEYUP, &TWinControl::WMKeyUp);
    c.Message(WM_CHAR, &TWinControl::WMChar);
}

ZTRQ_PUBLISHED(TCustomControl) {}
ZTRQ_PUBLISHED(TGraphicControl) {}

// The part before the first '|'; a hint without a bar is returned whole, so "Open|Opens a file"
// gives "Open".
AnsiString GetShortHint(const AnsiString& hint) {
    auto bar = hint.find('|');
    return bar == AnsiString::npos ? hint : hint.substr(0, bar);
}

// The part after the first '|' (a hint without a bar is returned whole); "a|b|c" gives "b|c".
AnsiString GetLongHint(const AnsiString& hint) {
    auto bar = hint.find('|');
    return bar == AnsiString::npos ? hint : hint.substr(bar + 1);
}

// Climbs to the topmost parent and returns it only when that control is a form, so a control on a
// panel with no parent gives nullptr; the const_cast is only there because the argument is const.
TCustomForm* GetParentForm(const TControl* control) {
    if (!control) return nullptr;
    const TControl* top = control;
    while (top->Parent())
        top = top->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

// A null control is reported with an empty name rather than being dereferenced.
TCustomForm* ValidParentForm(const TControl* control) {
    TCustomForm* form = GetParentForm(control);
    if (!form) {
        throw EInvalidOperation("Control '" + (control ? control->Name() : AnsiString()) +
                                "' has no parent window");
    }
    return form;
}

// --- TControl ------------------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner), font_(new TFont) {
    // Wiring the font's OnChange to FontChanged is what turns off ParentFont when the font is
    // changed directly.
    font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

// The drag is cancelled first, while the control is whole; a windowed control has already left its
// parent in ~TWinControl, so parent_ is null by then and only a plain control is removed here.
TControl::~TControl() {
    DragControlGone(this);
    if (parent_) parent_->RemoveControl(this);
    if (peer_) peer_->Detach(this);
    delete font_;
}

// The cycle check climbs from the new parent: a windowed control cannot be put inside one of its
// own descendants. The control is removed from its old parent before joining the new one, and the
// Parent change is reported once both are done.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (auto* self = dynamic_cast<TWinControl*>(this); self && parent && self->ContainsControl(parent)) {
        throw EInvalidOperation("A control cannot have one of its children as its parent");
    }
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
    ControlChanged(TControlChange::Parent);
}

// A parent component that is not a windowed control is ignored, leaving the parent as it was.
void TControl::SetParentComponent(TComponent* parent) {
    if (auto* win = dynamic_cast<TWinControl*>(parent)) SetParent(win);
}

TComponent* TControl::GetParentComponent() const {
    return parent_;
}

// Negative sizes become 0, and an unchanged rectangle does nothing. An aligned control makes its
// parent realign; Realign's aligning_ guard stops this from recursing while the parent is the one
// placing it. Only a change of size realigns the control's own children and calls Resize.
void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    ControlChanged(TControlChange::Bounds);
    if (parent_ && align_ != alNone) parent_->Realign();
    if (resized) {
        if (auto* win = dynamic_cast<TWinControl*>(this)) win->Realign();
        Resize();
    }
}

// Adds up Left and Top of this control and of every parent, the topmost included. For example,
// point (1,1) in a control at (10,5) on a panel at (20,30) on a form at (100,200) gives (131,236).
TPoint TControl::ClientToScreen(const TPoint& p) const {
    TPoint r = p;
    for (const TControl* c = this; c; c = c->parent_) {
        r.X += c->left_;
        r.Y += c->top_;
    }
    return r;
}

// The inverse of ClientToScreen, found by mapping the origin and subtracting.
TPoint TControl::ScreenToClient(const TPoint& p) const {
    TPoint origin = ClientToScreen(TPoint{});
    return TPoint{p.X - origin.X, p.Y - origin.Y};
}

// AlignChanged runs before the parent lays its children out again.
void TControl::SetAlign(TAlign align) {
    if (align == align_) return;
    align_ = align;
    AlignChanged();
    if (parent_) parent_->Realign();
}

// Hiding an aligned control gives its place back to its siblings. Hiding a windowed control also
// takes the focus from it or its children through the form. SetVisibleFlag below does neither.
void TControl::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    ControlChanged(TControlChange::Visible);
    if (parent_) {
        if (align_ != alNone) parent_->Realign();
        if (!visible) {
            if (auto* win = dynamic_cast<TWinControl*>(this)) {
                if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, false);
            }
        }
    }
}

void TControl::SetVisibleFlag(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    ControlChanged(TControlChange::Visible);
}

// True only when this control and every parent up the chain are visible.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return true;
}

// As with hiding, disabling a windowed control that has a parent moves the focus off it; enabling
// does not touch the focus.
void TControl::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ControlChanged(TControlChange::Enabled);
    if (!enabled && parent_) {
        if (auto* win = dynamic_cast<TWinControl*>(this)) {
            if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, false);
        }
    }
}

// True only when this control and every parent are enabled.
bool TControl::EnabledAll() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->enabled_) return false;
    }
    return true;
}

// An explicit colour stops the control from following its parent's colour.
void TControl::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    parentColor_ = false;
    ControlChanged(TControlChange::Color);
}

// Turning the flag on copies the parent's colour at once; turning it off keeps the current colour.
void TControl::SetParentColor(bool value) {
    parentColor_ = value;
    if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    // The equality test skips a needless Color notification, which would otherwise ripple down
    // through the children again.
    if (!parentColor_ || !parent_ || color_ == parent_->color_) return;
    color_ = parent_->color_;
    ControlChanged(TControlChange::Color);
}

// The font is copied into the control's own TFont, which the control keeps owning; a null font is
// ignored.
void TControl::SetFont(TFont* font) {
    if (font) font_->Assign(font);
}

void TControl::SetParentFont(bool value) {
    parentFont_ = value;
    if (value) ParentFontChanged();
}

// The updatingFont_ flag lets FontChanged tell this copy from a user change, so ParentFont stays
// true; the flag is cleared again even when Assign throws.
void TControl::ParentFontChanged() {
    if (!parentFont_ || !parent_) return;
    updatingFont_ = true;
    try {
        font_->Assign(parent_->font_);
    } catch (...) {
        updatingFont_ = false;
        throw;
    }
    updatingFont_ = false;
}

// Any font change made outside ParentFontChanged ends the inheritance from the parent.
void TControl::FontChanged(TObject*) {
    if (!updatingFont_) parentFont_ = false;
    ControlChanged(TControlChange::Font);
}

// TextChanged runs before the peer hears of the new text; setting the same text does nothing.
void TControl::SetText(const AnsiString& text) {
    if (text == text_) return;
    text_ = text;
    TextChanged();
    ControlChanged(TControlChange::Text);
}

// While ParentShowHint is on, the answer comes from the nearest parent that has its own setting,
// or from the topmost control's showHint_.
bool TControl::ShowHint() const {
    if (parentShowHint_ && parent_) return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool value) {
    showHint_ = value;
    parentShowHint_ = false;
}

// Switching inheritance off freezes the value currently inherited, so the visible behaviour does
// not jump.
void TControl::SetParentShowHint(bool value) {
    if (!value && parent_) showHint_ = parent_->ShowHint();
    parentShowHint_ = value;
}

// The free notification makes Notification clear popupMenu_ when the menu is destroyed, so no
// dangling pointer is kept.
void TControl::SetPopupMenu(TPopupMenu* menu) {
    if (menu == popupMenu_) return;
    if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

// invalidateCount_ counts every request, whether or not a peer is attached.
void TControl::Invalidate() {
    ++invalidateCount_;
    ControlChanged(TControlChange::Invalidate);
}

// Without a peer there is nothing to repaint at once, so this becomes an Invalidate.
void TControl::Repaint() {
    if (peer_) {
        peer_->Repaint(this);
    } else {
        Invalidate();
    }
}

void TControl::PaintTo(TCanvas*) {}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A control dragged automatically hands the press to the drag.
    if (DragMouseDown(this, button, x, y)) return;
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The release of a drag under way drops it (or ends a pending one, after which it is a click).
    if (DragMouseUp(this, button, x, y)) return;
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    // A menu whose AutoPopup is off is passed over and the search goes on up the parents; the
    // first menu that pops ends it. The popup component is the control clicked, not the one owning
    // the menu, and the point is turned into screen coordinates.
    if (button == mbRight) {
        // The nearest popup menu up the parents pops up where the button was released.
        for (TControl* c = this; c; c = c->parent_) {
            if (c->popupMenu_ && c->popupMenu_->AutoPopup()) {
                c->popupMenu_->SetPopupComponent(this);
                TPoint p = ClientToScreen(TPoint{x, y});
                c->popupMenu_->Popup(p.X, p.Y);
                break;
            }
        }
    }
}

// The cursor rectangle is the whole control, in its own coordinates, and HintPos is cleared.
void TControl::GetHintInfo(const TPoint&, THintInfo& info) {
    info.HintStr = GetShortHint(Hint());
    info.HintPos.reset();
    info.CursorRect = Rect(0, 0, Width(), Height());
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    if (DragMouseMove(this, x, y)) return;
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

// An OnMouseWheel handler that sets Handled keeps DoMouseWheel from running.
bool TControl::MouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled || DoMouseWheel(shift, wheelDelta, mousePos);
}

// The base control claims no dialog keys or characters; false means the search goes on.
bool TControl::DialogKey(Word, TShiftState) {
    return false;
}

bool TControl::DialogChar(char, TShiftState) {
    return false;
}

// Changes are only reported; with no peer attached nothing else happens.
void TControl::ControlChanged(TControlChange what) {
    if (peer_) peer_->Changed(this, what);
}

// --- TWinControl ---------------------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Passing true asks the form to drop this control as its focused control while it is being
    // destroyed.
    if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, true);
    // The parent's tab list is left here, while this is still a windowed control: by the time ~TControl
    // runs, the parent can no longer tell that it was one and would keep a dangling entry.
    if (TWinControl* parent = Parent()) parent->RemoveControl(this);
    // Each child's ~TControl removes it from controls_ through RemoveControl, so deleting the last
    // entry shrinks the list and the loop ends. Children go last to first.
    while (!controls_.empty()) {
        TControl* child = controls_.back();
        delete child;  // leaves controls_ in ~TControl
    }
}

// An index outside 0..ControlCount()-1 throws EListError and is never clamped.
TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return controls_[static_cast<std::size_t>(index)];
}

// True for this control itself as well as for any descendant, at any depth.
bool TWinControl::ContainsControl(const TControl* control) const {
    for (const TControl* c = control; c; c = c->Parent()) {
        if (c == this) return true;
    }
    return false;
}

// Depth first: a child is compared by name, without regard to case, before its own descendants are
// searched, and an earlier child's whole subtree comes before later siblings. An empty name never
// matches.
TControl* TWinControl::FindChildControl(const AnsiString& name) const {
    for (TControl* c : controls_) {
        if (!name.empty() && SameText(c->Name(), name)) return c;
        if (auto* win = dynamic_cast<TWinControl*>(c)) {
            if (TControl* found = win->FindChildControl(name)) return found;
        }
    }
    return nullptr;
}

// Only direct children owned by root are listed; children owned by another component are left out.
std::vector<TComponent*> TWinControl::GetChildren(TComponent* root) const {
    std::vector<TComponent*> children;
    for (TControl* c : controls_) {
        if (c->Owner() == root) children.push_back(c);
    }
    return children;
}

// A windowed child joins the end of the tab list and then moves to the tab order asked for
// earlier. parent_ is set before the colour and font are inherited because both read it, and
// ControlListChanged comes last, once the child is fully in place.
void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        tabList_.push_back(win);
        if (win->wantedTabOrder_ >= 0) win->SetTabOrder(win->wantedTabOrder_);
    }
    control->parent_ = this;
    control->ParentColorChanged();
    control->ParentFontChanged();
    if (control->align_ != alNone) Realign();
    ControlListChanged(control, true);
}

// The focus leaves the child while the form can still be reached through this control, before the
// links are cut.
void TWinControl::RemoveControl(TControl* control) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(win, true);
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), win), tabList_.end());
    }
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->parent_ = nullptr;
    if (control->align_ != alNone) Realign();
    ControlListChanged(control, false);
}

void TWinControl::ControlListChanged(TControl*, bool) {}

// Without a parent, the order asked for (or -1) is returned. With a parent, it is the position in
// the parent's tab list.
int TWinControl::TabOrder() const {
    if (!Parent()) return wantedTabOrder_ < 0 ? -1 : wantedTabOrder_;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// The order is kept in wantedTabOrder_ even without a parent, so InsertControl and Loaded can
// apply it later. A negative order means the end, and too large a one is clamped: with [A,B,C],
// C.SetTabOrder(0) gives [C,A,B] and C.SetTabOrder(9) leaves [A,B,C].
void TWinControl::SetTabOrder(int order) {
    wantedTabOrder_ = order;
    if (!Parent()) return;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    std::size_t at = order < 0 ? list.size() : std::min(static_cast<std::size_t>(order), list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

// Applied again after loading because the clamp may have pulled an early sibling forward: order 2
// set while only one sibling existed lands at 1, and here it moves to 2 once the siblings are all
// in.
void TWinControl::Loaded() {
    inherited::Loaded();
    if (wantedTabOrder_ >= 0) SetTabOrder(wantedTabOrder_);
}

// Pre-order: each control is followed by all of its own descendants before the next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    for (TWinControl* c : tabList_) {
        list.push_back(c);
        c->GetTabOrderList(list);
    }
}

// Searches the flattened tab list, wrapping, and tests each entry at most once, ending on the
// start. When current is not in the list, the start is set so that the first entry tested is the
// first going forward or the last going backward. With three entries and current at 1, going
// forward tests 2, 0, then 1, which is skipped as current. checkParent keeps only direct children.
TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    do {
        if (goForward) {
            i = (i + 1) % count;
        } else {
            i = (i == 0 ? count : i) - 1;
        }
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c != current && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this) &&
            c->CanFocus()) {
            return c;
        }
    } while (i != start);
    return nullptr;
}

// When tab stops are not checked, only direct children can be chosen; when nothing qualifies, the
// focus stays where it is.
void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

// A control with no form can never take the focus. The form's own visibility and state are not
// checked, only those of the controls between it and this one.
bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (const TControl* c = this; c != form; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
    }
    return true;
}

// Throws rather than ignoring a request that CanFocus refuses.
void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form || !CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    form->FocusControl(this);
}

// Being the form's ActiveControl is not enough; the form must also be the active one.
bool TWinControl::Focused() const {
    TCustomForm* form = GetParentForm(this);
    return form && form->Active() && form->ActiveControl() == this;
}

HWND TWinControl::Handle() {
    return WindowHandle();
}

// Routing order: Escape cancels an active drag, the form sees the key first when KeyPreview is on,
// then the key host, and finally this control's own KeyDown. Each stage ends the route by zeroing
// the key, and the result is true when the key was used up. The check after the host catches a key
// it zeroed without claiming it.
bool TWinControl::DoKeyDown(Word& key, TShiftState shift) {
    // Escape during a drag cancels the drag and nothing else.
    if (key == VK_ESCAPE && DragActivated()) {
        CancelDrag();
        key = 0;
        return true;
    }
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyDown(key, shift);
        if (key == 0) return true;
    }
    if (keyHost_ && keyHost_->HostKeyDown(this, key, shift)) {
        key = 0;
        return true;
    }
    if (key == 0) return true;
    KeyDown(key, shift);
    return key == 0;
}

// Like DoKeyDown without the drag and key-host steps; a form never previews its own characters.
bool TWinControl::DoKeyPress(char& key) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyPress(key);
        if (key == 0) return true;
    }
    KeyPress(key);
    return key == 0;
}

// The same preview rule as DoKeyPress, for key releases.
bool TWinControl::DoKeyUp(Word& key, TShiftState shift) {
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview()) {
        form->KeyUp(key, shift);
        if (key == 0) return true;
    }
    KeyUp(key, shift);
    return key == 0;
}

void TWinControl::KeyDown(Word& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

bool TWinControl::DialogKey(Word key, TShiftState shift) {
    // A copy: a click may change the children.
    std::vector<TControl*> children = controls_;
    for (TControl* c : children) {
        if (c->DialogKey(key, shift)) return true;
    }
    return false;
}

// Unlike DialogKey, hidden children are skipped, so a hidden control's accelerator character never
// fires.
bool TWinControl::DialogChar(char ch, TShiftState shift) {
    std::vector<TControl*> children = controls_;
    for (TControl* c : children) {
        if (c->Visible() && c->DialogChar(ch, shift)) return true;
    }
    return false;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

// The key host is told after OnExit has run.
void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
    if (keyHost_) keyHost_->HostExit(this);
}

// Realignment happens only when the last disable is undone; a call while alignment is already
// enabled changes nothing.
void TWinControl::EnableAlign() {
    if (alignLevel_ > 0 && --alignLevel_ == 0) Realign();
}

// aligning_ stops re-entry, since each aligned child's SetBounds calls Realign on this control
// again; both flags are cleared on exceptions as well.
void TWinControl::Realign() {
    if (alignLevel_ > 0 || aligning_) return;
    aligning_ = true;
    try {
        AlignControls();
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

// Carves the client rectangle edge by edge, in the order top, bottom, left, right, client, and
// skips hidden children. In a 200x100 rectangle, a top child 20 high gets (0,0,200,20), then a
// left child 50 wide gets (0,20,50,80), and a client child gets the rest, (50,20,150,80). Every
// alClient child gets the same remaining rectangle, and a rectangle that has gone negative is
// clamped to 0 for it.
void TWinControl::AlignControls() {
    TRect r = ClientRect();
    for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl*> list;
        for (TControl* c : controls_) {
            if (c->Align() == align && c->Visible()) list.push_back(c);
        }
        // Nearest the edge first: the order of their positions, ties in child order.
        std::stable_sort(list.begin(), list.end(), [align](TControl* a, TControl* b) {
            switch (align) {
                case alTop:
                    return a->Top() < b->Top();
                case alBottom:
                    return a->Top() + a->Height() > b->Top() + b->Height();
                case alLeft:
                    return a->Left() < b->Left();
                case alRight:
                    return a->Left() + a->Width() > b->Left() + b->Width();
                default:
                    return false;
            }
        });
        for (TControl* c : list) {
            switch (align) {
                case alTop:
                    c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                    r.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                    r.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                    r.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                    r.Right -= c->Width();
                    break;
                default:
                    c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
                    break;
            }
        }
    }
}

// Stops at the first child that sets a nonzero Result; the copy keeps the loop valid when a
// handler changes the children.
void TWinControl::Broadcast(TMessage& message) {
    std::vector<TControl*> children = controls_;
    for (TControl* c : children) {
        c->Dispatch(message);
        if (message.Result != 0) return;
    }
}

// Children with ParentFont or ParentColor follow the change, and through their own ControlChanged
// it spreads down to their children.
void TWinControl::ControlChanged(TControlChange what) {
    inherited::ControlChanged(what);
    if (what == TControlChange::Font) {
        for (TControl* c : controls_)
            c->ParentFontChanged();
    } else if (what == TControlChange::Color) {
        for (TControl* c : controls_)
            c->ParentColorChanged();
    }
}

// Key messages carry the key code in WParam and the shift state's bits in LParam.
void TWinControl::WMKeyDown(TMessage& message) {
    Word key = static_cast<Word>(message.WParam);
    TShiftState shift = TShiftState::FromBits(static_cast<std::uint64_t>(message.LParam));
    // A system key always carries Alt, even when the LParam bits do not say so.
    if (message.Msg == WM_SYSKEYDOWN) shift << ssAlt;
    DeliverKeyDown(this, key, shift);
    message.Result = 0;
}

void TWinControl::WMKeyUp(TMessage& message) {
    Word key = static_cast<Word>(message.WParam);
    DeliverKeyUp(this, key, TShiftState::FromBits(static_cast<std::uint64_t>(message.LParam)));
    message.Result = 0;
}

void TWinControl::WMChar(TMessage& message) {
    char ch = static_cast<char>(message.WParam);
    DeliverChar(this, ch, TShiftState::FromBits(static_cast<std::uint64_t>(message.LParam)));
    message.Result = 0;
}

// --- Clicks --------------------------------------------------------------------------------------------

void FocusForClick(TControl* control) {
    // Forms and grids are never focused this way. Other windowed controls are focused only when
    // they are tab stops that take the focus on a click, can take it, and do not have it yet.
    auto* win = dynamic_cast<TWinControl*>(control);
    if (!win || dynamic_cast<TCustomForm*>(win) || dynamic_cast<TCustomGrid*>(win)) return;
    if (win->TabStop() && win->TakesFocusOnClick() && win->CanFocus() && !win->Focused()) win->SetFocus();
}

// Simulates a left click at the centre (a 75x25 control gets (37,12)). The focus moves before the
// press, and the release carries an empty shift state.
void ClickControl(TControl* control) {
    const int x = control->Width() / 2;
    const int y = control->Height() / 2;
    FocusForClick(control);
    control->MouseDown(mbLeft, TShiftState{ssLeft}, x, y);
    control->MouseUp(mbLeft, TShiftState{}, x, y);
}

// --- Painting controls ---------------------------------------------------------------------------------

void TCustomControl::PaintTo(TCanvas* canvas) {
    // canvas_ is set only while Paint runs and is cleared even when Paint throws, so it is valid
    // inside Paint alone.
    canvas_ = canvas;
    try {
        Paint();
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

void TGraphicControl::PaintTo(TCanvas* canvas) {
    // Same binding as TCustomControl::PaintTo: the canvas lives only for the length of Paint.
    canvas_ = canvas;
    try {
        Paint();
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}
