/*
 * Records every call made through the host services interface and renders the records as text.
 * Each service method of TRecordingHostServices packs its arguments as Variants and hands two
 * lambdas to Record: one that forwards to the inner service and one that reads the by-reference
 * outputs. Record appends a THostCallRecord before the inner call runs, then fills in the result
 * and outputs, or the failure. Records therefore sit in the order calls began, so a nested call
 * made while an outer one runs comes after it. ShowValue and THostCallRecord::Text turn a record
 * into one line, recursing into arrays.
 */
#include "host/driver/HostCallLog.h"

#include <exception>
#include <type_traits>

#include "host/driver/DriverErrors.h"

namespace {

// Joins the ShowValue text of each value with ", "; an empty vector gives an empty text, so a call
// without arguments shows as "Connect()".
AnsiString ShowList(const std::vector<Variant>& values) {
    AnsiString text;
    for (std::size_t i = 0; i < values.size(); ++i)
        text += (i ? ", " : "") + ShowValue(values[i]);
    return text;
}

// Packs the validator context as a two-element array [productId, baseLimited], so it takes one
// argument slot and shows as "[x, y]".
Variant ContextOf(const THostValidatorContext& context) {
    return VarArrayOf({Variant(context.productId), Variant(context.baseLimited)});
}

// The message of the exception being handled.
AnsiString CurrentMessage() {
    // The bare throw rethrows the exception currently being handled, so this only works inside a
    // catch block, as Record calls it. Exception-derived types give "ClassName: Message", standard
    // ones what(), and anything else a fixed text.
    try {
        throw;
    } catch (const Exception& e) {
        return AnsiString(e.ClassName()) + ": " + e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

AnsiString ShowValue(const Variant& value) {
    // Empty, Null and object types are tested before the array and string checks, so an object
    // never reaches AsString.
    const int vt = VarType(value);
    if (vt == varEmpty) return "~";
    if (vt == varNull) return "null";
    if (vt == varDispatch || vt == varUnknown) return "<obj>";
    if (VarIsArray(value)) {
        AnsiString text = "[";
        // A two-dimensional array is walked row by row over dimension 1, then column by column
        // over dimension 2. A 2x2 array of 1, 2, 3, 4 gives "[[1, 2], [3, 4]]"; arrays of any
        // other dimension count take the one-dimensional path.
        if (VarArrayDimCount(value) == 2) {
            for (int r = VarArrayLowBound(value, 1); r <= VarArrayHighBound(value, 1); ++r) {
                // The first row follows the outer "[" directly; later rows are preceded by ", " so
                // the rows are separated.
                text += r > VarArrayLowBound(value, 1) ? ", [" : "[";
                for (int c = VarArrayLowBound(value, 2); c <= VarArrayHighBound(value, 2); ++c)
                    text +=
                        (c > VarArrayLowBound(value, 2) ? ", " : "") + ShowValue(value.GetElement({r, c}));
                text += "]";
            }
        } else {
            for (int i = VarArrayLowBound(value, 1); i <= VarArrayHighBound(value, 1); ++i)
                text += (i > VarArrayLowBound(value, 1) ? ", " : "") + ShowValue(value[i]);
        }
        return text + "]";
    }
    // Strings are put between double quotes as they are, so a text and a number with the same
    // digits stay distinguishable, e.g. "12" against 12.
    if (VarIsStr(value)) return "\"" + value.AsString() + "\"";
    return value.AsString();
}

AnsiString THostCallRecord::Text() const {
    AnsiString text = name + "(" + ShowList(args) + ")";
    // A failed call ends at its error: the result and outputs stay unset, because Record reads
    // neither once the call throws.
    if (failed) return text + " !" + error;
    // The result is shown only when it is not Empty, so a void call and a call answering Empty
    // look the same. For example, GetMessage("E", "12") answering x shows as GetMessage("E", "12")
    // -> "x".
    if (!result.IsEmpty()) text += " -> " + ShowValue(result);
    if (!outputs.empty()) text += " out " + ShowList(outputs);
    return text;
}

TRecordingHostServices::TRecordingHostServices(std::shared_ptr<IHostServices> inner)
    : inner_(std::move(inner)) {
    // Refusing a null inner service up front lets every forwarding lambda dereference inner_
    // without a check.
    if (!inner_) throw EHostDriverError("TRecordingHostServices: no services to record");
}

// Returns copies in log order, with an exact match on the name.
std::vector<THostCallRecord> TRecordingHostServices::CallsNamed(const AnsiString& name) const {
    std::vector<THostCallRecord> found;
    for (const THostCallRecord& call : calls_)
        if (call.name == name) found.push_back(call);
    return found;
}

template <class Call, class Outputs>
auto TRecordingHostServices::Record(const char* name, std::vector<Variant> args, Call call, Outputs outputs) {
    // The record is completed by index: a service may call the host again while it runs (a pick window
    // that checks a code), which appends to the log.
    const std::size_t index = calls_.size();
    calls_.push_back(THostCallRecord{name, std::move(args), Variant(), {}, AnsiString(), false});
    // The record is reached again through calls_[index] rather than a held reference, because a
    // nested append during call() may reallocate the vector.
    try {
        // For a void call nothing is returned, so the deduced return type comes from the other
        // branch's answer.
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            // Outputs are read only after a successful call, so they hold the values the inner
            // service left in the by-reference arguments.
            calls_[index].outputs = outputs();
        } else {
            auto answer = call();
            calls_[index].result = Variant(answer);
            calls_[index].outputs = outputs();
            return answer;
        }
    } catch (...) {
        // The failure is written into the record and the same exception is rethrown, so the caller
        // sees it unchanged.
        calls_[index].failed = true;
        calls_[index].error = CurrentMessage();
        throw;
    }
}

namespace {
// The outputs reader for calls with no by-reference arguments; its empty list keeps " out" out of
// Text.
auto None() {
    return [] { return std::vector<Variant>(); };
}
}  // namespace

AnsiString TRecordingHostServices::GetMessage(const AnsiString& kind, const AnsiString& code) {
    return Record(
        "GetMessage", {kind, code}, [&] { return inner_->GetMessage(kind, code); }, None());
}

int TRecordingHostServices::ExecWork(const Variant& caller, const Variant& parameters, const Variant& options,
                                     int mode, Variant& result) {
    // mode goes into the arguments as a number, and result is recorded twice: its value before the
    // call in args and its value after in outputs.
    return Record(
        "ExecWork", {caller, parameters, options, mode},
        [&] { return inner_->ExecWork(caller, parameters, options, mode, result); },
        [&] { return std::vector<Variant>{result}; });
}

void TRecordingHostServices::CallHelp(const AnsiString& system, const AnsiString& helpId) {
    Record(
        "CallHelp", {system, helpId}, [&] { inner_->CallHelp(system, helpId); }, None());
}

void TRecordingHostServices::Connect() {
    Record(
        "Connect", {}, [&] { inner_->Connect(); }, None());
}

bool TRecordingHostServices::CheckValue(const THostValidatorContext& context, const AnsiString& kind,
                                        const AnsiString& code, const AnsiString& database,
                                        const Variant& params, Variant& row) {
    // The same shape as QueryData: the row is both an argument slot, through params, and an output
    // read back after the call.
    return Record(
        "CheckValue", {ContextOf(context), kind, code, database, params},
        [&] { return inner_->CheckValue(context, kind, code, database, params, row); },
        [&] { return std::vector<Variant>{row}; });
}

bool TRecordingHostServices::QueryData(const THostValidatorContext& context, const AnsiString& kind,
                                       const AnsiString& code, const AnsiString& database,
                                       const Variant& params, Variant& row) {
    return Record(
        "QueryData", {ContextOf(context), kind, code, database, params},
        [&] { return inner_->QueryData(context, kind, code, database, params, row); },
        [&] { return std::vector<Variant>{row}; });
}

bool TRecordingHostServices::QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& r,
                                         AnsiString& result) {
    // The request's fields are flattened into separate argument slots after the context, so each
    // shows on its own.
    return Record(
        "QueryMaxSeq",
        {ContextOf(context), r.kindText, r.fieldList, r.keyValues, r.dateText, r.programCode, r.database},
        [&] { return inner_->QueryMaxSeq(context, r, result); },
        [&] { return std::vector<Variant>{result}; });
}

Variant TRecordingHostServices::GetCounter(const AnsiString& name, const Variant& params,
                                           const AnsiString& company, const AnsiString& database) {
    return Record(
        "GetCounter", {name, params, company, database},
        [&] { return inner_->GetCounter(name, params, company, database); }, None());
}

Variant TRecordingHostServices::GetSysInfo(const AnsiString& company) {
    return Record(
        "GetSysInfo", {company}, [&] { return inner_->GetSysInfo(company); }, None());
}

Variant TRecordingHostServices::F2GetData(const Variant& request) {
    return Record(
        "F2GetData", {request}, [&] { return inner_->F2GetData(request); }, None());
}

AnsiString TRecordingHostServices::ShowInputDay(bool rocYear, const AnsiString& date,
                                                const AnsiString& database) {
    return Record(
        "ShowInputDay", {rocYear, date, database},
        [&] { return inner_->ShowInputDay(rocYear, date, database); }, None());
}

int TRecordingHostServices::GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner,
                                       AnsiString& text) {
    // The window handle is recorded as its integer value. text appears in args as it was before
    // the call and in outputs as the call left it.
    return Record(
        "GetPhrase2", {user, company, static_cast<Int64>(owner), text},
        [&] { return inner_->GetPhrase2(user, company, owner, text); },
        [&] { return std::vector<Variant>{text}; });
}

Variant TRecordingHostServices::ShowCharaters(const AnsiString& user, const AnsiString& company, int& value,
                                              bool flag, const AnsiString& number) {
    // value is recorded both before the call, in args, and after it, in outputs, so a change made
    // by the window is visible.
    return Record(
        "ShowCharaters", {user, company, value, flag, number},
        [&] { return inner_->ShowCharaters(user, company, value, flag, number); },
        [&] { return std::vector<Variant>{value}; });
}

AnsiString TRecordingHostServices::GetCalcValue(const AnsiString& text, HWND owner) {
    return Record(
        "GetCalcValue", {text, static_cast<Int64>(owner)}, [&] { return inner_->GetCalcValue(text, owner); },
        None());
}
