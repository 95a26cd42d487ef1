// TfrmCopy: the two-step dialog of document copy. On the source page the user types the key values of
// the document to copy; Next ("下一步(&N)") has the owner form load it and start the new document; on the
// destination page the user types the new document's keys straight into the new head record (data edits
// bound to the head's key fields), and OK closes the dialog once every key is filled.
//
// The owner form does the loading: it implements ICopySourceForm (the master-detail document form).
#pragma once

#include "controls/F2Button.h"
#include "framework/QVForm.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"

class TDataSet;
class TDataSource;
class TfrmRadical;

// What the copy dialog asks of its owner form.
class ICopySourceForm {
  public:
    virtual ~ICopySourceForm() = default;
    // Loads the document with the source key values (key list order) and starts a new one; hands out
    // the copy results (head values, line extras, body rows). True when a new document was started.
    virtual bool CopyFromSourceDocument(const Variant& sourceKeys, Variant& headValues, Variant& lineExtras,
                                        Variant& bodyRows) = 0;
};

class TfrmCopy : public TQVForm {
    ZTRQ_CLASS(TfrmCopy, TQVForm)
  public:
    static constexpr int MaxKeys = 8;

    explicit TfrmCopy(TComponent* owner);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* tbsSource = nullptr;
    TTabSheet* tbsDest = nullptr;
    TPanel* Panel1 = nullptr;
    TBitBtn* BBOK = nullptr;
    TBitBtn* BBCancel = nullptr;
    TBitBtn* BBPrior = nullptr;

    // The numbered controls of the two pages (1 to 8; nullptr outside).
    TLabel* SourceLabel(int i) const;
    TEdit* SourceEdit(int i) const;
    TLabel* DestLabel(int i) const;
    TDBEdit* DestEdit(int i) const;
    TF2Button* DestButton(int i) const;

    // Binds the keys (a comma list of at most 8 head fields) to the pages. False, after the error box
    // "Error happend in QvCopy.pas", when a key is not a field of the dataset (setup stops there).
    bool SetupKeys(TDataSet* head, TDataSource* source, const AnsiString& keyList);

    bool BlankAllowed = false;
    // The key texts collected when the dialog closed with OK.
    const Variant& SourceValues() const noexcept { return sourceValues_; }
    const Variant& DestValues() const noexcept { return destValues_; }
    // The copy results the owner form handed out on Next.
    const Variant& HeadValues() const noexcept { return headValues_; }
    const Variant& BodyRows() const noexcept { return bodyRows_; }
    const Variant& LineExtras() const noexcept { return lineExtras_; }

    // --- Published handlers --------------------------------------------------------------------------
    void BBOKClick(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);

  protected:
    void WMLookupF2(TMessage& message);

  private:
    template <class T>
    T* Numbered(const char* prefix, int i) const;
    // label + " 不可空白 !" as an error box, then the control takes the focus.
    void ReportBlank(TLabel* label, TWinControl* control);
    void LookupOnOwner(TWinControl* control);

    Variant sourceValues_;
    Variant destValues_;
    Variant headValues_;
    Variant bodyRows_;
    Variant lineExtras_;
};

// Shows the copy dialog for the owner form; true on OK with the three copy results.
bool ExecuteCopyDialog(TfrmRadical* owner, TDataSet* head, TDataSource* source, bool blankAllowed,
                       Variant& headValues, Variant& bodyRows, Variant& lineExtras,
                       const AnsiString& keyList);
