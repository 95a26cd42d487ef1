// TBrokers: the service calls (counter relay, validator, lookup windows, search window).
#include <mutex>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"

using BrokerCall::Invoke;

// --- Named server functions ------------------------------------------------------------------------

void TBrokers::GetCounter(const AnsiString& name, const Variant& params, Variant& result) {
    // The result is cleared first, so a caller sees Unassigned unless Invoke writes an answer. The
    // third argument always carries the broker's company code and database name.
    result = Variant();
    std::vector<Variant> args{name, params, VarArrayOf({companyCode_, databaseName_})};
    Invoke(counter_, "GETCOUNTER", args, result);
}

void TBrokers::SimpleSql(const AnsiString& sql, const AnsiString& fieldList, Variant& rows) {
    // Plain queries go through the counter as its "SimpleSql" function. The SQL, the field list,
    // the database name and the flag "N" travel as the params, and the rows come back as the
    // counter's result.
    GetCounter("SimpleSql", VarArrayOf({sql, fieldList, databaseName_, "N"}), rows);
}

AnsiString TBrokers::SqlQuote(const AnsiString& text) {
    // Literals spliced into SQL text, as LookupProgramName does with a program code, go through
    // QuotedStr here.
    return QuotedStr(text);
}

// --- Validator -------------------------------------------------------------------------------------

void TBrokers::PrepareValidator() {
    // Called before each validator query, so the validator sees the owner's current product ID and
    // base limit. Only a silent abort escapes either put.
    const int productId = OwnerProductID();
    // Older validators have neither property; they answer without them, so a failed put is ignored.
    try {
        validator_.Set("ProductID", productId);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
    }
    try {
        validator_.Set("BaseLimited", BaseLimited());
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
    }
}

bool TBrokers::ValidatorQuery(const AnsiString& member, const AnsiString& kind, const AnsiString& code,
                              Variant& row, const Variant& params) {
    // With no validator object no check can run, so the query reports false.
    if (!BrokerCall::IsDispatch(validator_)) return false;
    try {
        PrepareValidator();
        std::vector<Variant> args{kind, code, databaseName_, params, row};
        Variant answer;
        if (!Invoke(validator_, member, args, answer)) return false;
        // The validator fills the row through the fifth argument, which Invoke hands back in args.
        // The row is copied out only after a call that ran, so a failed call leaves it as it was.
        row = args[4];
        // The validator's own boolean answer is the result of the check.
        return answer.AsBoolean();
    } catch (const std::exception& e) {
        // A check the validator cannot carry out is a failed check: callers show their own message for it.
        if (IsSilentAbort(e)) throw;
        return false;
    }
}

bool TBrokers::CheckValue(const AnsiString& kind, const AnsiString& code, Variant& row,
                          const Variant& params) {
    return ValidatorQuery("CheckValue", kind, code, row, params);
}

bool TBrokers::QueryData(const AnsiString& kind, const AnsiString& code, Variant& row,
                         const Variant& params) {
    return ValidatorQuery("QueryData", kind, code, row, params);
}

void TBrokers::QueryMaxSeq(const TFieldText& fieldValue, const AnsiString& kindText, AnsiString& text,
                           const AnsiString& dateText, const AnsiString& fieldList) {
    // Preset so that every early return leaves "unKnow" in text.
    text = "unKnow";
    if (!BrokerCall::IsDispatch(validator_)) return;
    try {
        const int fieldCount = CountTokens(fieldList, ",");
        // The key array has one slot per comma-separated field, and each filled slot i holds
        // fieldValue of the token at position i + 1.
        Variant keys = VarArrayCreate({0, fieldCount - 1});
        for (int i = 0; i < fieldCount - 1; ++i)
            keys[i] = fieldValue(GetTokenN(fieldList, ",", i + 1));
        PrepareValidator();
        std::vector<Variant> args{kindText,     fieldList,     keys,        dateText,
                                  programCode_, databaseName_, AnsiString()};
        Variant answer;
        // The number comes back in the seventh argument. It is taken only when the call ran and
        // the validator answered true.
        if (Invoke(validator_, "QueryMaxSeq", args, answer) && answer.AsBoolean()) text = VarToStr(args[6]);
    } catch (const std::exception& e) {
        // "unKnow" is the answer the numbering shows when the validator cannot give a number.
        if (IsSilentAbort(e)) throw;
        text = "unKnow";
    }
}

// --- Lookup windows --------------------------------------------------------------------------------

void TBrokers::F2GetData(const AnsiString& kind, const Variant& keys, Variant& result,
                         const AnsiString& filter1, const AnsiString& filter2, const AnsiString& filter3,
                         HWND handle, int flag1, int flag2, const AnsiString& text, const Variant& extra) {
    IBrokerOwner* owner = OwnerServices();
    if constexpr (Edition::HasPickWindow) {
        // In editions with a pick window, a nonzero pick phase means no window opens. The request
        // is handed to the owner, or the picked value is read back, instead.
        if (owner && owner->BrokerPickPhase() != 0) {
            CaptureF2Request(kind, keys, result, filter1, filter2, filter3, text, extra);
            return;
        }
    }
    result = Variant();
    if (!BrokerCall::IsDispatch(lookupWindow_)) return;
    // Without an owner the rights are 0, so both rights flags below are false.
    const Byte rights = owner ? owner->BrokerProtectedListRights() : 0;
    Variant request = VarArrayCreate({0, 18});
    request[0] = kind;
    request[1] = keys;
    request[2] = extra;
    request[3] = flag2;
    request[4] = text;
    request[5] = companyCode_;
    request[6] = databaseName_;
    // A zero handle falls back to the owner's window handle.
    request[7] = static_cast<Integer>(handle != 0 ? handle : OwnerHandle());
    request[8] = 1;
    request[9] = flag1;
    request[10] = ProductIDOr3();
    request[11] = filter3;
    request[12] = filter2;
    request[13] = filter1;
    request[14] = BaseLimited();
    // Each flag tests its own pair of rights bits. Rights 0x02 gives true here and false in
    // element 16; rights 0x05 gives the reverse.
    request[15] = (rights & 0x0A) != 0;
    request[16] = (rights & 0x05) != 0;
    request[17] = host_;
    request[18] = userCode_;
    std::vector<Variant> args{request};
    Invoke(lookupWindow_, "F2GetData", args, result);
}

void TBrokers::CaptureF2Request(const AnsiString& kind, const Variant& keys, Variant& result,
                                const AnsiString& filter1, const AnsiString& filter2,
                                const AnsiString& filter3, const AnsiString& text, const Variant& extra) {
    // Reached only from F2GetData after it has checked that the owner is non-null, so owner is
    // used unchecked.
    IBrokerOwner* owner = OwnerServices();
    result = Variant();
    const Byte phase = owner->BrokerPickPhase();
    // Phase 1 stores a fourteen-element request with the owner, and phase 2 returns the value the
    // owner picked. Any other phase leaves the result Unassigned.
    if (phase == 1) {
        // The three filters are sent only when filter3 is non-empty; otherwise all three go as
        // empty texts.
        const bool filtered = !filter3.empty();
        Variant request = VarArrayCreate({0, 13});
        request[0] = kind;
        request[1] = keys;
        request[2] = extra;
        request[3] = 1;
        request[4] = text;
        request[5] = databaseName_;
        request[6] = ProductIDOr3();
        request[7] = filtered ? filter3 : AnsiString();
        request[8] = filtered ? filter2 : AnsiString();
        request[9] = filtered ? filter1 : AnsiString();
        request[10] = BaseLimited();
        request[11] = AnsiString();
        request[12] = AnsiString();
        request[13] = "9";
        owner->BrokerSetPickRequest(request);
    } else if (phase == 2) {
        result = owner->BrokerPickedValue();
    }
}

void TBrokers::ShowInputDay(bool flag, const AnsiString& text, AnsiString& dateText) {
    dateText.clear();
    std::vector<Variant> args{VarArrayOf({flag, text, databaseName_})};
    Variant answer;
    if (Invoke(lookupWindow_, "ShowInputDay", args, answer)) dateText = VarToStr(answer);
}

void TBrokers::GetPhrase2(AnsiString& text) {
    std::vector<Variant> args{userCode_, companyCode_, static_cast<Integer>(OwnerHandle()), text};
    Variant answer;
    // The phrase travels by reference as the fourth argument. A failed call or a negative answer
    // clears text instead of keeping the input.
    if (!Invoke(lookupWindow_, "GetPhrase2", args, answer) || answer.AsInteger() < 0) {
        text.clear();
        return;
    }
    text = VarToStr(args[3]);
}

void TBrokers::ShowCharaters(int& value, bool flag, Variant& result, int number, const AnsiString& userText,
                             const AnsiString& companyText) {
    result = Variant();
    // A zero number sends the owner's window handle in its place, as decimal text.
    const Int64 numberOrHandle = number != 0 ? number : static_cast<Int64>(OwnerHandle());
    // Empty user or company texts fall back to the broker's own codes.
    std::vector<Variant> args{userText.empty() ? userCode_ : userText,
                              companyText.empty() ? companyCode_ : companyText, value, flag,
                              IntToStr(numberOrHandle)};
    // value is read back from the third argument only after a call that ran.
    if (Invoke(lookupWindow_, "ShowCharaters", args, result)) value = args[2].AsInteger();
}

void TBrokers::GetCalcValue(AnsiString& text) {
    if (!BrokerCall::IsDispatch(lookupWindow_)) return;
    try {
        std::vector<Variant> args{text, static_cast<Integer>(OwnerHandle())};
        // ExecRef is called directly, so a missing method raises into the catch below.
        const Variant answer = lookupWindow_.ExecRef("GetCalcValue", args);
        // An Unassigned answer means the value came back through the first argument; otherwise the
        // answer itself is the text.
        text = VarIsClear(answer) ? VarToStr(args[0]) : VarToStr(answer);
    } catch (const std::exception& e) {
        // An older lookup-window library has no calculator: the user is told to update it.
        if (IsSilentAbort(e)) throw;
        ShowMessageByCode("E", "000032", {ConvertUIText(Utf8ToAnsi("请更新KivrelC.dll", 936))});
    }
}

// --- Search window ---------------------------------------------------------------------------------

namespace {

std::mutex& RunnerLock() {
    static std::mutex lock;
    return lock;
}

TSearchWindowRunner& Runner() {
    static TSearchWindowRunner runner;
    return runner;
}

}  // namespace

TSearchWindowRunner TBrokers::SetSearchWindowRunner(TSearchWindowRunner runner) {
    std::lock_guard guard(RunnerLock());
    // The previous runner is returned so that a caller can put it back later.
    TSearchWindowRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

void TBrokers::ShowSearchWindow(const AnsiString& kind, const AnsiString& subKind, const Variant& keys,
                                Variant& result, const AnsiString& detailKind,
                                const AnsiString& detailSubKind, const Variant& detailKeys,
                                const AnsiString& programs, const AnsiString& detailLinkField) {
    TSearchWindowRunner runner;
    {
        std::lock_guard guard(RunnerLock());
        // The runner is copied under the lock and called outside it, so a runner may itself call
        // SetSearchWindowRunner without deadlocking.
        runner = Runner();
    }
    // With no runner installed the call raises instead of returning an empty result.
    if (!runner) throw Exception("The search window is not available");
    TSearchWindowRequest request;
    request.Kind = kind;
    request.SubKind = subKind;
    request.Keys = keys;
    request.DetailKind = detailKind;
    request.DetailSubKind = detailSubKind;
    request.DetailKeys = detailKeys;
    // The base-limit text is widened with the system ANSI code page.
    request.BaseLimited = MultiByteToWide(CP_ACP, BaseLimited());
    request.ProductID = OwnerProductID();
    request.Programs = programs;
    request.DetailLinkField = detailLinkField;
    runner(*this, request, result);
}
