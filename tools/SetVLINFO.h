// TfrmSetVLINFO: asks urgency and related person when a document is sent for electronic sign-off.
// The person starts as the current user and must be a known person (check "QVRMA" "01"); F2 on the
// person's edit opens the person lookup. The result is [urgency (1 normal, 2 urgent, 3 none), person].
#pragma once

#include "controls/F2Button.h"
#include "platform/ui/ListCtrls.h"
#include "tools/QVDialogCF.h"

class TfrmRadical;

class TfrmSetVLINFO : public TfrmQVDialog {
    ZTRQ_CLASS(TfrmSetVLINFO, TfrmQVDialog)
  public:
    explicit TfrmSetVLINFO(TComponent* owner);

    TLabel* lbl01 = nullptr;
    TComboBox* cbo01 = nullptr;
    TLabel* lbl02 = nullptr;
    TEdit* ed02 = nullptr;
    TF2Button* F2Button1 = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    // [urgency, person] once the dialog closed with OK (Empty before).
    const Variant& Result() const noexcept { return result_; }

    void HandleF2Key(Word& key, TWinControl* control) override;

    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);

  private:
    Variant result_;
};

// Shows the send dialog for the owner form; true with result [urgency, person] when the user chose OK.
bool ExecuteSetVLInfo(TfrmRadical* owner, Variant& result);
