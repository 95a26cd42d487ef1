// TfrmBase: the base of every document window. On top of TfrmRadical it runs the form mode (0 browse,
// 1 edit, 2 insert), the record commands (add, query, edit, delete, print, navigation, cancel, close)
// with their confirmations, maps the function rights set and the host's command rights onto fourteen
// command flags, keeps the required-field list and its check, protects and hides field lists by rights,
// applies owner rights (creator and group) per record, saves grid views, and wires the quick search.
// Its data module is a TdmBase descendant with the head dataset cdsMain; save is left to descendants.
//
// Field lists: entries "dataset:field,field" joined by ";" (dataset names are component names in the
// data module).
//
// Rights never widen through configuration: the component-enable list (session EX_POWER) and the
// customisation document may switch components on only where the rights allow it. A command button or
// item that UpdateCommandStates disabled stays disabled, and a protected field stays read-only or hidden.
//
// Source files: BaseCF.cpp (creation, rights, command states, modes, record commands, close and keys),
// BaseCFFields.cpp (initialisation, protected and required field lists, customisation document, user
// settings), BaseCFServices.cpp (document view, character picker, grid views, head and colour datasets,
// menu and quick-search handlers).
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "framework/BaseCD.h"
#include "framework/RadicalCF.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "tools/QvSearch.h"

class TClientDataSet;
class TDataSet;
class TDBGrid;
class TField;
class TMT_Doc;

// A stored customisation document that cannot be read (edition 7.0.10, see GetCustomizationDoc).
PLATFORM_DECLARE_EXCEPTION(ECustomizationError, Exception);

// What the query-by-example form offers the base form: the where and order texts of its last query.
class IQueryConditionSource {
  public:
    virtual ~IQueryConditionSource() = default;
    virtual AnsiString QueryWhereText() const = 0;
    virtual AnsiString QueryOrderText() const = 0;
};

class TfrmBase : public TfrmRadical, public IBaseModuleOwner {
    ZTRQ_CLASS(TfrmBase, TfrmRadical)
  public:
    explicit TfrmBase(TComponent* owner);
    ~TfrmBase() override;

    // --- Published components ------------------------------------------------------------------------
    TStatusBar* Status = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* btnAdd = nullptr;
    TToolButton* btnQuery = nullptr;
    TToolButton* btnEdit = nullptr;
    TToolButton* btnDelete = nullptr;
    TToolButton* btnPrint = nullptr;
    TToolButton* btnFirst = nullptr;
    TToolButton* btnPrior = nullptr;
    TToolButton* btnNext = nullptr;
    TToolButton* btnLast = nullptr;
    TToolButton* btnReFresh = nullptr;
    TMainMenu* MainMenu = nullptr;
    TMenuItem* miAdd = nullptr;
    TMenuItem* miQuery = nullptr;
    TMenuItem* miEdit = nullptr;
    TMenuItem* miDelete = nullptr;
    TMenuItem* miViewItem = nullptr;
    TMenuItem* miFirst = nullptr;
    TMenuItem* miPrior = nullptr;
    TMenuItem* miNext = nullptr;
    TMenuItem* miLast = nullptr;
    TMenuItem* NG = nullptr;
    TMenuItem* MenuItem11 = nullptr;
    TMenuItem* miToolBar = nullptr;
    TMenuItem* miManager = nullptr;
    TMenuItem* mnSearch = nullptr;
    TMenuItem* miExit = nullptr;
    TImageList* ImageList1 = nullptr;
    TqvSearchDialog* qvSearchDialog1 = nullptr;
    TQvUserIntl* QvUserIntl1 = nullptr;

    // --- State ------------------------------------------------------------------------------------------
    // The data module as the base data module (nullptr when the form has none or another kind).
    TdmBase* BaseModule() const;
    int FormMode() const override { return formMode_; }
    // Stores the mode; 0, 1 and 2 also show it (ShowModeStatus(mode + 1)).
    void SetMode(int mode);

    AnsiString ProtectedFieldsA;
    AnsiString ProtectedFieldsB;
    AnsiString Sys024FieldsA;
    AnsiString Sys024FieldsB;
    // "dataset:field" entries naming the fields that carry a document reference.
    AnsiString DocumentFields;
    bool OpenedForOneRecord = false;
    bool ItemMasterLookup = false;
    bool SaveFailed = false;
    bool PreviewMode = false;
    bool IsFocusPageOne = true;
    bool IsKeepOnAdd = true;
    AnsiString MainWhere;
    AnsiString MainOrder;

    // The fourteen command flags.
    bool CanAdd = false;
    bool CanQuery = false;
    bool CanEdit = false;
    bool CanDelete = false;
    bool CanPrint = false;
    bool CanFunction40 = false;
    bool CanFunction41 = false;
    bool CanFunction45 = false;
    bool CanViewListA = false;
    bool CanViewListB = false;
    bool ListAReadOnly = false;
    bool ListBReadOnly = false;
    bool CanFunction43 = false;
    bool CanFunction44 = false;

    // The edit command's right on the current record: the function flag and the command rights' edit bit
    // (the record's owner rights included).
    bool EditRight() const;

    // The query-by-example form (set by the descendants); freed at FormClose when the form owns it.
    TForm* QBEForm() const noexcept { return qbeForm_; }
    void SetQBEForm(TForm* form) { qbeForm_ = form; }

    // --- Virtual operations, in slot order -------------------------------------------------------------
    // Opens the head empty and appends a record (insert mode); false without a data module, false (nothing
    // touched) while the head is being edited, and false when changes made while browsing are still
    // pending and the user keeps them (SettleBrowseChanges).
    virtual bool AddRecord();
    // Edit mode on the current head record; false when there is none or the data module refuses.
    virtual bool EditRecord();
    // Deletes the current head record and applies it. Not allowed: nothing happens, false. Refused by the
    // user: false. Refused by the server: E 000007, the record is back, false. Ends in browse mode.
    virtual bool DeleteRecord(bool confirm);
    virtual bool QueryRecords() { return true; }
    virtual bool PrintDocument() { return true; }
    virtual bool SaveRecord() = 0;
    // Drops the head's pending changes (asking first when confirm is set and there are any); false, with
    // the edits kept, when the user declines.
    virtual bool CancelRecord(bool confirm);
    virtual bool CloseForm();
    virtual bool ViewDocument();
    virtual void ApplyFunctionRights();
    virtual void RefreshQuery();
    virtual bool KeepFailedEdit() { return false; }
    bool CheckRequiredFields(TDataSet* dataSet) override;
    // kind: 1 browse, 2 edit, 3 insert.
    virtual void ShowModeStatus(int kind);
    void ApplyOwnerRights(TDataSet* dataSet) override;
    virtual void SaveGridViews();
    virtual void LoadGridViews();
    virtual void HighlightRequiredFields() {}
    virtual void AdjustQueryCondition(const AnsiString& where, AnsiString& adjusted) { adjusted = where; }
    virtual bool OpenMainColor(const AnsiString& where, const AnsiString& order);
    virtual bool OpenMainColorForKeys();
    virtual void AfterOpenMainColor() {}

    // --- Further operations --------------------------------------------------------------------------
    // Reopens the dataset with the condition; for cdsMain also keeps MainWhere/MainOrder and reopens the
    // colour dataset (edition 9.0; edition 7.0.10 only reopens).
    virtual void OpenDataSetWhere(TClientDataSet* dataSet, const AnsiString& where, const AnsiString& order);
    // Changes shown while the form browses but not yet on the server (a fee window's whose immediate
    // save was refused): before they would be dropped (another record, a reopened head, Add, closing)
    // the user is asked (D 000002) to save them (the server's refusal is told and they stay), drop them,
    // or stay (Cancel). True when nothing is pending any more.
    bool SettleBrowseChanges() override;
    // Applies the head's pending changes while the form browses; a refusal is told (the reconcile
    // handler gives the server's reason, any other failure is shown here) and keeps every change: false.
    bool ApplyBrowseChanges();
    const AnsiString& RequiredFields() const noexcept { return requiredFields_; }
    void SetRequiredFields(const AnsiString& list);
    void AddRequiredFields(const AnsiString& list);
    // False (after E 000003 and bringing the field into view) when a listed field of the dataset is blank.
    bool CheckRequiredFieldList(TDataSet* dataSet, const AnsiString& list);
    // The form's customisation document ("GetFormat"), made on first use; empty when the server has none.
    // A stored text that makes no document: edition 9.0 notes it in the alert log and uses an empty
    // document; edition 7.0.10 raises ECustomizationError, once, and keeps an empty document for the
    // calls that follow.
    TMT_Doc* GetCustomizationDoc();
    void ApplyGridCustomization(TComponent* grid);
    // The user setting section/key ("GetUserDefine"): true when its text is "True"; the default when
    // there is no answer or it cannot be read.
    bool ReadUserSetting(const AnsiString& section, const AnsiString& key, bool defaultValue);
    // The host's special-character window for the control's field when the list allows the field (not
    // for a read-only lookup edit, nor, in edition 9.0, for a lookup combo box).
    void PickSpecialCharacter(TWinControl* control, const AnsiString& list, bool allowReadOnly);
    // The grid the active control is or lies in (nullptr when none).
    TDBGrid* ActiveDataGrid() const;

    // Opens a file with the desktop's default program; the hook replaces it (tests). Returns the previous.
    using TOpenDocumentHook = std::function<void(const AnsiString& path)>;
    static TOpenDocumentHook SetOpenDocumentHook(TOpenDocumentHook hook);

    // --- Overrides of TfrmRadical ------------------------------------------------------------------------
    void UpdateCommandStates() override;
    void LoadSystemParameters() override;
    void AfterInitialize() override;
    void LoadClientSettings() override;
    void AfterFormShow() override;
    void LoadRequiredFields() override;
    void HandleF2Key(Word& key, TWinControl* control) override;
    void HandleF3Key(Word& key, TWinControl* control) override;
    void HandleF4Key(Word& key, TWinControl* control) override;
    void HandleF11Key(Word& key, TWinControl* control) override;
    void ReservedHook() override { TfrmRadical::ReservedHook(); }
    AnsiString GetHelpId(const AnsiString& prefix) override;

    // --- Published handlers -------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender) { (void)Sender; }
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void miAddClick(TObject* Sender);
    void miQueryClick(TObject* Sender);
    void miEditClick(TObject* Sender);
    void miDeleteClick(TObject* Sender);
    void miFirstClick(TObject* Sender);
    void miPriorClick(TObject* Sender);
    void miNextClick(TObject* Sender);
    void miLastClick(TObject* Sender);
    void miExitClick(TObject* Sender);
    void miToolBarClick(TObject* Sender);
    void miManagerClick(TObject* Sender);
    void miViewItemClick(TObject* Sender);
    void NGClick(TObject* Sender);
    void MenuItem11Click(TObject* Sender);
    void mnSearchClick(TObject* Sender);
    void DateFieldDBComboDlgExit(TObject* Sender);
    void qvSearchDialog1InitDialog(TObject* Sender, TfrmSearchDlg* Dialog);
    void qvSearchDialog1BeforeSearch(TObject* Sender, TfrmSearchDlg* Dialog);
    void qvSearchDialog1AfterSearch(TObject* Sender, TfrmSearchDlg* Dialog, bool& Found);
    void qvSearchDialog1SelectField(TObject* Sender, TfrmSearchDlg* Dialog, const AnsiString& FieldName,
                                    const AnsiString& DisplayLabel);

  protected:
    // The protected lists by rights and the SYS024 lists (run again after anything that may have changed
    // controls, such as the customisation document).
    void ApplyFieldProtection();
    // Read-only: the fields and their controls become read-only; hidden: the fields invisible and their
    // controls unbound and disabled.
    void ApplyFieldList(const AnsiString& list, bool hide);
    // Writes a line to the program's alert log.
    void LogAlert(const AnsiString& text) const;
    // The catalogue message through the broker (OK when there is no broker).
    int ShowMessageCode(const AnsiString& kind, const AnsiString& code,
                        std::initializer_list<FormatArg> args = {});
    // The component-enable list (EX_POWER): entries "name=Y" enable what the rights left switchable,
    // any other value disables. With refusalsOnly only the disabling entries are applied: descendants
    // that set further command states call it last, so that what the list refuses stays refused.
    void ApplyComponentEnableList(bool refusalsOnly = false);
    // Status panel 3: the head's position and count; a header/body form shows the page's counters.
    virtual void ShowRecordPosition();
    // Sets the status panel's text, the panels fitted to their texts.
    void SetStatusText(int panel, const AnsiString& text);
    // Every status panel but the free-text panel 1 and the last one is as wide as its text needs (never
    // narrower than the resource makes it); panel 1 gives way when the last panel's text would be cut.
    void FitStatusPanels();

  private:
    // E 000032 with the language text (section TfrmBase) formatted with the detail.
    void ShowViewDocumentNotice(const char* key, const char* defaultUtf8, const AnsiString& detail);
    void SetCommandEnabled(TComponent* component, bool enabled);
    void BringFieldIntoView(TDataSet* dataSet, TField* field);
    TDataSet* ModuleDataSet(const AnsiString& name) const;
    // F2, F3 and F4 end silently on a read-only control (edition 7.0.10: on a read-only lookup edit
    // only).
    void PickAbortOnReadOnly(Word& key, TWinControl* control);
    // A lookup edit (TQvBtnDBEdit) that is read-only.
    static bool IsReadOnlyLookupEdit(TWinControl* control);
    AnsiString SearchText(TfrmSearchDlg* dialog) const;

    int formMode_ = 0;
    // Set while SettleBrowseChanges runs: the scrolls of its own apply ask nothing.
    bool settlingBrowseChanges_ = false;
    AnsiString requiredFields_;
    std::unique_ptr<TMT_Doc> customizationDoc_;
    TForm* qbeForm_ = nullptr;
    // Components the rights switched off: the command buttons and items UpdateCommandStates disabled and
    // the controls of hidden protected fields. The component-enable list may not switch them on.
    std::set<AnsiString> lockedComponents_;
    std::set<AnsiString> protectedControls_;
    // The status panels' widths as the resource gives them (taken on the first fitting).
    std::vector<int> resourcePanelWidths_;
};
