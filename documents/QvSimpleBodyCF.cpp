// The simple body form: creation and binding to the owner's datasets, the line commands, maintenance,
// keys and the grid's handlers.
#include "documents/QvSimpleBodyCF.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include "documents/KnlDouble.h"
#include "framework/RadicalCD.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Keyboard.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "runtime/LibVCLs.h"
#include "runtime/MessageBox.h"

// Binds the resource's component and handler names to this class's members and methods.
ZTRQ_PUBLISHED(TfrmSimpleBody) {
    c.Component("btnRedact", &TfrmSimpleBody::btnRedact);
    c.Component("miRedact", &TfrmSimpleBody::miRedact);
    c.Component("miOK", &TfrmSimpleBody::miOK);
    c.Component("miCancel", &TfrmSimpleBody::miCancel);
    c.Component("Panel1", &TfrmSimpleBody::Panel1);
    c.Component("DBGrid", &TfrmSimpleBody::DBGrid);
    c.Method("FormCreate", &TfrmSimpleBody::FormCreate);
    c.Method("FormShow", &TfrmSimpleBody::FormShow);
    c.Method("FormActivate", &TfrmSimpleBody::FormActivate);
    c.Method("FormClose", &TfrmSimpleBody::FormClose);
    c.Method("FormDestroy", &TfrmSimpleBody::FormDestroy);
    c.Method("FormCloseQuery", &TfrmSimpleBody::FormCloseQuery);
    c.Method("FormKeyDown", &TfrmSimpleBody::FormKeyDown);
    c.Method("FormKeyPress", &TfrmSimpleBody::FormKeyPress);
    c.Method("FormResize", &TfrmSimpleBody::FormResize);
    c.Method("miOKClick", &TfrmSimpleBody::miOKClick);
    c.Method("miCancelClick", &TfrmSimpleBody::miCancelClick);
    c.Method("miFirstClick", &TfrmSimpleBody::miFirstClick);
    c.Method("miPriorClick", &TfrmSimpleBody::miPriorClick);
    c.Method("miNextClick", &TfrmSimpleBody::miNextClick);
    c.Method("miLastClick", &TfrmSimpleBody::miLastClick);
    c.Method("btnRedactClick", &TfrmSimpleBody::btnRedactClick);
    c.Method("miRedactClick", &TfrmSimpleBody::miRedactClick);
    c.Method("SimpleBodyCustomDlg", &TfrmSimpleBody::SimpleBodyCustomDlg);
    c.Method("DBGridCalcCellColors", &TfrmSimpleBody::DBGridCalcCellColors);
    c.Method("DBGridCalcTitleAttributes", &TfrmSimpleBody::DBGridCalcTitleAttributes);
    c.Method("DBGridCalcTitleImage", &TfrmSimpleBody::DBGridCalcTitleImage);
    c.Method("DBGridTitleButtonClick", &TfrmSimpleBody::DBGridTitleButtonClick);
    c.Method("DBGridDblClick", &TfrmSimpleBody::DBGridDblClick);
    c.Method("DBGridKeyDown", &TfrmSimpleBody::DBGridKeyDown);
}

namespace {

// Written into the string key fields of a new line while its master is still being inserted;
// InitNewLine sets it.
constexpr const char* kNewKeyMark = "~~~~~~~~~~~~~~~~~~~~";

// The dataset a detail follows: the owner of its dataset field, else its master source's dataset.
TDataSet* MasterOf(TDataSet* dataSet) {
    if (!dataSet) return nullptr;
    // A nested dataset's owner is tried first; a master-source link is looked for only on a
    // TClientDataSet.
    if (TDataSetField* field = dataSet->DataSetField()) return field->DataSet();
    if (auto* cds = dynamic_cast<TClientDataSet*>(dataSet))
        if (TDataSource* source = cds->MasterSource()) return source->DataSet();
    return nullptr;
}

bool IsEditingState(const TDataSet* dataSet) {
    // Nil counts as not editing, so callers can pass pointers that Notification may have cleared.
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TfrmSimpleBody::TfrmSimpleBody(TComponent* owner) : TfrmBase(owner) {
    // The resource is streamed in only when one exists for this class; without it DBGrid stays nil
    // and LoadSystemParameters refuses the form.
    if (FindResource(TfrmSimpleBody::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TfrmSimpleBody::~TfrmSimpleBody() {
    // RestoreHandlers also runs in FormDestroy; it clears bound_, so the second call does nothing.
    RestoreHandlers();
}

TfrmBase* TfrmSimpleBody::OwnerForm() const {
    return dynamic_cast<TfrmBase*>(Owner());
}

void TfrmSimpleBody::FormCreate(TObject* Sender) {
    // Input-method names and the English fonts of code page 437 are the root form's creation (edition
    // 9.0; edition 7.0.10 leaves both as the resource has them).
    if constexpr (Edition::Is90) TQVForm::FormCreate(Sender);
    SetFunctionRights((RightsBits(0, 14) | RightsBits(21, 59)) & ~RightsBits(32, 32));
    SetCommandRights(AllCommandRights);
    // The clone must exist before LoadSystemParameters, which gives it the line fields; the form
    // owns it and FormDestroy frees it.
    LineClone = new TClientDataSet(this);
    LineClone->SetName("LineClone");
    TfrmBase* owner = OwnerForm();
    if (owner && owner->Broker()) SetBroker(owner->Broker());
    // The caption is set here only if the form already has a broker; LoadSystemParameters sets it
    // again once the datasets are bound.
    if (Broker()) SetCaption(Broker()->GetProgramName() + "[" + Broker()->SysParam("QVR002") + "]");
    // Edition 7.0.10 takes the owner's converter last, just before the translation.
    if constexpr (Edition::Is90) TakeOwnerConverter(owner);
    // LoadSystemParameters binds the datasets and throws when the grid has no data, so the
    // settings after it are never loaded for a form without lines.
    LoadSystemParameters();
    LoadClientSettings();
    AfterInitialize();
    // Edition 7.0.10 keeps its own module file name.
    if (Edition::Is90 && owner) SetModuleFileName(owner->ModuleFileName());
    ApplyFunctionRights();
    if constexpr (Edition::Is7010) TakeOwnerConverter(owner);
    ConvertTextsOnce();
}

void TfrmSimpleBody::TakeOwnerConverter(TfrmBase* owner) {
    // Only the settings are copied; the form keeps its own converter object.
    if (owner && owner->QvConverter) QvConverter->Configure(owner->QvConverter->Settings());
}

void TfrmSimpleBody::LoadClientSettings() {
    TfrmBase::LoadClientSettings();
}

void TfrmSimpleBody::AfterInitialize() {
    TfrmBase::AfterInitialize();
}

void TfrmSimpleBody::LoadSystemParameters() {
    TDataSource* source = DBGrid ? DBGrid->DataSource() : nullptr;
    if (!source || !source->DataSet()) {
        const AnsiString reason = "DBGrid's DataSource or DataSet is nil";
        if (Broker()) Broker()->ShowMessageByCode("E", "000032", {reason}, 936);
        // A form without lines cannot work; it is refused here instead of ending the whole application.
        throw Exception(ClassName() + ": " + reason);
    }
    LineDataSource = source;
    LineDataSet = source->DataSet();
    // MasterOf is followed upward to the outermost master: for lines under a header under a
    // document, MasterDataSet is the header and TopMasterDataSet the document.
    MasterDataSet = MasterOf(LineDataSet);
    TopMasterDataSet = MasterDataSet;
    while (TDataSet* up = MasterOf(TopMasterDataSet))
        TopMasterDataSet = up;
    if (Broker()) {
        SetCaption(Broker()->GetProgramName() + "[" + Broker()->SysParam("QVR002") + "]");
        const TStringList& session = Broker()->SessionList();
        // A non-empty H11_KEY picks the M11_KEY/H11_KEY pair; otherwise D11_KEY/F11_KEY are used
        // even when they are empty.
        if (!session.Values("H11_KEY").empty()) {
            MasterKeyFields = session.Values("M11_KEY");
            LineKeyFields = session.Values("H11_KEY");
        } else {
            MasterKeyFields = session.Values("D11_KEY");
            LineKeyFields = session.Values("F11_KEY");
        }
    }
    // Nil when the source's owner is not a TdmRadical; audit stamping and grid sorting then do
    // nothing.
    lineModule_ = dynamic_cast<TdmRadical*>(LineDataSource->Owner());
    BindDataSets();
    // The date kind and separator (SYS001, SYS002); the form has no data module to connect.
    if (Broker()) TfrmRadical::LoadSystemParameters();
    // The clone copies LineDataSet's fields, so it is made only after the datasets are known;
    // failure ends creation with an exception.
    if (!CreateDataSetLike(LineDataSet, LineClone, this)) throw Exception("simple body clone error!!");
}

void TfrmSimpleBody::BindDataSets() {
    // Hooking twice would save this form's own handlers as the originals, and each handler would
    // then call itself.
    if (bound_) return;
    bound_ = true;
    // Each original handler is saved before being replaced; the replacements call them, so the
    // data module's own logic still runs.
    savedBeforePost_ = LineDataSet->BeforePost;
    savedAfterPost_ = LineDataSet->AfterPost;
    savedAfterDelete_ = LineDataSet->AfterDelete;
    savedAfterScroll_ = LineDataSet->AfterScroll;
    savedNewRecord_ = LineDataSet->OnNewRecord;
    savedAfterOpen_ = LineDataSet->AfterOpen;
    LineDataSet->BeforePost = TDataSetNotifyEvent(this, &TfrmSimpleBody::LinesBeforePost);
    LineDataSet->AfterPost = TDataSetNotifyEvent(this, &TfrmSimpleBody::LinesAfterPost);
    LineDataSet->AfterDelete = TDataSetNotifyEvent(this, &TfrmSimpleBody::LinesAfterDelete);
    LineDataSet->AfterScroll = TDataSetNotifyEvent(this, &TfrmSimpleBody::LinesAfterScroll);
    LineDataSet->OnNewRecord = TDataSetNotifyEvent(this, &TfrmSimpleBody::LinesNewRecord);
    LineDataSet->AfterOpen = TDataSetNotifyEvent(this, &TfrmSimpleBody::LinesAfterOpen);
    if (MasterDataSet) {
        savedMasterAfterOpen_ = MasterDataSet->AfterOpen;
        savedMasterNewRecord_ = MasterDataSet->OnNewRecord;
        MasterDataSet->AfterOpen = TDataSetNotifyEvent(this, &TfrmSimpleBody::MasterAfterOpen);
        MasterDataSet->OnNewRecord = TDataSetNotifyEvent(this, &TfrmSimpleBody::MasterNewRecord);
    }
    savedStateChange_ = LineDataSource->OnStateChange;
    LineDataSource->OnStateChange = TNotifyEvent(this, &TfrmSimpleBody::SourceStateChange);
    // FreeNotification makes Notification run when any of these is destroyed, so the form drops
    // its pointers to it.
    for (TComponent* c : {static_cast<TComponent*>(LineDataSet), static_cast<TComponent*>(LineDataSource),
                          static_cast<TComponent*>(MasterDataSet), static_cast<TComponent*>(TopMasterDataSet),
                          static_cast<TComponent*>(lineModule_)})
        if (c) c->FreeNotification(this);
}

void TfrmSimpleBody::Notification(TComponent* component, TOperation operation) {
    TfrmBase::Notification(component, operation);
    if (operation != opRemove || !component) return;
    // A dataset or source of the owner's data module going away first takes its handlers with it.
    if (component == LineDataSet || component == LineDataSource || component == MasterDataSet) {
        // bound_ is cleared so that RestoreHandlers writes nothing into datasets that are going
        // away; all four pointers go together because they were bound as one set.
        bound_ = false;
        LineDataSet = nullptr;
        LineDataSource = nullptr;
        MasterDataSet = nullptr;
        TopMasterDataSet = nullptr;
    }
    // The top master and the module can go on their own without unbinding, since no handlers were
    // set on them.
    if (component == TopMasterDataSet) TopMasterDataSet = nullptr;
    if (component == lineModule_) lineModule_ = nullptr;
}

void TfrmSimpleBody::RestoreHandlers() {
    // Does nothing when nothing was bound or Notification already unbound the form.
    if (!bound_) return;
    bound_ = false;
    // The datasets belong to the owner's data module, which outlives this form; they get their own
    // handlers back.
    LineDataSet->BeforePost = savedBeforePost_;
    LineDataSet->AfterPost = savedAfterPost_;
    LineDataSet->AfterDelete = savedAfterDelete_;
    LineDataSet->AfterScroll = savedAfterScroll_;
    LineDataSet->OnNewRecord = savedNewRecord_;
    LineDataSet->AfterOpen = savedAfterOpen_;
    if (MasterDataSet) {
        MasterDataSet->AfterOpen = savedMasterAfterOpen_;
        MasterDataSet->OnNewRecord = savedMasterNewRecord_;
    }
    LineDataSource->OnStateChange = savedStateChange_;
}

void TfrmSimpleBody::FormDestroy(TObject*) {
    RestoreHandlers();
    if (LineClone) {
        TClientDataSet* clone = LineClone;
        // The field is nil before the clone is freed, so it never holds a freed pointer.
        LineClone = nullptr;
        clone->Free();
    }
}

// --- Dataset handlers --------------------------------------------------------------------------------------

void TfrmSimpleBody::LinesBeforePost(TDataSet* dataSet) {
    // Order: the required fields, then the module's own BeforePost, then BeforeLinePost, then the
    // duplicate-key check; an Abort at any step stops the post and leaves the line in edit.
    if (!CheckRequiredFields(dataSet)) Abort();
    if (savedBeforePost_) savedBeforePost_(dataSet);
    BeforeLinePost();
    if (IsLineDuplicate()) Abort();
}

void TfrmSimpleBody::LinesAfterPost(TDataSet* dataSet) {
    if (savedAfterPost_) savedAfterPost_(dataSet);
    // The master hears of line changes only while it is itself being edited or inserted.
    if (IsEditingState(MasterDataSet)) AfterLineChange();
}

void TfrmSimpleBody::LinesAfterDelete(TDataSet* dataSet) {
    if (savedAfterDelete_) savedAfterDelete_(dataSet);
    if (IsEditingState(MasterDataSet)) AfterLineChange();
}

void TfrmSimpleBody::ShowLinePosition() {
    // Panel 3 shows the position; a status bar with three panels or fewer is left alone.
    if (!Status || Status->Panels()->Count() <= 3 || !LineDataSet) return;
    AnsiString text = "0/0";
    if (LineDataSet->Active() && !LineDataSet->IsEmpty())
        text = IntToStr(LineDataSet->RecNo()) + "/" + IntToStr(LineDataSet->RecordCount());
    SetStatusText(3, QvConverter->ConvertTextUI(text));
}

void TfrmSimpleBody::LinesAfterScroll(TDataSet* dataSet) {
    ShowLinePosition();
    if (savedAfterScroll_) savedAfterScroll_(dataSet);
}

void TfrmSimpleBody::LinesNewRecord(TDataSet* dataSet) {
    // Audit fields, keys and serial, and null filling all happen before the module's own
    // OnNewRecord, so that handler sees these values and can override them.
    if (lineModule_) lineModule_->StampAuditFields(dataSet);
    InitNewLine();
    // Empty texts and zero numbers in place of nulls, as every new record of the module gets them.
    FillNullFields(dataSet);
    if (savedNewRecord_) savedNewRecord_(dataSet);
}

void TfrmSimpleBody::LinesAfterOpen(TDataSet* dataSet) {
    if (savedAfterOpen_) savedAfterOpen_(dataSet);
}

void TfrmSimpleBody::MasterAfterOpen(TDataSet* dataSet) {
    auto* lines = dynamic_cast<TClientDataSet*>(LineDataSet);
    // A closed client dataset is set to fetch no records before the module's handler runs; it is
    // then opened if it is still closed.
    if (lines && !lines->Active()) lines->SetPacketRecords(0);
    if (savedMasterAfterOpen_) savedMasterAfterOpen_(dataSet);
    if (LineDataSet && !LineDataSet->Active()) LineDataSet->Open();
}

void TfrmSimpleBody::MasterNewRecord(TDataSet* dataSet) {
    if (savedMasterNewRecord_) savedMasterNewRecord_(dataSet);
}

void TfrmSimpleBody::SourceStateChange(TObject* sender) {
    if (LineDataSet) {
        // The mode status is 2 while editing, 3 while inserting and 1 otherwise.
        switch (LineDataSet->State()) {
            case dsEdit:
                ShowModeStatus(2);
                break;
            case dsInsert:
                ShowModeStatus(3);
                break;
            default:
                ShowModeStatus(1);
                break;
        }
    }
    if (savedStateChange_) savedStateChange_(sender);
}

// --- New lines ---------------------------------------------------------------------------------------------

void TfrmSimpleBody::InitNewLine() {
    const std::vector<AnsiString> masterKeys = SplitTrimmedList(MasterKeyFields);
    const std::vector<AnsiString> lineKeys = SplitTrimmedList(LineKeyFields);
    if (MasterDataSet && MasterDataSet->State() == dsInsert) {
        // The master's keys are not known yet: a mark the master's save replaces.
        for (std::size_t i = 0; i + 1 < lineKeys.size(); ++i) {
            TField* field = LineDataSet->FindField(lineKeys[i]);
            if (field && field->DataType() == ftString) field->SetAsString(kNewKeyMark);
        }
    } else if (MasterDataSet && MasterDataSet->Active()) {
        // Keys pair by position, and the shorter list decides how many values are copied.
        for (std::size_t i = 0; i < masterKeys.size() && i < lineKeys.size(); ++i) {
            TField* from = MasterDataSet->FindField(masterKeys[i]);
            TField* to = LineDataSet->FindField(lineKeys[i]);
            if (from && to) to->SetValue(from->Value());
        }
    }
    if (!LineSerialField.empty() && LineDataSet->FindField(LineSerialField)) {
        AnsiString serial;
        // The serial is computed over LineClone, which CheckBodyClone points at the lines; an
        // empty result leaves the field unchanged.
        GetNextSerialValue(LineClone, LineSerialField, serial);
        if (!serial.empty()) LineDataSet->FieldByName(LineSerialField)->SetAsString(serial);
    }
    // Each entry reads "master->line"; entries without "->", or any entry when there is no master,
    // are skipped, and a line field whose text already matches is not written.
    for (const AnsiString& pair : SplitTrimmedList(MasterToLineFields)) {
        const std::size_t arrow = pair.find("->");
        if (arrow == AnsiString::npos || !MasterDataSet) continue;
        TField* from = MasterDataSet->FindField(Trim(pair.substr(0, arrow)));
        TField* to = LineDataSet->FindField(Trim(pair.substr(arrow + 2)));
        if (from && to && from->AsString() != to->AsString()) to->SetValue(from->Value());
    }
}

// --- Commands ----------------------------------------------------------------------------------------------

bool TfrmSimpleBody::LinesBrowsing() const {
    return LineDataSet && LineDataSet->State() == dsBrowse;
}

bool TfrmSimpleBody::LinesEditing() const {
    return IsEditingState(LineDataSet);
}

bool TfrmSimpleBody::TopEditing() const {
    return IsEditingState(TopMasterDataSet);
}

bool TfrmSimpleBody::HasRows() const {
    return LineDataSet && LineDataSet->Active() && !LineDataSet->IsEmpty();
}

void TfrmSimpleBody::UpdateCommandStates() {
    const bool top = TopEditing();
    const bool browsing = LinesBrowsing();
    const bool rows = HasRows();
    const Word rights = CommandRights();
    auto enable = [](TComponent* component, bool on) {
        if (auto* control = dynamic_cast<TControl*>(component)) control->SetEnabled(on);
        if (auto* item = dynamic_cast<TMenuItem*>(component)) item->SetEnabled(on);
    };
    // Rights bits: 0x01 add, 0x02 edit, 0x04 query and 0x08 delete; all four commands need
    // browsing lines and an editing top master, and edit and delete also need rows.
    const bool add = browsing && top && CanAdd && (rights & 0x01);
    const bool query = browsing && top && CanQuery && (rights & 0x04);
    const bool edit = rows && browsing && top && CanEdit && (rights & 0x02);
    const bool del = rows && browsing && top && CanDelete && (rights & 0x08);
    enable(btnAdd, add);
    enable(miAdd, add);
    enable(btnQuery, query);
    enable(miQuery, query);
    enable(btnEdit, edit);
    enable(miEdit, edit);
    enable(btnDelete, del);
    enable(miDelete, del);
    // Maintenance follows only the top master's editing, and exit only the lines' browsing.
    enable(btnRedact, top);
    enable(miRedact, top);
    enable(miExit, browsing);
}

bool TfrmSimpleBody::AddRecord() {
    if (!LineDataSet || !LineDataSet->Active()) return false;
    // Every master key must be present and non-empty; otherwise E 100063 is shown and Abort ends
    // the command.
    for (const AnsiString& name : SplitTrimmedList(MasterKeyFields)) {
        TField* field = MasterDataSet ? MasterDataSet->FindField(name) : nullptr;
        if (!field || field->IsNull() || field->AsString().empty()) {
            ShowMessageCode("E", "100063");
            Abort();
        }
    }
    // An insert already under way is reused instead of appending a second new line.
    if (LineDataSet->State() != dsInsert) LineDataSet->Append();
    if (DBGrid->VisibleColumnCount() > 0) DBGrid->SetSelectedIndex(0);
    if (DBGrid->CanFocus()) DBGrid->SetFocus();
    return true;
}

bool TfrmSimpleBody::DeleteRecord(bool confirm) {
    if (!LinesBrowsing() || !HasRows()) return false;
    // Asking first is optional; anything but OK returns false without deleting.
    if (confirm && ShowMessageCode("C", "000001") != MsgBoxResult::OK) return false;
    try {
        LineDataSet->Delete();
    } catch (const std::exception& e) {
        // A silent abort returns false without a message; any other failure shows E 000007.
        if (IsSilentAbort(e)) return false;
        ShowMessageCode("E", "000007");
        return false;
    }
    return true;
}

bool TfrmSimpleBody::SaveRecord() {
    if (!LinesEditing()) return false;
    LineDataSet->Post();
    return true;
}

bool TfrmSimpleBody::CancelRecord(bool confirm) {
    // An unmodified line is not cancelled, and false says so; a confirmation asks C 000004 for an
    // insert and C 000002 for an edit.
    if (!LinesEditing() || !LineDataSet->Modified()) return false;
    if (confirm) {
        const AnsiString code = LineDataSet->State() == dsInsert ? "000004" : "000002";
        if (ShowMessageCode("C", code) != MsgBoxResult::OK) return false;
    }
    LineDataSet->Cancel();
    return true;
}

bool TfrmSimpleBody::CheckRequiredFields(TDataSet* dataSet) {
    if (dataSet && dataSet == LineDataSet) {
        std::vector<AnsiString> keys = SplitTrimmedList(LineKeyFields);
        // With LineKeysExceptSerial the last key is not required: keys A, B and C on a dataset
        // named Lines check "Lines:A,B".
        if (LineKeysExceptSerial && !keys.empty()) keys.pop_back();
        AnsiString list;
        for (const AnsiString& key : keys)
            list += (list.empty() ? "" : ",") + key;
        if (!list.empty() && !CheckRequiredFieldList(dataSet, dataSet->Name() + ":" + list)) return false;
    }
    return TfrmBase::CheckRequiredFields(dataSet);
}

void TfrmSimpleBody::LoadGridViews() {
    if (!Broker() || !LineDataSet) return;
    // The "C" suffix keeps this grid's view format apart from the one stored under the bare
    // program code.
    LoadViewFormat(Broker()->UserCode(), Broker()->ProgramCode() + "C", LineDataSet, -1);
}

AnsiString TfrmSimpleBody::GetHelpId(const AnsiString& prefix) {
    TWinControl* control = ActiveControl();
    // Only for the active grid without a help context of its own; the id is the prefix, "1" and
    // three characters of the selected field's name.
    if (Active() && control && control == DBGrid && control->HelpContext() == 0) {
        const TField* field = DBGrid->SelectedField();
        if (field) return prefix + "1" + Copy(field->FieldName(), 3, 3);
    }
    return TfrmBase::GetHelpId(prefix);
}

// --- Maintenance -------------------------------------------------------------------------------------------

void TfrmSimpleBody::SettleLineEdits() {
    if (!LinesEditing()) return;
    // Modified lines are posted, which can raise from LinesBeforePost; unmodified ones are
    // cancelled, so an untouched appended line does not stay.
    if (LineDataSet->Modified()) {
        LineDataSet->Post();
    } else {
        LineDataSet->Cancel();
    }
}

bool TfrmSimpleBody::CheckBodyClone() {
    // During an edit the clone is left as it is and maintenance may start.
    if (!LinesBrowsing()) return true;
    auto* lines = dynamic_cast<TClientDataSet*>(LineDataSet);
    // The clone is pointed at the lines again each time maintenance starts, so that new serials
    // count the current rows.
    if (!lines || !CloneDataSetCursor(lines, LineClone)) throw Exception("simple body clone error!!");
    if (HasRows()) return true;
    // With no rows, maintenance starts on a new line; if AddRecord returns false, maintenance
    // stays off.
    return AddRecord();
}

void TfrmSimpleBody::SetMaintenance(bool on) {
    bool down = on;
    if (on) {
        down = CheckBodyClone();
    } else {
        try {
            SettleLineEdits();
        } catch (...) {
            // The line could not be posted: maintenance stays on so that the user can put it right.
            btnRedact->SetDown(true);
            Maintaining = true;
            DBGrid->SetReadOnly(false);
            throw;
        }
    }
    // Down and read-only follow the result, so a failed start leaves the grid read-only and the
    // button up.
    btnRedact->SetDown(down);
    DBGrid->SetReadOnly(!down);
    Maintaining = down;
    UpdateCommandStates();
}

void TfrmSimpleBody::btnRedactClick(TObject*) {
    // The button is already down or up when the click arrives; pending edits are settled first
    // when it turns on.
    const bool on = btnRedact->Down();
    if (on) SettleLineEdits();
    SetMaintenance(on);
}

void TfrmSimpleBody::miRedactClick(TObject*) {
    SetMaintenance(!Maintaining);
}

// --- Form handlers -----------------------------------------------------------------------------------------

void TfrmSimpleBody::FormShow(TObject* Sender) {
    TfrmBase::FormShow(Sender);
    UpdateCommandStates();
    // A top document being edited that has no lines opens straight into maintenance.
    if (TopEditing() && !HasRows()) SetMaintenance(true);
    // The lines were read before the window showed: their counter starts at the current line.
    ShowLinePosition();
    // A width nudge lays the grid out again.
    SetWidth(Width() + 2);
    SetWidth(Width() - 2);
}

void TfrmSimpleBody::FormActivate(TObject* Sender) {
    if (TfrmBase* owner = OwnerForm()) {
        // The mode, required fields and document fields are taken from the owner on each
        // activation, before the base handler runs.
        SetMode(owner->FormMode());
        SetRequiredFields(owner->RequiredFields());
        DocumentFields = owner->DocumentFields;
    }
    TfrmBase::FormActivate(Sender);
}

void TfrmSimpleBody::FormClose(TObject*, TCloseAction&) {}

void TfrmSimpleBody::FormCloseQuery(TObject*, bool& CanClose) {
    // An exception from posting ends the close query, so the form does not close.
    SettleLineEdits();
    CanClose = true;
}

void TfrmSimpleBody::FormKeyDown(TObject*, Word& Key, TShiftState) {
    TWinControl* active = ActiveControl();
    switch (Key) {
        case VK_F2:
            // The function keys act only during maintenance; outside it they are ignored here.
            if (Maintaining) RunFormLookupKey(Key, active);
            return;
        case VK_F3:
            if (Maintaining) HandleF3Key(Key, active);
            return;
        case VK_F4:
            if (Maintaining) HandleF4Key(Key, active);
            return;
        case VK_F11:
            if (Maintaining) HandleF11Key(Key, active);
            return;
        case VK_ESCAPE:
            // Escape closes the form while browsing; otherwise it cancels the line after
            // confirmation. Either way the key is consumed.
            if (LinesBrowsing()) {
                Close();
            } else {
                CancelRecord(true);
            }
            Key = 0;
            return;
        default:
            return;
    }
}

void TfrmSimpleBody::FormKeyPress(TObject* Sender, char& Key) {
    // Keys are passed on only while some control has focus.
    if (ActiveControl()) TfrmRadical::FormKeyPress(Sender, Key);
}

void TfrmSimpleBody::FormResize(TObject*) {
    // Panel1 keeps 210 pixels less than the form's width.
    if (Panel1) Panel1->SetWidth(Width() - 210);
}

void TfrmSimpleBody::miOKClick(TObject*) {
    SaveRecord();
}

void TfrmSimpleBody::miCancelClick(TObject*) {
    CancelRecord(true);
}

void TfrmSimpleBody::miFirstClick(TObject*) {
    if (LineDataSet && LineDataSet->Active()) LineDataSet->First();
}

void TfrmSimpleBody::miPriorClick(TObject*) {
    if (LineDataSet && LineDataSet->Active()) LineDataSet->Prior();
}

void TfrmSimpleBody::miNextClick(TObject*) {
    if (LineDataSet && LineDataSet->Active()) LineDataSet->Next();
}

void TfrmSimpleBody::miLastClick(TObject*) {
    if (LineDataSet && LineDataSet->Active()) LineDataSet->Last();
}

void TfrmSimpleBody::SimpleBodyCustomDlg(TObject* Sender) {
    if (!LinesEditing()) return;
    // Runs the same lookup as F2, on the control that raised the event, but only while a line is
    // being edited.
    Word key = VK_F2;
    RunFormLookupKey(key, dynamic_cast<TWinControl*>(Sender));
}

// --- Grid --------------------------------------------------------------------------------------------------

bool TfrmSimpleBody::IsLineKeyField(const TField* field) const {
    if (!field) return false;
    for (const AnsiString& key : SplitTrimmedList(LineKeyFields))
        if (SameText(key, field->FieldName())) return true;
    return false;
}

void TfrmSimpleBody::DBGridCalcCellColors(TObject*, TField*, TGridDrawState, bool, TFont*, TBrush*) {
    // The grid's own striped colours stand.
}

void TfrmSimpleBody::DBGridCalcTitleAttributes(TObject*, TField* Field, TFont*, TBrush* ABrush) {
    if (ABrush && IsLineKeyField(Field)) ABrush->SetColor(KeyTitleColor);
}

void TfrmSimpleBody::DBGridCalcTitleImage(TObject*, TField* Field, int& ImageIndex) {
    auto* lines = dynamic_cast<TClientDataSet*>(LineDataSet);
    // Only the title of the field the client dataset is indexed on gets an image: 0 ascending, 1
    // descending.
    if (!lines || !Field || !SameText(TdmBase::GetIndexField(lines), Field->FieldName())) return;
    ImageIndex = TdmBase::IsIndexAscending(lines) ? 0 : 1;
}

void TfrmSimpleBody::DBGridTitleButtonClick(TObject*, AnsiString FieldName) {
    // Sorting by title is off during maintenance.
    if (Maintaining) return;
    auto* module = dynamic_cast<TdmBase*>(lineModule_);
    auto* lines = dynamic_cast<TClientDataSet*>(LineDataSet);
    if (module && lines) module->SortDataSetByField(lines, FieldName, MasterDataSet);
}

void TfrmSimpleBody::DBGridDblClick(TObject*) {
    // A double click closes the form only when CloseOnDoubleClick is set and the lines are
    // browsing.
    if (CloseOnDoubleClick && LinesBrowsing()) Close();
}

void TfrmSimpleBody::DBGridKeyDown(TObject*, Word& Key, TShiftState Shift) {
    // Ctrl+Delete deletes after confirmation C 000005; the key is consumed only when the grid is
    // editable and has rows.
    if (Key == VK_DELETE && Shift.Contains(ssCtrl)) {
        if (!DBGrid->ReadOnly() && HasRows()) {
            if (ShowMessageCode("C", "000005") == MsgBoxResult::OK) LineDataSet->Delete();
            Key = 0;
        }
        return;
    }
    // Enter while browsing is consumed and closes the form; during an edit it passes on to the
    // grid.
    if (Key == VK_RETURN && LinesBrowsing()) {
        Key = 0;
        Close();
    }
}
