// TfrmQVDialog: the base of the small modal dialogs of a document form (options, confirm date, send for
// sign-off). It is a dialog-bordered form with key preview that works for the document form that owns
// it: it uses that form's broker (without owning it), its date kind and date separator, and copies its
// caption at creation.
//
// Keys: F2, F3 and F4 call HandleF2Key, HandleF3Key and HandleF4Key with the active control; the lookup
// requests WM_USER+10 to WM_USER+12 (lParam: the control, only when it is one of this dialog's) call
// them with the control named. Enter outside memos and grids moves to the next control.
//
// Helpers for descendants: the blank date template of the date kind, the date picker on an edit, the
// lookup window filling a row of controls, and the validator's check of an edit filling the controls
// after it.
#pragma once

#include <vector>

#include "framework/QVForm.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/MessageTypes.h"
#include "platform/ui/StdCtrls.h"

class TBrokers;
class TfrmRadical;

class TfrmQVDialog : public TQVForm {
    ZTRQ_CLASS(TfrmQVDialog, TQVForm)
  public:
    explicit TfrmQVDialog(TComponent* owner);

    // --- Virtual operations, in slot order ---------------------------------------------------------------
    // Each given the key and a control; here the control takes the focus when it can.
    virtual void HandleF2Key(Word& key, TWinControl* control);
    virtual void HandleF3Key(Word& key, TWinControl* control);
    virtual void HandleF4Key(Word& key, TWinControl* control);

    // --- State ---------------------------------------------------------------------------------------------
    // The document form that owns the dialog (nullptr when the owner is no document form).
    TfrmRadical* OwnerForm() const;
    int DateKind() const noexcept { return dateKind_; }
    const AnsiString& DateSeparator() const noexcept { return dateSeparator_; }
    void SetDateFormat(int kind, const AnsiString& separator);

    // --- Helpers -----------------------------------------------------------------------------------------
    // The empty date of the date kind: blanks for year, month and day in the kind's order, separated by
    // the separator's first character ("    /  /  " for kind 1 with "/").
    AnsiString BlankDateText() const;
    // The broker's date window for the edit: starts at the edit's date (today when it holds none) and
    // writes a chosen date back in the date kind's layout.
    void PickDate(TCustomEdit* edit);
    // The broker's lookup window of kind/subKind seeded with the first control's text; element i of the
    // first row chosen goes into control i (edits and labels).
    void LookupIntoControls(const AnsiString& kind, const AnsiString& subKind,
                            const std::vector<TControl*>& controls, const Variant& condition = Variant());
    // The validator's check kind/code of the first control (an edit): with the arguments [its text] when
    // condition is blank, else the condition (an array as it is, another value wrapped in one). On
    // success element i of the row goes into control i + 1 and the result is true. On failure the report
    // kind "E" shows E 000001 with the control's caption and focuses the edit; "W" shows W 000004 with
    // it; the result is false. An empty edit passes unchecked.
    bool ValidateEdit(const AnsiString& kind, const AnsiString& code, const std::vector<TControl*>& controls,
                      const Variant& condition, const AnsiString& reportKind);
    // The caption a message names a control by: its own Caption, else the caption of the label that
    // focuses it.
    AnsiString ControlCaption(TWinControl* control) const;

    // --- Published handlers --------------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);

  protected:
    // The catalogue message through the broker (OK when there is no broker).
    int ShowMessageCode(const AnsiString& kind, const AnsiString& code,
                        std::initializer_list<FormatArg> args = {});
    // The control a lookup request names, when it is one of this dialog's.
    TWinControl* RequestControl(const TMessage& message) const;

    // A lookup request (F2 to F4): the Handle*Key operation of its key for the control it names.
    void WMLookupRequest(TMessage& message);

  private:
    void FocusIfPossible(TWinControl* control);

    int dateKind_ = 1;
    AnsiString dateSeparator_ = "/";
};
