// The base document form: creation, rights and command states, the form mode, the record commands, the
// close query and the keys. Field lists and initialisation are in BaseCFFields.cpp; the document view,
// character picker, grid views, head datasets, menus and quick search in BaseCFServices.cpp.
#include "framework/BaseCF.h"

#include <algorithm>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DispatchConnection.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "runtime/AlertLog.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibVCLs.h"
#include "runtime/MT_Doc.h"
#include "runtime/MessageBox.h"

// Registers the form's components and event handlers by name, then runs a document form over the
// data module's head dataset cdsMain. Function rights read at creation, and per-record owner
// rights when bit 31 is set, fill the Can* flags. UpdateCommandStates combines those flags with
// the host's rights word and the dataset state to enable buttons and menu items, and the ExPower
// list then adjusts any named control. SetMode stores the form mode (0 browse, 1 edit, 2 insert,
// as ShowModeStatus maps them) and refreshes the status bar and the command states. The record
// commands, the close query and Escape all branch on formMode_, and unapplied browse changes are
// put to the user before a new record or a close.
ZTRQ_PUBLISHED(TfrmBase) {
    c.Component("Status", &TfrmBase::Status);
    c.Component("ToolBar1", &TfrmBase::ToolBar1);
    c.Component("btnAdd", &TfrmBase::btnAdd);
    c.Component("btnQuery", &TfrmBase::btnQuery);
    c.Component("btnEdit", &TfrmBase::btnEdit);
    c.Component("btnDelete", &TfrmBase::btnDelete);
    c.Component("btnPrint", &TfrmBase::btnPrint);
    c.Component("btnFirst", &TfrmBase::btnFirst);
    c.Component("btnPrior", &TfrmBase::btnPrior);
    c.Component("btnNext", &TfrmBase::btnNext);
    c.Component("btnLast", &TfrmBase::btnLast);
    c.Component("btnReFresh", &TfrmBase::btnReFresh);
    c.Component("MainMenu", &TfrmBase::MainMenu);
    c.Component("miAdd", &TfrmBase::miAdd);
    c.Component("miQuery", &TfrmBase::miQuery);
    c.Component("miEdit", &TfrmBase::miEdit);
    c.Component("miDelete", &TfrmBase::miDelete);
    c.Component("miViewItem", &TfrmBase::miViewItem);
    c.Component("miFirst", &TfrmBase::miFirst);
    c.Component("miPrior", &TfrmBase::miPrior);
    c.Component("miNext", &TfrmBase::miNext);
    c.Component("miLast", &TfrmBase::miLast);
    c.Component("NG", &TfrmBase::NG);
    c.Component("MenuItem11", &TfrmBase::MenuItem11);
    c.Component("miToolBar", &TfrmBase::miToolBar);
    c.Component("miManager", &TfrmBase::miManager);
    c.Component("mnSearch", &TfrmBase::mnSearch);
    c.Component("miExit", &TfrmBase::miExit);
    c.Component("ImageList1", &TfrmBase::ImageList1);
    c.Component("qvSearchDialog1", &TfrmBase::qvSearchDialog1);
    c.Component("QvUserIntl1", &TfrmBase::QvUserIntl1);
    c.Method("FormCreate", &TfrmBase::FormCreate);
    c.Method("FormShow", &TfrmBase::FormShow);
    c.Method("FormActivate", &TfrmBase::FormActivate);
    c.Method("FormClose", &TfrmBase::FormClose);
    c.Method("FormCloseQuery", &TfrmBase::FormCloseQuery);
    c.Method("FormKeyDown", &TfrmBase::FormKeyDown);
    c.Method("miAddClick", &TfrmBase::miAddClick);
    c.Method("miQueryClick", &TfrmBase::miQueryClick);
    c.Method("miEditClick", &TfrmBase::miEditClick);
    c.Method("miDeleteClick", &TfrmBase::miDeleteClick);
    c.Method("miFirstClick", &TfrmBase::miFirstClick);
    c.Method("miPriorClick", &TfrmBase::miPriorClick);
    c.Method("miNextClick", &TfrmBase::miNextClick);
    c.Method("miLastClick", &TfrmBase::miLastClick);
    c.Method("miExitClick", &TfrmBase::miExitClick);
    c.Method("miToolBarClick", &TfrmBase::miToolBarClick);
    c.Method("miManagerClick", &TfrmBase::miManagerClick);
    c.Method("miViewItemClick", &TfrmBase::miViewItemClick);
    c.Method("NGClick", &TfrmBase::NGClick);
    c.Method("MenuItem11Click", &TfrmBase::MenuItem11Click);
    c.Method("mnSearchClick", &TfrmBase::mnSearchClick);
    c.Method("DateFieldDBComboDlgExit", &TfrmBase::DateFieldDBComboDlgExit);
    c.Method("qvSearchDialog1InitDialog", &TfrmBase::qvSearchDialog1InitDialog);
    c.Method("qvSearchDialog1BeforeSearch", &TfrmBase::qvSearchDialog1BeforeSearch);
    c.Method("qvSearchDialog1AfterSearch", &TfrmBase::qvSearchDialog1AfterSearch);
    c.Method("qvSearchDialog1SelectField", &TfrmBase::qvSearchDialog1SelectField);
}

namespace {

// Prefix written before the exception text in the alert log when a delete fails.
constexpr const char* kDeleteFault = "BaseCF-484";

// Command rights word bits (the host's rights byte).
constexpr Word kRightAdd = 0x01;
constexpr Word kRightEdit = 0x02;
constexpr Word kRightQuery = 0x04;
constexpr Word kRightDelete = 0x08;
constexpr Word kRightPrint = 0x10;

// Converts a UTF-8 literal to ANSI in code page 936; used for the Chinese mode names.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// A null dataset counts as not editing.
bool IsEditing(const TDataSet* dataSet) {
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// Open and holding at least one record.
bool HasRecords(const TDataSet* dataSet) {
    // Bof and Eof both true means an empty dataset; a closed or null dataset also counts as having
    // none.
    return dataSet && dataSet->Active() && !(dataSet->Bof() && dataSet->Eof());
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmBase::TfrmBase(TComponent* owner) : TfrmRadical(owner) {
    // The inherited component set-up runs only when a resource named after TfrmBase's class name
    // is found.
    if (FindResource(TfrmBase::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TfrmBase::~TfrmBase() = default;

// Yields null when the data module is not a TdmBase; every caller here returns early on null.
TdmBase* TfrmBase::BaseModule() const {
    return dynamic_cast<TdmBase*>(DataModule());
}

// Rights are read after the base creation, so the Can* flags hold values before any command-state
// update reads them.
void TfrmBase::FormCreate(TObject* Sender) {
    TfrmRadical::FormCreate(Sender);
    ApplyFunctionRights();
}

void TfrmBase::FormShow(TObject* Sender) {
    TfrmRadical::FormShow(Sender);
    // The language files may have given the panels other texts.
    FitStatusPanels();
}

void TfrmBase::FormClose(TObject* Sender, TCloseAction& Action) {
    TfrmRadical::FormClose(Sender, Action);
    if (qbeForm_ && qbeForm_->Owner() == this) {
        TForm* form = qbeForm_;
        // The member is cleared before the delete so nothing reached during destruction finds the
        // old pointer.
        qbeForm_ = nullptr;
        delete form;
    }
}

void TfrmBase::LogAlert(const AnsiString& text) const {
    const AnsiString program = Broker() ? Broker()->ProgramCode() : AnsiString();
    // Without a broker, or with an empty program code, the entry is logged under "Radical".
    WriteAlertLog(program.empty() ? AnsiString("Radical") : program, text, "D");
}

int TfrmBase::ShowMessageCode(const AnsiString& kind, const AnsiString& code,
                              std::initializer_list<FormatArg> args) {
    // With no broker nothing is shown and OK comes back, so confirmations count as accepted;
    // DeleteRecord with confirm then goes ahead.
    if (!Broker()) return MsgBoxResult::OK;
    return Broker()->ShowMessageByCode(kind, code, args, 936);
}

// --- Rights ------------------------------------------------------------------------------------------------

void TfrmBase::ApplyFunctionRights() {
    // These nine flags always come straight from function bits 32 to 37 and 42 to 44.
    CanViewListA = HasFunctionRight(32);
    CanViewListB = HasFunctionRight(33);
    ListAReadOnly = HasFunctionRight(34);
    ListBReadOnly = HasFunctionRight(35);
    CanAdd = HasFunctionRight(36);
    CanQuery = HasFunctionRight(37);
    CanPrint = HasFunctionRight(42);
    CanFunction43 = HasFunctionRight(43);
    CanFunction44 = HasFunctionRight(44);
    // Bit 31 hands these five to the owner rights of each record.
    if (!HasFunctionRight(31)) {
        // With bit 31 set these five are not touched here and keep whatever ApplyOwnerRights last
        // gave them.
        CanEdit = HasFunctionRight(38);
        CanDelete = HasFunctionRight(39);
        CanFunction40 = HasFunctionRight(40);
        CanFunction41 = HasFunctionRight(41);
        CanFunction45 = HasFunctionRight(45);
    }
}

// Picks one of three bit tables for the current record: own when its CREATOR is empty or equals
// the trimmed user code, group when its USR_GROUP appears quoted in GroupList, otherwise other.
// Example: creator "U1", user "U2", group "G1", GroupList holding 'G1' gives kGroup, so CanEdit
// comes from bit 47.
void TfrmBase::ApplyOwnerRights(TDataSet* dataSet) {
    if (HasFunctionRight(31)) {
        AnsiString creator;
        AnsiString group;
        if (HasRecords(dataSet)) {
            if (TField* field = dataSet->FindField("CREATOR")) creator = Trim(field->AsString());
            if (TField* field = dataSet->FindField("USR_GROUP")) group = Trim(field->AsString());
        }
        const AnsiString user = Broker() ? Trim(Broker()->UserCode()) : AnsiString();
        // Bits of edit, delete, function 40, function 41, print and function 45.
        static constexpr int kOwn[6] = {38, 39, 40, 41, 42, 45};
        static constexpr int kGroup[6] = {47, 48, 49, 50, 51, 52};
        static constexpr int kOther[6] = {54, 55, 56, 57, 58, 59};
        const int* bits = kOther;
        // An empty creator, as on a closed or empty head or a record without the field, counts as
        // the user's own.
        if (creator.empty() || creator == user) {
            bits = kOwn;
        } else if (!group.empty() &&
                   (Pos("'" + group + "'", GroupList()) > 0 || Pos("\"" + group + "\"", GroupList()) > 0)) {
            bits = kGroup;
        }
        CanEdit = HasFunctionRight(bits[0]);
        CanDelete = HasFunctionRight(bits[1]);
        CanFunction40 = HasFunctionRight(bits[2]);
        CanFunction41 = HasFunctionRight(bits[3]);
        CanPrint = HasFunctionRight(bits[4]);
        CanFunction45 = HasFunctionRight(bits[5]);
    }
    // The print right always follows bit 42.
    ApplyFunctionRights();
    ShowRecordPosition();
    UpdateCommandStates();
}

// Panel 3 shows "RecNo/total", e.g. "5/12", or just the total when the head is closed or RecNo is
// not positive; it needs at least four panels.
void TfrmBase::ShowRecordPosition() {
    TdmBase* dm = BaseModule();
    if (!dm || !Status || Status->Panels()->Count() < 4) return;
    const int total = dm->RecordCount();
    const int recNo = dm->cdsMain->Active() ? dm->cdsMain->RecNo() : 0;
    SetStatusText(3, recNo > 0 ? IntToStr(recNo) + "/" + IntToStr(total) : IntToStr(total));
}

// --- Status bar --------------------------------------------------------------------------------------------

namespace {
// Room around a panel's text: the bar's inset on both sides and a gap to the next panel's text.
constexpr int kStatusTextMargin = 10;
}  // namespace

void TfrmBase::SetStatusText(int panel, const AnsiString& text) {
    // A panel index out of range is ignored; each accepted text change refits the panel widths.
    if (!Status || panel < 0 || panel >= Status->Panels()->Count()) return;
    Status->Panels()->Items(panel)->SetText(text);
    FitStatusPanels();
}

// Panels other than panel 1 and the last grow to fit their text but never drop below their
// captured width. Panel 1 then shrinks by the overflow so the last panel's text fits. Example:
// client width 600, first panels using 520, last text needing 120, overflow 40, so panel 1 loses
// 40 pixels, floored at 0.
void TfrmBase::FitStatusPanels() {
    if (!Status) return;
    TStatusPanels* panels = Status->Panels();
    const int count = panels->Count();
    // Widths are captured only on the first call, after the form is shown; panels added later are
    // skipped by the size check below.
    if (resourcePanelWidths_.empty()) {
        for (int i = 0; i < count; ++i)
            resourcePanelWidths_.push_back(panels->Items(i)->Width());
    }
    auto needed = [this](const AnsiString& text) {
        return text.empty() ? 0 : FontMetrics().TextWidth(*Status->Font(), text) + kStatusTextMargin;
    };
    int used = 0;
    // The last panel is left out of the loop and out of the used sum; only its text width counts
    // in the overflow.
    for (int i = 0; i + 1 < count; ++i) {
        TStatusPanel* panel = panels->Items(i);
        if (i != 1 && i < static_cast<int>(resourcePanelWidths_.size())) {
            const int width =
                std::max(resourcePanelWidths_[static_cast<std::size_t>(i)], needed(panel->Text()));
            if (panel->Width() != width) panel->SetWidth(width);
        }
        used += panel->Width();
    }
    // The free-text panel gives way so that the last panel (the server's address) keeps its text.
    if (count > 2) {
        const int overflow = used + needed(panels->Items(count - 1)->Text()) - Status->ClientWidth();
        if (overflow > 0) panels->Items(1)->SetWidth(std::max(0, panels->Items(1)->Width() - overflow));
    }
}

// --- Command states ----------------------------------------------------------------------------------------

void TfrmBase::SetCommandEnabled(TComponent* component, bool enabled) {
    // The Enabled property is set by name, so any component with that property works. Disabled
    // names are kept upper-cased in lockedComponents_, which stops the ExPower list from switching
    // them back on.
    if (!component) return;
    SetOrdPropByName(component, "Enabled", enabled ? 1 : 0);
    if (enabled) {
        lockedComponents_.erase(UpperCase(component->Name()));
    } else {
        lockedComponents_.insert(UpperCase(component->Name()));
    }
}

bool TfrmBase::EditRight() const {
    // Both the per-form flag and bit 0x02 of the host's rights word are needed.
    return CanEdit && (CommandRights() & kRightEdit);
}

// Add and query need no records but are off while editing. Edit, delete, print and navigation need
// a head holding records that is not being edited. Exit is off while editing. The ExPower list is
// applied last, so it can only switch off what the rights allowed.
void TfrmBase::UpdateCommandStates() {
    TdmBase* dm = BaseModule();
    if (!dm) return;
    TClientDataSet* main = dm->cdsMain;
    const bool editing = IsEditing(main);
    const bool browsing = !editing && HasRecords(main);
    const Word rights = CommandRights();
    const bool add = !editing && CanAdd && (rights & kRightAdd);
    const bool query = !editing && CanQuery && (rights & kRightQuery);
    const bool edit = browsing && EditRight();
    const bool del = browsing && CanDelete && (rights & kRightDelete);
    const bool print = browsing && CanPrint && (rights & kRightPrint);
    SetCommandEnabled(btnAdd, add);
    SetCommandEnabled(miAdd, add);
    SetCommandEnabled(btnQuery, query);
    SetCommandEnabled(miQuery, query);
    SetCommandEnabled(btnEdit, edit);
    SetCommandEnabled(miEdit, edit);
    SetCommandEnabled(btnDelete, del);
    SetCommandEnabled(miDelete, del);
    SetCommandEnabled(btnPrint, print);
    for (TComponent* c : std::initializer_list<TComponent*>{btnFirst, btnPrior, btnNext, btnLast, miFirst,
                                                            miPrior, miNext, miLast})
        SetCommandEnabled(c, browsing);
    SetCommandEnabled(miExit, !editing);
    // The view item is hidden as well as disabled when there are no records or no document fields.
    if (miViewItem) {
        const bool view = HasRecords(main) && !DocumentFields.empty();
        miViewItem->SetVisible(view);
        SetCommandEnabled(miViewItem, view);
    }
    // Every command-state refresh clears SaveFailed.
    SaveFailed = false;
    ApplyComponentEnableList();
}

// Reads ExPower as ';'-separated "name=value" entries, e.g. "btnAdd=Y;btnEdit=N". Tokens are
// numbered from 1. Entries without '=', with an empty name, naming no component or a component
// without an Enabled property are skipped.
void TfrmBase::ApplyComponentEnableList(bool refusalsOnly) {
    const AnsiString list = ExPower();
    const int count = CountTokens(list, ";");
    for (int i = 1; i <= count; ++i) {
        const AnsiString entry = GetTokenN(list, ";", i);
        const std::size_t eq = entry.find('=');
        if (eq == AnsiString::npos) continue;
        const AnsiString name = Trim(entry.substr(0, eq));
        if (name.empty()) continue;
        TComponent* component = FindComponent(name);
        if (!component || GetPropKindByName(component, "Enabled") == tkUnknown) continue;
        // Only an upper-case "Y" enables, and only what the rights left switchable: a command the rights
        // refuse, or the control of a hidden protected field, stays off.
        const bool wanted = Trim(entry.substr(eq + 1)) == "Y";
        // With refusalsOnly, the "Y" entries are skipped, so the call can only switch controls
        // off.
        if (refusalsOnly && wanted) continue;
        const AnsiString key = UpperCase(component->Name());
        const bool locked = lockedComponents_.count(key) > 0 || protectedControls_.count(key) > 0;
        SetOrdPropByName(component, "Enabled", wanted && !locked ? 1 : 0);
    }
}

// --- Mode --------------------------------------------------------------------------------------------------

void TfrmBase::ShowModeStatus(int kind) {
    // A kind outside 1 to 3 leaves the panel text alone but still refreshes the command states.
    if (Status && Status->Panels()->Count() > 0 && kind >= 1 && kind <= 3) {
        static constexpr const char* kEnglish[3] = {"Browse", "Edit", "Insert"};
        static constexpr const char* kChinese[3] = {"浏览", "更改", "新增"};
        const AnsiString page = GetUICodePage();
        AnsiString text;
        // Only UI code pages 950 and 936 get the Chinese text; any other mode converts it further
        // through the UI convert routine.
        if (page != "950" && page != "936") {
            text = kEnglish[kind - 1];
        } else {
            text = Chs(kChinese[kind - 1]);
            if (GetUIConvertMode() != 0) {
                Variant converted;
                ConvertVariantByUIMode(Variant(text), converted);
                text = VarToStr(converted);
            }
        }
        SetStatusText(0, text);
    }
    UpdateCommandStates();
}

void TfrmBase::SetMode(int mode) {
    formMode_ = mode;
    // Any mode is stored, but only 0 to 2 refresh the status and the commands; SetMode(5) changes
    // formMode_ alone.
    if (mode >= 0 && mode <= 2) ShowModeStatus(mode + 1);
}

// --- Record commands ---------------------------------------------------------------------------------------

bool TfrmBase::AddRecord() {
    TdmBase* dm = BaseModule();
    if (!dm) return false;
    // Opening the head empty would throw away a record being edited (the Add command is off meanwhile)
    // or changes made while browsing that are not applied yet: the user saves or drops those first.
    TClientDataSet* head = dm->cdsMain;
    if (head->Active() && formMode_ != 0 && (IsEditing(head) || head->ChangeCount() > 0)) return false;
    // In browse mode, pending head changes are put to the user; Cancel there stops the add.
    if (!SettleBrowseChanges()) return false;
    dm->ServerDate();
    // The where clause "1=2" matches no rows, so the head opens empty to take the new record.
    OpenDataSetWhere(dm->cdsMain, "1=2", MainOrder);
    // A head that could not be opened takes no new record: the form stays in browse mode.
    if (!dm->cdsMain->Active()) throw EDatabaseError("The documents cannot be opened to add one");
    // The mode is insert before Append runs; if Append throws, the mode goes back to browse and
    // the exception continues.
    SetMode(2);
    try {
        dm->cdsMain->Append();
    } catch (...) {
        SetMode(0);
        throw;
    }
    // Set again after Append so the command states see the head in insert state.
    SetMode(2);
    return true;
}

bool TfrmBase::EditRecord() {
    TdmBase* dm = BaseModule();
    // Editing needs the module's permission to modify and a browsing head; it uses the same before
    // and after mode steps as AddRecord.
    if (!dm || !dm->CanModify() || !IsDataSetBrowsing(dm->cdsMain)) return false;
    dm->ServerDate();
    SetMode(1);
    try {
        dm->cdsMain->Edit();
    } catch (...) {
        SetMode(0);
        throw;
    }
    SetMode(1);
    return true;
}

bool TfrmBase::DeleteRecord(bool confirm) {
    TdmBase* dm = BaseModule();
    if (!dm) return false;
    TClientDataSet* main = dm->cdsMain;
    if (!IsDataSetBrowsing(main) || !dm->CanModify()) return false;
    // Declining the confirmation resets the mode to browse and reports no delete.
    if (confirm && ShowMessageCode("C", "000001", {AnsiString()}) != MsgBoxResult::OK) {
        SetMode(0);
        return false;
    }
    bool deleted = false;
    try {
        DeleteRecords(main, false, true);
        // A non-zero error count from ApplyUpdates is treated as a failed delete and takes the
        // catch path.
        if (main->ApplyUpdates(0) != 0) throw EDatabaseError("The server did not accept the delete");
        deleted = true;
    } catch (const std::exception& e) {
        // A silent abort passes straight through, skipping the log, the restore and SetMode(0).
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString(kDeleteFault) + e.what());
        // The record comes back: a delete the server did not take must not vanish from the screen.
        if (main->Active()) {
            if (IsEditing(main)) main->Cancel();
            main->CancelUpdates();
        }
        ShowMessageCode("E", "000007");
    }
    SetMode(0);
    return deleted;
}

bool TfrmBase::CancelRecord(bool confirm) {
    TdmBase* dm = BaseModule();
    // Without a module there is nothing to cancel, so the caller may go on, a close included.
    if (!dm) return true;
    TClientDataSet* main = dm->cdsMain;
    const bool pending = main->Active() && (main->ChangeCount() > 0 || main->Modified());
    if (pending && confirm) {
        int answer = MsgBoxResult::OK;
        // Only insert and edit mode ask; in browse mode pending changes are dropped without a
        // question.
        if (formMode_ == 2) {
            answer = ShowMessageCode("C", "000004");
        } else if (formMode_ == 1) {
            answer = ShowMessageCode("C", "000002");
        }
        // Declining keeps the edits, a failed save included: the user chose to keep them.
        if (answer != MsgBoxResult::OK) return false;
    }
    if (main->Active()) {
        main->Cancel();
        // Cancel drops the current record's edit; CancelUpdates also drops the change log, a new
        // record included.
        main->CancelUpdates();
    }
    SetMode(0);
    // A head opened for one record is closed once cancelled.
    if (OpenedForOneRecord) main->Close();
    return true;
}

bool TfrmBase::SettleBrowseChanges() {
    TdmBase* dm = BaseModule();
    // Only browse mode asks. The flag stops a nested call, for example from a handler run while
    // the question is open, from asking again.
    if (!dm || formMode_ != 0 || settlingBrowseChanges_) return true;
    TClientDataSet* head = dm->cdsMain;
    if (!head->Active() || (head->ChangeCount() == 0 && !IsEditing(head))) return true;
    settlingBrowseChanges_ = true;
    // The guard's destructor clears the flag on every return and on an exception.
    struct TSettled {
        bool& flag;
        ~TSettled() { flag = false; }
    } settled{settlingBrowseChanges_};
    // Yes applies the changes, No drops them and refreshes the commands, and any other answer
    // returns false so the caller stops.
    switch (ShowMessageCode("D", "000002")) {
        case MsgBoxResult::Yes:
            return ApplyBrowseChanges();
        case MsgBoxResult::No:
            head->CancelUpdates();
            UpdateCommandStates();
            return true;
        default:
            return false;
    }
}

bool TfrmBase::ApplyBrowseChanges() {
    TdmBase* dm = BaseModule();
    // A module-less or closed head has nothing to apply and counts as settled.
    if (!dm || !dm->cdsMain->Active()) return true;
    // A refusal keeps every change: the head's reconcile handler shows the server's reason, any other
    // failure is shown here; the next try (or the document's save) applies them again.
    try {
        const bool applied = dm->SaveDataSet(dm->cdsMain);
        UpdateCommandStates();
        return applied;
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowErrorBox(dm->RuleConvertUIText(e.what()));
    }
    return false;
}

bool TfrmBase::CloseForm() {
    // Always reports success; whether the form really closes is up to FormCloseQuery.
    Close();
    return true;
}

// --- Close and keys ----------------------------------------------------------------------------------------

void TfrmBase::FormCloseQuery(TObject*, bool& CanClose) {
    // Without a module CanClose keeps the value it came with.
    if (!BaseModule()) return;
    int answer;
    // Edit mode asks message D/000002 and insert mode D/000001. Yes saves, No cancels without a
    // second question, and any other answer keeps the form open.
    if (formMode_ == 1) {
        answer = ShowMessageCode("D", "000002");
    } else if (formMode_ == 2) {
        answer = ShowMessageCode("D", "000001");
    } else {
        CanClose = SettleBrowseChanges();
        return;
    }
    switch (answer) {
        case MsgBoxResult::Yes:
            CanClose = SaveRecord();
            break;
        case MsgBoxResult::No:
            CanClose = CancelRecord(false);
            break;
        default:
            CanClose = false;
            break;
    }
}

void TfrmBase::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // The inherited handler runs first and may already have cleared Key.
    TfrmRadical::FormKeyDown(Sender, Key, Shift);
    if (Key != VK_ESCAPE || !BaseModule()) return;
    // Escape closes the form in browse mode; otherwise it cancels the record, asking first.
    if (formMode_ == 0) {
        CloseForm();
    } else {
        CancelRecord(true);
    }
}

AnsiString TfrmBase::GetHelpId(const AnsiString& prefix) {
    // In browse mode the help id is the prefix plus "0000", e.g. "AB" gives "AB0000".
    if (formMode_ == 0) return prefix + "0000";
    return TfrmRadical::GetHelpId(prefix);
}

void TfrmBase::HandleF2Key(Word& key, TWinControl* control) {
    // The inherited handler runs first; the read-only check may then cancel its pick.
    TfrmRadical::HandleF2Key(key, control);
    PickAbortOnReadOnly(key, control);
}

void TfrmBase::HandleF3Key(Word& key, TWinControl* control) {
    TfrmRadical::HandleF3Key(key, control);
    PickAbortOnReadOnly(key, control);
}

void TfrmBase::HandleF4Key(Word& key, TWinControl* control) {
    TfrmRadical::HandleF4Key(key, control);
    PickAbortOnReadOnly(key, control);
}

void TfrmBase::PickAbortOnReadOnly(Word& key, TWinControl* control) {
    // Acts only on controls whose ReadOnly property is an enumeration set to a non-zero value.
    if (!control || GetPropKindByName(control, "ReadOnly") != tkEnumeration) return;
    if (GetOrdPropByName(control, "ReadOnly") == 0) return;
    // In the 7010 edition only read-only lookup edits block the pick.
    if (Edition::Is7010 && !IsReadOnlyLookupEdit(control)) return;
    // A read-only control takes no picked value: the key ends here without a word.
    key = 0;
    Abort();
}

void TfrmBase::HandleF11Key(Word& key, TWinControl* control) {
    // F11 always consumes the key after the special-character picker runs on the control.
    PickSpecialCharacter(control, DocumentFields, false);
    key = 0;
}
