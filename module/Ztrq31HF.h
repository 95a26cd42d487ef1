// TfrmZtrq31HF: the fee window of the import customs declaration. One grid over the declaration's fee
// lines (cdsHand of the owner's TdmZtrq31, through dsHand); the owner is the declaration form, which
// creates it once and shows it modally from its fee button.
//
// New fee lines take the header's keys, a four-digit serial TH003, tax kind "2" and TH011 "N". On close
// the fee total goes to TG030 and the untaxed local cost of the lines that belong to the goods' cost
// (TH010 "Y") to TG032; a confirmed document has that cost spread over its body lines again (edition 9
// only). Fees changed while the document is browsing (a confirmed declaration's) are applied to the
// server as the window closes; a refused apply says why and keeps every change, which the declaration
// form then saves or drops only as the clerk says.
#pragma once

#include "documents/QvSimpleBodyCF.h"

class TDBComboDlg;
class TdmZtrq31;
class TwwDBComboBox;

class TfrmZtrq31HF : public TfrmSimpleBody {
    ZTRQ_CLASS(TfrmZtrq31HF, TfrmSimpleBody)
  public:
    // Raises when the owner's data module is not a declaration data module (no window is made then).
    explicit TfrmZtrq31HF(TComponent* owner);
    ~TfrmZtrq31HF() override;

    // --- Published components ------------------------------------------------------------------------
    TDBComboDlg* cboTH016G = nullptr;
    TDBComboDlg* cboTH004G = nullptr;
    TDBComboDlg* cboTH006G = nullptr;
    TDBComboDlg* cboTH015G = nullptr;
    TwwDBComboBox* cboTH007G = nullptr;

    // The owner's declaration data module.
    TdmZtrq31* Declaration() const noexcept { return declaration_; }

    // False when the fees are only to be read: the declaration's user may not edit it (browsing it
    // without the edit right), or may not see or change fee amounts. The window then adds, changes and
    // deletes nothing, and no total is made of amounts the user cannot see.
    bool FeesWritable() const;

    // --- Overrides --------------------------------------------------------------------------------------
    void LoadClientSettings() override;
    void HandleF2Key(Word& key, TWinControl* control) override;
    void InitNewLine() override;
    void UpdateCommandStates() override;
    // Nothing is added to fees that are only to be read.
    bool AddRecord() override;
    // Maintenance does not start on fees that are only to be read.
    bool CheckBodyClone() override;

    // Fee total into TG030 and the untaxed cost of the goods' fees into TG032 (the header is put into
    // edit state first; it is posted when the owner form is browsing); then, for a confirmed document
    // whose cost changed, the cost is spread over the body lines again.
    void TotalFees();
    // The supplier's tax rate: value 30 of its PURMA row, else system parameter SYS004 (0 when that is
    // not a number).
    double SupplierTaxRate(const AnsiString& supplier);

    // --- Published handlers --------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

  private:
    // The header in edit state; stamped with its modifier when the owner form is only browsing.
    void EditHead();
    bool OwnerBrowsing() const;
    // False when the rights hide the fee amounts from the user.
    bool AmountsVisible() const;
    // The decimals of local amounts: fixed-digit group 1, else the local currency's money digits.
    int LocalAmountDigits();
    // The decimals of TG019, else the document currency's money digits, else the local ones.
    int DocumentAmountDigits();

    TdmZtrq31* declaration_ = nullptr;
};
