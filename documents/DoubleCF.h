// TfrmDouble: the document window of header/body documents. The head is edited on the head pages of the
// single-table form, the body lines in the grid gdBody1 below them (data source dsBody1 of the data
// module, a TdmDouble). On top of TfrmSingle it adds the body grid and its editing, the guards on adding,
// changing and deleting (closing date, confirmed or voided documents), the save of head and body as one
// change packet with the server's final number, relocation of the saved document and the confirmation
// stamp.
//
// Confirm codes of the head's confirm-code field: null or "N" open, "Y" confirmed, "U" not approved,
// "V" voided. Confirmation, voiding, sign-off and document copy run through RunDocumentAction and
// CopyDocument, which the later units supply; here they report that they are not available.
//
// Source files: DoubleCF.cpp (resource, creation, initialisation, module questions, key conditions),
// DoubleCFRecords.cpp (add, edit, delete, cancel, save), DoubleCFStates.cpp (command states, the stamp,
// pages and counters, the keys), DoubleCFBody.cpp (link columns and the body grid's colours).
#pragma once

#include "documents/SingleCF.h"
#include "framework/DoubleCD.h"

class TImage;
class TSplitter;
class TPageControl;

class TfrmDouble : public TfrmSingle, public IDoubleModuleOwner {
    ZTRQ_CLASS(TfrmDouble, TfrmSingle)
  public:
    explicit TfrmDouble(TComponent* owner);
    ~TfrmDouble() override;

    // --- Published components ------------------------------------------------------------------------
    TPageControl* pgBody = nullptr;
    TTabSheet* tbsBody1 = nullptr;
    TFDBGrid* gdBody1 = nullptr;
    TSplitter* sprBody = nullptr;
    TPanel* pnlFoot = nullptr;
    TImage* ImgConfirm = nullptr;
    TToolButton* btnConfirm = nullptr;
    TToolButton* btnUnConfirm = nullptr;
    TToolButton* btnInvalid = nullptr;
    TToolButton* btnAttach = nullptr;
    TMenuItem* miConfirm = nullptr;
    TMenuItem* miUnConfirm = nullptr;
    TMenuItem* miInvalid = nullptr;
    TMenuItem* miBBConfirm = nullptr;
    TMenuItem* miBBCancelConfirm = nullptr;
    TMenuItem* miBodyToExcel = nullptr;
    TMenuItem* miBodyToExcel2 = nullptr;

    TdmDouble* DoubleModule() const;

    // --- Form state ----------------------------------------------------------------------------------
    const AnsiString& ConfirmCodeFieldName() const noexcept { return confirmCodeFieldName_; }
    const AnsiString& BodyConfirmCodeFieldName() const noexcept { return bodyConfirmCodeFieldName_; }
    const AnsiString& ConfirmDateFieldName() const noexcept { return confirmDateFieldName_; }
    const AnsiString& SignOffStatusFieldName() const noexcept { return signOffStatusFieldName_; }
    // The head field of the confirm code (nullptr when none or the head lacks it).
    TField* ConfirmCodeField() const;
    // 2 at creation (neither), then 1 or 0 as the document type says.
    Byte AutoConfirm = 2;
    Byte PrintAfterSave = 0;
    // Documents dated on or before ClosingDate are frozen while the check is on and the date is above 0.
    bool ClosingDateCheck = false;
    TDateTime ClosingDate = 0;
    // The document number before the save and the final number the server gave.
    AnsiString OldNumber;
    AnsiString FinalNumber;
    // 0 unvoid, 1 void, 2 unconfirm, 3 confirm.
    Byte ActionType = 0;
    // Body columns that link to other programs, separated by character 3.
    AnsiString LinkColumns;
    // False after a save that must relocate exactly; true otherwise.
    bool Relocate = true;
    bool BatchRunning = false;
    AnsiString SignOffSetting = "N";
    AnsiString PrintFormatName = "F01";
    // The body fields a line cannot be posted without (","-separated), set by the document's form.
    AnsiString BodyRequiredFields;
    // What an empty body does on save: 1 ask (W 100079), 2 refuse (E 000032), 0 and 3 no check.
    Byte EmptyBodyPolicy = 0;
    // The stamp shown on the head page: "", "CONFIRM", "INVALID" or "NOGOOD" (with "_ENG" for the
    // code page 437 user interface).
    const AnsiString& StampName() const noexcept { return stampName_; }

    // --- Setters for the document's module -------------------------------------------------------------
    void SetConfirmCodeField(const AnsiString& name);
    void SetBodyConfirmCodeField(const AnsiString& name);
    void SetConfirmDateField(const AnsiString& name);
    void SetSignOffStatusField(const AnsiString& name);

    // --- Questions -------------------------------------------------------------------------------------
    // The confirm-code field holds "Y", "U" or "V".
    bool IsConfirmedOrVoided() const;
    // True when the document may change: the closing-date check is off, no closing date, no date field,
    // or the document date lies after the closing date.
    bool IsAfterClosingDate() const;
    // Copies the mapped head fields into every body line (posting the lines being edited); the current
    // line is kept.
    void CopyHeadKeysToBody();
    static AnsiString JoinFieldPrefix(const AnsiString& prefix, const AnsiString& field);
    static AnsiString MakeRpadExpression(const AnsiString& expression, int width);
    // "TABLE.KEY=value and ..." over the head keys of the current record (numbers unquoted); with
    // finalNumber set, the number field takes it.
    AnsiString KeyCondition(const AnsiString& finalNumber = AnsiString()) const;
    // The refresh's condition from the current document onward: the head keys with "=", the last with
    // ">=", then the query form's condition when it has one.
    AnsiString RelocationCondition() const;
    // The program's head and body tables (M11_TABLE, D11_TABLE).
    AnsiString HeadTable() const;
    AnsiString BodyTable() const;

    // --- Virtual operations ----------------------------------------------------------------------------
    // Copies the current document (supplied by the document copy unit).
    virtual void CopyDocument();
    // Voids, unvoids, confirms or unconfirms the current document (supplied by the confirmation unit).
    virtual bool RunDocumentAction(int actionType);
    // True lets the action run; the document's form may refuse.
    virtual bool CanRunConfirmAction(int actionType) {
        (void)actionType;
        return true;
    }
    // Runs after a successful save; empty here.
    virtual void AfterSaveHook() {}
    // Stamp and confirm commands by the confirm code.
    void ShowConfirmState();
    // Status panels 2 and 3: the head's count and position on the browse page, else the body's ("0/0"
    // without rows).
    void ShowCounters();

    // --- Overrides -------------------------------------------------------------------------------------
    void LoadClientSettings() override;
    // Inherited; then the link columns are loaded.
    void AfterFormShow() override;
    // Inherited; then the counters follow the new rows.
    bool QueryRecords() override;
    void LoadRequiredFields() override;
    void AfterInitialize() override;
    void UpdateCommandStates() override;
    bool AddRecord() override;
    bool EditRecord() override;
    bool DeleteRecord(bool confirm) override;
    bool SaveRecord() override;
    bool CancelRecord(bool confirm) override;
    void RefreshQuery() override;
    bool CheckRequiredFields(TDataSet* dataSet) override;
    void ShowModeStatus(int kind) override;
    // Batch confirm and unconfirm need their right, browsing, a confirm-code field and selected rows.
    void UpdateBatchPrintStates() override;
    void pgHeadChange(TObject* Sender) override;
    TField* FindHeadField(const AnsiString& table, const AnsiString& field) override;
    TField* FieldByTableField(const AnsiString& reference) override;
    void OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order) override;

    // --- IDoubleModuleOwner ----------------------------------------------------------------------------
    bool BodyGridFocused() const override;
    bool HeadPageShown() const override;
    void SetStatusPanelText(int panel, const AnsiString& text) override;
    void FocusBodyFirstColumn() override;
    AnsiString ConvertUIText(const AnsiString& text) const override { return ToUIText(text); }

    // --- Published handlers ----------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    // Ctrl+Down moves to the body (see EnterBody); other keys as the single-table form.
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // Enter in a grid is left to the grid; Enter on the head's last control while editing moves to the
    // body in place of saving.
    void FormKeyPress(TObject* Sender, char& Key);
    void gdBody1Enter(TObject* Sender);
    void gdBody1Exit(TObject* Sender);
    void gdBody1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdBody1TitleButtonClick(TObject* Sender, AnsiString FieldName);
    void btnConfirmClick(TObject* Sender);
    void btnUnConfirmClick(TObject* Sender);
    void btnInvalidClick(TObject* Sender);
    void btnReFreshClick(TObject* Sender);
    void miBodyToExcelClick(TObject* Sender);
    void miBodyToExcel2Click(TObject* Sender);
    void mnuCopyClick(TObject* Sender);

    // --- Body grid dressing (DoubleCFBody.cpp) ----------------------------------------------------------
    // The program's link columns (MR004 and MR005 of its ADMMR rows) into LinkColumns.
    void LoadLinkColumns();
    // The field name (any case) is one of the link columns.
    bool IsLinkColumn(const AnsiString& fieldName) const;
    // Black and regular; while browsing a link column is blue and underlined.
    void gdBody1CalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                               TFont* AFont, TBrush* ABrush);
    // The titles of the body key columns are drawn in RGB(0,200,200).
    void gdBody1CalcTitleAttributes(TObject* Sender, TField* Field, TFont* AFont, TBrush* ABrush);

    // --- Body editing ----------------------------------------------------------------------------------
    // Moves to the body page and its first column; in edit or insert the head is posted and edited
    // again, and an empty body gets its first line.
    void EnterBody();
    // Deletes the current body line after C 000005 (edit or insert, lines present, grid editable).
    bool DeleteBodyLine();

  protected:
    static bool DataSetEditing(const TDataSet* dataSet);
    bool BodyEditable() const;
    void RestoreHeadHeight();

  private:
    // Common tail of add and edit: stamp cleared, body editable, key list refreshed, body clone.
    void AfterEnterEditing();
    bool EmptyBodyRefused();
    void ReeditHead();
    void SetStamp(const AnsiString& name);
    AnsiString KeyConditionText(const AnsiString& finalNumber, bool onward) const;
    AnsiString QuotedKeyValue(TField* field, const AnsiString& value) const;

    AnsiString confirmCodeFieldName_;
    AnsiString bodyConfirmCodeFieldName_;
    AnsiString confirmDateFieldName_;
    AnsiString signOffStatusFieldName_;
    AnsiString stampName_;
    int headHeight_ = 0;
};
