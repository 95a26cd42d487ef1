// The standard controls: label, edit, memo, button, check box, radio button, group box.
#pragma once

#include "platform/base/Strings.h"
#include "platform/ui/Controls.h"

ZTRQ_ENUM(TTextLayout, tlTop, tlCenter, tlBottom);
ZTRQ_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);
ZTRQ_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth);
ZTRQ_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed);

// The state a check box's click leads to: unchecked to grayed (when allowed) or checked, checked to
// unchecked, grayed to checked.
TCheckBoxState NextCheckBoxState(TCheckBoxState state, bool allowGrayed);

// A text on the form. Its accelerator ("&N" in the caption) focuses FocusControl.
class TLabel : public TGraphicControl {
    ZTRQ_CLASS(TLabel, TGraphicControl)
  public:
    explicit TLabel(TComponent* owner);

    TWinControl* FocusControl() const noexcept { return focusControl_; }
    void SetFocusControl(TWinControl* control);
    bool ShowAccelChar() const noexcept { return showAccelChar_; }
    void SetShowAccelChar(bool value);
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TTextLayout Layout() const noexcept { return layout_; }
    void SetLayout(TTextLayout value) { layout_ = value; }
    // With AutoSize the label's size follows its caption and font as the text metrics measure them
    // (an empty caption keeps the height of one line); a right-justified label keeps its right edge.
    // With WordWrap the width stays and the height takes every wrapped line.
    bool AutoSize() const noexcept { return autoSize_; }
    void SetAutoSize(bool value);
    bool WordWrap() const noexcept { return wordWrap_; }
    void SetWordWrap(bool value);
    // Sizes the label to its text now (when AutoSize; not while it is being read from a resource).
    void AdjustBounds();
    bool Transparent() const noexcept { return transparent_; }
    void SetTransparent(bool value) { transparent_ = value; }

    bool DialogChar(char ch, TShiftState shift) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

  protected:
    void TextChanged() override;
    void ControlChanged(TControlChange what) override;

  private:
    TWinControl* focusControl_ = nullptr;
    bool showAccelChar_ = true;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    bool adjusting_ = false;
};

// A one-line text input. Typed characters go in at the caret (replacing the selection), a double-byte
// character typed as its two bytes in one piece; Backspace and Delete remove a whole character, the arrows
// step over one. MaxLength (bytes, 0 = no limit) never splits a double-byte
// character.
class TCustomEdit : public TWinControl {
    ZTRQ_CLASS(TCustomEdit, TWinControl)
  public:
    explicit TCustomEdit(TComponent* owner);

    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    int MaxLength() const noexcept { return maxLength_; }
    void SetMaxLength(int value) { maxLength_ = value; }
    TEditCharCase CharCase() const noexcept { return charCase_; }
    void SetCharCase(TEditCharCase value);
    char PasswordChar() const noexcept { return passwordChar_; }
    void SetPasswordChar(char value) { passwordChar_ = value; }
    bool Modified() const noexcept { return modified_; }
    void SetModified(bool value) { modified_ = value; }
    bool AutoSelect() const noexcept { return autoSelect_; }
    void SetAutoSelect(bool value) { autoSelect_ = value; }

    // The caret and the selection, in bytes from the start.
    int SelStart() const noexcept { return selStart_; }
    void SetSelStart(int value);
    int SelLength() const noexcept { return selLength_; }
    void SetSelLength(int value);
    AnsiString SelText() const;
    // Replaces the selection with the text (the caret ends after it).
    void SetSelText(const AnsiString& text);
    void SelectAll();
    void Clear() { SetText(AnsiString()); }
    // The clipboard: Ctrl+C / Ctrl+Insert copy, Ctrl+X / Shift+Delete cut, Ctrl+V / Shift+Insert paste.
    void CopyToClipboard() const;
    void CutToClipboard();
    void PasteFromClipboard();

    // A button of the edit's own inside it (an in-place editor's ellipsis or drop-down button), in
    // client coordinates; empty (the default) when none. The text keeps out of it, the display paints
    // it through PaintButton, and the mouse there (and anywhere in MouseRect) goes to the control.
    virtual TRect ButtonRect() const { return {}; }
    virtual TRect MouseRect() const { return ButtonRect(); }
    virtual void PaintButton(TCanvas*) {}

    int DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    void KeyPress(char& key) override;
    void KeyDown(Word& key, TShiftState shift) override;
    void DoEnter() override;

    TNotifyEvent OnChange;

  protected:
    void TextChanged() override;
    // Fires OnChange.
    virtual void Change();

  private:
    bool readOnly_ = false;
    int maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    char passwordChar_ = 0;
    bool modified_ = false;
    bool autoSelect_ = true;
    int selStart_ = 0;
    int selLength_ = 0;
    // The first byte of a double-byte character typed as two key presses, until the second comes.
    char leadByte_ = 0;
};

// The button an edit keeps inside itself: three dots (a dialog) or a small triangle (a list), in a
// two-level 3-D frame (sunken while pressed); greyed when it does nothing now.
void DrawEditButton(TCanvas* canvas, const TRect& area, bool dots, bool enabled, bool pressed);

class TEdit : public TCustomEdit {
    ZTRQ_CLASS(TEdit, TCustomEdit)
  public:
    using TCustomEdit::TCustomEdit;
};

// A push button. Its click sets the form's ModalResult to the button's; Enter clicks the Default
// button (or the focused button), Escape the Cancel button; its accelerator clicks it.
class TButtonControl : public TWinControl {
    ZTRQ_CLASS(TButtonControl, TWinControl)
  public:
    explicit TButtonControl(TComponent* owner);
};

class TButton : public TButtonControl {
    ZTRQ_CLASS(TButton, TButtonControl)
  public:
    explicit TButton(TComponent* owner);

    bool Default() const noexcept { return default_; }
    void SetDefault(bool value);
    bool Cancel() const noexcept { return cancel_; }
    void SetCancel(bool value) { cancel_ = value; }
    TModalResult ModalResult() const noexcept { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    void Click() override;
    // A left click over the button clicks it.
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DialogKey(Word key, TShiftState shift) override;
    bool DialogChar(char ch, TShiftState shift) override;
    void KeyUp(Word& key, TShiftState shift) override;

  private:
    // The default of the dialog now: the focused button, or this Default button when no button has
    // the focus.
    bool ActiveDefault() const;

    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};

// A multi-line edit. Lines and Text are one value (Text joins the lines with CR LF). Enter types a line
// break when WantReturns, Tab a tab when WantTabs; otherwise they are left to the form.
class TCustomMemo : public TCustomEdit {
    ZTRQ_CLASS(TCustomMemo, TCustomEdit)
  public:
    explicit TCustomMemo(TComponent* owner);
    ~TCustomMemo() override;

    TStrings* Lines() const noexcept { return lines_; }
    void SetLines(TStrings* lines);
    bool WantReturns() const noexcept { return wantReturns_; }
    void SetWantReturns(bool value) { wantReturns_ = value; }
    bool WantTabs() const noexcept { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }
    bool WordWrap() const noexcept { return wordWrap_; }
    void SetWordWrap(bool value) { wordWrap_ = value; }
    TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
    void SetScrollBars(TScrollStyle value) { scrollBars_ = value; }

    int DialogCode() const override;
    void KeyPress(char& key) override;

  protected:
    void TextChanged() override;

  private:
    TStringList* lines_;
    bool syncing_ = false;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = ssNone;
};

class TMemo : public TCustomMemo {
    ZTRQ_CLASS(TMemo, TCustomMemo)
  public:
    using TCustomMemo::TCustomMemo;
};

// A check box. Setting the state (or Checked) fires OnClick when it changes; a click, Space or the
// accelerator toggles it (unchecked, grayed when AllowGrayed, checked).
class TCustomCheckBox : public TButtonControl {
    ZTRQ_CLASS(TCustomCheckBox, TButtonControl)
  public:
    explicit TCustomCheckBox(TComponent* owner);

    TCheckBoxState State() const noexcept { return state_; }
    void SetState(TCheckBoxState state);
    bool Checked() const noexcept { return state_ == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const noexcept { return allowGrayed_; }
    void SetAllowGrayed(bool value) { allowGrayed_ = value; }
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    // The user's click: the next state.
    virtual void Toggle();

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyUp(Word& key, TShiftState shift) override;
    bool DialogChar(char ch, TShiftState shift) override;

  private:
    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
    TAlignment alignment_ = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
    ZTRQ_CLASS(TCheckBox, TCustomCheckBox)
  public:
    using TCustomCheckBox::TCustomCheckBox;
};

// A radio button: checking it unchecks the other radio buttons of its parent and fires OnClick. Only
// the checked one is a tab stop.
class TRadioButton : public TButtonControl {
    ZTRQ_CLASS(TRadioButton, TButtonControl)
  public:
    explicit TRadioButton(TComponent* owner);
    bool Checked() const noexcept { return checked_; }
    void SetChecked(bool value);

    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DialogChar(char ch, TShiftState shift) override;
    void DoEnter() override;

  private:
    bool checked_ = false;
};

// A frame with a caption around other controls.
class TGroupBox : public TCustomControl {
    ZTRQ_CLASS(TGroupBox, TCustomControl)
  public:
    bool TakesFocusOnClick() const override { return false; }
    explicit TGroupBox(TComponent* owner);
    TRect ClientRect() const override;
};
