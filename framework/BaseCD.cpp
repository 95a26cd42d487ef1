/*
 * Base data module for document forms: it publishes its four data components and event handlers by
 * name, then opens the head with the session's packet size, key list and optionally parsed select
 * texts, adding the colour dataset in edition 9.0. Head events stamp audit fields, fetch further
 * packets when a scroll reaches the end, reapply rights, and reattach currency handlers after each
 * open. The base-data rights check builds a key condition, asks the application server how many
 * rows are permitted and lists the refused keys. Sorting toggles a column between an ascending and
 * a descending index and steps the master so its details follow.
 */
#include "framework/BaseCD.h"

#include <algorithm>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/DispatchConnection.h"
#include "runtime/AlertLog.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibVCLs.h"

// The constructor requires all four components to be set once the resource is loaded, so these
// names must match it.
ZTRQ_PUBLISHED(TdmBase) {
    c.Component("cdsMain", &TdmBase::cdsMain);
    c.Component("dsMain", &TdmBase::dsMain);
    c.Component("cdsMainColor", &TdmBase::cdsMainColor);
    c.Component("dsMainColor", &TdmBase::dsMainColor);
    c.Method("DataModuleCreate", &TdmBase::DataModuleCreate);
    c.Method("DataModuleDestroy", &TdmBase::DataModuleDestroy);
    c.Method("cdsMainNewRecord", &TdmBase::cdsMainNewRecord);
    c.Method("cdsMainBeforeScroll", &TdmBase::cdsMainBeforeScroll);
    c.Method("cdsMainAfterEdit", &TdmBase::cdsMainAfterEdit);
    c.Method("cdsMainAfterScroll", &TdmBase::cdsMainAfterScroll);
    c.Method("cdsMainBeforePost", &TdmBase::cdsMainBeforePost);
    c.Method("cdsMainBeforeOpen", &TdmBase::cdsMainBeforeOpen);
    c.Method("cdsMainAfterOpen", &TdmBase::cdsMainAfterOpen);
    c.Method("NumberFieldSetText", &TdmBase::NumberFieldSetText);
    c.Method("MoneyFieldGetText", &TdmBase::MoneyFieldGetText);
    c.Method("QuantityFieldGetText", &TdmBase::QuantityFieldGetText);
}

namespace {

constexpr const char* kColorProvider = "pvdColor";
constexpr const char* kRightsFault = "BaseCD-876(对单身或子单身加基础数据权限时出错):";
constexpr const char* kRightsAnswerFault = "BaseCD-876(解读对单身或子单身加基础数据权限的结果时出错):";
constexpr const char* kSortFault = "BaseCD-794:";
// Rows not permitted that the list names before it ends with ";...".
constexpr int kListedRows = 4;

// The source's texts are UTF-8; the logs and messages take code page 936.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// Position of the first "FROM" outside parentheses, npos when none.
std::size_t FindTopLevelFrom(const AnsiString& upper) {
    // An unmatched ")" never drives the depth below zero.
    int depth = 0;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const char c = upper[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (depth == 0 && upper.compare(i, 4, "FROM") == 0) {
            return i;
        }
    }
    return AnsiString::npos;
}

// The columns after the first "," of a select list ("" when there is none), " AS " turned into " ".
AnsiString ExtraColumns(const AnsiString& selectPart) {
    // "SELECT A, B AS X, C" gives "B X, C"; the callers upper-case the text first, so " AS "
    // matches any case.
    const std::size_t comma = selectPart.find(',');
    if (comma == AnsiString::npos) return AnsiString();
    return StringReplace(Trim(selectPart.substr(comma + 1)), " AS ", " ", {rfReplaceAll});
}

// The smallest position of any of the words in text, npos when none occurs.
std::size_t FirstOf(const AnsiString& text, std::initializer_list<const char*> words) {
    std::size_t best = AnsiString::npos;
    // npos is the largest size_t, so missing words never win: "A LEFT B INNER" gives the position
    // of LEFT.
    for (const char* w : words)
        best = std::min(best, text.find(w));
    return best;
}

bool IsSortableField(const TField* field) {
    // Calculated and aggregate fields are never sortable, since the index needs stored data.
    if (!field || field->FieldKind() == fkCalculated || field->FieldKind() == fkAggregate) return false;
    return HasSortableType(field);
}

// The text of a row's key: every key field's value padded with blanks to the field's size, joined by
// "-"; a "table." prefix in the key list is dropped.
AnsiString RowKeyText(TDataSet* dataSet, const AnsiString& keyList) {
    // Key list "T.K1,K2" with K1 "A1" of size 4 and K2 "7" of size 2 gives "A1  -7 "; missing
    // fields are skipped without a separator.
    AnsiString text;
    const int count = CountTokens(keyList, ",");
    for (int i = 1; i <= count; ++i) {
        AnsiString name = Trim(GetTokenN(keyList, ",", i));
        const std::size_t dot = name.rfind('.');
        if (dot != AnsiString::npos) name = name.substr(dot + 1);
        TField* field = dataSet->FindField(name);
        if (!field) continue;
        if (!text.empty()) text += "-";
        text += PadRightStr(field->AsString(), field->Size());
    }
    return text;
}

}  // namespace

bool HasSortableType(const TField* field) {
    // Blobs and the structured or byte types listed return false; every other type sorts.
    if (field->IsBlob()) return false;
    switch (field->DataType()) {
        case ftDataSet:
        case ftADT:
        case ftArray:
        case ftReference:
        case ftVariant:
        case ftBytes:
        case ftVarBytes:
            return false;
        default:
            return true;
    }
}

// --- Creation
// ------------------------------------------------------------------------------------------------

TdmBase::TdmBase(TComponent* owner) : TdmRadical(owner) {
    // The resource is loaded only when one bears the class name; without it the components must
    // already exist, or construction throws.
    if (FindResource(TdmBase::StaticClass()->ClassName()))
        InitInheritedComponent(this, TDataModule::StaticClass());
    if (!cdsMain || !dsMain || !cdsMainColor || !dsMainColor)
        throw EResNotFound(
            "The resource of TdmBase does not hold cdsMain, dsMain, cdsMainColor and dsMainColor");
}

TdmBase::~TdmBase() = default;

void TdmBase::DataModuleCreate(TObject* Sender) {
    TdmRadical::DataModuleCreate(Sender);
    autoFetch_ = true;
    MoneyAutoZero = MoneyThousand = QuantityAutoZero = QuantityThousand = true;
}

void TdmBase::DataModuleDestroy(TObject*) {
    // The lists are cleared and the top-level datasets closed before the servers are disconnected.
    precisionList_.Clear();
    fixedDigitGroups_.clear();
    fixedDigitOverrides_.clear();
    currencyDigitLists_.Clear();
    currencyFields_.clear();
    currencyCache_.clear();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* dataSet = dynamic_cast<TDataSet*>(Components(i)); dataSet && !dataSet->DataSetField())
            dataSet->Close();
    DisconnectServers();
}

IBaseModuleOwner* TdmBase::ModuleOwner() const {
    return dynamic_cast<IBaseModuleOwner*>(Owner());
}

AnsiString TdmBase::SessionValue(const AnsiString& name) const {
    return Broker() ? Broker()->SessionList().Values(name) : AnsiString();
}

AnsiString TdmBase::SysParamText(const AnsiString& code) const {
    return Broker() ? Broker()->SysParam(code) : AnsiString();
}

void TdmBase::LogAlert(const AnsiString& text) const {
    const AnsiString program = Broker() ? Broker()->ProgramCode() : AnsiString();
    // Alerts go under the program code, or "Radical" when there is none.
    WriteAlertLog(program.empty() ? AnsiString("Radical") : program, text, "D");
}

// --- Head dataset
// --------------------------------------------------------------------------------------------

bool TdmBase::OpenMain() {
    const int maxRecord = Broker() ? Broker()->GetMaxRecord() : 0;
    // A session without a usable MAX_RECORD still browses: a packet size of 0 would fetch no rows at all.
    const int packet = maxRecord > 0 ? maxRecord : kDefaultPacketRecords;
    cdsMain->SetPacketRecords(packet);
    mainTable_ = SessionValue("M11_TABLE");
    SetKeyFields(SessionValue("M11_KEY"));
    // Select texts are parsed only when SYS150 starts with "Y"; otherwise the join and column
    // lists keep their earlier values.
    if (SysParamText("SYS150").substr(0, 1) == "Y") {
        ParseMainSelect(SessionValue("M11_SELECT"));
        ParseBodySelect(SessionValue("D11_SELECT"));
    }
    cdsMain->Open();
    SetAuditFieldLabels(cdsMain);
    if constexpr (Edition::Is90) {
        try {
            cdsMainColor->Close();
            cdsMainColor->SetPacketRecords(packet);
            cdsMainColor->SetRemoteServer(MIDAS);
            cdsMainColor->SetProviderName(kColorProvider);
            cdsMainColor->Open();
        } catch (const std::exception& e) {
            // Colour rules are an extra: a server without the colour provider still shows the documents.
            if (IsSilentAbort(e)) throw;
        }
    }
    // Reports only the head; a failed colour open is swallowed and does not change the result.
    return cdsMain->Active();
}

void TdmBase::OpenClientDataSets() {
    // The session check runs first; the colour dataset is left for OpenMain, and datasets without
    // a provider or already open are skipped.
    RequireSession();
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* cds = dynamic_cast<TClientDataSet*>(Components(i));
        if (!cds || cds == cdsMainColor || cds->ProviderName().empty() || cds->Active()) continue;
        cds->Open();
    }
}

void TdmBase::SetKeyFields(const AnsiString& list) {
    // Comparison ignores case, so a list differing only in case keeps the old spelling.
    if (!SameText(keyFields_, list)) keyFields_ = list;
}

bool TdmBase::CanModify() {
    return true;
}

void TdmBase::cdsMainNewRecord(TDataSet* DataSet) {
    StampAuditFields(DataSet);
    InitNewRecord(DataSet);
    FillNullFields(DataSet);
}

void TdmBase::cdsMainBeforeScroll(TDataSet*) {
    // The user leaving a record (the walks of the module's own work disable the controls first).
    if (!cdsMain->ControlsDisabled()) {
        if (IBaseModuleOwner* owner = ModuleOwner(); owner && !owner->SettleBrowseChanges()) Abort();
    }
    // A fetch happens only with auto-fetch on, outside a fetch already running, and at the end of
    // the loaded rows.
    if (!autoFetch_ || fetching_ || !cdsMain->Eof()) return;
    const int before = cdsMain->RecordCount();
    fetching_ = true;
    try {
        FetchNextPacketQuiet(cdsMain, dsMain);
        // The new rows follow the current one: the cursor is no longer at the end of the data, so the
        // scroll that asked for them goes on into them.
        if (cdsMain->RecordCount() > before) cdsMain->GotoBookmark(cdsMain->GetBookmark());
    } catch (...) {
        // The flag is reset on failure so that a later scroll can fetch again.
        fetching_ = false;
        throw;
    }
    fetching_ = false;
}

void TdmBase::cdsMainAfterEdit(TDataSet* DataSet) {
    IBaseModuleOwner* owner = ModuleOwner();
    // Audit fields are stamped on edit only in form mode 1.
    if (owner && owner->FormMode() == 1) StampAuditFields(DataSet);
}

void TdmBase::cdsMainAfterScroll(TDataSet* DataSet) {
    IBaseModuleOwner* owner = ModuleOwner();
    if (!owner) return;
    try {
        owner->ApplyOwnerRights(DataSet);
    } catch (const std::exception& e) {
        // The rights follow the next scroll again; a failure here must not stop the user browsing.
        if (IsSilentAbort(e)) throw;
    }
}

void TdmBase::cdsMainBeforePost(TDataSet* DataSet) {
    IBaseModuleOwner* owner = ModuleOwner();
    // A failed required-field check cancels the post with a silent abort.
    if (owner && !owner->CheckRequiredFields(DataSet)) Abort();
}

void TdmBase::cdsMainBeforeOpen(TDataSet*) {}

void TdmBase::cdsMainAfterOpen(TDataSet*) {
    // Formats are reapplied before the currency handlers, which then format the current row at
    // once.
    ReapplyFormats();
    // The open may have made the fields anew: the currency fields get their handler again.
    for (const TCurrencyFieldRef& ref : currencyFields_) {
        if (TField* field = ResolveCurrencyField(ref)) {
            AttachFieldHandler(field);
            OnCurrencyChange(field);
        }
    }
    // The record count is read only when the application server is a dispatch interface; otherwise
    // the old count stays.
    if (VarType(AppServer()) == varDispatch) recordCount_ = AppServer().Exec("GetRecCount").AsInteger();
}

// --- Select texts
// --------------------------------------------------------------------------------------------

void TdmBase::ParseMainSelect(const AnsiString& text) {
    const AnsiString upper = UpperCase(text);
    const std::size_t from = upper.find("FROM");
    // "SELECT A,B FROM T" gives "B"; without FROM, npos keeps the whole text.
    mainSelectList_ = ExtraColumns(upper.substr(0, from));
}

void TdmBase::ParseBodySelect(const AnsiString& text) {
    const AnsiString upper = UpperCase(text);
    // The top-level FROM skips subqueries in the column list; when there is none, or nothing
    // follows it, the first FROM anywhere is used.
    std::size_t from = FindTopLevelFrom(upper);
    if (from == AnsiString::npos || Trim(upper.substr(from + 4)).empty()) from = upper.find("FROM");
    if (from == AnsiString::npos) {
        bodySelectList_ = ExtraColumns(upper);
        bodyJoinText_.clear();
        return;
    }
    bodySelectList_ = ExtraColumns(upper.substr(0, from));

    // The text after FROM, trimmed, in both cases (upper-casing keeps every byte in its place).
    const AnsiString afterOriginal = Trim(text.substr(from + 4));
    const AnsiString after = UpperCase(afterOriginal);
    // Without LEFT, RIGHT or INNER the whole upper-cased text after FROM becomes the join text.
    const std::size_t join = FirstOf(after, {"LEFT", "RIGHT", "INNER"});
    if (join == AnsiString::npos) {
        bodyJoinText_ = after;
        return;
    }
    const std::size_t where = after.find("WHERE", join);
    bodyJoinText_ =
        " " + afterOriginal.substr(join, where == AnsiString::npos ? AnsiString::npos : where - join);
}

// --- Base-data rights
// ----------------------------------------------------------------------------------------

Variant TdmBase::RequestBaseLimitedRecs(const AnsiString& prefix, const AnsiString& condition, int count) {
    return AppServer().Exec("GetBaseLimitedRecs", {Variant(prefix), Variant(condition), Variant(count)});
}

bool TdmBase::GetBaseLimitedRecs(TDataSet* dataSet, const AnsiString& prefix, AnsiString& list) {
    list.clear();
    // Nothing to check counts as fully permitted, with an empty list.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return true;
    AnsiString p = prefix;
    // "D11" becomes "D11_", so the session keys read are "D11_KEY" and "D11_TABLE".
    if (p.find('_') == AnsiString::npos) p += "_";
    const AnsiString keyList = SessionValue(p + "KEY");
    AnsiString condition;
    // A prefix starting with "F" builds its condition from the body's cdsBody1 and D11 keys; any
    // other from the head.
    if (UpperCase(p).substr(0, 1) == "F") {
        auto* body = dynamic_cast<TDataSet*>(FindComponent("cdsBody1"));
        BuildKeyCondition(body, SessionValue("D11_KEY"), condition, SessionValue("D11_TABLE"), keyList);
    } else {
        BuildKeyCondition(cdsMain, keyFields_, condition, SessionValue(p + "TABLE"), keyList);
    }
    const int count = dataSet->RecordCount();
    Variant answer;
    try {
        answer = RequestBaseLimitedRecs(p, condition, count);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // Without the server's word nothing is permitted.
        LogAlert(Chs(kRightsFault) + e.what());
        // "ALL" marks every row as refused.
        list = "ALL";
        return false;
    }
    try {
        return ReadBaseLimitedAnswer(dataSet, keyList, count, answer, list);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        LogAlert(Chs(kRightsAnswerFault) + e.what());
        list = "ALL";
        return false;
    }
}

bool TdmBase::ReadBaseLimitedAnswer(TDataSet* dataSet, const AnsiString& keyList, int count,
                                    const Variant& answer, AnsiString& list) {
    if (!VarIsArray(answer)) throw EVariantError("the answer is not an array");
    const int low = VarArrayLowBound(answer, 1);
    // Element 0 is the permitted count: equal to the rows sent means all are permitted, and 0 or
    // less means none.
    const int permitted = answer[low].AsInteger();
    if (permitted == count) return true;
    if (permitted <= 0) {
        list = "ALL";
        return false;
    }
    // A row is permitted when its key text occurs anywhere in the permitted-keys text.
    const AnsiString permittedKeys = low + 1 <= VarArrayHighBound(answer, 1) ? VarToStr(answer[low + 1]) : "";
    const TBookmark start = dataSet->GetBookmark();
    TBookmark firstRefused;
    bool refused = false;
    int listed = 0;
    dataSet->DisableControls();
    try {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            const AnsiString key = RowKeyText(dataSet, keyList);
            if (Pos(key, permittedKeys) > 0) continue;
            if (!refused) {
                refused = true;
                firstRefused = dataSet->GetBookmark();
            }
            // Six refused rows list "k1;k2;k3;k4;..." and the walk stops at the fifth.
            if (listed == kListedRows) {
                list += ";...";
                break;
            }
            list += (list.empty() ? "" : ";") + key;
            ++listed;
        }
        // The cursor is left on the first refused row, or back where it started when none was
        // refused.
        dataSet->GotoBookmark(refused ? firstRefused : start);
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    // A count that differs from the rows held is no permission for all of them, even when every row's
    // key was found among the permitted ones.
    return false;
}

// --- Sorting
// -------------------------------------------------------------------------------------------------

AnsiString TdmBase::GetIndexField(TClientDataSet* dataSet) {
    if (!dataSet) return AnsiString();
    // IndexFieldNames takes precedence; otherwise the fields of the named index, and an unknown
    // name gives "".
    if (!dataSet->IndexFieldNames().empty()) return dataSet->IndexFieldNames();
    if (dataSet->IndexName().empty()) return AnsiString();
    const int i = dataSet->IndexDefs()->IndexOf(dataSet->IndexName());
    return i < 0 ? AnsiString() : dataSet->IndexDefs()->Items(i)->Fields();
}

bool TdmBase::IsIndexAscending(TClientDataSet* dataSet) {
    if (!dataSet) return false;
    // IndexFieldNames always sorts ascending.
    if (!dataSet->IndexFieldNames().empty()) return true;
    if (dataSet->IndexName().empty()) return false;
    const int i = dataSet->IndexDefs()->IndexOf(dataSet->IndexName());
    if (i < 0) return false;
    const TIndexDef* def = dataSet->IndexDefs()->Items(i);
    return !def->Options().Contains(ixDescending) && def->DescFields().empty();
}

void TdmBase::SortDataSetByField(TClientDataSet* dataSet, const AnsiString& fieldName, TDataSet* master) {
    if (!dataSet || !dataSet->Active()) return;
    TField* field = dataSet->FindField(fieldName);
    if (!IsSortableField(field)) return;
    try {
        const int recNo = dataSet->RecNo();
        const AnsiString name = field->FieldName();
        // Clicks toggle: ascending on this field becomes the descending index "Index<name>",
        // created or reused, and anything else becomes ascending; a third click goes back to
        // ascending.
        if (SameText(GetIndexField(dataSet), name) && IsIndexAscending(dataSet)) {
            const AnsiString indexName = "Index" + name;
            TIndexDefs* defs = dataSet->IndexDefs();
            const int i = defs->IndexOf(indexName);
            TIndexDef* def = i >= 0 ? defs->Items(i) : defs->Add(indexName, name);
            def->SetFields(name);
            def->SetDescFields(name);
            dataSet->SetIndexName(indexName);
        } else {
            dataSet->SetIndexFieldNames(name);
        }
        // The master is stepped only when the record number changed.
        if (!master || !master->Active() || dataSet->RecNo() == recNo) return;
        // The master steps away and back so that its details follow the new order.
        TDataSetEvents events;
        const bool autoFetch = autoFetch_;
        // Auto-fetch is off and the events are saved, so stepping past the master's last row
        // fetches nothing and runs none of its handlers.
        autoFetch_ = false;
        master->DisableControls();
        SaveDataSetEvents(master, events);
        try {
            const TBookmark mark = master->GetBookmark();
            master->Next();
            master->GotoBookmark(mark);
        } catch (...) {
            // On failure the events, controls and auto-fetch are restored just as on success,
            // before rethrowing.
            RestoreDataSetEvents(master, events);
            master->EnableControls();
            autoFetch_ = autoFetch;
            throw;
        }
        RestoreDataSetEvents(master, events);
        master->EnableControls();
        autoFetch_ = autoFetch;
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // A column click that cannot sort leaves the rows in the order they had.
        LogAlert(AnsiString(kSortFault) + e.what());
    }
}
