/*
 * Implements the single-table document data module on top of TdmBase. When cdsMain opens, it gains
 * a read-only check-box column whose text follows the owner form's head selection. Saving an added
 * record (owner mode 2) keeps the carry-over fields' values, and InitNewRecord writes them into
 * the next new record before the default values. Key fields yield stored key values and the key
 * condition text, and under AutoNumber the last key field is the document number. Sorting by a
 * column steps the cursor so that bound controls follow, and changes the server refused are shown
 * and logged.
 */
#include "framework/SingleCD.h"
#include "runtime/EditionTraits.h"

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBGrids.h"
#include "runtime/AlertLog.h"
#include "runtime/Brokers.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/MessageBox.h"

// Registers the four event handlers under their published names.
ZTRQ_PUBLISHED(TdmSingle) {
    c.Method("cdsMainReconcileError", &TdmSingle::cdsMainReconcileError);
    c.Method("cdsMainBeforeOpen", &TdmSingle::cdsMainBeforeOpen);
    c.Method("cdsMainAfterScroll", &TdmSingle::cdsMainAfterScroll);
    c.Method("MultiSelectedGetText", &TdmSingle::MultiSelectedGetText);
}

namespace {

constexpr const char* kSortFault = "Single-763:";
// "选定" (selected) in UTF-8: the column label for the Chinese user interfaces.
constexpr const char* kSelectedLabel = "\xE9\x80\x89\xE5\xAE\x9A";
// "保存失败" (save failed) in UTF-8; logs take code page 936.
constexpr const char* kFailedSave = "\xE4\xBF\x9D\xE5\xAD\x98\xE5\xA4\xB1\xE8\xB4\xA5";

// These are the types whose values GetKeyCondition quotes; every other type goes into the
// condition as its plain text.
bool IsTextField(const TField* field) {
    switch (field->DataType()) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftMemo:
            return true;
        default:
            return false;
    }
}

// Only plain data fields of a sortable type qualify, so a null field and the internal calculated
// multi-select column never sort.
bool IsSortableField(const TField* field) {
    return field && field->FieldKind() == fkData && HasSortableType(field);
}

}  // namespace

TdmSingle::TdmSingle(TComponent* owner) : TdmBase(owner) {
    // The inherited component is initialised only when a resource named after this class exists;
    // otherwise that step is skipped.
    if (FindResource(TdmSingle::StaticClass()->ClassName()))
        InitInheritedComponent(this, TDataModule::StaticClass());
}

TdmSingle::~TdmSingle() = default;

ISingleModuleOwner* TdmSingle::SingleOwner() const {
    return dynamic_cast<ISingleModuleOwner*>(Owner());
}

int TdmSingle::OwnerMode() const {
    IBaseModuleOwner* owner = ModuleOwner();
    // Without a module owner the mode is 0. This code treats 0 as browsing and 2 as adding a
    // record.
    return owner ? owner->FormMode() : 0;
}

// --- Multi-select column
// -------------------------------------------------------------------------------------

void TdmSingle::cdsMainBeforeOpen(TDataSet* DataSet) {
    TdmBase::cdsMainBeforeOpen(DataSet);
    // A column that is already present, such as one made by an earlier open, is kept, so reopening
    // never adds a second one.
    if (cdsMain->FindField(kMultiSelectFieldName)) return;
    // Owned by the data module: a persistent column that stays across closing and opening, beside the
    // data fields the dataset makes from the provider's structure.
    auto* field = new TStringField(this);
    field->SetFieldName(kMultiSelectFieldName);
    field->SetSize(1);
    field->SetFieldKind(fkInternalCalc);
    field->SetReadOnly(true);
    field->SetVisible(selectColumnVisible_);
    auto* brokerOwner = dynamic_cast<IBrokerOwner*>(Owner());
    // Without a broker owner, code page 936 is assumed. Only 936 and 950 get the translated label,
    // converted to that code page; every other page gets "Selected".
    const AnsiString codePage = brokerOwner ? brokerOwner->BrokerUICodePage() : AnsiString("936");
    if (codePage == "950" || codePage == "936")
        field->SetDisplayLabel(Utf8ToAnsi(kSelectedLabel, StrToInt(codePage)));
    else
        field->SetDisplayLabel("Selected");
    field->OnGetText = TFieldGetTextEvent(this, &TdmSingle::MultiSelectedGetText);
    field->SetDataSet(cdsMain);
    field->SetIndex(0);
    TStringList* controls = ControlTypeList(cdsMain);
    const AnsiString line = AnsiString(kMultiSelectFieldName) + ";CheckBox;Y;N";
    // The check-box rule is added only once, even though this code runs on every open that finds
    // the column missing.
    if (controls->IndexOf(line) < 0) controls->Add(line);
    multiSelectField_ = field;
    if (ISingleModuleOwner* owner = SingleOwner()) owner->RefreshHeadSelection();
}

void TdmSingle::MultiSelectedGetText(TField*, AnsiString& Text, bool) {
    ISingleModuleOwner* owner = SingleOwner();
    // The stored value is ignored: the text reflects the owner's selection of the current record,
    // and is "N" when there is no such owner.
    Text = owner && owner->HeadRecordSelected() ? "Y" : "N";
}

void TdmSingle::SetSelectColumnVisible(bool visible) {
    selectColumnVisible_ = visible;
    if (multiSelectField_) multiSelectField_->SetVisible(visible);
}

// --- New records
// ---------------------------------------------------------------------------------------------

void TdmSingle::InitNewRecord(TDataSet* dataSet) {
    TdmBase::InitNewRecord(dataSet);
    // Carried values go in before the defaults, so a default value wins over a carried one for the
    // same field.
    RestoreCarryOverValues();
    ApplyDefaultValues();
    // Edition 7.0.10 has neither customisation defaults nor user-defined fields.
    if constexpr (Edition::Is90) {
        if (ISingleModuleOwner* owner = SingleOwner()) owner->ApplyHeadDefaults(cdsMain);
        AssignUDFValues(cdsMain, "Z01", "N");
    }
}

// --- Carry-over
// ----------------------------------------------------------------------------------------------

void TdmSingle::SetCarryOverFields(const AnsiString& list) {
    if (Trim(list).empty()) return;
    // Old entries are dropped only when a non-blank list arrives. Names that trim to empty are
    // skipped, so "A, ,B" gives the entries "A= " and "B= ".
    carryOverValues_.Clear();
    const int count = CountTokens(list, ",");
    for (int i = 1; i <= count; ++i) {
        const AnsiString name = Trim(GetTokenN(list, ",", i));
        if (!name.empty()) carryOverValues_.Add(name + "= ");
    }
}

void TdmSingle::SaveCarryOverValues() {
    for (int i = 0; i < carryOverValues_.Count(); ++i) {
        TField* field = cdsMain->FindField(carryOverValues_.Names(i));
        if (!field) continue;
        AnsiString value = " ";
        try {
            // The trailing blank leaves a non-empty value even for empty text; restoring trims it
            // off again.
            if (!field->IsNull()) value = field->AsString() + " ";
        } catch (const std::exception& e) {
            // A field that cannot be read carries nothing; the next fields are still carried.
            if (IsSilentAbort(e)) throw;
        }
        carryOverValues_.SetValueFromIndex(i, value);
    }
}

void TdmSingle::RestoreCarryOverValues() {
    autoNumber_ = false;
    for (int i = 0; i < carryOverValues_.Count(); ++i) {
        TField* field = cdsMain->FindField(carryOverValues_.Names(i));
        if (!field) continue;
        // Trimming removes the stored blank. A value that trims to empty, including a null, is not
        // written, so the new record keeps its own value there.
        const AnsiString value = Trim(carryOverValues_.ValueFromIndex(i));
        if (value.empty()) continue;
        try {
            AssignFieldText(field, value, true);
        } catch (const std::exception& e) {
            // A kept value that no longer fits its field leaves the field as the new record has it.
            if (IsSilentAbort(e)) throw;
        }
    }
}

void TdmSingle::ClearCarryOverValues() {
    for (int i = 0; i < carryOverValues_.Count(); ++i)
        carryOverValues_.SetValueFromIndex(i, " ");
}

// --- Keys and numbers
// ----------------------------------------------------------------------------------------

void TdmSingle::SetKeyFields(const AnsiString& list) {
    // A blank list counts as no key fields. The limit is checked before anything is stored, so a
    // list of eleven names changes nothing.
    const int count = Trim(list).empty() ? 0 : CountTokens(list, ",");
    if (count > kMaxKeyFields)
        throw EListError(Format("A key has at most %d fields: %s", {kMaxKeyFields, list}));
    TdmBase::SetKeyFields(list);
    keyFieldCount_ = count;
    // The number field is chosen only once. For "NO, LINE" with AutoNumber on, it becomes "LINE"
    // and is made not required; later key lists leave it alone.
    if (autoNumber_ && numberField_.empty() && count > 0) {
        numberField_ = Trim(GetTokenN(list, ",", count));
        if (TField* field = cdsMain->FindField(numberField_)) field->SetRequired(false);
    }
}

void TdmSingle::SetAutoNumber(bool on) {
    // Setting the current value again does nothing. Switching off keeps the number field, while
    // switching on takes the last key field again, even when a number field was already chosen.
    if (on == autoNumber_) return;
    autoNumber_ = on;
    if (!on || Trim(KeyFields()).empty()) return;
    numberField_ = Trim(GetTokenN(KeyFields(), ",", CountTokens(KeyFields(), ",")));
    if (TField* field = cdsMain->FindField(numberField_)) field->SetRequired(false);
}

void TdmSingle::StoreKeyValues() {
    for (int n = 1; n <= keyFieldCount_; ++n) {
        TField* field = cdsMain->FindField(Trim(GetTokenN(KeyFields(), ",", n)));
        // A key field that cdsMain lacks stores an empty Variant; elements beyond the key count
        // keep their earlier values.
        keyValues_[n - 1] = field ? Variant(field->AsString()) : Variant();
    }
}

const Variant& TdmSingle::KeyValues(int n) const {
    if (n < 1 || n > kMaxKeyFields) throw ERangeError(Format("Key value %d out of range 1..10", {n}));
    return keyValues_[n - 1];
}

bool TdmSingle::GetKeyCondition(AnsiString& text) {
    text.clear();
    // Outside browse state there is no condition, and false is returned.
    if (cdsMain->State() != dsBrowse) return false;
    const bool inserting = OwnerMode() == 2;
    for (int n = 1; n <= keyFieldCount_; ++n) {
        const AnsiString name = Trim(GetTokenN(KeyFields(), ",", n));
        TField* field = cdsMain->FindField(name);
        if (!field) continue;
        AnsiString value;
        // When adding under AutoNumber, the number field's value is the owner's reserved number,
        // not the field's text.
        if (inserting && autoNumber_ && SameText(name, numberField_)) {
            ISingleModuleOwner* owner = SingleOwner();
            value = QuotedStr(owner ? owner->NewDocumentNumber() : AnsiString());
        } else if (IsTextField(field)) {
            value = QuotedStr(field->AsString());
        } else {
            value = field->AsString();
        }
        if (!text.empty()) text += " and ";
        if (!MainTable().empty()) text += MainTable() + ".";
        // Example with main table "ORD", keys "NO,LINE" and LINE an integer field: ORD.NO = 'A01'
        // and ORD.LINE = 3. Key fields that are missing are left out.
        text += name + " = " + value;
    }
    return !text.empty();
}

// --- Default values
// ------------------------------------------------------------------------------------------

void TdmSingle::ApplyDefaultValues() {
    for (const auto& [name, value] : defaultValues_)
        if (TField* field = cdsMain->FindField(name)) field->SetValue(value);
}

// --- Saving and rights
// --------------------------------------------------------------------------------------

bool TdmSingle::SaveDataSet(TClientDataSet* dataSet) {
    const bool saved = TdmBase::SaveDataSet(dataSet);
    if (saved && OwnerMode() == 2) SaveCarryOverValues();
    ISingleModuleOwner* owner = SingleOwner();
    // Edition 7.0.10 has no colour rules.
    if (Edition::Is90 && saved && owner && owner->UsesColorRules() && cdsMainColor &&
        cdsMainColor->Active()) {
        owner->ReopenMainColor(OwnerMode() == 2);
        SyncColorRecord();
    }
    return saved;
}

bool TdmSingle::CanModify() {
    bool allowed = TdmBase::CanModify();
    if (SessionValue("H11_KEY").empty()) return allowed;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* cds = dynamic_cast<TClientDataSet*>(Components(i));
        // Only the first client dataset whose master source is cdsMain is checked, with cdsMain
        // itself and cdsBody1 excluded. Its answer replaces the inherited one.
        if (!cds || cds == cdsMain || SameText(cds->Name(), "cdsBody1")) continue;
        TDataSource* master = cds->MasterSource();
        if (!master || master->DataSet() != cdsMain) continue;
        AnsiString list;
        allowed = GetBaseLimitedRecs(cds, "H11", list);
        if (!allowed && Broker()) {
            // The list "ALL" shows message 200570. Any other list is shown with 200571, one entry
            // per line after a blank line.
            if (list == "ALL")
                Broker()->ShowMessageByCode("E", "200570", {AnsiString()});
            else
                Broker()->ShowMessageByCode("E", "200571",
                                            {"\r\n\r\n" + StringReplace(list, ";", "\r\n", {rfReplaceAll})});
        }
        break;
    }
    return allowed;
}

void TdmSingle::ApplyFieldFormatGroups() {
    const AnsiString local = SysParamText("SYS003");
    for (TCurrencyDigitType type : {cdtPrice, cdtMoney, cdtUnitCost, cdtCostsAmount}) {
        const AnsiString list = GetCurrencyDigitFields(nullptr, type);
        if (list.empty()) continue;
        const int digits = GetCurrencyDigits(local, type);
        // A negative digit count leaves that type's formats as they are; types with no field list
        // are skipped.
        if (digits >= 0) SetFieldFormats(list, digits, true);
    }
}

void TdmSingle::FetchAllPackets(TClientDataSet* dataSet) {
    if (!dataSet || !dataSet->Active()) return;
    while (!dataSet->EndOfData() && dataSet->GetNextPacket() > 0) {
    }
    dataSet->First();
}

int TdmSingle::GetFieldFixedDigits(const AnsiString& fieldName, int defaultDigits) const {
    for (int n = 0; n <= 10; ++n) {
        const AnsiString list = GetFixedDigitFields(n);
        // The name is searched for anywhere in each group's list text, and groups 0 to 10 are
        // tried in order, so the first group that contains it wins.
        if (!list.empty() && list.find(fieldName) != AnsiString::npos) return GetFixedDigits(n);
    }
    return defaultDigits;
}

// --- Sorting
// -------------------------------------------------------------------------------------------------

bool TdmSingle::ApplyFieldSort(TClientDataSet* dataSet, const AnsiString& fieldName, AnsiString& sortField) {
    TField* field = dataSet->FindField(fieldName);
    if (!IsSortableField(field)) return false;
    const AnsiString name = field->FieldName();
    // A new field, or the same field while the index is descending, sorts ascending by the field's
    // name. Clicking QTY once sorts ascending, twice descending, and a third time ascending again.
    if (!SameText(sortField, name) || !IsIndexAscending(dataSet)) {
        dataSet->SetIndexFieldNames(name);
    } else {
        TIndexDefs* defs = dataSet->IndexDefs();
        const int i = defs->IndexOf(name);
        TIndexDef* def = i >= 0 ? defs->Items(i) : defs->Add(name, name);
        def->SetFields(name);
        def->SetDescFields(name);
        dataSet->SetIndexName(name);
    }
    sortField = name;
    return true;
}

void TdmSingle::StepHeadQuietly(const std::function<void()>& step) {
    // Automatic fetching and the bound controls are switched off for the step and restored on both
    // the normal path and the exception path.
    const bool autoFetch = AutoFetch();
    SetAutoFetch(false);
    cdsMain->DisableControls();
    try {
        step();
    } catch (...) {
        cdsMain->EnableControls();
        SetAutoFetch(autoFetch);
        throw;
    }
    cdsMain->EnableControls();
    SetAutoFetch(autoFetch);
}

void TdmSingle::SortMainByField(const AnsiString& fieldName) {
    ISingleModuleOwner* owner = SingleOwner();
    // With no owner, sorting is allowed; it also needs cdsMain open and owner mode 0.
    if (owner && !owner->AllowTitleSort()) return;
    if (!cdsMain->Active() || OwnerMode() != 0) return;
    try {
        const int recNo = cdsMain->RecNo();
        if (Trim(fieldName).empty()) {
            if (sortField_.empty()) return;
            sortField_.clear();
            cdsMain->SetIndexFieldNames(InitialIndexFieldNames);
        } else if (!ApplyFieldSort(cdsMain, fieldName, sortField_)) {
            return;
        }
        // The cursor step is needed only when the new order moved the current record to another
        // record number.
        if (cdsMain->RecNo() == recNo) return;
        // The cursor steps away and back so that everything bound to the head follows the new order.
        StepHeadQuietly([this] {
            cdsMain->Next();
            cdsMain->Prior();
        });
    } catch (const std::exception& e) {
        // Silent aborts pass through. Any other failure is logged with the prefix and the
        // exception text, and the sort stops there.
        if (IsSilentAbort(e)) throw;
        LogAlert(AnsiString(kSortFault) + e.what());
    }
}

// --- Reconcile errors
// ----------------------------------------------------------------------------------------

void TdmSingle::cdsMainReconcileError(TClientDataSet*, EReconcileError* E, TUpdateKind, TReconcileAction&) {
    // The user sees the converted server message first; then the context and the previous error
    // code are logged. The reconcile action is left unchanged.
    if (!E) return;
    TMsgBoxDialog dialog;
    dialog.Text = RuleConvertUIText(E->Message());
    dialog.DlgType = TMsgBoxType::Error;
    RunMessageDialog(dialog);
    try {
        const AnsiString failed = Utf8ToAnsi(kFailedSave, 936);
        LogAlert("Single" + failed + "Context :" + E->Context());
        LogAlert("Single" + failed + "PreviousError :" + IntToStr(E->PreviousError()));
    } catch (const std::exception& e) {
        // The user has seen the error; a log that cannot be written must not hide it behind another.
        if (IsSilentAbort(e)) throw;
    }
}
