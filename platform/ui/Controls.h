// The control tree: TControl (a visual component with bounds, colour, font and text), TWinControl (a
// control that holds other controls, takes the focus and has a window handle), TCustomControl (a window
// control that paints itself) and TGraphicControl (a control without a window that paints itself).
//
// Parents and owners are separate: the owner frees a control, the parent shows it. A window control
// frees the controls it holds when it is freed; a control that is freed leaves its parent.
//
// Every control keeps its state in itself and works without a display. A display backend (see
// Backend.h) attaches a peer to a shown control and hears of every change through ControlChanged.
//
// Parent properties: with ParentColor (ParentFont) a control takes its parent's colour (font) and
// follows it; setting the control's own colour (font) clears the flag.
#pragma once

#include <optional>
#include <vector>

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITypes.h"

class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
class TCanvas;
class TFloatingDockForm;
class TControlPeer;

class TDragObject;
class TDragDockObject;

// Dragging and docking (see DragDock.h): whether a left press starts a drag by itself, whether the
// control is dragged onto a target or docked into a dock site, and where the mouse is relative to a
// target while a drag passes over it.
ZTRQ_ENUM(TDragMode, dmManual, dmAutomatic);
ZTRQ_ENUM(TDragKind, dkDrag, dkDock);
ZTRQ_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove);

// The drag's source (the dragged control, or the drag object the control supplied) passes over the
// target at X, Y (the target's client coordinates); Accept says whether a drop there is welcome.
ZTRQ_EVENT(TDragOverEvent,
           void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept));
ZTRQ_EVENT(TDragDropEvent, void(TObject* Sender, TObject* Source, int X, int Y));
// The drag is over; Target is the control that took the drop (nullptr when none did).
ZTRQ_EVENT(TEndDragEvent, void(TObject* Sender, TObject* Target, int X, int Y));
// The drag begins; the handler may supply its own drag object (left nullptr, the control is the source).
ZTRQ_EVENT(TStartDragEvent, void(TObject* Sender, TDragObject*& DragObject));
ZTRQ_EVENT(TStartDockEvent, void(TObject* Sender, TDragDockObject*& DragObject));
ZTRQ_EVENT(TDockOverEvent,
           void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept));
ZTRQ_EVENT(TDockDropEvent, void(TObject* Sender, TDragDockObject* Source, int X, int Y));
// A docked control is about to leave its site for NewTarget; Allow false keeps it there.
ZTRQ_EVENT(TUnDockEvent, void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow));

// What changed on a control, for its peer.
enum class TControlChange { Bounds, Visible, Enabled, Text, Color, Font, Parent, Focus, Invalidate, Other };

// The part of a hint before "|" (all of it when there is no "|").
AnsiString GetShortHint(const AnsiString& hint);
// The part after "|" (all of it when there is no "|").
AnsiString GetLongHint(const AnsiString& hint);

// What a hint shows while the mouse rests at a point of a control.
struct THintInfo {
    // The text; empty shows no hint.
    AnsiString HintStr;
    // Where the hint window's top-left corner goes, in the control's client coordinates; below the
    // mouse when unset.
    std::optional<TPoint> HintPos;
    // The area (client coordinates) the mouse may move in before the hint is asked for again.
    TRect CursorRect;
};

class TControl : public TComponent {
    ZTRQ_CLASS(TControl, TComponent)
  public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // --- Parent --------------------------------------------------------------------------------------
    TWinControl* Parent() const noexcept { return parent_; }
    // Moves the control into another window control (or out of any with nullptr). A control cannot
    // be its own parent or the parent of one of its ancestors (EInvalidOperation).
    virtual void SetParent(TWinControl* parent);
    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override;
    bool HasParent() const override { return true; }

    // --- Bounds --------------------------------------------------------------------------------------
    int Left() const noexcept { return left_; }
    int Top() const noexcept { return top_; }
    int Width() const noexcept { return width_; }
    int Height() const noexcept { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    // Sets all four at once; negative sizes become 0. Realigns the parent and the children.
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
    // The inside of the control (the whole control unless a descendant keeps a border).
    virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int value) { SetWidth(width_ - ClientWidth() + value); }
    void SetClientHeight(int value) { SetHeight(height_ - ClientHeight() + value); }
    // A point of the control in its parent's client coordinates and back, and on the screen.
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;

    TAlign Align() const noexcept { return align_; }
    void SetAlign(TAlign align);

    // --- Visibility and state ------------------------------------------------------------------------
    bool Visible() const noexcept { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to the top visible too.
    bool Showing() const;
    bool Enabled() const noexcept { return enabled_; }
    virtual void SetEnabled(bool enabled);
    // Enabled, and every parent enabled too.
    bool EnabledAll() const;

    // --- Appearance ----------------------------------------------------------------------------------
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const noexcept { return parentColor_; }
    void SetParentColor(bool value);
    TFont* Font() const noexcept { return font_; }
    // Copies the font (Assign); the control keeps its own TFont object.
    void SetFont(TFont* font);
    bool ParentFont() const noexcept { return parentFont_; }
    void SetParentFont(bool value);
    TCursor Cursor() const noexcept { return cursor_; }
    void SetCursor(TCursor cursor) { cursor_ = cursor; }

    // Caption and Text are one value.
    const AnsiString& Text() const noexcept { return text_; }
    void SetText(const AnsiString& text);
    const AnsiString& Caption() const noexcept { return text_; }
    void SetCaption(const AnsiString& text) { SetText(text); }

    const AnsiString& Hint() const noexcept { return hint_; }
    void SetHint(const AnsiString& hint) { hint_ = hint; }
    // With ParentShowHint, the parent's ShowHint.
    bool ShowHint() const;
    void SetShowHint(bool value);
    bool ParentShowHint() const noexcept { return parentShowHint_; }
    void SetParentShowHint(bool value);
    // The hint while the mouse rests at the point (client coordinates): by default the short hint,
    // below the mouse, for anywhere on the control. A control whose hint depends on the place (a grid's
    // cells) answers for the place.
    virtual void GetHintInfo(const TPoint& at, THintInfo& info);
    int HelpContext() const noexcept { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }

    TPopupMenu* PopupMenu() const noexcept { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);

    // --- Painting ------------------------------------------------------------------------------------
    // Asks for a repaint: counted (InvalidateCount) and passed to the peer.
    void Invalidate();
    // Repaints now when the control has a peer; otherwise the same as Invalidate.
    void Repaint();
    void Refresh() { Repaint(); }
    int InvalidateCount() const noexcept { return invalidateCount_; }
    // Paints the control onto the canvas (controls that paint themselves override it).
    virtual void PaintTo(TCanvas* canvas);

    // --- Mouse ---------------------------------------------------------------------------------------
    // The click of the control: fires OnClick.
    virtual void Click();
    virtual void DblClick();
    // Mouse input at a point of the client area: fires OnMouseDown / OnMouseUp / OnMouseMove. A right
    // button released over a control with a PopupMenu whose AutoPopup is on pops the menu up.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    // The wheel turned over the control (see TMouseWheelEvent): OnMouseWheel first, then, unless it
    // handled the turn, the control's own step (DoMouseWheel). True when either took it; a turn nobody
    // took is the parent's to have (the display backend passes it on).
    bool MouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos);

    // --- Keyboard dialog handling ----------------------------------------------------------------------
    // A special key (Enter, Escape) that the focused control left to the form; true when taken. A window
    // control offers it to every control inside it.
    virtual bool DialogKey(Word key, TShiftState shift);
    // An accelerator character (Alt+letter, or a letter the focused control does not take); true when
    // taken (a control whose caption underlines the letter).
    virtual bool DialogChar(char ch, TShiftState shift);

    // --- Drag and dock (DragDock.cpp) -----------------------------------------------------------------
    // With dmAutomatic a left press starts a drag (or a dock, by DragKind) at once; the moves of the
    // mouse then carry it over the targets and the release drops it.
    TDragMode DragMode() const noexcept { return dragMode_; }
    void SetDragMode(TDragMode value) { dragMode_ = value; }
    TDragKind DragKind() const noexcept { return dragKind_; }
    void SetDragKind(TDragKind value) { dragKind_ = value; }
    TCursor DragCursor() const noexcept { return dragCursor_; }
    void SetDragCursor(TCursor value) { dragCursor_ = value; }
    // Starts dragging this control from the mouse's last position. Not immediate: the drag waits until
    // the mouse has moved threshold pixels (-1: the default of 5); released before, it ends as a
    // cancelled drag and the press stays a click.
    void BeginDrag(bool immediate, int threshold = -1);
    // Ends this control's drag: dropped where the mouse is (when drop and a target accepts) or
    // cancelled.
    void EndDrag(bool drop);
    // True while this control is the source of a drag (pending or under way).
    bool Dragging() const;
    // The dock site that holds the control: its parent, when that is a dock site and the control is
    // dragged by docking.
    TWinControl* HostDockSite() const;
    // Docks the control into the site (its new parent) as a drop there does, without events.
    void ManualDock(TWinControl* site);
    // Floats the control, client-aligned, in a window of its own with these screen bounds (shown), as a
    // dock dropped away from every site does, without events; returns the window.
    TFloatingDockForm* ManualFloat(const TRect& screenRect);

    // What a drag does to the control; each fires its event.
    virtual void DoStartDrag(TDragObject*& dragObject);
    virtual void DoStartDock(TDragDockObject*& dragObject);
    // Accept starts false, or true when OnDragOver is assigned (which may change it).
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    virtual void DragDrop(TObject* source, int x, int y);
    virtual void DoEndDrag(TObject* target, int x, int y);
    virtual void DoEndDock(TObject* target, int x, int y);

    // --- Display peer --------------------------------------------------------------------------------
    TControlPeer* Peer() const noexcept { return peer_; }
    void SetPeer(TControlPeer* peer) { peer_ = peer; }

    // Messages the control answers itself (Dispatch), else passes on to its peer (none by default).
    void Notification(TComponent* component, TOperation operation) override;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;
    TStartDockEvent OnStartDock;
    TEndDragEvent OnEndDock;

  protected:
    // Sets Visible without the side effects of SetVisible (for forms, which show and hide themselves).
    void SetVisibleFlag(bool visible);
    // Tells the peer (and the descendants that override it) that something changed.
    virtual void ControlChanged(TControlChange what);
    // Called after the text changed.
    virtual void TextChanged() {}
    // Called after the size changed.
    virtual void Resize() {}
    // Called after Align changed (before the parent realigns).
    virtual void AlignChanged() {}
    // Parent colour and font changes reach the children that follow them.
    virtual void ParentColorChanged();
    virtual void ParentFontChanged();
    void FontChanged(TObject* sender);
    // The control's own wheel step; true when it took the turn (nothing here).
    virtual bool DoMouseWheel(TShiftState /*shift*/, int /*wheelDelta*/, const TPoint& /*mousePos*/) {
        return false;
    }

  private:
    friend class TWinControl;

    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = true;
    TFont* font_;
    bool parentFont_ = true;
    bool updatingFont_ = false;
    TCursor cursor_ = crDefault;
    AnsiString text_;
    AnsiString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    int helpContext_ = 0;
    TPopupMenu* popupMenu_ = nullptr;
    TControlPeer* peer_ = nullptr;
    int invalidateCount_ = 0;
    TDragMode dragMode_ = dmManual;
    TDragKind dragKind_ = dkDrag;
    TCursor dragCursor_ = crDrag;
};

// Which special keys a window control handles itself instead of the form (Tab moving the focus, the
// arrows moving between controls, Enter and Escape clicking the default and cancel buttons).
enum : int {
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    DLGC_WANTCHARS = 0x0080,
};

// What takes some of a control's keys before the control does: a grid whose cell the control edits (the
// grid's in-place editor, or a control of the form placed over the cell) moves between cells on them.
class TKeyHost {
  public:
    // The special keys (DLGC_ flags) the host takes from the control: the form leaves them alone.
    virtual int HostDialogCode(const TWinControl* control) const = 0;
    // A key stroke for the control, after the form's preview and before the control: true when the host
    // took it.
    virtual bool HostKeyDown(TWinControl* control, Word& key, TShiftState shift) = 0;
    // The control lost the focus (its OnExit ran); an exception keeps the focus where it was.
    virtual void HostExit(TWinControl* /*control*/) {}

  protected:
    ~TKeyHost() = default;
};

class TWinControl : public TControl {
    ZTRQ_CLASS(TWinControl, TControl)
  public:
    explicit TWinControl(TComponent* owner);
    // Frees the controls it holds.
    ~TWinControl() override;

    // --- Children ------------------------------------------------------------------------------------
    int ControlCount() const noexcept { return static_cast<int>(controls_.size()); }
    // Raises EListError outside 0..ControlCount-1.
    TControl* Controls(int index) const;
    // True when the control is this one or lies inside it.
    bool ContainsControl(const TControl* control) const;
    // The child (at any depth) with that component name, nullptr when none.
    TControl* FindChildControl(const AnsiString& name) const;
    std::vector<TComponent*> GetChildren(TComponent* root) const override;

    // --- Tab order and focus -------------------------------------------------------------------------
    // The position among the parent's window controls (-1 without a parent). Setting moves the control
    // there (clamped to the last position).
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const noexcept { return tabStop_; }
    void SetTabStop(bool value) { tabStop_ = value; }
    // Every window control inside this one, each followed by those inside it, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& list) const;
    // The control after (before) current in tab order that can take the focus (and has TabStop when
    // checkTabStop; is a direct child when checkParent), wrapping around; nullptr when none. With a
    // current control outside the list the search starts at the list's end (start).
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    // Focuses the next (previous) control in tab order; with checkTabStop false only direct children
    // are considered and TabStop is ignored (the arrow keys' rule).
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    // Visible and enabled up to the form (a control without a form cannot take the focus).
    virtual bool CanFocus() const;
    // Makes this the form's active control; EInvalidOperation "Cannot focus a disabled or invisible
    // window" when it cannot take the focus.
    virtual void SetFocus();
    // True when this is the active control of the active form.
    bool Focused() const;
    // Whether a click into the control gives it the focus (not for one that only holds others: a tool
    // bar under its buttons, a panel, a page).
    virtual bool TakesFocusOnClick() const { return true; }

    // --- Handle --------------------------------------------------------------------------------------
    // The window handle, given out on first use: messages sent or posted to it reach this control.
    HWND Handle();
    void HandleNeeded() { Handle(); }

    // --- Keys ----------------------------------------------------------------------------------------
    // The special keys this control handles itself (DLGC_ flags); none by default.
    virtual int DialogCode() const { return 0; }
    // The host that takes some of the control's keys first (nullptr: none); the host clears it before it
    // goes.
    TKeyHost* KeyHost() const noexcept { return keyHost_; }
    void SetKeyHost(TKeyHost* host) { keyHost_ = host; }
    // The special keys the control and its host handle (the form takes the others).
    int WantedKeys() const { return DialogCode() | (keyHost_ ? keyHost_->HostDialogCode(this) : 0); }
    // The key-down route of a focused control: the form first when it has KeyPreview, then the key host,
    // then this control's KeyDown, unless one before cleared the key. Returns true when the key was
    // consumed.
    bool DoKeyDown(Word& key, TShiftState shift);
    bool DoKeyPress(char& key);
    bool DoKeyUp(Word& key, TShiftState shift);
    // The control's own handling: fire OnKeyDown / OnKeyPress / OnKeyUp.
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyPress(char& key);
    virtual void KeyUp(Word& key, TShiftState shift);
    bool DialogKey(Word key, TShiftState shift) override;
    bool DialogChar(char ch, TShiftState shift) override;

    // Focus changes: fire OnEnter / OnExit.
    virtual void DoEnter();
    virtual void DoExit();

    // --- Alignment -----------------------------------------------------------------------------------
    // Places the aligned children: top ones along the top edge (full width, in order of their Top),
    // then bottom, left, right, and the client-aligned one in what is left.
    virtual void AlignControls();
    void DisableAlign() { ++alignLevel_; }
    void EnableAlign();
    // Sends the message to every child (stops early when a child sets a non-zero result).
    void Broadcast(TMessage& message);

    // --- Docking (DragDock.cpp) --------------------------------------------------------------------------
    // A dock site takes controls dragged with dkDock; its docked clients are its children of that kind.
    bool DockSite() const noexcept { return dockSite_; }
    void SetDockSite(bool value) { dockSite_ = value; }
    int DockClientCount() const;
    TControl* DockClients(int index) const;
    // Accept starts true for a dock site; OnDockOver may change it.
    virtual void DockOver(TDragDockObject* source, int x, int y, TDragState state, bool& accept);
    // The docked control has arrived (it is a child now): fires OnDockDrop.
    virtual void DockDrop(TDragDockObject* source, int x, int y);
    // A client leaves for newTarget (nullptr: nowhere): OnUnDock may refuse; true when allowed.
    virtual bool DoUnDock(TWinControl* newTarget, TControl* client);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;

  protected:
    void ControlChanged(TControlChange what) override;
    // A child was inserted or removed (after the change); nothing here.
    virtual void ControlListChanged(TControl* control, bool inserted);
    void Loaded() override;
    void WMKeyDown(TMessage& message);
    void WMKeyUp(TMessage& message);
    void WMChar(TMessage& message);

  private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void Realign();

    std::vector<TControl*> controls_;
    // The window controls among the children, in tab order.
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    int wantedTabOrder_ = -1;
    int alignLevel_ = 0;
    bool aligning_ = false;
    bool dockSite_ = false;
    TKeyHost* keyHost_ = nullptr;
};

// A window control that paints itself: Paint draws on Canvas (set for the duration of PaintTo).
class TCustomControl : public TWinControl {
    ZTRQ_CLASS(TCustomControl, TWinControl)
  public:
    using TWinControl::TWinControl;
    void PaintTo(TCanvas* canvas) override;
    TCanvas* Canvas() const noexcept { return canvas_; }

  protected:
    virtual void Paint() {}

  private:
    TCanvas* canvas_ = nullptr;
};

// A control without a window that paints itself on its parent.
class TGraphicControl : public TControl {
    ZTRQ_CLASS(TGraphicControl, TControl)
  public:
    using TControl::TControl;
    void PaintTo(TCanvas* canvas) override;
    TCanvas* Canvas() const noexcept { return canvas_; }

  protected:
    virtual void Paint() {}

  private:
    TCanvas* canvas_ = nullptr;
};

// A left press as the window system gives it: a window control that takes the focus on a click (and has a
// tab stop) gets it before it hears the press; a grid takes it itself, knowing whether it had it.
void FocusForClick(TControl* control);
// A left click (press and release) in the middle of the control, as the mouse gives it.
void ClickControl(TControl* control);

// The form that holds the control (its top parent when that is a form), nullptr when none.
TCustomForm* GetParentForm(const TControl* control);
// Like GetParentForm, but EInvalidOperation "Control 'x' has no parent window" when there is none.
TCustomForm* ValidParentForm(const TControl* control);
