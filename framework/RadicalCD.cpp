/*
 * Runs the application-server session behind the module's data. The constructor reads the resource
 * and creates any missing broker, connections and saved-condition dataset. ConnectAppServer opens
 * MIDAS, asks the server's Connect for a session, then opens the lookup connection and every
 * provider-backed client dataset. hasSession_, sessionError_ and appServer_ are shared state that
 * ConnectAppServer and DropSession set and RequireSession checks. Saving goes through FLAG:
 * StampAuditFields marks a changed record negative and SettlePendingFlags makes it positive before
 * ApplyUpdates. Code checks ask broker_ whether a code exists, refuse or warn through RefuseCode,
 * and copy the looked-up columns into fields.
 */
#include "framework/RadicalCD.h"

#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/DispatchConnection.h"
#include "platform/data/SimpleObjectBroker.h"
#include "platform/data/SocketConnection.h"
#include "runtime/AlertLog.h"
#include "runtime/AppServerAddress.h"
#include "runtime/Brokers.h"
#include "runtime/CodeConverter.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/MessageBox.h"
#include "runtime/TrivaneINI.h"

// Besides the components and the create handler, PublishFieldRuleHandlers adds the handlers
// inherited from TFieldRuleHandlers, so the resource can bind field events to them by name.
ZTRQ_PUBLISHED(TdmRadical) {
    c.Component("SOB", &TdmRadical::SOB);
    c.Component("MIDAS", &TdmRadical::MIDAS);
    c.Component("cdsSaveCondition", &TdmRadical::cdsSaveCondition);
    c.Component("scLookUpData", &TdmRadical::scLookUpData);
    c.Method("DataModuleCreate", &TdmRadical::DataModuleCreate);
    PublishFieldRuleHandlers(c);
}

namespace {

constexpr const char* kAppServerName = "HUVEK44S.Class1";
constexpr const char* kLookupServerName = "KivrelS.Class1";

// A text of the source (UTF-8) in code page 936, the code page of the built-in defaults.
AnsiString Chs(const char* utf8) {
    // Every built-in default text goes through this before reaching GetLanguageMessage, so
    // defaults and language-file texts share one code page.
    return Utf8ToAnsi(utf8, 936);
}

// The data module's own text in the user's language.
AnsiString ModuleText(const char* key, const char* defaultUtf8) {
    AnsiString text;
    // The section is always "TdmRadical", whatever the derived module's class is.
    GetLanguageMessage(dtClient, "TdmRadical", key, text, Chs(defaultUtf8));
    return text;
}

bool IsDispatchObject(const Variant& v) {
    return VarType(v) == varDispatch;
}

// Field types whose values go into a condition as they are; every other value is quoted.
bool IsUnquotedType(TFieldType type) {
    // Values of these types are written into a condition bare; strings, memos, booleans and every
    // type not listed are quoted by BuildKeyCondition.
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftBytes:
        case ftAutoInc:
        case ftLargeint:
            return true;
        default:
            return false;
    }
}

std::vector<AnsiString> SplitList(const AnsiString& text, char delimiter) {
    std::vector<AnsiString> items;
    // An empty text gives no items, while "a,,b" gives "a", "" and "b" and a trailing delimiter
    // gives a final "". Items are trimmed, so callers skip empty names themselves.
    if (text.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter, start);
        // With no delimiter left, npos takes the rest of the text as the last item.
        items.push_back(Trim(text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start)));
        if (end == AnsiString::npos) return items;
        start = end + 1;
    }
}

// The part after the last "." ("FLAG" for "IPSTG.FLAG").
AnsiString AfterDot(const AnsiString& name) {
    const std::size_t dot = name.rfind('.');
    return dot == AnsiString::npos ? name : name.substr(dot + 1);
}

// The key values as an array: Empty or a blank text means the field's text; one value becomes a
// one-element array.
Variant KeyArray(TField* field, const Variant& keyValues) {
    Variant keys = keyValues;
    // Empty, Null or a blank string falls back to the field's own text; a value such as "A01"
    // becomes the one-element array ["A01"].
    if (VarIsBlank(keys) || (VarIsStr(keys) && Trim(VarToStr(keys)).empty()))
        keys = Variant(field->AsString());
    if (!VarIsArray(keys)) keys = VarArrayOf({keys});
    return keys;
}

// Element i (0-based from the array's low bound) as text; "" past the end.
AnsiString ElementText(const Variant& row, int i) {
    // A single value counts as element 0, so a row the broker returned unwrapped still fills the
    // first field.
    if (!VarIsArray(row)) return i == 0 ? VarToStr(row) : AnsiString();
    const int index = VarArrayLowBound(row, 1) + i;
    if (index > VarArrayHighBound(row, 1)) return AnsiString();
    return VarToStr(row[index]);
}

bool IsEditing(const TDataSet* dataSet) {
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

// The FLAG of the current record as an integer (0 when empty or not a number).
int FlagValue(TField* flag) {
    // A FLAG of " -3 " reads as -3; text that is not a number, or a missing field, reads as 0,
    // which counts as already settled.
    return flag ? StrToIntDef(Trim(flag->AsString()), 0) : 0;
}

std::vector<TDataSet*> NestedDataSets(TDataSet* dataSet) {
    std::vector<TDataSet*> nested;
    // Only dataset fields that currently have a nested dataset are returned, in field order.
    for (TField* field : *dataSet->Fields())
        if (auto* ds = dynamic_cast<TDataSetField*>(field); ds && ds->NestedDataSet())
            nested.push_back(ds->NestedDataSet());
    return nested;
}

}  // namespace

// --- Creation
// -------------------------------------------------------------------------------------------------

TdmRadical::TdmRadical(TComponent* owner) : TFieldRuleHandlers<TDataModule>(owner) {
    // The TdmRadical level is read only when that resource exists, and it is read against
    // TDataModule; EnsureComponents then fills any gap.
    if (FindResource(TdmRadical::StaticClass()->ClassName()))
        InitInheritedComponent(this, TDataModule::StaticClass());
    EnsureComponents();
}

TdmRadical::~TdmRadical() {
    // Freed through Free(), the teardown already closed and freed the connections (BeforeDestruction);
    // deleted, they are still there until the base destructor frees them.
    if (!ComponentState().Contains(csDestroying)) DisconnectServers();
}

void TdmRadical::BeforeDestruction() {
    // The connections close while they exist: the teardown that follows frees them.
    DisconnectServers();
    TFieldRuleHandlers<TDataModule>::BeforeDestruction();
}

void TdmRadical::EnsureComponents() {
    // Order matters here: cdsSaveCondition takes MIDAS as its remote server, so MIDAS must exist
    // before that block runs.
    if (!SOB) (new TSimpleObjectBroker(this))->SetName("SOB");
    if (!MIDAS) {
        auto* midas = new TDispatchConnection(this);
        midas->SetName("MIDAS");
        midas->SetServerName(kAppServerName);
        midas->SetSupportCallbacks(false);
    }
    if (!cdsSaveCondition) {
        auto* cds = new TClientDataSet(this);
        cds->SetName("cdsSaveCondition");
        cds->IndexDefs()->Add("Index1", "NCONDITION;CREATOR;PROGRAMME");
        cds->SetIndexName("Index1");
        cds->SetProviderName("pvdConSave");
        // Having a provider name, this dataset is opened by OpenClientDataSets once a session
        // exists.
        cds->SetRemoteServer(MIDAS);
    }
    if (!scLookUpData) {
        auto* lookup = new TDispatchConnection(this);
        lookup->SetName("scLookUpData");
        lookup->SetServerName(kLookupServerName);
        lookup->SetSupportCallbacks(false);
    }
}

void TdmRadical::DataModuleCreate(TObject*) {
    // Sent to the server as the fifth element of ConnectAppServer's Connect request.
    sessionFlag_ = true;
}

// --- Session
// ------------------------------------------------------------------------------------------------

void TdmRadical::RequireSession() const {
    // Every server-dependent call starts here; the error names the module and the last reason
    // DropSession recorded, or a generic reason before any attempt.
    if (hasSession_) return;
    const AnsiString reason =
        sessionError_.empty() ? AnsiString("the data module is not connected") : sessionError_;
    throw EDatabaseError(Name() + ": No application server session: " + reason);
}

void TdmRadical::DropSession(const AnsiString& reason, bool show) {
    hasSession_ = false;
    sessionError_ = reason;
    // Clearing the broker's session list along with the flag keeps the two from disagreeing.
    if (broker_) broker_->SessionList().Clear();
    if (!show) return;
    TMessageBoxContext context;
    // Caption and code pages come from the owner only when it implements IBrokerOwner; otherwise
    // the context keeps its defaults.
    if (auto* owner = dynamic_cast<IBrokerOwner*>(Owner())) {
        context.Caption = owner->BrokerCaption();
        context.UICodePage = owner->BrokerUICodePage();
        context.SysCodePage = owner->BrokerSysCodePage();
    }
    // The reason is shown as it stands: the message text is a format, so its percent signs are doubled.
    const AnsiString text = ModuleText("sSessionRefused", "应用服务器拒绝了本次连接:") + " " + reason;
    ShowCatalogueMessage("E", StringReplace(text, "%", "%%", {rfReplaceAll}), {}, false, 2, context);
}

bool TdmRadical::ConnectAppServer() {
    // Every attempt starts by discarding the previous session, so a failure part-way through never
    // leaves the old server or session list in place.
    hasSession_ = false;
    sessionError_.clear();
    appServer_ = Variant();
    if (broker_) broker_->SessionList().Clear();

    const TTrivaneIniC ini;
    TAppServerAddress address;
    try {
        address = ReadAppServerAddress(ini);
    } catch (const EAppServerAddress& e) {
        // The reason is recorded silently and the exception still reaches the caller.
        DropSession(e.Message(), false);
        throw;
    }

    MIDAS->Close();
    MIDAS->SetAddress(address.host);
    MIDAS->SetPort(address.port);
    // The object broker is cleared so the fixed address and port read from the ini are used.
    MIDAS->SetObjectBroker(nullptr);
    const AnsiString program = broker_ ? broker_->ProgramCode() : AnsiString();
    const AnsiString user = broker_ ? broker_->UserCode() : AnsiString();
    const AnsiString company = broker_ ? broker_->CompanyCode() : AnsiString();
    const AnsiString database = broker_ ? broker_->DatabaseName() : AnsiString();
    try {
        if (!MIDAS->Connected()) {
            if (address.inProcess) {
                // An in-process server is opened without the identity that a remote connection
                // sends.
                MIDAS->OpenInProcess();
            } else {
                MIDAS->SetIdentity(program, user, company, database,
                                   broker_ ? broker_->SignInTicket() : std::string());
                MIDAS->Open();
            }
        }
        appServer_ = MIDAS->AppServer();
    } catch (const std::exception& e) {
        // No server: nothing is granted; the caller reports the failure it receives.
        DropSession(e.what(), false);
        throw;
    }
    // Reaching this point means the connection opened but returned no automation object; this is
    // shown to the user and reported by returning false rather than by throwing.
    if (!IsDispatchObject(appServer_)) {
        DropSession("the application server is not an automation object", true);
        return false;
    }

    // Connect receives program, user, company and database codes, the session flag, and the ini's
    // call-back setting, in that order.
    const Variant request = VarArrayOf({Variant(program), Variant(user), Variant(company), Variant(database),
                                        Variant(sessionFlag_), Variant(ini.SupportCallBack())});
    int answer = -1;
    try {
        answer = appServer_.Exec("Connect", {request}).AsInteger();
    } catch (const ESocketError& e) {
        DropSession(e.what(), false);
        throw;
    } catch (const Exception& e) {
        // The server refuses a session by raising with the reason.
        if (IsSilentAbort(e)) throw;
        DropSession(e.Message(), true);
        return false;
    }
    // Only an answer of 0 grants the session; any other number, or an exception, leaves
    // hasSession_ false.
    if (answer != 0) {
        DropSession("\"Connect\" answered " + IntToStr(answer), true);
        return false;
    }
    // SvrData is fetched only after a granted session, and its text becomes the broker's session
    // list.
    const AnsiString sessionList = VarToStr(appServer_.Exec("SvrData"));
    if (broker_) broker_->SessionList().SetText(sessionList);
    // Set before the lookup and dataset steps, because ConnectLookupServer and OpenClientDataSets
    // both begin with RequireSession.
    hasSession_ = true;

    if constexpr (Edition::HasLookupServerConnection) ConnectLookupServer();
    OpenMain();
    OpenClientDataSets();
    return true;
}

bool TdmRadical::ConnectLookupServer() {
    // Returns false without touching anything in editions without the lookup connection or when
    // the component is missing.
    if (!Edition::HasLookupServerConnection || !scLookUpData) return false;
    RequireSession();
    scLookUpData->Close();
    // The lookup connection follows MIDAS: same address and port, and in-process whenever MIDAS
    // is.
    scLookUpData->SetAddress(MIDAS->Address());
    scLookUpData->SetPort(MIDAS->Port());
    scLookUpData->SetObjectBroker(nullptr);
    if (!scLookUpData->Connected()) {
        if (MIDAS->InProcess()) {
            scLookUpData->OpenInProcess();
        } else {
            // Without a broker, a remote lookup connection opens without any identity set.
            if (broker_)
                scLookUpData->SetIdentity(broker_->ProgramCode(), broker_->UserCode(), broker_->CompanyCode(),
                                          broker_->DatabaseName(), broker_->SignInTicket());
            scLookUpData->Open();
        }
    }
    return true;
}

bool TdmRadical::OpenMain() {
    return true;
}

void TdmRadical::OpenClientDataSets() {
    RequireSession();
    for (int i = 0; i < ComponentCount(); ++i) {
        // Opens each owned client dataset that has a provider and is not already active, including
        // cdsSaveCondition; datasets without a provider are left closed.
        auto* cds = dynamic_cast<TClientDataSet*>(Components(i));
        if (cds && !cds->ProviderName().empty() && !cds->Active()) cds->Open();
    }
}

void TdmRadical::DisconnectServers() {
    // Each connection is closed only when it exists and is connected, so repeated calls from
    // BeforeDestruction and the destructor do nothing the second time.
    if (MIDAS && MIDAS->Connected()) MIDAS->Close();
    if (scLookUpData && scLookUpData->Connected()) scLookUpData->Close();
}

bool TdmRadical::IsLocalServer() const {
    return MIDAS && MIDAS->InProcess();
}

AnsiString TdmRadical::ServerDate() {
    AnsiString today;
    // The server is asked only when appServer_ holds an automation object; otherwise the local
    // date is used directly.
    if (IsDispatchObject(appServer_)) {
        try {
            today = Trim(VarToStr(appServer_.Exec("Whatis", {Variant("TODAY")})));
        } catch (const std::exception& e) {
            // The local date stands in for a server that cannot tell its own.
            if (IsSilentAbort(e)) throw;
            today.clear();
        }
    }
    // The local fallback uses the same yyyymmdd form as the server's answer, and the result is
    // kept in serverToday_.
    if (today.empty()) today = FormatDateTime("yyyymmdd", Date());
    serverToday_ = today;
    return today;
}

// --- Audit columns and FLAG
// -------------------------------------------------------------------------------------

void TdmRadical::InitNewRecord(TDataSet*) {}

// Insert stamps the creation columns and sets FLAG to -1. Edit stamps the modification columns and
// stores the negated NextFlagValue. Missing columns are skipped inside AssignFieldText's caller
// lambda via FindField.
void TdmRadical::StampAuditFields(TDataSet* dataSet) {
    if (!dataSet) return;
    auto set = [&](const char* name, const AnsiString& value) {
        AssignFieldText(dataSet->FindField(name), value, false);
    };
    TField* flagField = dataSet->FindField("FLAG");
    const int flag = FlagValue(flagField);
    // A negative FLAG means the record is already stamped and not yet settled, so a second stamp
    // in the same edit is skipped.
    if (flag < 0) return;
    const AnsiString user = broker_ ? broker_->UserCode() : AnsiString();
    if (dataSet->State() == dsInsert) {
        set("COMPANY", broker_ ? broker_->CompanyCode() : AnsiString());
        set("CREATOR", user);
        set("CREATE_DATE", ServerDate());
        set("USR_GROUP", broker_ ? broker_->UserGroup() : AnsiString());
        set("FLAG", "-1");
    } else if (dataSet->State() == dsEdit) {
        set("MODIFIER", user);
        set("MODI_DATE", ServerDate());
        set("FLAG", IntToStr(-NextFlagValue(flag)));
    }
}

void TdmRadical::SettleRecord(TDataSet* dataSet) {
    TField* flagField = dataSet->FindField("FLAG");
    // Only the current record is settled; a missing FLAG column or an empty dataset leaves it
    // alone.
    if (!flagField || dataSet->IsEmpty()) return;
    const int flag = FlagValue(flagField);
    // A FLAG of -4 becomes 4 and is posted; zero or positive values mean nothing is pending.
    if (flag >= 0) return;
    if (!IsEditing(dataSet)) dataSet->Edit();
    AssignFieldText(flagField, IntToStr(-flag), false);
    dataSet->Post();
}

void TdmRadical::SettleNested(TDataSet* dataSet) {
    for (TDataSet* nested : NestedDataSets(dataSet))
        if (nested->Active()) SettlePendingFlags(nested, true);
}

void TdmRadical::SettlePendingFlags(TDataSet* dataSet, bool nested) {
    if (!dataSet || !dataSet->Active()) return;
    // For a top-level dataset only the current record and the nested datasets of that record are
    // settled.
    if (!nested) {
        SettleNested(dataSet);
        SettleRecord(dataSet);
        return;
    }
    // A nested dataset is walked from the last record to the first with controls disabled and its
    // events saved, and both are restored on success or failure.
    TDataSetEvents events;
    dataSet->DisableControls();
    SaveDataSetEvents(dataSet, events);
    try {
        dataSet->CheckBrowseMode();
        dataSet->Last();
        while (!dataSet->IsEmpty()) {
            // Each record's own nested datasets are settled before the record, so details post
            // before their master.
            SettleNested(dataSet);
            SettleRecord(dataSet);
            // Stops at the first record instead of calling Prior there, which would otherwise
            // repeat that record.
            if (dataSet->RecNo() <= 1) break;
            dataSet->Prior();
        }
    } catch (...) {
        RestoreDataSetEvents(dataSet, events);
        dataSet->EnableControls();
        throw;
    }
    RestoreDataSetEvents(dataSet, events);
    dataSet->EnableControls();
}

bool TdmRadical::ApplyDataSetChanges(TBrokers* broker, TClientDataSet* dataSet) {
    try {
        // A dataset that is itself nested walks all its records; a top-level one settles only the
        // current record.
        SettlePendingFlags(dataSet, dataSet->DataSetField() != nullptr);
        if (IsEditing(dataSet)) dataSet->Post();
        // ApplyUpdates(0) tolerates no errors, so only a result of 0 counts as saved.
        return dataSet->ApplyUpdates(0) == 0;
    } catch (const Exception& e) {
        // Silent aborts pass through unlogged; every other failure is logged under the program
        // code, or "Radical" without one, and then rethrown.
        if (!IsSilentAbort(e)) {
            const AnsiString program = broker ? broker->ProgramCode() : AnsiString();
            WriteAlertLog(program.empty() ? AnsiString("Radical") : program,
                          "Class knlRadical-311:" + e.Message(), "D");
        }
        throw;
    }
}

bool TdmRadical::SaveDataSet(TClientDataSet* dataSet) {
    RequireSession();
    return ApplyDataSetChanges(broker_, dataSet);
}

void TdmRadical::SetAuditFieldLabels(TClientDataSet* dataSet) {
    if (!dataSet) return;
    struct Label {
        const char* field;
        const char* key;
        const char* text;
    };
    static constexpr Label kLabels[] = {
        {"COMPANY", "sCompany", "公司编号"}, {"CREATOR", "sCreator", "录入者"},
        {"USR_GROUP", "sGroup", "组编号"},   {"CREATE_DATE", "sCreateDate", "录入日期"},
        {"MODIFIER", "sModifier", "更改者"}, {"MODI_DATE", "sModiDate", "更改日期"},
        {"FLAG", "sFlag", "标识"},
    };
    dataSet->DisableControls();
    try {
        for (const Label& label : kLabels) {
            TField* field = dataSet->FindField(label.field);
            if (!field) continue;
            field->SetDisplayLabel(ModuleText(label.key, label.text));
            if (SameText(label.field, "CREATE_DATE") || SameText(label.field, "MODI_DATE"))
                field->OnGetText = TFieldGetTextEvent(this, &TdmRadical::DateTimeFieldGetText);
        }
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

void TdmRadical::ShowAuditFields(TClientDataSet* dataSet, bool flag) {
    if (!dataSet) return;
    dataSet->DisableControls();
    for (TField* field : *dataSet->Fields()) {
        if (!IsAuditField(field->FieldName())) continue;
        field->SetVisible(flag);
        field->SetReadOnly(flag);
    }
    dataSet->EnableControls();
}

// --- Code checks -------------------------------------------------------------------------------------------

bool TdmRadical::RunCheck(const AnsiString& tableCode, const AnsiString& subKind, const Variant& keys,
                          Variant& row) {
    // The row is cleared first, so a caller never sees a previous check's row after a miss.
    row = Variant();
    return broker_ && broker_->CheckValue(tableCode, subKind, row, keys);
}

void TdmRadical::RefuseCode(TField* field, const AnsiString& kind, const char* errorCode,
                            const char* warningCode) {
    // Kind E shows the error and aborts; kind W asks; any other kind, such as N, refuses nothing
    // and only the return value tells the caller.
    const AnsiString k = UpperCase(Trim(kind));
    const AnsiString label = field->DisplayLabel();
    if (k == "E") {
        if (broker_) broker_->ShowMessageByCode("E", errorCode, {label}, 936);
        // Abort runs even when there is no broker, so kind E always stops the operation.
        Abort();
    }
    if (k == "W") {
        // Kind W shows OK and Cancel: OK accepts the value, any other answer refuses it.
        const int answer =
            broker_ ? broker_->ShowMessageByCode("W", warningCode, {label}, 936) : MsgBoxResult::OK;
        if (answer != MsgBoxResult::OK) Abort();
    }
}

bool TdmRadical::CheckCode(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                           const AnsiString& subKind, const Variant& keyValues, Variant& row) {
    row = Variant();
    // An empty field is not checked and passes.
    if (!field || field->AsString().empty()) return true;
    const bool found = RunCheck(tableCode, subKind, KeyArray(field, keyValues), row);
    // 000001 and 000004 are the messages for a code that is not found; the result stays false even
    // when a W warning is accepted.
    if (!found) RefuseCode(field, kind, "000001", "000004");
    return found;
}

bool TdmRadical::CheckCodeExists(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                                 const AnsiString& subKind, const Variant& keyValues) {
    Variant row;
    return CheckCode(field, tableCode, kind, subKind, keyValues, row);
}

bool TdmRadical::CheckCodeExistsAndFill(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                                        const Variant& keyValues, const AnsiString& fillFields,
                                        const AnsiString& subKind) {
    Variant row;
    const bool passed = CheckCode(field, tableCode, kind, subKind, keyValues, row);
    TDataSet* dataSet = field ? field->DataSet() : nullptr;
    // Fields are filled only after a passing check on a dataset in edit or insert state.
    if (!passed || !IsEditing(dataSet)) return passed;
    const bool empty = field->AsString().empty();
    const std::vector<AnsiString> names = SplitList(fillFields, ',');
    // Names map to row elements by position, empty names included: "NAME,,UNIT" fills NAME from
    // element 0 and UNIT from element 2. An empty code clears every listed field.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) continue;
        AssignFieldText(dataSet->FindField(names[i]),
                        empty ? AnsiString() : ElementText(row, static_cast<int>(i)), false);
    }
    return passed;
}

bool TdmRadical::CheckCodeAndFill(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                                  const AnsiString& fillFields, const AnsiString& subKind) {
    return CheckCodeExistsAndFill(field, tableCode, kind, Variant(), fillFields, subKind);
}

bool TdmRadical::LookupCodeRow(TField* field, const AnsiString& tableCode, Variant& row,
                               const Variant& keyValues, const AnsiString& subKind) {
    Variant found;
    // Kind N never shows a message or aborts, so a miss is reported only through the row and the
    // result.
    const bool passed = CheckCode(field, tableCode, "N", subKind, keyValues, found);
    std::vector<Variant> values;
    const bool hasRow = VarIsArray(found);
    // The result is 0-based with a found marker first: a found row [a,b] becomes [1,a,b], and a
    // miss becomes [0].
    values.push_back(Variant(hasRow ? 1 : 0));
    if (hasRow)
        for (int i = VarArrayLowBound(found, 1); i <= VarArrayHighBound(found, 1); ++i)
            values.push_back(found[i]);
    row = VarArrayCreate({0, static_cast<int>(values.size()) - 1});
    for (std::size_t i = 0; i < values.size(); ++i)
        row[static_cast<int>(i)] = values[i];
    return passed;
}

bool TdmRadical::CheckCodeUnique(TField* field, const AnsiString& tableCode, const AnsiString& kind,
                                 const AnsiString& keyFields, const AnsiString& subKind) {
    // Only a non-empty field on a dataset being edited or inserted is checked; anything else
    // passes.
    if (!field || !IsEditing(field->DataSet()) || field->AsString().empty()) return true;
    std::vector<AnsiString> names = SplitList(keyFields, ',');
    // An empty key list checks the field alone; a listed key field that is missing contributes "".
    if (names.empty()) names.push_back(field->FieldName());
    Variant keys = VarArrayCreate({0, static_cast<int>(names.size()) - 1});
    for (std::size_t i = 0; i < names.size(); ++i) {
        TField* keyField = field->DataSet()->FindField(names[i]);
        keys[static_cast<int>(i)] = Variant(keyField ? keyField->AsString() : AnsiString());
    }
    Variant row;
    // Here a found row means the code is already used, the reverse of CheckCode.
    if (!RunCheck(tableCode, subKind, keys, row)) return true;
    // 000002 and 000005 are the duplicate messages; false is returned even when a W warning is
    // accepted.
    RefuseCode(field, kind, "000002", "000005");
    return false;
}

// For each comma-separated key name (a "table.field" name uses the part after "."), when the dataset has
// that field: the target name is the target list's entry at the key's position (default the key name);
// its table prefix is the part before "." or else the default table; the column is prefix + "." + name
// (the name alone when the prefix is empty); the condition gets " and " (when not empty) + column + "=" +
// value, numbers and dates as they are, every other value quoted with its quotes doubled.
void TdmRadical::BuildKeyCondition(TDataSet* dataSet, const AnsiString& keyFields, AnsiString& condition,
                                   const AnsiString& defaultTable, const AnsiString& targetNames) {
    if (!dataSet) return;
    const std::vector<AnsiString> keys = SplitList(keyFields, ',');
    const std::vector<AnsiString> targets = SplitList(targetNames, ',');
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // For key CODE with no target and default table T, a string value A'1 adds T.CODE='A''1';
        // for key IPSTG.CODE the prefix IPSTG comes from the key itself.
        TField* field = dataSet->FindField(AfterDot(keys[i]));
        if (!field) continue;
        const AnsiString target = i < targets.size() && !targets[i].empty() ? targets[i] : keys[i];
        const std::size_t dot = target.rfind('.');
        const AnsiString prefix = dot == AnsiString::npos ? defaultTable : target.substr(0, dot);
        const AnsiString column = prefix.empty() ? AfterDot(target) : prefix + "." + AfterDot(target);
        const AnsiString value =
            IsUnquotedType(field->DataType()) ? field->AsString() : QuotedStr(field->AsString());
        condition = condition + (condition.empty() ? "" : " and ") + column + "=" + value;
    }
}

// --- Field rules' host
// ---------------------------------------------------------------------------------------

void TdmRadical::RuleShowMessage(const AnsiString& kind, const AnsiString& code) {
    // Without a broker the message is dropped.
    if (broker_) broker_->ShowMessageByCode(kind, code, {}, 936);
}

void TdmRadical::RuleShowNotNumber(TField* field) {
    // The field's label is formatted into the module's text, which then goes to message 000032 as
    // its single argument.
    const AnsiString text = Format(ModuleText("sNotNumber", "%s 不是有效的数值，请重新输入！"),
                                   {field ? field->DisplayLabel() : AnsiString()});
    if (broker_) broker_->ShowMessageByCode("E", "000032", {text}, 936);
}

AnsiString TdmRadical::RuleSysParam(const AnsiString& code) const {
    return broker_ ? broker_->SysParam(code) : AnsiString();
}

Variant TdmRadical::RulePickLookup(const AnsiString& table, const AnsiString& kind, const AnsiString& text) {
    Variant rows;
    if (broker_) broker_->F2GetData(table, Variant(kind), rows, "", "", "", 0, 0, 0, text);
    return rows;
}

bool TdmRadical::RuleFindBarCode(const AnsiString& barCode, AnsiString& itemCode) {
    Variant row;
    // Looks the bar code up through check table INVMH, kind 01; the item code is the first element
    // of the returned row.
    if (!RunCheck("INVMH", "01", VarArrayOf({Variant(barCode)}), row)) return false;
    itemCode = ElementText(row, 0);
    return true;
}

namespace {
const TCodeConverter* OwnerConverter(const TComponent* module) {
    // Uses the converter component that the owner holds under the name "QvConverter", such as a
    // TQVForm's, instead of a converter of the module's own.
    const TComponent* owner = module->Owner();
    return owner ? dynamic_cast<const TCodeConverter*>(owner->FindComponent("QvConverter")) : nullptr;
}
}  // namespace

AnsiString TdmRadical::RuleRevertUIText(const AnsiString& text) const {
    const TCodeConverter* converter = OwnerConverter(this);
    // Without an owner or converter, the text comes back unchanged.
    return converter ? converter->RevertTextUI(text) : text;
}

AnsiString TdmRadical::RuleConvertUIText(const AnsiString& text) const {
    const TCodeConverter* converter = OwnerConverter(this);
    return converter ? converter->ConvertTextUI(text) : text;
}

// --- Field classes -----------------------------------------------------------------------------------------

namespace {

std::vector<TClass> StandardFieldClasses() {
    return {TADTField::StaticClass(),      TAggregateField::StaticClass(), TArrayField::StaticClass(),
            TAutoIncField::StaticClass(),  TBCDField::StaticClass(),       TBinaryField::StaticClass(),
            TBlobField::StaticClass(),     TBooleanField::StaticClass(),   TBytesField::StaticClass(),
            TCurrencyField::StaticClass(), TDateField::StaticClass(),      TDataSetField::StaticClass(),
            TDateTimeField::StaticClass(), TFloatField::StaticClass(),     TGraphicField::StaticClass(),
            TIntegerField::StaticClass(),  TLargeintField::StaticClass(),  TMemoField::StaticClass(),
            TNumericField::StaticClass(),  TObjectField::StaticClass(),    TReferenceField::StaticClass(),
            TSmallintField::StaticClass(), TStringField::StaticClass(),    TTimeField::StaticClass(),
            TVarBytesField::StaticClass(), TWordField::StaticClass()};
}

// The classes this module registered itself (the data library may have registered them before).
std::vector<TClass>& AddedFieldClasses() {
    static std::vector<TClass> added;
    return added;
}

// A namespace-scope object, so the classes are registered when the module is initialised and
// unregistered at its teardown.
struct FieldClassRegistration {
    FieldClassRegistration() { RegisterRadicalFieldClasses(); }
    ~FieldClassRegistration() { UnregisterRadicalFieldClasses(); }
};
// AddedFieldClasses is a function-local static, so it already exists when this object's
// constructor uses it.
const FieldClassRegistration fieldClassRegistration;

}  // namespace

void RegisterRadicalFieldClasses() {
    for (TClass cls : StandardFieldClasses()) {
        // A class already registered under its name is skipped and not recorded, so unregistering
        // later leaves classes that another library registered.
        if (GetClass(cls->ClassName()) == cls) continue;
        RegisterClass(cls);
        AddedFieldClasses().push_back(cls);
    }
}

void UnregisterRadicalFieldClasses() {
    for (TClass cls : AddedFieldClasses())
        UnRegisterClass(cls);
    // Cleared after unregistering, so a second call removes nothing and a new registration starts
    // from an empty record.
    AddedFieldClasses().clear();
}
