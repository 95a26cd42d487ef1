// TfrmSingle: the document window of one head table. The detail pages of pgHead edit one record of
// cdsMain; the last page tbsBrowse holds the browse grid gdHead over the query result. On top of the base
// document form it adds the save with renumbering, keyboard moves between the pages, the calculator on
// numeric fields, opening for add or edit with given values, batch printing of the selected grid rows,
// the saved query schemes, the options dialog and colour filtering of the browse grid.
//
// Modes: the form mode of the base form (0 browse, 1 edit, 2 insert). ShowModeStatus takes the kind
// (1 browse, 2 edit, 3 insert). Editing never reaches the browse page: the keys skip it, the page is
// disabled and hidden while editing.
//
// Pages: PageEditRights gives one bit per page (pages 0 to 7 bits 0-7 of byte 0, pages 8 to 14 bits 0-6
// of byte 1): a page can be edited only when its bit is set. PageLocks refuses changing to a page (pages
// 1 to 8 bits 0-7 of byte 0, pages 9 to 14 bits 0-5 of byte 1); page 0 is never refused.
//
// Tools built in other units are reached through SingleCFTools.cpp: the query-by-example form, the
// options dialog, colour rules and their filter form. The services that reach beyond the form's own
// table have units of their own: links into other programs, the attachment window and the attachment
// rows of a deleted document, user-defined fields, voucher formats, the XML import of whole documents
// and the sign-off settings.
//
// Source files: SingleCF.cpp (resource, creation, show and close, initialisation, open modes, the data
// module's questions), SingleCFRecords.cpp (modes and pages, record commands, save and numbering, command
// states, batch print), SingleCFKeys.cpp (keys and the calculator), SingleCFGrid.cpp (browse grid),
// SingleCFQuery.cpp (query, saved schemes, colour filter, options, required combo boxes),
// SingleCFTools.cpp (the bridges to the tools built elsewhere), SingleCFLinks.cpp (links),
// SingleCFAttach.cpp (attachments), SingleCFUdf.cpp (user-defined fields), SingleCFVoucher.cpp (voucher
// formats), SingleCFImport.cpp (XML import, sign-off settings).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/BaseCF.h"
#include "framework/SingleCD.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"

class TExtPageControl;
class TFDBGrid;
class TQvBtnDBEdit;
class TQvDBComboBox;
class TField;

// What the options dialog shows and answers.
struct TOptionsResult {
    bool keepOnAdd = true;
    bool focusPageOne = true;
    bool colorManage = false;
    bool moneyAutoZero = true;
    bool moneyThousand = true;
    bool quantityAutoZero = true;
    bool quantityThousand = true;
};

class TColorComponent;
class TColorComponents;
class TColorQBEForm;

class TImageList;
class TCanvas;
class TDBGrid;
class TStrings;
class TUDFField;
class TUDFFields;
class TfrmSingle : public TfrmBase, public ISingleModuleOwner {
    ZTRQ_CLASS(TfrmSingle, TfrmBase)
  public:
    explicit TfrmSingle(TComponent* owner);
    ~TfrmSingle() override;

    // --- Published components ------------------------------------------------------------------------
    TToolButton* ToolButton6 = nullptr;
    TToolButton* btnOK = nullptr;
    TToolButton* btnCancel = nullptr;
    TPanel* pnlHead = nullptr;
    TExtPageControl* pgHead = nullptr;
    TTabSheet* tbsHead1 = nullptr;
    TTabSheet* tbsUDF = nullptr;
    TTabSheet* tbsBrowse = nullptr;
    TFDBGrid* gdHead = nullptr;
    TMenuItem* MenuItem1 = nullptr;
    TMenuItem* miPreview = nullptr;
    TMenuItem* miPrint = nullptr;
    TMenuItem* miVoucherFormats = nullptr;
    TMenuItem* miOK = nullptr;
    TMenuItem* miCancel = nullptr;
    TMenuItem* miExport = nullptr;
    TMenuItem* miTable2Excel = nullptr;
    TMenuItem* miTable2Excel2 = nullptr;
    TMenuItem* P1 = nullptr;
    TMenuItem* miBBPrint = nullptr;
    TMenuItem* miBBSelectAll = nullptr;
    TMenuItem* miBBUnSelectAll = nullptr;
    TMenuItem* miTools = nullptr;
    TMenuItem* miCacl = nullptr;
    TMenuItem* miOptions = nullptr;
    TPopupMenu* popPrint = nullptr;
    TMenuItem* miDirectPrint = nullptr;
    TMenuItem* miPriewPrint = nullptr;
    TMenuItem* miVoucherFormatsPrint = nullptr;
    TPopupMenu* popOpenKivrel = nullptr;
    TPopupMenu* mnCondition = nullptr;
    TPopupMenu* pmColorCondition = nullptr;
    TImageList* ImageList2 = nullptr;
    TImageList* SortMapList = nullptr;
    TPopupMenu* pmMultiSelect = nullptr;
    TMenuItem* miSelectAll = nullptr;
    TMenuItem* miUnSelectAll = nullptr;
    // Made by FormCreate (edition 9.0): right of ToolButton6.
    TToolButton* btnColorQuery = nullptr;
    TToolButton* btnCalculator = nullptr;

    // The user-defined field edits edUDF01-edUDF12, edUDF51-edUDF62 (n 1 to 24) and combo boxes
    // cboUDF01-cboUDF12 (n 1 to 12); nullptr for those the edition does not have.
    TQvBtnDBEdit* UDFEdit(int n) const;
    TQvDBComboBox* UDFCombo(int n) const;

    // --- Form state ------------------------------------------------------------------------------------
    // Per detail page the name of its last control (highest tab order among the visible, enabled ones);
    // LastPageControl is the last control of the last detail page.
    TStringList LastControls;
    AnsiString LastPageControl;
    // The record keys that have attachments (sorted) and the current record's key text.
    TStringList AttachmentKeys;
    AnsiString AttachmentKey;
    // Upper-case names of the fields that carry links, separated by character 3.
    AnsiString LinkFields;
    bool LinkPending = false;
    // The colour filter's condition ("1=1" when none) and order.
    AnsiString ColorCondition = "1=1";
    AnsiString ColorOrder;
    // Close after the first successful save (open for add or edit).
    bool CloseAfterSave = false;
    // The user's colour rules setting ("IsColorManage", off by default; edition 9.0).
    bool ColorManage = false;
    // The user's fast input setting ("FastInputEnabled", on by default; edition 9.0).
    bool FastInputEnabled = true;
    bool XmlImported = false;
    bool HeadOpenedFromParam = false;
    // Attachments are offered (the master-detail form turns them on).
    bool AttachmentsEnabled = false;
    // Grid titles sort the head.
    bool TitleSortEnabled = true;
    // The controls that take the focus when a record is added or edited (set by the derived form).
    TWinControl* AddFocusControl = nullptr;
    TWinControl* EditFocusControl = nullptr;
    // Page edit rights and page locks (see the top of this file); every page editable, none locked.
    Byte PageEditRights[2] = {0xFF, 0x7F};
    Byte PageLocks[2] = {0, 0};
    // The form may print and export.
    bool OutputOption = true;
    // The number reserved for the record being added (GetNewDocumentNumber).
    AnsiString NewNumber;
    // The head's document-date field that new numbers are counted by (set by the derived form).
    AnsiString DocumentDateField;

    TdmSingle* SingleModule() const;
    // Colour rules were loaded for the head and are shown.
    bool HasColorRules() const noexcept { return colorRulesLoaded_; }

    // --- Virtual operations, in slot order -------------------------------------------------------------
    // Page entry rules: refuses the browse page while editing with focus-page-one, and locked pages.
    virtual void pgHeadChange(TObject* Sender);
    // The head's field when table is the program's head table (M11_TABLE), else nullptr.
    virtual TField* FindHeadField(const AnsiString& table, const AnsiString& field);
    virtual void OpenAttachments();
    virtual bool HasAttachment();
    virtual void LoadAttachmentKeys();
    // Adds the editable combo boxes bound to head fields to the required list.
    virtual void RequireComboFields();
    virtual void UpdateBatchPrintStates();
    // The server's value of a user-defined field (definition's query with the texts of its related
    // fields: a bound field's text, else the list's value for the reference); "" when none came back.
    virtual void QueryUDFData(const TUDFField* definition, const TStrings* values, AnsiString& text);
    // The dataset's user-defined values by the set (the header/body form gives the body's).
    virtual void AssignUDFValues(TDataSet* dataSet, const AnsiString& setName);
    // "TABLE.FIELD" (a trailing ";" dropped): the head field when TABLE is the program's M11_TABLE.
    virtual TField* FieldByTableField(const AnsiString& reference);
    // Reopens the head with the selected colour conditions.
    virtual void BuildColorCondition();
    // A colour menu item was clicked: its condition becomes the only selected one.
    virtual void BuildColorMenu(TObject* Sender);
    // Runs after the parameter text was handled on show; empty here.
    virtual void AfterParamHandled() {}
    // values: a two-dimensional array of [field name, value] rows.
    virtual void OpenForAdd(const Variant& values);
    virtual void OpenForEdit(const Variant& values);
    // Runs the program the link of the grid's selected field leads to, with the link's condition.
    virtual void FollowLink(TDBGrid* grid, TDataSet* dataSet);
    // Runs the saved query scheme of the menu item.
    virtual void RunSavedCondition(TObject* Sender);
    // The sign-off setting of the program and document type: ["0", value] or ["N", ""].
    virtual void LookupSignOffSetting(const AnsiString& programCode, const AnsiString& documentType,
                                      Variant& result);
    // The setting of the type itself before the general one ("****"): [setting, flow] or ["N", ""].
    virtual void GetSignOffSettingTop(const AnsiString& programCode, const AnsiString& documentType,
                                      Variant& result);
    // The values the program's link row leads to: "FIELD,C,value;" or "FIELD,N,value;" per link field.
    virtual void LookupLinkField(const AnsiString& programCode, const AnsiString& linkIdentity,
                                 AnsiString& result, const AnsiString& where, const AnsiString& table,
                                 const AnsiString& alias);
    // The text of the voucher key field (the first key field unless VoucherKeyField is set).
    virtual void GetHeadFieldValue(AnsiString& text);
    // The voucher formats of the print program as radio items of the menu item (rebuilt when reload is
    // set or it has none); the workstation's default is checked.
    virtual void LoadVoucherFormats(TMenuItem* item, bool reload);
    // The voucher format this workstation chose for the current document (UserDef.ini, by the print
    // program and the voucher key's value); "" when none was chosen.
    AnsiString ChosenVoucherFormat();
    // Adds and saves every document of the import text (open mode 11).
    virtual void ImportDocumentsXml(const AnsiString& text);

    // --- Further operations ----------------------------------------------------------------------------
    // The next document number for the new record; empty (after E 000033) when the numbering gives none.
    virtual void GetNewDocumentNumber(AnsiString& text);
    // The user-defined field definitions of the program and set: flag "Y" those with related fields,
    // "N" those without, anything else all; each related field bound through FieldByTableField.
    std::unique_ptr<TUDFFields> LoadUDFFields(const AnsiString& programCode, const AnsiString& setCode,
                                              const AnsiString& flag);
    // The head's related user-defined values after the field changed (E 000032 once per change).
    void AssignUDFValues(TField* changed);
    // The defaults of the set for a copied record: the set's ADMTJ rows name, in order, what each element
    // of values is ("other." + table part + field part); every definition of the set whose target is a
    // field of the dataset is queried with them and assigned.
    void AssignCopiedUDFValues(const AnsiString& programCode, const AnsiString& setCode, TDataSet* dataSet,
                               const Variant& values);
    // The head's key values joined by the separator; the pending new number stands for the numbering
    // field while a new document is added with automatic numbering.
    AnsiString RecordKeyText(const AnsiString& separator) const;
    // The head's related user-defined field definitions (set "Z01"), nullptr before they are loaded.
    TUDFFields* HeadUDFDefinitions() const noexcept { return headUDFs_.get(); }

    // One link row as FollowLink reads it (each value trimmed).
    struct TLinkRow {
        AnsiString SourceA;    // MR004
        AnsiString SourceB;    // MR005
        AnsiString Program;    // MR006
        AnsiString TargetC;    // MR007
        AnsiString TargetD;    // MR008
        AnsiString Separator;  // MR009
    };
    // The condition a link opens its program with, a and b the texts of its source fields; "" when
    // there is nothing to open. Values are quoted with their quotes doubled; sqlType 0 joins columns
    // with "+" and SUBSTRING, any other with "||".
    static AnsiString BuildLinkCondition(const TLinkRow& row, const AnsiString& a, const AnsiString& b,
                                         int sqlType);
    // The head field naming the voucher (empty: the first key field).
    AnsiString VoucherKeyField;
    // Builds the head's colour rules from the rules document (edition 9.0).
    virtual void LoadColorRules(const AnsiString& xml);
    // Adds a record (clearing the carried values when clearCarryOver is set).
    bool AddRecordEx(bool clearCarryOver);
    // The calculator on the control (the active control when nullptr).
    void RunCalculator(TWinControl* control);
    // Rebuilds the saved query schemes menu (mnCondition) from the server.
    void LoadSavedConditions();
    // Prints every selected row of gdHead in selection order, then clears the selection.
    void PrintSelectedRows();
    // The bookmarks of the rows selected in gdHead, in selection order (none without the grid).
    std::vector<TBookmark> SelectedBookmarks() const;
    // The page's index after which the pages are detail pages (the browse page's index).
    int BrowsePageIndex() const;
    bool IsBrowsePageActive() const;
    // Switches colour rules off for the rest of the form's life (options dialog, colour filter form).
    void DisableColorRules();
    // Takes the options dialog's answer: keep-on-add, focus-page-one, colour rules switched off when
    // unticked, the data module's four number display flags, the display redrawn.
    void ApplyOptions(const TOptionsResult& result);
    // The colour filter's query: each selected condition's value as " ( value ) ", joined by "or"; with a
    // current condition not already contained: "(" + joined + ") and (" + current + ")"; none selected:
    // the current condition. Every "$$" becomes the database name followed by "..".
    static AnsiString ComposeColorCondition(const std::vector<AnsiString>& selectedValues,
                                            const AnsiString& current, const AnsiString& databaseName);

    // --- Overrides of TfrmBase ---------------------------------------------------------------------------
    void ReservedHook() override { TfrmBase::ReservedHook(); }
    void LoadSystemParameters() override;
    void LoadClientSettings() override;
    void AfterInitialize() override;
    void AfterFormShow() override;
    void SetupUDFControls() override;
    void LoadRequiredFields() override;
    void HandleF2Key(Word& key, TWinControl* control) override;
    void UpdateCommandStates() override;
    // The add command keeps the carried values (opening to add clears them).
    bool AddRecord() override { return AddRecordEx(false); }
    bool EditRecord() override;
    bool DeleteRecord(bool confirm) override;
    bool QueryRecords() override;
    bool SaveRecord() override;
    bool CancelRecord(bool confirm) override;
    bool CheckRequiredFields(TDataSet* dataSet) override;
    void ShowModeStatus(int kind) override;
    void HighlightRequiredFields() override;
    void OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order) override;

    // --- ISingleModuleOwner ------------------------------------------------------------------------------
    AnsiString NewDocumentNumber() const override { return NewNumber; }
    bool AllowTitleSort() const override { return TitleSortEnabled; }
    bool HeadRecordSelected() const override;
    void RefreshHeadSelection() override;
    void ApplyHeadDefaults(TDataSet* head) override;
    bool UsesColorRules() const override { return ColorManage && colorRulesLoaded_; }
    void ReopenMainColor(bool newRecord) override;
    void ResetColorComponents() override;
    void ApplyColorRecord(TDataSet* colorRecord) override;
    Variant HeadKeyValues() const override { return Variant(); }

    // --- Published handlers ------------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void pgHeadChanging(TObject* Sender, bool& AllowChange);
    void miOKClick(TObject* Sender);
    void miCancelClick(TObject* Sender);
    void miPrintClick(TObject* Sender);
    void miPreviewClick(TObject* Sender);
    void miTable2ExcelClick(TObject* Sender);
    void miTable2Excel2Click(TObject* Sender);
    void popPrintPopup(TObject* Sender);
    void MenuItem1Click(TObject* Sender);
    void miBBPrintClick(TObject* Sender);
    void miBBSelectAllClick(TObject* Sender);
    void miBBUnSelectAllClick(TObject* Sender);
    void P1Click(TObject* Sender);
    void miCaclClick(TObject* Sender);
    void miOptionsClick(TObject* Sender);
    void MenuItemVoucherFormatClick(TObject* Sender);
    void btnColorQueryClick(TObject* Sender);
    void gdHeadCalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                              TFont* AFont, TBrush* ABrush);
    void gdHeadCalcTitleAttributes(TObject* Sender, TField* Field, TFont* AFont, TBrush* ABrush);
    void gdHeadTitleButtonClick(TObject* Sender, AnsiString FieldName);
    void gdHeadColEnter(TObject* Sender);
    void gdHeadDblClick(TObject* Sender);
    void gdHeadKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void gdHeadKeyUp(TObject* Sender, Word& Key, TShiftState Shift);
    void gdHeadMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void gdHeadMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void gdHeadCalcTitleImage(TObject* Sender, TField* Field, int& ImageIndex);
    // Paints a colour menu item in its condition's colours (owner-drawn items of pmColorCondition).
    void ColorMenuDrawItem(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected);

    // --- Tool bridges (SingleCFTools.cpp) -----------------------------------------------------------------
    // The host's calculator on the text (through the broker); tests replace it. Returns the previous.
    using TCalculatorHook = std::function<void(TfrmSingle* form, AnsiString& text)>;
    static TCalculatorHook SetCalculatorHook(TCalculatorHook hook);
    // The query-by-example dialog: true with a where and order text when the user ran a query.
    using TQueryDialogHook =
        std::function<bool(TfrmSingle* form, int& rowLimit, AnsiString& where, AnsiString& order)>;
    static TQueryDialogHook SetQueryDialogHook(TQueryDialogHook hook);
    // The options dialog: true when the user took the answer (result holds the shown values first).
    using TOptionsDialogHook = std::function<bool(TfrmSingle* form, TOptionsResult& result)>;
    static TOptionsDialogHook SetOptionsDialogHook(TOptionsDialogHook hook);

  protected:
    // The upper-case names of the program's link fields (ADMMR) into LinkFields.
    void LoadLinkFields();
    // How F2 looks up a user-defined field's value (the customisation document's settings of its edit
    // or grid column): a DataSource other than "" and "Custom" names the lookup (RefFileID "kind-code"
    // of F2LINK), the fields it shows and returns, and the fields (RefCondID, comma-separated) whose
    // texts are its conditions; otherwise the phrase window runs on the field's text.
    struct TUDFLookup {
        AnsiString DataSource;
        AnsiString RefFileID;
        AnsiString F2Field;
        AnsiString F2FieldID;
        AnsiString RefFieldID;
        AnsiString RefCondID;
    };
    // Runs the lookup for the field; conditionField finds a condition's field by name (nullptr: empty).
    void RunUDFLookup(TField* field, const TUDFLookup& lookup,
                      const std::function<TField*(const AnsiString&)>& conditionField);
    // The multi-select column of the data module (nullptr when none).
    TField* MultiSelectField() const;
    bool IsMultiSelectColumn(TField* field) const;
    // Opens the head for a query or a filter: hourglass, "SetTopRow" for SQL type 0, open, browse mode;
    // a failure shows the text in an error dialog (when showError) and W 000001. Ends on the browse page.
    void OpenHeadForQuery(const AnsiString& where, const AnsiString& order, int rowLimit);
    // The data module's digit formats, the display redrawn: every data source detached and attached.
    void RedrawDataSources();
    // The tool buttons' images and hints, visibility of the colour filter button, tool bar arranged.
    void ArrangeToolButtons();
    // Enables every bit and speed button of the detail pages and pnlHead unless browsing.
    void EnablePageButtons(bool enabled);
    void EnablePagesByRights(bool editing);
    bool PageLocked(int index) const;
    void SetFocusIfCan(TWinControl* control);
    // The form's own text in the user's language (class "TfrmSingle"), with its Chinese default.
    static AnsiString SingleText(const char* key, const char* defaultUtf8);
    // A text in the user interface's code page (from the database's) and back.
    AnsiString ToUIText(const AnsiString& text) const;
    AnsiString FromUIText(const AnsiString& text) const;

  private:
    // Bridges to the tools built elsewhere (SingleCFTools.cpp).
    void SetupQBEForm();
    bool ComposeSavedCondition(const AnsiString& activePage, const AnsiString& condition, AnsiString& where,
                               AnsiString& order);
    bool ColorFilterFormExists() const;
    bool RunColorFilterForm();
    void CreateColorFilterForm();
    void FreeColorTools();
    void SaveControlColors();
    void RestoreControlColors();
    void LoadRelatedUDFFields();
    void SetUDFHints();
    void UDFFieldChange(TField* Sender);
    void UnhookRelatedUDFFields();
    void UnbindRelatedUDFFields();
    // Binds and hooks the related fields to the head's fields of their names when they are not.
    void RefreshRelatedUDFBindings();
    bool IsHeadField(const TField* field) const;
    bool HandleUDFEditF2(TWinControl* control);
    // The link hint of a cell, else the colour rule's message of the record (browse mode, no link).
    void ShowHeadCellHint(TField* field);
    bool RunOptionsDialog(TOptionsResult& result);
    bool RunQueryDialog(int& rowLimit, AnsiString& where, AnsiString& order);
    // The values of the selected colour conditions, in order; selecting one unselects the others.
    std::vector<AnsiString> SelectedColorValues() const;
    void SelectColorCondition(int index);
    // The host's calculator on text; text becomes its answer.
    void CallCalculator(AnsiString& text);
    void ShowColorMenu();
    // The head colour rules paint a browse grid cell from the colour row of its record.
    void PaintColorRuleCell(TField* field, TFont* font, TBrush* brush);
    TColorComponent* HeadGridColorRule() const;

    void ShowQueryError(const AnsiString& text);
    void RequireHeadOpen();
    void ReloadColorRules();
    void AddToolButtons();

    TClientDataSet* schemes_ = nullptr;
    int previousPage_ = 0;
    bool colorRulesLoaded_ = false;
    // The head's colour rules and the colour filter dialog of the browse grid's rule (a component of the
    // form), while colour rules are loaded.
    std::unique_ptr<TColorComponents> colorRules_;
    // The head's related user-defined field definitions (set "Z01"), bound to head fields.
    std::unique_ptr<TUDFFields> headUDFs_;
    TColorQBEForm* colorFilter_ = nullptr;
    bool changingPage_ = false;
};
