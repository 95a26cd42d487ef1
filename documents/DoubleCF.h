// TfrmDouble: the document window of header/body documents. The head is edited on the head pages of the
// single-table form, the body lines in the grid gdBody1 below them (data source dsBody1 of the data
// module, a TdmDouble). On top of TfrmSingle it adds the body grid and its editing, the guards on adding,
// changing and deleting (closing date, confirmed or voided documents), the save of head and body as one
// change packet with the server's final number, relocation of the saved document and the confirmation
// stamp, the body's user-defined columns, link columns and colour rules, the flow and sign-off menus, and
// the print request.
//
// Confirm codes of the head's confirm-code field: null or "N" open, "Y" confirmed, "U" not approved,
// "V" voided. Voiding and unvoiding are done here on the confirm-code fields and saved as one change
// packet; confirming and unconfirming are server transactions run by the transaction manager object
// ("TronvaskC.Class1", late bound) with the request BuildTransactionRequest makes; a batch runs them over
// the rows selected in the browse grid. Where the document type asks for it, confirming, unconfirming and
// voiding go through electronic sign-off: the form sends a job to the application server's sign-off
// queue (the server writes the sign-off status), shows the approval history and confirms an approved
// document. Document copy runs through CopyDocument, which a later unit fills; until then its command
// tells the clerk, in an information box, that it is not available yet. None of them raises out of a
// save: a save that succeeded always ends with the saved document shown in browse mode.
//
// Source files: DoubleCF.cpp (resource, creation, initialisation, module questions, key conditions),
// DoubleCFRecords.cpp (add, edit, delete, cancel, save), DoubleCFStates.cpp (command states, the stamp,
// pages and counters), DoubleCFKeys.cpp (keys, F2 and the lookup popup), DoubleCFLayout.cpp (head panel,
// stamp bitmaps, status panel 1, required combo boxes), DoubleCFBody.cpp (link columns, colours, title
// images of the body grid), DoubleCFUdf.cpp (the body's user-defined columns), DoubleCFQuery.cpp (query,
// saved schemes, colour filter, refresh conditions, reopening), DoubleCFConfirm.cpp (confirmation,
// voiding and the transaction request, the document-type settings), DoubleCFBatch.cpp (batch
// confirmation), DoubleCFActions.cpp (the virtual operations of later units, print request, flow menu),
// DoubleCFSignOff.cpp (sign-off command states, flow settings, sending a job), DoubleCFSignOffImages.cpp
// (the job's page images), DoubleCFSignOffView.cpp (approval history, the message-centre link).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "documents/SingleCF.h"
#include "framework/DoubleCD.h"
#include "tools/QvCopy.h"

class TBitmap;
class TColorComponents;
class TCustomEdit;
class TImage;
class TQVConfirmDateForm;
class TSplitter;
class TPageControl;
class TUDFFields;

class TfrmDouble : public TfrmSingle, public IDoubleModuleOwner, public ICopySourceForm {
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
    // The flow drop-down: message centre, attachments (hidden) and document copy.
    TToolButton* btnFlow = nullptr;
    TPopupMenu* DropDownPopupMenu = nullptr;
    TMenuItem* QVPager = nullptr;
    TMenuItem* Attach = nullptr;
    TMenuItem* mnuCopy = nullptr;
    // The sign-off drop-down and its commands.
    TToolButton* btnVellumor = nullptr;
    TToolButton* btnSepVellumor = nullptr;
    TPopupMenu* popVellumor = nullptr;
    TMenuItem* miGoConfirm = nullptr;
    TMenuItem* miGoUnConfirm = nullptr;
    TMenuItem* miGoInvalid = nullptr;
    TMenuItem* miViewVellumor = nullptr;
    TMenuItem* mConfirmErp = nullptr;
    TMenuItem* mUpdateConfirm = nullptr;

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
    // "N" sends sign-off jobs without the document's page images.
    AnsiString SignOffImageSwitch = "Y";
    // The form's print-format name ("F01" in edition 9.0, none in 7.0.10): the set of a copy's
    // user-defined defaults, and the print format a sign-off job names when no voucher format was chosen.
    AnsiString PrintFormatName;
    // The body fields a line cannot be posted without (","-separated), set by the document's form.
    AnsiString BodyRequiredFields;
    // What an empty body does on save: 1 ask (W 100079), 2 refuse (E 000032), 0 and 3 no check.
    Byte EmptyBodyPolicy = 0;
    // The stamp shown on the head page: "", "CONFIRM", "INVALID" or "NOGOOD" (with "_ENG" for the
    // code page 437 user interface).
    const AnsiString& StampName() const noexcept { return stampName_; }
    // The body fields (","-separated, set by the document's form) whose texts fill status panel 1; a
    // field edited by a "CustomEdit" control of the body grid shows that control's text.
    AnsiString BodyStatusFields;
    // The document types and, parallel to them, their nine settings joined by character 3.
    TStringList DocTypes;
    TStringList DocTypeSettings;
    // The body grid's user-defined columns (UDF01 to UDF100) and their labels, in column order.
    struct TBodyUDFColumn {
        AnsiString FieldName;
        AnsiString Label;
    };
    const std::vector<TBodyUDFColumn>& BodyUDFColumns() const noexcept { return bodyUDFColumns_; }
    // The body's user-defined field definitions (set "Z01D"); nullptr until loaded.
    TUDFFields* BodyUDFDefinitions() const noexcept { return bodyUDFs_.get(); }
    // The head height the body page gives back when it is shown again.
    int HeadHeight() const noexcept { return headHeight_; }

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
    // The refresh's condition from the current document onward (see DoubleCFQuery.cpp), in the user
    // interface's code page.
    AnsiString RelocationCondition() const;
    // The program's head and body tables (M11_TABLE, D11_TABLE).
    AnsiString HeadTable() const;
    AnsiString BodyTable() const;

    // --- Virtual operations, in slot order -------------------------------------------------------------
    // The program's document types and their settings into DocTypes and DocTypeSettings.
    virtual void LoadDocTypeSettings();
    // The same from the sign-off flow table.
    virtual void LoadSignOffFlows();
    // Shows the document's sign-off steps.
    virtual void LoadSignOffSteps();
    // Copies a document into a new one.
    virtual void CopyDocument();
    // Unvoids (0), voids (1), unconfirms (2) or confirms (3) the current document, the confirmation with
    // the confirm-date dialog when askDate is set; true when it was done. A data module that refuses the
    // change, or CanRunConfirmAction, gives false without doing anything.
    virtual bool RunDocumentAction(int actionType, bool askDate);
    // Run around a copy: before the head values are taken, after the head was filled, after each line.
    virtual void BeforeCopyHead() {}
    virtual void AfterCopyHead() {}
    virtual void AfterCopyBodyLine() {}
    // Run with the result array after a transaction succeeded or failed; empty here.
    virtual void TransactionSucceededHook(const Variant& result) { (void)result; }
    virtual void TransactionFailedHook(const Variant& result) { (void)result; }
    // Clears the result and runs CallTransactionManager.
    virtual bool ExecuteTransaction(Variant& info, Variant& result, bool askDate);
    // The transaction manager's "DoIt2" with the request of the stored action; result: [error code,
    // result description, error description] after a failure, [, , return sequence] after success.
    virtual bool CallTransactionManager(Variant& result, bool askDate);
    // [object name, program code]: TransactionManagerProgID and TransactionProgramCode, each replaced by
    // the non-blank part of the program's transaction settings.
    virtual void BuildTransactionManagerInfo(Variant& info);
    // True; a document's form may refuse the chosen confirm date ("YYYYMMDD").
    virtual bool ValidateConfirmDate(const AnsiString& dateText) {
        (void)dateText;
        return true;
    }
    // The transaction request of the action (with the manager information in info): [ "TXN" + program,
    // company, "S", user, "", parameters, user-interface and system code pages, the program's confirm
    // flag, Empty ], the parameters ["", "N", "DO"/"UNDO"/"", key values..., FLAG, "", confirm date,
    // program code]. The confirm date (action 3 only) comes from the dialog when askDate is set, else
    // today (SYS025 "1") or the confirm-date field. False when the dialog is cancelled or its date refused.
    virtual bool BuildTransactionRequest(int actionType, bool askDate, Variant& info, Variant& request);
    // False only when the document type signs off confirmations ("Y") and the form is inserting.
    virtual bool AllowsConfirmAction();
    // The print request: [user, company, print program, window handle, key values...] and [preview,
    // key values...]; the number key takes the final number after an automatically numbered insert.
    virtual void BuildKeyRequest(Variant& request, Variant& options);
    // True lets the action run; the document's form may refuse.
    virtual bool CanRunConfirmAction(int actionType) {
        (void)actionType;
        return true;
    }
    virtual void ReservedDoubleHook() {}
    // The value of a head or body field a copy takes over (Unassigned for keys and audit columns).
    virtual void FilterCopyHeadFields(TField* field, Variant& value);
    virtual void FilterCopyBodyFields(TField* field, Variant& value);
    // "Tronvask.TxnManager" and the program code.
    virtual AnsiString TransactionManagerProgID() { return "Tronvask.TxnManager"; }
    virtual AnsiString TransactionProgramCode();
    // The commands by the sign-off status.
    virtual void ApplySignOffStatus();
    // Runs after a successful save; empty here.
    virtual void AfterSaveHook() {}

    // --- Document copy (DoubleCFCopy.cpp) --------------------------------------------------------------
    // The copy dialog over the head's keys; true on OK with the three copy results.
    virtual bool RunCopyDialog(Variant& headValues, Variant& bodyRows, Variant& lineExtras);
    // Loads the source document by its key values and starts the new one (see DoubleCFCopy.cpp).
    bool CopyFromSourceDocument(const Variant& sourceKeys, Variant& headValues, Variant& lineExtras,
                                Variant& bodyRows) override;
    // A body line's extra for the copy, and what the new line does with an extra that is an array;
    // nothing here.
    virtual void CollectCopyLineExtra(Variant& extra) { extra = Variant(); }
    virtual void ApplyCopyLineExtra(const Variant& extra) { (void)extra; }

    // --- Further operations ----------------------------------------------------------------------------
    // True when the action goes to electronic sign-off in place of running: by the settings of the
    // document's type (its own row, else the "****" row), the confirm code and the sign-off status.
    bool NeedsSignOff(int actionType);
    // Shows a transaction's result: after success a non-empty return sequence as a plain message; after a
    // failure the catalogue message [kind, code, arguments] (kind "E" then aborts silently), or else a
    // non-empty error description as a plain message.
    void ShowTransactionResult(const Variant& result, bool success);
    // Confirms (3) or unconfirms (2) every eligible row selected in the browse grid, then shows how many
    // were eligible, done, abnormal and failed (I 200010), with the keys of the failed ones.
    void RunBatchConfirm(int actionType);
    // Sends the document for sign-off (actionType 3 confirm, 2 unconfirm, 1 void, 0 unvoid): a document
    // already queued is told E 200130; with the flow settings in force the action must go to sign-off
    // and the document be changeable; the document type's sign-off fields must exist (E 200132 when
    // showErrors); from a menu only the document shown in browse mode is sent; the transaction manager's
    // "DoCheck" must pass for a confirmation or unconfirmation; the send dialog asks urgency and person
    // unless the type signs off confirmations of new documents; page images go along (when the print
    // program is installed and the image switch and SYS174 allow). True once the job is queued; the form
    // then shows the document as the server has it (status "S").
    bool SendForSignOff(bool fromSave, int actionType, bool showErrors);
    // The document has an open sign-off job (check "VLJOBQUE" "02").
    bool IsInSignOffQueue();
    // The field-value and description texts of the type's sign-off rows (row elements 3 field, 4 table,
    // 5 label; head fields "M;", body fields "D;"), the form's result becoming [field names; values].
    // False when no row names a field of the form.
    bool BuildSignOffFieldTexts(const Variant& rows, AnsiString& values, AnsiString& descriptions);
    struct TSignOffImages {
        Variant bytes;     // the image files one after the other, a byte array
        AnsiString sizes;  // their sizes joined by ";" ("" without images)
    };
    // The job array of the broker's send-document call: 12 elements, the image bytes and sizes when
    // there are images, then (edition 9.0) the table text and the field descriptions.
    Variant BuildSignOffJob(const Variant& signOffRow, int actionType, const Variant& sendInfo,
                            const AnsiString& values, const AnsiString& descriptions,
                            const TSignOffImages& images);
    // The document's page images from the print program; true without images when the print program is
    // not installed (the clerk is told); false after it failed (twice in edition 9.0, logged and told).
    bool MakeSignOffImages(TSignOffImages& images);
    // The answer of "GetVLApprove" as rows of 10 texts for the status dialog; errNum and errDis from its
    // RetInfo (rows Empty unless errNum is "0").
    static Variant ParseApproveInfo(const AnsiString& answer, AnsiString& errNum, AnsiString& errDis);
    // The value between <tag> and </tag> of text, that element taken out of text ("" when none).
    static AnsiString TakeTaggedValue(AnsiString& text, const AnsiString& tag);
    // The status view of miViewVellumor.
    void ShowSignOffHistory();
    // "VRAX:" + program name + "$$" + the link to the document shown ("" without a key condition).
    AnsiString MessageCentreLink() const;
    // Sends the link to the message centre's window (WM_COPYDATA, the length counting the terminating
    // zero), or says it is missing; the form is minimised either way. True when sent.
    bool SendToMessageCentre();
    // Tells the clerk in an information box that the command is not available yet.
    void ShowNotAvailable(const AnsiString& command);
    // The head panel laid out: shown with the height of its controls when it holds any, else hidden.
    virtual void AdjustHeadPanel();
    // The head pages' height from their contents (the browse page and hidden pages aside).
    void FitHeadPages();
    // Stamp and confirm commands by the confirm code.
    void ShowConfirmState();
    // Status panels 2 and 3: the head's count and position on the browse page, else the body's ("0/0"
    // without rows).
    void ShowCounters();

    // --- Overrides -------------------------------------------------------------------------------------
    void LoadSystemParameters() override;
    void LoadClientSettings() override;
    // Inherited (open modes 1 and 7 add through this form's AddRecord); the link columns are loaded.
    void AfterFormShow() override;
    void OpenForAdd(const Variant& values) override;
    // Inherited; then the body is reopened and the head walked to its first record.
    bool QueryRecords() override;
    void RunSavedCondition(TObject* Sender) override;
    void BuildColorCondition() override;
    void LoadRequiredFields() override;
    void AfterInitialize() override;
    void SetupUDFControls() override;
    void HandleF2Key(Word& key, TWinControl* control) override;
    void RequireComboFields() override;
    void AssignUDFValues(TDataSet* dataSet, const AnsiString& setName) override;
    void AfterOpenMainColor() override;
    void LoadColorRules(const AnsiString& xml) override;
    bool PrintDocument() override;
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
    void ShowRecordPosition() override;
    TField* FindHeadField(const AnsiString& table, const AnsiString& field) override;
    TField* FieldByTableField(const AnsiString& reference) override;
    void OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order) override;

    // --- IDoubleModuleOwner ----------------------------------------------------------------------------
    bool BodyGridFocused() const override;
    bool HeadPageShown() const override;
    void SetStatusPanelText(int panel, const AnsiString& text) override;
    void FocusBodyFirstColumn() override;
    AnsiString ConvertUIText(const AnsiString& text) const override { return ToUIText(text); }
    void BodyDataChanged() override;
    void RefreshBodyUDFValues() override;
    // The customisation document's default texts of the body grid's drop-down user-defined columns.
    void ApplyBodyDefaults(TDataSet* body) override;

    // --- Published handlers ----------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    // Ctrl+Down moves to the body (see EnterBody); other keys as the single-table form.
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // Enter in a grid is left to the grid; Enter on the head's last control while editing moves to the
    // body in place of saving.
    void FormKeyPress(TObject* Sender, char& Key);
    void gdBody1Enter(TObject* Sender);
    void gdBody1Exit(TObject* Sender);
    void gdBody1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdBody1TitleButtonClick(TObject* Sender, AnsiString FieldName);
    // Confirm with the date dialog; unconfirm; void, or unvoid a voided document (C 200002 first).
    void miConfirmClick(TObject* Sender);
    void miUnConfirmClick(TObject* Sender);
    void miInvalidClick(TObject* Sender);
    void btnReFreshClick(TObject* Sender);
    void miBodyToExcelClick(TObject* Sender);
    void miBodyToExcel2Click(TObject* Sender);
    void mnuCopyClick(TObject* Sender);
    void btnAttachClick(TObject* Sender);
    void btnFlowClick(TObject* Sender);
    void QVPagerClick(TObject* Sender);
    void btnVellumorClick(TObject* Sender);
    void miGoConfirmClick(TObject* Sender);
    void miGoUnConfirmClick(TObject* Sender);
    void miGoInvalidClick(TObject* Sender);
    void miViewVellumorClick(TObject* Sender);
    void mConfirmErpClick(TObject* Sender);
    void mUpdateConfirmClick(TObject* Sender);
    void miBBConfirmClick(TObject* Sender);
    void miBBCancelConfirmClick(TObject* Sender);
    // Inherited (every row selected, the browse page); the body is hidden.
    void miBBSelectAllClick(TObject* Sender);
    // The lookup popup's items: WM_USER+10, +11, +12 to the form for the control the popup is for.
    void miOpenKivrelClick(TObject* Sender);
    void miOpenF3WindowClick(TObject* Sender);
    void miOpenF4WindowClick(TObject* Sender);
    // The custom dialog of the body's lookup combo boxes: F2 on the combo (in edit or insert mode).
    void BodyCustomDlg(TObject* Sender);
    // Inherited; then the page state.
    void gdHeadDblClick(TObject* Sender);
    // The head pages changed their height (the splitter moved, the form was resized).
    void pgHeadResize(TObject* Sender);
    void FormResize(TObject* Sender);
    void gdBody1CalcTitleImage(TObject* Sender, TField* Field, int& ImageIndex);
    void gdBody1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void gdBody1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void gdBody1KeyUp(TObject* Sender, Word& Key, TShiftState Shift);

    // --- Body grid dressing (DoubleCFBody.cpp) ----------------------------------------------------------
    // The program's link columns (MR004 and MR005 of its ADMMR rows) into LinkColumns.
    void LoadLinkColumns();
    // The field name (any case) is one of the link columns.
    bool IsLinkColumn(const AnsiString& fieldName) const;
    // Black and regular; while browsing a link column is blue and underlined.
    void gdBody1CalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                               TFont* AFont, TBrush* ABrush);
    // The body's colour rules paint the cell of the current line.
    void PaintBodyColorCell(TField* field, TFont* font, TBrush* brush);
    // The titles of the body key columns are drawn in RGB(0,200,200).
    void gdBody1CalcTitleAttributes(TObject* Sender, TField* Field, TFont* AFont, TBrush* ABrush);

    // --- Body editing ----------------------------------------------------------------------------------
    // Moves to the body page and its first column; in edit or insert the head is posted and edited
    // again, and an empty body gets its first line.
    void EnterBody();
    // Deletes the current body line with its nested lines after C 000005 (edit or insert, lines present,
    // grid editable).
    bool DeleteBodyLine();
    // Status panel 1: the texts of the body status fields of the current line, joined by blanks.
    void ShowBodyStatus();
    // The hidden editors of the visible user-defined body columns ("G_UDF" + field + "cbo"): a drop-down
    // list for a "Combo" column of the customisation document, else a lookup combo whose button runs F2.
    void CreateBodyUDFEditors();
    // The body grid's column under the mouse (nullptr outside the data cells).
    TField* BodyFieldAt(int x, int y) const;

  protected:
    // The form's own text in the user's language (class "TfrmDouble"), with its Chinese default.
    static AnsiString FormText(const char* key, const char* defaultUtf8);
    // The control is the body grid, lies in it or edits one of its columns.
    bool IsBodyControl(const TWinControl* control) const;
    static bool DataSetEditing(const TDataSet* dataSet);
    bool BodyEditable() const;
    void RestoreHeadHeight();

  private:
    // Common tail of add and edit: stamp cleared, body editable, key list refreshed, body clone.
    void AfterEnterEditing();
    bool EmptyBodyRefused();
    void ReeditHead();
    // Every body line from the first edited, changed and posted; the current line is kept. With quiet,
    // the body's events are off meanwhile: the lines' own rules do not run on a change that is not theirs.
    void EditEveryBodyLine(const std::function<void()>& change, bool quiet = false);
    void SetStamp(const AnsiString& name);
    void LoadStampBitmaps();
    // Runs a step that follows a successful save: a failure is logged and shown, never raised.
    void RunAfterSave(const char* what, const std::function<void()>& step);
    // Runs a command of a tool that may not be there: its failure is shown to the clerk (E 000032).
    void RunCommand(const std::function<void()>& command);
    // Voiding (1) and unvoiding (0) on the confirm-code fields, saved as one packet.
    bool RunLocalAction(int actionType);
    // How a transaction's result is shown: as ShowTransactionResult does; in a batch, errors as kind T
    // (text with the continue question) whose answer is returned; in a batch told to ask no more, not.
    enum class TResultMessages { Show, AskToContinue, None };
    // A confirmation (3) or unconfirmation (2) through the transaction manager. In a batch (messages not
    // Show) the head is not refreshed; answer receives the dialog's answer (0 when nothing was asked).
    bool RunTransactionAction(int actionType, bool askDate, TResultMessages messages, int& answer);
    int ShowTransactionMessage(const Variant& result, bool success, TResultMessages messages);
    // The confirm date without the dialog, "YYYYMMDD".
    AnsiString ConfirmDateText() const;
    // The confirm date from the dialog (made on first use); false when it is not chosen.
    bool AskConfirmDate(AnsiString& date);
    // The current head's key values as texts, in key-list order.
    std::vector<AnsiString> HeadKeyTexts() const;
    // The head's sign-off status ("" without the field).
    AnsiString SignOffStatus() const;
    // The head walked first, next, prior so that its events fire, the body reopened, the attachments.
    void AfterHeadRequery(bool attachments);
    void RefreshAttachmentImage();
    void SendLookupRequest(UINT message);
    // Body UDF columns (DoubleCFUdf.cpp).
    void LoadBodyUDFDefinitions();
    bool HandleBodyUDFKey(Word& key, TWinControl* control);
    void SnapshotBodyUDFSources();
    void SetupBodyQuery();
    bool SignOffButtonVisible() const;
    // The head's key values and key condition as a sign-off job names them: a new, automatically
    // numbered document with the number the server gave it.
    std::vector<AnsiString> SignOffKeyTexts() const;
    AnsiString SignOffKeyCondition() const;
    // The transaction manager's "DoCheck" of a confirmation or unconfirmation (its result shown).
    bool RunSignOffCheck(int actionType);
    AnsiString KeyConditionText(const AnsiString& finalNumber, bool onward) const;
    AnsiString QuotedKeyValue(TField* field, const AnsiString& value) const;

    AnsiString confirmCodeFieldName_;
    AnsiString bodyConfirmCodeFieldName_;
    AnsiString confirmDateFieldName_;
    AnsiString signOffStatusFieldName_;
    AnsiString stampName_;
    int headHeight_ = 0;
    // The stamp bitmaps by name; an entry is empty when its resource is missing.
    std::vector<std::pair<AnsiString, std::unique_ptr<TBitmap>>> stamps_;
    std::vector<TBodyUDFColumn> bodyUDFColumns_;
    std::unique_ptr<TUDFFields> bodyUDFs_;
    // The head fields the body's user-defined values depend on, with the texts last seen.
    std::vector<std::pair<AnsiString, AnsiString>> bodyUDFSources_;
    // The body's colour rules (rule set "body").
    std::unique_ptr<TColorComponents> bodyColorRules_;
    bool linkPendingBody_ = false;
    // Set while SaveRecord writes the document: the head's posts then ask nothing.
    bool saving_ = false;
    // The body's index field names as the last reopening left them.
    AnsiString bodyIndexFields_;
    // The confirm-date dialog, owned by the form once made.
    TQVConfirmDateForm* confirmDateForm_ = nullptr;
    // The manager information of the last transaction request.
    Variant transactionInfo_;
    // During a copy: the source head's key values and each source line's body key values.
    Variant copyHeadKeys_;
    std::vector<Variant> copyLineKeys_;
};
