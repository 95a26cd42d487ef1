// Forms and data modules.
//
// A form is a top-level window control. Show makes it visible (OnShow), activates it (OnActivate, the
// focus goes to its ActiveControl or the first control in tab order); Hide hides it (OnHide).
//
// ShowModal shows the form and waits until its ModalResult is not mrNone; the form is then asked
// (CloseQuery, OnClose with caHide) and hidden, and ShowModal returns the result. A close query that
// refuses keeps the form open (ModalResult back to mrNone). Headless, a scripted modal handler plays
// the user: it receives the form, may edit it, and sets ModalResult (or calls Close, which answers
// mrCancel); it is called again while the form stays open. With neither a handler nor a display
// backend, ShowModal raises EInvalidOperation rather than wait for ever.
//
// Close: a modal form gets ModalResult mrCancel; otherwise CloseQuery (OnCloseQuery) may refuse, then
// OnClose chooses the action: caNone keeps the form, caHide hides it, caMinimize minimises it, caFree
// releases it (freed on the next ProcessMessages). Closing the main form terminates the application.
//
// The form keeps two values for the code that drives it: ResultCode (an integer) and ReturnValue.
#pragma once

#include <functional>

#include "platform/base/Variant.h"
#include "platform/ui/Controls.h"

class TMainMenu;

ZTRQ_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized);
ZTRQ_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
          poDesktopCenter, poMainFormCenter, poOwnerFormCenter);
ZTRQ_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin);
ZTRQ_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp);
using TBorderIcons = TSet<TBorderIcon>;
ZTRQ_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop);
ZTRQ_ENUM(TFormStateFlag, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated);
using TFormState = TSet<TFormStateFlag>;

ZTRQ_EVENT(TShortCutEvent, void(TObject* Sender, Word& Key, TShiftState Shift, bool& Handled));

class TCustomForm : public TWinControl {
    ZTRQ_CLASS(TCustomForm, TWinControl)
  public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    // Fires OnCreate (the virtual constructor and Application->CreateForm call it after construction).
    void AfterConstruction() override;
    // Fires OnDestroy (Free calls it before the form is torn down).
    void BeforeDestruction() override;

    // --- Showing -------------------------------------------------------------------------------------
    // While the form is read from a resource, Visible only takes effect in Loaded.
    void SetVisible(bool visible) override;
    void Loaded() override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    virtual TModalResult ShowModal();
    void Close();
    // Asks OnCloseQuery; true when the form may close.
    virtual bool CloseQuery();
    // Frees the form once the messages queued before are handled (on the next ProcessMessages).
    void Release();

    TModalResult ModalResult() const noexcept { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    TFormState FormState() const noexcept { return formState_; }

    // --- Window ---------------------------------------------------------------------------------------
    TWindowState WindowState() const noexcept { return windowState_; }
    void SetWindowState(TWindowState state);
    TPosition Position() const noexcept { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TFormBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const noexcept { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TFormStyle FormStyle() const noexcept { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TMainMenu* Menu() const noexcept { return menu_; }
    void SetMenu(TMainMenu* menu);
    bool Scaled() const noexcept { return scaled_; }
    void SetScaled(bool value) { scaled_ = value; }

    // --- Keys and focus --------------------------------------------------------------------------------
    bool KeyPreview() const noexcept { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }
    // Enter typed in a control that does not take it moves the focus to the next control.
    bool EnterAsTab() const noexcept { return enterAsTab_; }
    void SetEnterAsTab(bool value) { enterAsTab_ = value; }
    TWinControl* ActiveControl() const noexcept { return activeControl_; }
    // True while the focus leaves its controls for another (their OnExit runs): a control that closes
    // then must not take the focus back.
    bool FocusLeaving() const noexcept { return leaving_; }
    // Raises EInvalidOperation "Cannot focus a disabled or invisible window" for a control of another
    // form or one that cannot take the focus.
    void SetActiveControl(TWinControl* control);
    // Moves the focus to the control (OnExit of the old one, OnEnter of the new one).
    void FocusControl(TWinControl* control);
    // The control (or one inside it) is going away or can no longer take the focus: the form forgets
    // it as active control (with OnExit unless it is being removed).
    void DefocusControl(TWinControl* control, bool removing);
    // Focuses the first control in tab order.
    void SelectFirst();
    bool CanFocus() const override;
    void SetFocus() override;
    // The active form of the screen is this one.
    bool Active() const noexcept { return active_; }
    // Makes this the screen's active form (OnActivate) and the previous one inactive (OnDeactivate).
    void Activate();
    void Deactivate();

    // Tab, Shift+Tab and the arrows move the focus; Enter and Escape go to the buttons.
    bool DialogKey(Word key, TShiftState shift) override;
    // The form's shortcuts: OnShortCut, then the main menu.
    virtual bool IsShortCut(Word key, TShiftState shift);

    // --- Values for the controller -----------------------------------------------------------------------
    int ResultCode() const noexcept { return resultCode_; }
    void SetResultCode(int code) { resultCode_ = code; }
    const Variant& ReturnValue() const noexcept { return returnValue_; }
    void SetReturnValue(const Variant& value) { returnValue_ = value; }

    std::vector<TComponent*> GetChildren(TComponent* root) const override;
    void Notification(TComponent* component, TOperation operation) override;
    // The canvas OnPaint draws on (set while the form paints).
    TCanvas* Canvas() const noexcept { return canvas_; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TShortCutEvent OnShortCut;

  protected:
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    void Resize() override;
    void TextChanged() override;
    void PaintTo(TCanvas* canvas) override;
    void WMClose(TMessage& message);
    void WMNextDlgCtl(TMessage& message);
    void CMRelease(TMessage& message);

  private:
    void PlaceOnScreen();
    // Asks the form to close after its ModalResult was set: CloseQuery and OnClose (caHide).
    void CloseModal();

    TCanvas* canvas_ = nullptr;
    TModalResult modalResult_ = mrNone;
    TFormState formState_;
    TWindowState windowState_ = wsNormal;
    TPosition position_ = poDesigned;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TFormStyle formStyle_ = fsNormal;
    TMainMenu* menu_ = nullptr;
    bool scaled_ = true;
    bool keyPreview_ = false;
    bool enterAsTab_ = false;
    TWinControl* activeControl_ = nullptr;
    // Set while the focus leaves its controls (see FocusControl).
    bool leaving_ = false;
    bool active_ = false;
    bool createFired_ = false;
    bool destroyFired_ = false;
    bool showWhenLoaded_ = false;
    int resultCode_ = 0;
    Variant returnValue_;
};

class TForm : public TCustomForm {
    ZTRQ_CLASS(TForm, TCustomForm)
  public:
    using TCustomForm::TCustomForm;
};

using TFormClass = TClass;

// The headless stand-in for the user of a modal form (see the header comment).
using TModalHandler = std::function<void(TCustomForm* form)>;
// Installs the handler (an empty one removes it); returns the previous one.
TModalHandler SetModalHandler(TModalHandler handler);
const TModalHandler& ModalHandler();

// Installs a modal handler for the life of the object and restores the previous one after.
class TScopedModalHandler {
  public:
    explicit TScopedModalHandler(TModalHandler handler) : previous_(SetModalHandler(std::move(handler))) {}
    ~TScopedModalHandler() { SetModalHandler(std::move(previous_)); }
    TScopedModalHandler(const TScopedModalHandler&) = delete;
    TScopedModalHandler& operator=(const TScopedModalHandler&) = delete;

  private:
    TModalHandler previous_;
};

// A container for non-visual components (datasets, connections): OnCreate after construction,
// OnDestroy before it is torn down.
class TDataModule : public TComponent {
    ZTRQ_CLASS(TDataModule, TComponent)
  public:
    explicit TDataModule(TComponent* owner);
    void AfterConstruction() override;
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

  private:
    bool createFired_ = false;
    bool destroyFired_ = false;
};
