// TfrmOptions: the per-user input and number-display settings of a document form, stored on the
// application server ("GetUserDefine"/"SetUserDefine" through the broker).
//
// Settings (path, program identity written, default when absent):
//   InputSettings001/IsFocusPageOne     all programs   True
//   InputSettings002/IsKeepOnAdd        all programs   True
//   InputSettings003/IsColorManage      the program    False   (edition 9.0 only)
//   InputSettings004/FastInputEnabled   the program    True    (edition 9.0 only)
//   "." the NumberFieldsSetting document (quantity and money: auto-zero and thousand separator), all
//       programs, each element True when absent.
// Only what the user changed is written on OK: each changed input setting on its own, the number
// document once, whole, when any of its four boxes changed.
#pragma once

#include "controls/BtChkBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListCtrls.h"
#include "tools/QVDialogCF.h"

class TfrmOptions : public TfrmQVDialog {
    ZTRQ_CLASS(TfrmOptions, TfrmQVDialog)
  public:
    // The program identity of settings shared by every program.
    static constexpr const char* AllProgramsMask = "********************";

    explicit TfrmOptions(TComponent* owner);

    // --- Published components ------------------------------------------------------------------------
    TPageControl* pgMain = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsDisplay = nullptr;
    TBitCheckBox* chkKeepOnAdd = nullptr;
    TBitCheckBox* chkFocusPageOne = nullptr;
    // Edition 9.0 only (nullptr in edition 7.0.10).
    TBitCheckBox* chkColorManage = nullptr;
    TBitCheckBox* chkFastInput = nullptr;
    TLabel* lblStart = nullptr;
    TLabel* lbl02 = nullptr;
    TListBox* lstType = nullptr;
    TPanel* pnlNumber = nullptr;
    TBitCheckBox* chkNumberThousand = nullptr;
    TBitCheckBox* chkNumberAutoZero = nullptr;
    TLabel* lblNumberExample = nullptr;
    TPanel* pnlMoney = nullptr;
    TBitCheckBox* chkMoneyThousand = nullptr;
    TBitCheckBox* chkMoneyAutoZero = nullptr;
    TLabel* lblMoneyExample = nullptr;
    TLabel* lblNumberHint = nullptr;
    TMemo* mmoMsg = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;

    // --- Virtual operations (after the base dialog's three) ----------------------------------------------
    // The show-time refresh: the page of the type list, both examples, the initial-state list.
    virtual void RefreshOnShow();
    // Called at the end of FormCreate; empty here.
    virtual void AfterCreate() {}

    // --- Settings ----------------------------------------------------------------------------------------
    // Reads the stored settings into the check boxes.
    void LoadSettings();
    // Writes the settings whose box changed since the dialog was shown; failures are not reported.
    void SaveChangedSettings();
    // The "name=True/False" state of every check box, taken when the dialog is shown.
    const TStringList& InitialStates() const noexcept { return initialStates_; }
    // The decimals of money amounts in the local currency (2 when the owner cannot tell).
    int MoneyDecimals() const;
    AnsiString NumberFormat() const;
    AnsiString MoneyFormat() const;
    // The number settings document with the four boxes' values.
    AnsiString NumberSettingsDocument() const;

    // --- Getters for the document form ---------------------------------------------------------------------
    bool FocusPageOne() const { return chkFocusPageOne->Checked(); }
    bool KeepOnAdd() const { return chkKeepOnAdd->Checked(); }
    bool MoneyAutoZero() const { return chkMoneyAutoZero->Checked(); }
    bool MoneyThousand() const { return chkMoneyThousand->Checked(); }
    bool QuantityAutoZero() const { return chkNumberAutoZero->Checked(); }
    bool QuantityThousand() const { return chkNumberThousand->Checked(); }
    bool ColorManage() const { return chkColorManage && chkColorManage->Checked(); }

    // --- Published handlers --------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void lstTypeClick(TObject* Sender);
    void btnOKClick(TObject* Sender);
    void chkNumberClick(TObject* Sender);
    void chkMoneyClick(TObject* Sender);

  private:
    // The input settings: box, path section, key, default, written for every program.
    struct TInputSetting {
        TBitCheckBox* box;
        const char* section;
        const char* key;
        bool defaultValue;
        bool allPrograms;
    };
    std::vector<TInputSetting> InputSettings() const;
    std::vector<TBitCheckBox*> NumberBoxes() const;
    void LoadNumberSettings();
    void RefreshExamples();
    bool Changed(const TBitCheckBox* box) const;
    void WriteSetting(const AnsiString& identity, const AnsiString& path, const AnsiString& value);

    TStringList initialStates_;
};
