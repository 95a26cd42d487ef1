/*
 * Implements forms and data modules. A form registers with Screen when it is built and changes
 * visibility through SetVisible, which is deferred to Loaded while streaming. Activation and focus
 * run through Activate, FocusControl and DefocusControl, which fire OnActivate/OnDeactivate and
 * OnExit/OnEnter. ShowModal drives either the installed modal handler or the UI backend in rounds,
 * each ending in CloseModal, until a result survives the close query. Outside a modal run, Close
 * and WM_CLOSE end in hiding, minimising or a posted CM_RELEASE that frees the form. One
 * program-wide slot holds the modal handler for every form.
 */
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/classes/Messages.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menus.h"

ZTRQ_PUBLISHED(TCustomForm) {
    c.Property("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl);
    c.Property("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
        .TypeName("TBorderIcons");
    c.Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable);
    c.Property("EnterAsTab", &TCustomForm::EnterAsTab, &TCustomForm::SetEnterAsTab).Default(false);
    c.Property("FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle).Default(fsNormal);
    c.Property("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false);
    c.Property("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu);
    // ModalResult, ResultCode and ReturnValue are outcomes of a run, so none of them is written
    // out with the form.
    c.Property("ModalResult", &TCustomForm::ModalResult, &TCustomForm::SetModalResult).Stored(false);
    c.Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned);
    c.Property("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true);
    c.Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal);
    c.Property("ResultCode", &TCustomForm::ResultCode, &TCustomForm::SetResultCode).Stored(false);
    c.Property("ReturnValue", &TCustomForm::ReturnValue, &TCustomForm::SetReturnValue).Stored(false);
    c.Event("OnActivate", &TCustomForm::OnActivate);
    c.Event("OnClose", &TCustomForm::OnClose);
    c.Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
    c.Event("OnCreate", &TCustomForm::OnCreate);
    c.Event("OnDeactivate", &TCustomForm::OnDeactivate);
    c.Event("OnDestroy", &TCustomForm::OnDestroy);
    c.Event("OnHide", &TCustomForm::OnHide);
    c.Event("OnPaint", &TCustomForm::OnPaint);
    c.Event("OnResize", &TCustomForm::OnResize);
    c.Event("OnShortCut", &TCustomForm::OnShortCut);
    c.Event("OnShow", &TCustomForm::OnShow);
    // CM_RELEASE is the message Release posts to the form itself, so the form is freed from the
    // message loop.
    c.Message(WM_CLOSE, &TCustomForm::WMClose);
    c.Message(WM_NEXTDLGCTL, &TCustomForm::WMNextDlgCtl);
    c.Message(CM_RELEASE, &TCustomForm::CMRelease);
}

ZTRQ_PUBLISHED(TForm) {}

ZTRQ_PUBLISHED(TDataModule) {
    c.Event("OnCreate", &TDataModule::OnCreate);
    c.Event("OnDestroy", &TDataModule::OnDestroy);
}

namespace {
// A function-local static, so the slot is built on first use, whatever order the globals start in.
TModalHandler& ModalHandlerSlot() {
    static TModalHandler handler;
    return handler;
}

// A modal form whose close query keeps refusing would otherwise call its handler for ever.
constexpr int kMaxModalRounds = 1000;
}  // namespace

TModalHandler SetModalHandler(TModalHandler handler) {
    // The previous handler is moved out before the new one is stored and is handed back, which is
    // what lets TScopedModalHandler restore it.
    TModalHandler previous = std::move(ModalHandlerSlot());
    ModalHandlerSlot() = std::move(handler);
    return previous;
}

const TModalHandler& ModalHandler() {
    return ModalHandlerSlot();
}

// --- TCustomForm ---------------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // The flag is set directly, not through SetVisible, so construction fires no OnHide and tells
    // no backend; fsCreating holds until AfterConstruction.
    SetVisibleFlag(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    formState_ << fsCreating;
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // Only a form with fsVisible was reported to the backend as shown, so only such a form is
    // reported as hidden.
    if (UiBackend() && formState_.Contains(fsVisible)) UiBackend()->FormHidden(this);
    Screen->RemoveForm(this);
    activeControl_ = nullptr;
}

void TCustomForm::AfterConstruction() {
    inherited::AfterConstruction();
    formState_ >> fsCreating;
    // createFired_ keeps OnCreate to one call even if AfterConstruction runs again.
    if (createFired_) return;
    createFired_ = true;
    if (OnCreate) OnCreate(this);
}

void TCustomForm::BeforeDestruction() {
    if (!destroyFired_) {
        destroyFired_ = true;
        if (OnDestroy) OnDestroy(this);
    }
    inherited::BeforeDestruction();
}

void TCustomForm::SetVisible(bool visible) {
    // While streaming, the value is only remembered, and Loaded shows the form if it was true, so
    // nothing runs before all properties are read.
    if (ComponentState().Contains(csLoading)) {
        showWhenLoaded_ = visible;
        return;
    }
    if (visible == Visible()) return;
    if (visible) {
        // OnShow runs while the form still counts as hidden. The form is placed before the backend
        // learns of it, so the backend sees the final bounds, and activation comes last.
        DoShow();
        SetVisibleFlag(true);
        formState_ << fsVisible;
        PlaceOnScreen();
        if (UiBackend()) UiBackend()->FormShown(this);
        Activate();
    } else {
        DoHide();
        SetVisibleFlag(false);
        formState_ >> fsVisible;
        if (UiBackend()) UiBackend()->FormHidden(this);
        // Hiding the active form hands activation to the form Screen names as previous, if any; an
        // inactive form is hidden without touching activation.
        if (active_) {
            Deactivate();
            if (TCustomForm* previous = Screen->PreviousForm(this)) previous->Activate();
        }
    }
}

void TCustomForm::Loaded() {
    inherited::Loaded();
    if (showWhenLoaded_) {
        showWhenLoaded_ = false;
        Show();
    }
}

void TCustomForm::PlaceOnScreen() {
    switch (position_) {
        case poScreenCenter:
        case poDesktopCenter:
            // Example: a 1024x768 screen and a 320x240 form give left (1024-320)/2 = 352 and top
            // (768-240)/2 = 264.
            SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(), Height());
            break;
        case poMainFormCenter:
        case poOwnerFormCenter: {
            // The owner is used only when it is a form. Otherwise, and always for
            // poMainFormCenter, the main form is used. With no main form, or when this is the main
            // form, the form is centred on the screen.
            auto* centre = position_ == poOwnerFormCenter ? dynamic_cast<TCustomForm*>(Owner()) : nullptr;
            if (!centre) centre = Application->MainForm();
            if (centre && centre != this) {
                SetBounds(centre->Left() + (centre->Width() - Width()) / 2,
                          centre->Top() + (centre->Height() - Height()) / 2, Width(), Height());
            } else {
                SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(),
                          Height());
            }
            break;
        }
        default:
            break;
    }
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

TModalResult TCustomForm::ShowModal() {
    // A form that is already visible, disabled or modal cannot start a modal run.
    if (Visible() || !Enabled() || formState_.Contains(fsModal)) {
        throw EInvalidOperation("Cannot make a visible window modal");
    }
    const TModalHandler& handler = ModalHandler();
    // With neither a handler nor a backend, nothing could ever set ModalResult, so the call fails
    // instead of looping.
    if (!handler && !UiBackend()) {
        throw EInvalidOperation(ClassName() + ".ShowModal: no display and no scripted modal handler");
    }
    formState_ << fsModal;
    // The reset keeps a result left from an earlier run from ending this one at once.
    modalResult_ = mrNone;
    try {
        Show();
        if (handler) {
            TModalHandler run = handler;  // the handler may install another while it runs
            for (int round = 0;; ++round) {
                // With a close query that always refuses, the handler runs 1000 times and the next
                // round throws.
                if (round == kMaxModalRounds) {
                    throw EInvalidOperation(ClassName() + ".ShowModal: the form keeps refusing to close");
                }
                run(this);
                // Each round must leave a result, set directly or through Close, which answers
                // mrCancel while fsModal is set.
                if (modalResult_ == mrNone) {
                    throw EInvalidOperation(ClassName() +
                                            ".ShowModal: the modal handler returned without a ModalResult");
                }
                // CloseModal puts the result back to mrNone when the close query or OnClose
                // refuses, which starts another round with the form still shown.
                CloseModal();
                if (modalResult_ != mrNone) break;
            }
        } else {
            while (true) {
                // After each return from the backend, the same close check decides whether the run
                // ends.
                UiBackend()->RunModal(this);
                CloseModal();
                if (modalResult_ != mrNone) break;
            }
        }
    } catch (...) {
        // On any exception the modal flag is cleared and the form hidden before rethrowing, so the
        // form can be shown modally again.
        formState_ >> fsModal;
        if (Visible()) Hide();
        throw;
    }
    formState_ >> fsModal;
    if (Visible()) Hide();
    return modalResult_;
}

void TCustomForm::CloseModal() {
    // caNone, from a refusing close query or chosen in OnClose, clears the result. caFree posts
    // the release but keeps the result for ShowModal to return. Other actions change nothing here,
    // since ShowModal hides the form itself.
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
        case caNone:
            modalResult_ = mrNone;
            break;
        case caFree:
            Release();
            break;
        default:
            break;
    }
}

void TCustomForm::Close() {
    // A modal form only answers mrCancel here; the modal loop then runs the close query and
    // OnClose.
    if (formState_.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form terminates the application and hides the form whatever OnClose chose,
    // except caNone, which returned above.
    if (Application->MainForm() == this) {
        Application->Terminate();
        if (Visible()) Hide();
        return;
    }
    switch (action) {
        case caHide:
            Hide();
            break;
        case caMinimize:
            SetWindowState(wsMinimized);
            break;
        // Any other action, caFree included, releases the form.
        default:
            Release();
            break;
    }
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Release() {
    // Posting instead of freeing at once lets the code that called Release finish before CMRelease
    // frees the form.
    PostMessage(WindowHandle(), CM_RELEASE);
}

void TCustomForm::CMRelease(TMessage&) {
    Free();
}

void TCustomForm::WMClose(TMessage&) {
    Close();
}

void TCustomForm::WMNextDlgCtl(TMessage& message) {
    // A nonzero LParam means WParam holds the handle of the control to focus, which takes the
    // focus only if it can. Otherwise WParam 0 moves forward from the active control and any other
    // value moves backward.
    if (message.LParam != 0) {
        auto* control = dynamic_cast<TWinControl*>(FindHandleObject(static_cast<HWND>(message.WParam)));
        if (control && control->CanFocus()) control->SetFocus();
    } else {
        SelectNext(activeControl_, message.WParam == 0, true);
    }
}

void TCustomForm::SetWindowState(TWindowState state) {
    if (state == windowState_) return;
    windowState_ = state;
    ControlChanged(TControlChange::Other);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ControlChanged(TControlChange::Other);
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ControlChanged(TControlChange::Other);
}

void TCustomForm::SetFormStyle(TFormStyle style) {
    formStyle_ = style;
    ControlChanged(TControlChange::Other);
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    // The form drops its registration with the old menu and registers with the new one, so
    // Notification can clear menu_ if the menu is freed first.
    if (menu == menu_) return;
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    if (menu) menu->FreeNotification(this);
    ControlChanged(TControlChange::Other);
}

std::vector<TComponent*> TCustomForm::GetChildren(TComponent* root) const {
    // The controls first, then the components without a parent (menus, datasets, ...).
    std::vector<TComponent*> children = inherited::GetChildren(root);
    // Ownerless components are added only when this form is the root; for any other root only the
    // base list is returned.
    if (root == this) {
        for (int i = 0; i < ComponentCount(); ++i) {
            if (!Components(i)->HasParent()) children.push_back(Components(i));
        }
    }
    return children;
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && component == menu_) {
        menu_ = nullptr;
        // No ControlChanged is sent while the form itself is being destroyed.
        if (!ComponentState().Contains(csDestroying)) ControlChanged(TControlChange::Other);
    }
}

// --- Focus ---------------------------------------------------------------------------------------------

void TCustomForm::SetActiveControl(TWinControl* control) {
    if (control == activeControl_) return;
    // A null control clears the focus without checks. Any other control must be able to take the
    // focus and sit on this form, and the form itself is refused.
    if (control && (control == this || GetParentForm(control) != this || !control->CanFocus())) {
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    FocusControl(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (control == activeControl_) return;
    TWinControl* old = activeControl_;
    // The focus leaves the old control and each of its parents that does not hold the new one, and enters
    // the new control's parents that did not hold the old one, outermost first, then the new control: a
    // grid is not left when its own in-place editor takes the focus, nor entered again when it gets the
    // focus back from it.
    // While the focus leaves, a control it leaves may hide or move (a grid closing its cell's editor):
    // that does not move the focus again.
    leaving_ = true;
    try {
        for (TWinControl* c = old; c && c != this && !(control && c->ContainsControl(control));
             c = c->Parent()) {
            // An exception from OnExit (a value the field refuses) keeps the focus where it is; an OnExit
            // handler that moved the focus elsewhere wins.
            c->DoExit();
            if (activeControl_ != old) {
                leaving_ = false;
                return;
            }
        }
    } catch (...) {
        leaving_ = false;
        throw;
    }
    leaving_ = false;
    // The new control is recorded before any OnEnter runs, so a handler sees it as active and the
    // check below can tell whether the handler moved the focus on.
    activeControl_ = control;
    std::vector<TWinControl*> entered;
    // Parents are gathered from the control outwards and entered in reverse, so the outermost gets
    // OnEnter first; the walk stops at a control that already held the old one.
    for (TWinControl* c = control; c && c != this && !(old && c->ContainsControl(old)); c = c->Parent())
        entered.push_back(c);
    for (auto it = entered.rbegin(); it != entered.rend(); ++it) {
        (*it)->DoEnter();
        // An OnEnter handler that moved the focus elsewhere wins.
        if (activeControl_ != control) return;
    }
    // Repaints and the peer's focus notice happen only when no OnEnter handler redirected the
    // focus.
    if (old) old->Invalidate();
    if (control) {
        control->Invalidate();
        if (control->Peer()) control->Peer()->Changed(control, TControlChange::Focus);
    }
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    // Nothing happens unless the active control is the given control or lies inside it.
    if (!activeControl_ || !control || !control->ContainsControl(activeControl_)) return;
    // The focus is on its way elsewhere already (see FocusControl).
    if (leaving_ && !removing) return;
    // A control being removed is dropped without OnExit; otherwise FocusControl(nullptr) runs the
    // OnExit chain and leaves the form with no active control.
    if (removing) {
        activeControl_ = nullptr;
    } else {
        FocusControl(nullptr);
    }
}

void TCustomForm::SelectFirst() {
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) first->SetFocus();
}

bool TCustomForm::CanFocus() const {
    return Visible() && Enabled();
}

void TCustomForm::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Activate();
}

void TCustomForm::Activate() {
    if (active_) return;
    // The form that was active gets OnDeactivate before this one becomes active.
    if (TCustomForm* current = Screen->ActiveForm(); current && current != this) current->Deactivate();
    active_ = true;
    formState_ << fsActivated;
    Screen->SetActiveForm(this);
    // A first control is chosen before OnActivate only when the form has none, so a form that is
    // activated again keeps its focus.
    if (!activeControl_) SelectFirst();
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (!active_) return;
    active_ = false;
    // The screen's active form is cleared only if it still points to this form.
    if (Screen->ActiveForm() == this) Screen->SetActiveForm(nullptr);
    if (OnDeactivate) OnDeactivate(this);
}

bool TCustomForm::DialogKey(Word key, TShiftState shift) {
    // Alt combinations and Ctrl+Tab fall through to the base class. Arrows move only among the
    // active control's siblings, and with no active control they are reported unhandled without
    // reaching the base class.
    if (!shift.Contains(ssAlt)) {
        switch (key) {
            case VK_TAB:
                if (shift.Contains(ssCtrl)) break;
                SelectNext(activeControl_, !shift.Contains(ssShift), true);
                return true;
            case VK_LEFT:
            case VK_RIGHT:
            case VK_UP:
            case VK_DOWN:
                if (activeControl_ && activeControl_->Parent()) {
                    activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN,
                                                         false);
                    return true;
                }
                return false;
            default:
                break;
        }
    }
    return inherited::DialogKey(key, shift);
}

bool TCustomForm::IsShortCut(Word key, TShiftState shift) {
    // OnShortCut sees the key first; the main menu is asked only if the handler left Handled
    // false.
    if (OnShortCut) {
        bool handled = false;
        OnShortCut(this, key, shift, handled);
        if (handled) return true;
    }
    return menu_ && menu_->IsShortCut(key, shift);
}

void TCustomForm::Resize() {
    if (OnResize) OnResize(this);
}

void TCustomForm::TextChanged() {
    // The caption is pushed to the window only once a handle exists.
    if (HandleAllocated()) SetTopLevelWindowCaption(WindowHandle(), Caption());
}

void TCustomForm::PaintTo(TCanvas* canvas) {
    // Canvas is set only during OnPaint and is cleared both on return and on an exception.
    canvas_ = canvas;
    try {
        if (OnPaint) OnPaint(this);
    } catch (...) {
        canvas_ = nullptr;
        throw;
    }
    canvas_ = nullptr;
}

// --- TDataModule ---------------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent* owner) : TComponent(owner) {}

void TDataModule::AfterConstruction() {
    inherited::AfterConstruction();
    // These are the same once-only guards as the form's create and destroy events.
    if (createFired_) return;
    createFired_ = true;
    if (OnCreate) OnCreate(this);
}

void TDataModule::BeforeDestruction() {
    if (!destroyFired_) {
        destroyFired_ = true;
        if (OnDestroy) OnDestroy(this);
    }
    inherited::BeforeDestruction();
}
