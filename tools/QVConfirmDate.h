// TQVConfirmDateForm: asks the date with which a document is confirmed.
//
// The date edit takes only digits, Backspace and "$": a digit overwrites the character at the caret and
// moves on over the separator, Backspace blanks the character before the caret (never the separator)
// and "$" puts today's date; an empty edit first becomes the blank date template of the date kind. F2
// opens the date window, Delete is swallowed. Leaving the edit with a date that is not valid shows
// E 000005 and keeps the focus there; closing with OK on an invalid date shows E 000003 with the
// label's text and keeps the dialog open.
#pragma once

#include "controls/F2Button.h"
#include "platform/ui/ExtCtrls.h"
#include "tools/QVDialogCF.h"

class TQVConfirmDateForm : public TfrmQVDialog {
    ZTRQ_CLASS(TQVConfirmDateForm, TfrmQVDialog)
  public:
    explicit TQVConfirmDateForm(TComponent* owner);

    TPanel* Panel1 = nullptr;
    TLabel* lbl01 = nullptr;
    TEdit* edDate01 = nullptr;
    TF2Button* btn01 = nullptr;
    TPanel* Panel2 = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    // Prepares the dialog: the edit shows dateText ("YYYYMMDD") unless the SYS025 value is "1" (then
    // today), in the date kind's layout; the label reads "审核" + label, or "审核日期" when label already
    // holds "审核"; edit and button are placed after the label.
    void SetupConfirmDate(const AnsiString& sys025, const AnsiString& dateText, const AnsiString& label);
    // The date chosen with OK as "YYYYMMDD" ("0" when the edit held no valid date).
    const AnsiString& ConfirmDate() const noexcept { return confirmDate_; }
    // The edit's text as "YYYYMMDD", "0" when it names no valid date (17530101 to 99991231).
    AnsiString EditDate(const TCustomEdit* edit) const;

    void HandleF2Key(Word& key, TWinControl* control) override;

    // --- Published handlers --------------------------------------------------------------------------
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void edDate01KeyPress(TObject* Sender, char& Key);
    void edDate01Exit(TObject* Sender);
    void btnOKClick(TObject* Sender);

  private:
    // Shows E 000005 and aborts when the edit holds text that is not a valid date.
    void CheckDateEdit(TCustomEdit* edit);

    AnsiString confirmDate_ = "0";
};
