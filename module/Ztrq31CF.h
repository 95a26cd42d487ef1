// TfrmZtrq31: the window of the import customs declaration, the program the library opens. On top of the
// master-detail form it holds the declaration's header panel (document type, number, date, factory,
// supplier, customs handbook, the confirmation date and confirmer), three head pages (bill of lading,
// document redemption, amounts), the purchase-order lines in the body grid, the fee window (TfrmZtrq31HF)
// behind the fee button and a menu of queries into the sibling programs. The data module is TdmZtrq31.
//
// It names the fields the framework works on (required and protected lists, digits, confirmation and
// sign-off fields, the print program), answers F2 on every header field and body column, refuses a body
// line that repeats a purchase-order line (E 000002), spreads the bill-of-lading cost over the lines
// before a save, and keeps the fee button in step with the mode and the confirmation.
//
// Source files: Ztrq31CF.cpp (resource, creation, initialisation, settings, visibility),
// Ztrq31CFKeys.cpp (the F2 lookups), Ztrq31CFRecords.cpp (edit, save, duplicate lines, the fee button,
// the body grid's entry), Ztrq31CFQuery.cpp (the query menu).
#pragma once

#include "documents/DoubleCF.h"
#include "module/Ztrq31CD.h"
#include "module/Ztrq31HF.h"

class TDBComboDlg;
class TDBText;
class TFDbCheckBox;
class TMemo;
class TQvBtnDBEdit;
class TQvDBComboBox;
class TQvDBEdit;
class TwwDBComboBox;

class TfrmZtrq31 : public TfrmDouble, public IZtrq31ModuleOwner {
    ZTRQ_CLASS(TfrmZtrq31, TfrmDouble)
  public:
    explicit TfrmZtrq31(TComponent* owner);
    ~TfrmZtrq31() override;

    // --- Published components ------------------------------------------------------------------------
    TToolButton* btnHand = nullptr;
    TToolButton* BtnSearchs = nullptr;
    // Header panel.
    TQvBtnDBEdit* edTG001 = nullptr;
    TDBText* txtTG001C1 = nullptr;
    TQvDBEdit* edTG002 = nullptr;
    TQvBtnDBEdit* edTG003 = nullptr;
    TQvBtnDBEdit* edTG005 = nullptr;
    TDBText* txtTG005C1 = nullptr;
    TQvBtnDBEdit* edTG048 = nullptr;
    TQvBtnDBEdit* edTG006 = nullptr;
    TDBText* txtTG006C1 = nullptr;
    TQvDBEdit* edTG004 = nullptr;
    TQvDBEdit* edTG0041 = nullptr;
    TQvDBEdit* edTG042 = nullptr;
    TDBText* txtTG042C = nullptr;
    TQvDBComboBox* cboTG047 = nullptr;
    // Bill of lading (tbsHead1).
    TQvDBEdit* edTG007 = nullptr;
    TQvBtnDBEdit* edTG008 = nullptr;
    TQvBtnDBEdit* edTG009 = nullptr;
    TQvBtnDBEdit* edTG011 = nullptr;
    TQvBtnDBEdit* edTG012 = nullptr;
    TQvBtnDBEdit* edTG015 = nullptr;
    TQvDBEdit* edTG010 = nullptr;
    TQvBtnDBEdit* edTG013 = nullptr;
    TDBText* txtTG013C1 = nullptr;
    TQvBtnDBEdit* edTG014 = nullptr;
    TQvBtnDBEdit* edTG038 = nullptr;
    TQvDBEdit* edTG039 = nullptr;
    TFDbCheckBox* chkTG036 = nullptr;
    // Document redemption (tbsHead2).
    TTabSheet* tbsHead2 = nullptr;
    TQvBtnDBEdit* edTG016 = nullptr;
    TQvBtnDBEdit* edTG017 = nullptr;
    TQvBtnDBEdit* edTG018 = nullptr;
    TQvDBEdit* edTG025 = nullptr;
    TQvDBEdit* edTG026 = nullptr;
    TQvBtnDBEdit* edTG027 = nullptr;
    TQvBtnDBEdit* edTG043 = nullptr;
    TQvDBEdit* edTG043C = nullptr;
    TQvBtnDBEdit* edTG044 = nullptr;
    TDBText* txtTG044C = nullptr;
    TQvBtnDBEdit* edTG045 = nullptr;
    TQvBtnDBEdit* edTG046 = nullptr;
    // Amounts (tbsHead3).
    TTabSheet* tbsHead3 = nullptr;
    TQvBtnDBEdit* edTG028 = nullptr;
    TQvDBEdit* edTG031 = nullptr;
    TQvDBEdit* edTG040 = nullptr;
    TQvDBEdit* edTG030 = nullptr;
    TQvDBEdit* edTG032 = nullptr;
    TQvDBEdit* edTG019 = nullptr;
    TQvDBEdit* edTG020 = nullptr;
    TQvDBEdit* edTG021 = nullptr;
    TQvDBEdit* edTG022 = nullptr;
    TQvDBEdit* edTG023 = nullptr;
    TQvDBEdit* edTG024 = nullptr;
    // Grid editors of the browse grid and of the body grid.
    TwwDBComboBox* cboTG037G = nullptr;
    TwwDBComboBox* cboTG047G = nullptr;
    TDBComboDlg* cboTI004G = nullptr;
    TDBComboDlg* cboTI026G = nullptr;
    TDBComboDlg* cboTI011G = nullptr;
    // Its first line is the word that joins two field names in a message (" 或 ").
    TMemo* memLNG = nullptr;
    // The query menu of BtnSearchs.
    TPopupMenu* PopSearchs = nullptr;
    TMenuItem* miKMVQ41 = nullptr;
    TMenuItem* miKMVQ47 = nullptr;
    TMenuItem* miKMVQ49 = nullptr;
    TMenuItem* miZTRQ32 = nullptr;
    TMenuItem* miIPSTF_01 = nullptr;

    TdmZtrq31* Declaration() const;

    // --- Form state ----------------------------------------------------------------------------------
    // The fee window, made after a successful initialisation (nullptr when it could not be made).
    TfrmZtrq31HF* FeeForm = nullptr;
    // The text the controller gives the host as the program's caption.
    static constexpr const char* kCaptionText = "890626";

    // --- IZtrq31ModuleOwner ----------------------------------------------------------------------------
    // A new number by document type and declaration date, reserved as the form's NewNumber.
    using TfrmSingle::GetNewDocumentNumber;
    AnsiString GetNewDocumentNumber() override;
    void SetAutoConfirm(bool on) override { AutoConfirm = on ? 1 : 0; }
    void SetPrintAfterSave(bool on) override { PrintAfterSave = on ? 1 : 0; }
    bool LineRulesOn() const override { return lineRulesOn_; }
    void SetLineRulesOn(bool on) override { lineRulesOn_ = on; }

    // --- Overrides -------------------------------------------------------------------------------------
    TClass DataModuleClass() const override;
    AnsiString CaptionText() const override { return kCaptionText; }
    // Inherited; when it succeeds the fee window is made.
    bool InitializeForm(const Variant& params) override;
    void LoadClientSettings() override;
    // Visibility of the pricing and package columns and of the sign-off status; the edit masks.
    void AfterInitialize() override;
    void HandleF2Key(Word& key, TWinControl* control) override;
    // Inherited; a body line that repeats another line's purchase-order line is refused (E 000002).
    bool CheckRequiredFields(TDataSet* dataSet) override;
    // Inherited; when it succeeds the quantity rules of the body are switched on.
    bool EditRecord() override;
    // The bill-of-lading cost spread over the body lines, then the inherited save.
    bool SaveRecord() override;
    // Inherited; then the fee button by the mode and the confirmation.
    void UpdateCommandStates() override;
    // Inherited; a copy neither takes the source's confirmer (TG042) nor its print count (TG039): the new
    // declaration is confirmed by whoever confirms it and has not been printed. Nor does it take what
    // the source's fee lines gave it (TG030 to TG033), since no fee line is copied.
    void FilterCopyHeadFields(TField* field, Variant& value) override;
    // Inherited; the lines' shares of the fee costs (TI022, TI023) are not copied either.
    void FilterCopyBodyFields(TField* field, Variant& value) override;

    // --- Published handlers ----------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    // The fee window (E 100071 for a confirmed declaration dated in a closed period).
    void btnHandClick(TObject* Sender);
    // Inherited; imports the shipping instruction's lines into an empty body.
    void gdBody1Enter(TObject* Sender);
    void miKMVQ41Click(TObject* Sender);
    void miKMVQ47Click(TObject* Sender);
    void miKMVQ49Click(TObject* Sender);
    void miZTRQ32Click(TObject* Sender);
    void miIPSTF_01Click(TObject* Sender);

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    // The head fields' controls and the grid editors take the data module's data sources.
    void BindDataSources();
    // The head pages in their order: tbsHead1, tbsUDF, tbsHead2, tbsHead3, tbsBrowse.
    void OrderHeadPages();
    // The header panel loses its last row when the sign-off status is hidden.
    void FitHeadPanel();
    bool IsConfirmed() const;
    // The F2 lookups of a header field and of a body column.
    void HeadLookup(TField* field);
    void BodyLookup(Word& key, TField* field);
    bool IsBodyControl(const TWinControl* control) const;
    // Runs the sibling program with the filter " TABLE.COLUMN =" + value (and " And ..." for the second
    // pair), or shows E 200139 naming the missing fields.
    void RunQuery(const AnsiString& program, TDataSet* dataSet, const char* field1, const char* column1,
                  const char* field2 = nullptr, const char* column2 = nullptr);

    bool lineRulesOn_ = false;
};
