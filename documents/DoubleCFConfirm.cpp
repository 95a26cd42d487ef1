// The header/body document form's confirmation: voiding and unvoiding on the confirm-code fields,
// confirming and unconfirming through the transaction manager, the transaction request and its
// confirm date, the result messages, and the document-type settings that send an action to sign-off.
#include "documents/DoubleCF.h"
#include "documents/ScreenCursor.h"
#include "documents/VarElements.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"
#include "runtime/MessageBox.h"
#include "tools/QVConfirmDate.h"

namespace {

// The COM ProgID CallTransactionManager passes to CreateOleObject; each transaction makes its own
// instance, and the closer guard closes it.
constexpr const char* kTransactionManager = "TronvaskC.Class1";
// The document type whose settings NeedsSignOff falls back to when the current type has no row of
// its own.
constexpr const char* kAnyType = "****";
// Joins the nine setting columns of one DocTypeSettings entry; NeedsSignOff splits them back with
// GetTokenN.
constexpr char kSettingSeparator = '\3';
// Message arguments taken from a refusal.
constexpr int kMaxArguments = 10;

// Exact, case-sensitive match, which is why NeedsSignOff lists "Y" and "y" separately; an empty
// list gives false.
bool IsIn(const AnsiString& text, std::initializer_list<const char*> values) {
    for (const char* v : values)
        if (text == v) return true;
    return false;
}

}  // namespace

// --- Actions -----------------------------------------------------------------------------------------------

bool TfrmDouble::RunDocumentAction(int actionType, bool askDate) {
    // Set before the checks because CanRunConfirmAction runs next and CallTransactionManager hands
    // this member, not the parameter, to BuildTransactionRequest.
    ActionType = static_cast<Byte>(actionType);
    TdmDouble* dm = DoubleModule();
    // A refusal is no success: the caller (a batch counting its rows, say) must not take it for one.
    if (!dm || !dm->CanModify() || !CanRunConfirmAction(actionType)) return false;
    int answer = 0;
    // Types 0 and 1 (unvoid, void) write the confirm code locally; types 2 and 3 (unconfirm,
    // confirm) go through the transaction manager.
    const bool done = actionType <= 1
                          ? RunLocalAction(actionType)
                          : RunTransactionAction(actionType, askDate, TResultMessages::Show, answer);
    // Rights and command states are recomputed whether the action succeeded or not.
    ApplyFunctionRights();
    UpdateCommandStates();
    return done;
}

bool TfrmDouble::RunLocalAction(int actionType) {
    TdmDouble* dm = DoubleModule();
    TClientDataSet* main = dm->cdsMain;
    TField* code = ConfirmCodeField();
    // Without a confirm-code field or any head row, nothing is edited and the action counts as
    // failed.
    if (!code || main->IsEmpty()) return false;
    // The data source's events are saved here and restored on both exit paths, and saving_ is
    // cleared on both.
    TDataSourceEvents events;
    SaveDataSourceEvents(dm->dsMain, events);
    saving_ = true;
    const AnsiString mapping = dm->HeadToBodyFields;
    bool saved = false;
    try {
        main->Edit();
        code->SetAsString(actionType == 1 ? "V" : "N");
        if constexpr (Edition::Is90) {
            if (TField* flag = main->FindField("FLAG")) {
                try {
                    // FLAG cycles through 1 to 999: 998 becomes 999, 999 becomes 1, and 0 becomes
                    // 1.
                    flag->SetAsInteger(flag->AsInteger() % 999 + 1);
                } catch (const std::exception& e) {
                    // The server counts FLAG on by itself when the client leaves it.
                    if (IsSilentAbort(e)) throw;
                }
            }
        }
        main->Post();
        if (!bodyConfirmCodeFieldName_.empty()) {
            // The mapping is swapped to a single "head->body" pair so CopyHeadKeysToBody copies
            // only the new code into the body rows. The old mapping is restored here and again in
            // the catch, in case the copy throws.
            dm->HeadToBodyFields = confirmCodeFieldName_ + "->" + bodyConfirmCodeFieldName_;
            CopyHeadKeysToBody();
            dm->HeadToBodyFields = mapping;
        }
        saved = dm->SaveDataSet(main);
    } catch (const std::exception& e) {
        // The head's changes are taken back; the clerk learns why (a silent abort has told already).
        dm->HeadToBodyFields = mapping;
        saving_ = false;
        // Cancel applies only when Post was not reached. CancelUpdates then drops changes that
        // were posted but not saved.
        if (main->State() == dsEdit) main->Cancel();
        main->CancelUpdates();
        RestoreDataSourceEvents(dm->dsMain, events);
        if (!IsSilentAbort(e)) ShowMessageCode("E", "000032", {ToUIText(AnsiString(e.what()))});
        return false;
    }
    saving_ = false;
    // A change the server refused (and reported) is taken back: the form shows what the server has.
    if (!saved) main->CancelUpdates();
    RestoreDataSourceEvents(dm->dsMain, events);
    return saved;
}

bool TfrmDouble::RunTransactionAction(int actionType, bool askDate, TResultMessages messages, int& answer) {
    answer = 0;
    // Any mode other than Show is a batch run, and a batch run leaves the refresh to
    // RunBatchConfirm.
    const bool batch = messages != TResultMessages::Show;
    const bool inserting = FormMode() == 2;
    Variant info;
    Variant result;
    if (ExecuteTransaction(info, result, askDate)) {
        TransactionSucceededHook(result);
        // The refresh is also skipped when a confirm succeeds on a document still in add mode
        // (FormMode 2).
        if (!batch && !(actionType == 3 && inserting)) RefreshQuery();
        // Only a confirm shows its success text, and a success always gives answer 0; a successful
        // unconfirm shows nothing.
        if (actionType == 3) answer = ShowTransactionMessage(result, true, messages);
        return true;
    }
    TransactionFailedHook(result);
    try {
        // A kind-"E" reference outside batch mode raises Abort here. The handler below still
        // refreshes, then lets the abort end the command.
        answer = ShowTransactionMessage(result, false, messages);
    } catch (...) {
        // The message ends the command; the form still shows the document as the server has it.
        if (!batch) RefreshQuery();
        throw;
    }
    if (!batch) RefreshQuery();
    return false;
}

// --- The transaction ---------------------------------------------------------------------------------------

bool TfrmDouble::ExecuteTransaction(Variant& info, Variant& result, bool askDate) {
    // Both are cleared first, so a request that is never built (no head row, or a cancelled date
    // dialog) leaves result and info empty.
    result = Variant();
    transactionInfo_ = Variant();
    const bool done = CallTransactionManager(result, askDate);
    info = transactionInfo_;
    return done;
}

bool TfrmDouble::CallTransactionManager(Variant& result, bool askDate) {
    Variant info;
    Variant request;
    // A false here means the manager is never created.
    if (!BuildTransactionRequest(ActionType, askDate, info, request)) return false;
    transactionInfo_ = info;
    Variant manager = CreateOleObject(kTransactionManager);
    struct TCloser {
        Variant& manager;
        // The destructor sends CloseCOM on every exit, including when DoIt2 throws. An error from
        // closing is swallowed so the earlier error is the one reported.
        ~TCloser() {
            try {
                manager.Exec("CloseCOM");
            } catch (const std::exception&) {
                // Closing a manager whose call failed: that failure is the one to report.
            }
        }
    } closer{manager};
    bool done = false;
    {
        // The hourglass lasts only for the DoIt2 call.
        TScreenCursor hourglass(crHourGlass);
        // The request goes by reference; the second argument is the object and program from
        // BuildTransactionManagerInfo.
        done = manager.Exec("DoIt2", {Variant::ByRef(request), VarArrayOf({info[0], info[1]})}).AsBoolean();
    }
    // Result layout: on success only [2] is set (ReturnSeq); on failure [0] is ErrorCode, [1] is
    // ResultDesc and [2] is ErrorDescript. ShowTransactionMessage reads [2] as text and [1] as a
    // structured reference.
    result = VarArrayCreate({0, 2});
    if (done) {
        result[2] = manager.Get("ReturnSeq");
    } else {
        result[0] = manager.Get("ErrorCode");
        result[1] = manager.Get("ResultDesc");
        result[2] = manager.Get("ErrorDescript");
    }
    return done;
}

// Trimmed values of the head key fields in KeyFields order. A name with no field is skipped, so
// the vector can be shorter than the list; an inactive head gives an empty vector.
std::vector<AnsiString> TfrmDouble::HeadKeyTexts() const {
    std::vector<AnsiString> keys;
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsMain->Active()) return keys;
    const AnsiString list = dm->KeyFields();
    for (int n = 1; n <= CountTokens(list, ","); ++n)
        if (TField* field = dm->cdsMain->FindField(Trim(GetTokenN(list, ",", n))))
            keys.push_back(Trim(field->AsString()));
    return keys;
}

bool TfrmDouble::BuildTransactionRequest(int actionType, bool askDate, Variant& info, Variant& request) {
    TdmDouble* dm = DoubleModule();
    if (!dm || !dm->cdsMain->Active() || dm->cdsMain->IsEmpty()) return false;
    BuildTransactionManagerInfo(info);
    std::vector<AnsiString> keys = HeadKeyTexts();
    // A document confirmed right after its save carries the number the server gave it.
    if (actionType == 3 && !keys.empty() && FormMode() == 2 && dm->AutoNumber() && !FinalNumber.empty())
        keys.back() = FinalNumber;
    TField* flag = dm->cdsMain->FindField("FLAG");
    AnsiString date;
    // Only a confirm carries a date, read silently or asked of the clerk; cancelling the dialog
    // abandons the request. Other actions send an empty date.
    if (ActionType == 3) {
        if (!askDate) {
            date = ConfirmDateText();
        } else if (!AskConfirmDate(date)) {
            return false;
        }
    }
    const int n = static_cast<int>(keys.size());
    // With keys "A01" and "0001", n is 2 and params runs 0..8: "", "N", "DO", "A01", "0001", FLAG,
    // "", date, program code.
    Variant params = VarArrayCreate({0, n + 6});
    params[0] = Variant(AnsiString());
    params[1] = Variant("N");
    // Action 3 sends "DO" and 2 sends "UNDO"; any other type sends an empty verb.
    params[2] = Variant(actionType == 3 ? "DO" : actionType == 2 ? "UNDO" : "");
    for (int i = 0; i < n; ++i)
        params[3 + i] = Variant(keys[static_cast<std::size_t>(i)]);
    // A missing or null FLAG is sent as 0.
    params[n + 3] = Variant(flag && !flag->IsNull() ? flag->AsInteger() : 0);
    params[n + 4] = Variant(AnsiString());
    params[n + 5] = Variant(date);
    params[n + 6] = Variant(ProgramCode());
    TBrokers* broker = Broker();
    request = VarArrayCreate({0, 9});
    // For example, a program "ABC" in info[1] gives "TXNABC".
    request[0] = Variant("TXN" + VarToStr(info[1]));
    request[1] = Variant(broker ? broker->CompanyCode() : AnsiString());
    request[2] = Variant("S");
    request[3] = Variant(broker ? broker->UserCode() : AnsiString());
    request[4] = Variant(AnsiString());
    request[5] = params;
    request[6] = Variant(GetUICodePage());
    request[7] = Variant(GetSystemCodePage());
    request[8] = Variant(broker && broker->ConfirmFlag());
    return true;
}

AnsiString TfrmDouble::ConfirmDateText() const {
    TdmDouble* dm = DoubleModule();
    AnsiString text;
    // With SYS025 at "1", the date is today in yyyymmdd. Otherwise it is the confirm-date field's
    // trimmed text, or empty when that field is unset or absent.
    if (Broker() && Broker()->SysParam("SYS025") == "1") {
        text = FormatDateTime("yyyymmdd", Date());
    } else if (TField* field =
                   confirmDateFieldName_.empty() ? nullptr : dm->cdsMain->FindField(confirmDateFieldName_)) {
        text = Trim(field->AsString());
    }
    // Through the user's date layout and back, as the dialog would have it; a text that is no date goes
    // as it stands (the server names it when it refuses).
    const AnsiString shown = FormatDateByType(dm->DateKind(), dm->DateSeparator(), YmdToDate(text));
    const AnsiString ymd = ReformatDateStr(shown, dm->DateKind(), dm->DateSeparator());
    // When the round trip yields "0", the original text is sent.
    return ymd == "0" ? text : ymd;
}

bool TfrmDouble::AskConfirmDate(AnsiString& date) {
    TdmDouble* dm = DoubleModule();
    try {
        // The dialog is created once, owned by the form, and reused on later confirms.
        if (!confirmDateForm_) confirmDateForm_ = new TQVConfirmDateForm(this);
        // FieldByName raises for an empty or unknown name; that raise lands in the handler, which
        // shows a message and gives false.
        TField* field = dm->cdsMain->FieldByName(confirmDateFieldName_);
        confirmDateForm_->SetupConfirmDate(Broker() ? Broker()->SysParam("SYS025") : AnsiString(),
                                           Trim(field->AsString()), field->DisplayLabel());
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        ShowMessage("There is no ConfirmDate !");
        return false;
    }
    // Any close other than OK abandons the confirm without validation.
    if (confirmDateForm_->ShowModal() != mrOk) return false;
    date = confirmDateForm_->ConfirmDate();
    return ValidateConfirmDate(date);
}

// --- Results -----------------------------------------------------------------------------------------------

void TfrmDouble::ShowTransactionResult(const Variant& result, bool success) {
    // Always in Show mode; the clerk's answer is discarded.
    ShowTransactionMessage(result, success, TResultMessages::Show);
}

int TfrmDouble::ShowTransactionMessage(const Variant& result, bool success, TResultMessages messages) {
    // None shows nothing and reports 0, so a quiet batch row is counted from the success flag
    // alone.
    if (messages == TResultMessages::None) return 0;
    const bool batch = messages == TResultMessages::AskToContinue;
    const AnsiString text = VarToStr(VarElement(result, 2));
    if (success) {
        if (!text.empty()) ShowMessage(ToUIText(text));
        return 0;
    }
    const Variant reference = VarElement(result, 1);
    // A structured reference holds the message kind at [0], its code at [1] and an argument array
    // at [2]; the first ten arguments are passed on.
    if (VarIsArray(reference)) {
        const AnsiString kind = UpperCase(Trim(VarToStr(VarElement(reference, 0))));
        const AnsiString code = Trim(VarToStr(VarElement(reference, 1)));
        AnsiString args[kMaxArguments];
        for (int i = 0; i < kMaxArguments; ++i)
            args[i] = VarToStr(VarElement(VarElement(reference, 2), i));
        const int answer = ShowMessageCode(
            batch ? AnsiString("T") : kind, code,
            {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8], args[9]});
        // Outside batch mode an error kind raises Abort after its message, ending the command.
        if (!batch && kind == "E") Abort();
        return answer;
    }
    if (text.empty()) return 0;
    // Plain failure text also asks under "T" in batch mode; outside it, the text is only shown.
    if (batch) return ShowMessageCode("T", "000032", {ToUIText(text)});
    ShowMessage(ToUIText(text));
    return 0;
}

// --- Document-type settings --------------------------------------------------------------------------------

void TfrmDouble::LoadDocTypeSettings() {
    // With SYS174 at "Y" on this edition, sign-off flows are loaded instead, and the current lists
    // are left untouched.
    if (Edition::Is90 && Broker() && Broker()->SysParam("SYS174") == "Y") {
        LoadSignOffFlows();
        return;
    }
    DocTypes.Clear();
    DocTypeSettings.Clear();
    if (!Broker()) return;
    Variant rows;
    // Column 0 becomes the DocTypes entry and columns 1 to 9 the settings, so NeedsSignOff's
    // settings[0] is MQ003 and settings[6] to [8] are MQ006 to MQ008. The left join can repeat a
    // type; IndexOf then finds the first.
    Broker()->SimpleSql(
        " SELECT MQ002,MQ003,MQ004,MR003,MR004,MR005,MR007,MQ006,MQ007,MQ008  FROM $$ADMMQ AS ADMMQ "
        " LEFT JOIN $$ADMMR AS ADMMR ON (MQ001=MR001 AND MQ002=MR002)  WHERE MQ001= " +
            TBrokers::SqlQuote(ProgramCode()) + " order by MQ002",
        "MQ002,MQ003,MQ004,MR003,MR004,MR005,MR007,MQ006,MQ007,MQ008", rows);
    // No rows leave both lists empty, and NeedsSignOff then answers false.
    if (!VarIsArray(rows)) return;
    for (int r = VarArrayLowBound(rows, 1); r <= VarArrayHighBound(rows, 1); ++r) {
        AnsiString settings;
        for (int c = 1; c <= 9; ++c)
            settings +=
                (c > 1 ? AnsiString(1, kSettingSeparator) : AnsiString()) + VarToStr(VarElement(rows[r], c));
        DocTypes.Add(Trim(VarToStr(VarElement(rows[r], 0))));
        DocTypeSettings.Add(settings);
    }
}

AnsiString TfrmDouble::SignOffStatus() const {
    TdmDouble* dm = DoubleModule();
    TField* field = dm && !signOffStatusFieldName_.empty() && dm->cdsMain->Active()
                        ? dm->cdsMain->FindField(signOffStatusFieldName_)
                        : nullptr;
    // Empty when no status field is named, the head is closed or the field is missing.
    return field ? Trim(field->AsString()) : AnsiString();
}

bool TfrmDouble::NeedsSignOff(int actionType) {
    TdmDouble* dm = DoubleModule();
    // Sign-off applies only while btnVellumor is shown and settings were loaded.
    if (!dm || !btnVellumor || !btnVellumor->Visible() || DocTypes.Count() == 0) return false;
    dm->StoreKeyValues();
    // The type's own settings, else the settings of every type ("****").
    const AnsiString type = Trim(VarToStr(dm->KeyValues(1)));
    // The type is key value 1, read after StoreKeyValues.
    int index = DocTypes.IndexOf(type);
    if (index < 0) index = DocTypes.IndexOf(kAnyType);
    if (index < 0 || index >= DocTypeSettings.Count()) return false;
    std::vector<AnsiString> settings;
    for (int i = 1; i <= 9; ++i)
        settings.push_back(Trim(GetTokenN(DocTypeSettings[index], AnsiString(1, kSettingSeparator), i)));
    AnsiString code;
    AnsiString status;
    // If reading these fields fails, the code becomes "N" and the status empty. An empty status is
    // in none of the lists below, so the answer is false.
    try {
        TField* field = ConfirmCodeField();
        code = field && !field->IsNull() ? Trim(field->AsString()) : AnsiString("N");
        status = SignOffStatus();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        code.clear();
        status.clear();
    }
    if (code.empty()) code = "N";
    // Reset on every call; only a confirm sets it, and AllowsConfirmAction reads it.
    SignOffSetting = AnsiString();
    switch (actionType) {
        case 3:
            SignOffSetting = settings[0];
            // For example, setting "C", status "2" and code "N" send the confirm to sign-off.
            return IsIn(settings[0], {"Y", "C", "y"}) && IsIn(status, {"0", "2", "N"}) && code == "N";
        case 2:
            // An unconfirm goes to sign-off only from a confirmed ("Y") document.
            return settings[6] == "Y" && IsIn(status, {"0", "3", "N"}) && code == "Y";
        case 1:
            return settings[7] == "Y" && IsIn(status, {"0", "2", "N"}) && code == "N";
        case 0:
            // An unvoid goes to sign-off only from a voided ("V") document.
            return settings[8] == "Y" && IsIn(status, {"0", "N"}) && code == "V";
        default:
            return false;
    }
}

bool TfrmDouble::AllowsConfirmAction() {
    // False only when the confirm's setting is exactly "Y" and the document is in add mode.
    return !(SignOffSetting == "Y" && FormMode() == 2);
}

// --- Commands ----------------------------------------------------------------------------------------------

void TfrmDouble::miConfirmClick(TObject*) {
    // Confirm asks for a date; unconfirm never does.
    RunDocumentAction(3, true);
}

void TfrmDouble::miUnConfirmClick(TObject*) {
    RunDocumentAction(2, false);
}

void TfrmDouble::miInvalidClick(TObject*) {
    // A voided document's command unvoids it, and asks that question (C 200003), not the void's.
    const bool unvoid = miInvalid && miInvalid->Checked();
    // Any answer but OK leaves the document as it is.
    if (ShowMessageCode("C", unvoid ? "200003" : "200002") != MsgBoxResult::OK) return;
    RunDocumentAction(unvoid ? 0 : 1, false);
}

void TfrmDouble::mConfirmErpClick(TObject*) {
    TField* code = ConfirmCodeField();
    // A code of "Y" unconfirms. Anything else, including a missing field, confirms without asking
    // a date.
    RunDocumentAction(code && Trim(code->AsString()) == "Y" ? 2 : 3, false);
}

void TfrmDouble::mUpdateConfirmClick(TObject*) {
    TdmDouble* dm = DoubleModule();
    TField* status = dm && !signOffStatusFieldName_.empty() && dm->cdsMain->Active()
                         ? dm->cdsMain->FindField(signOffStatusFieldName_)
                         : nullptr;
    // A missing status field or an empty head leaves everything as it is.
    if (!status || dm->cdsMain->IsEmpty()) return;
    TClientDataSet* main = dm->cdsMain;
    main->Edit();
    status->SetAsString("0");
    main->Post();
    // Command states follow the posted value at once, and follow again if the save is rolled back.
    UpdateCommandStates();
    // A change the server refused (and reported) is taken back.
    if (!dm->SaveDataSet(main)) {
        main->CancelUpdates();
        UpdateCommandStates();
    }
}
