// The validator, counter and lookup-window service objects of the host.
#include "host/core/HostServiceObjects.h"

#include "host/core/HostArgs.h"
#include "platform/base/Exceptions.h"

// ---- Validator

THostValidator::THostValidator(std::shared_ptr<THostServiceLink> link) : link_(std::move(link)) {
    // The module sets these Variants as properties, and Context reads them again on each call, so
    // they must be set before the check or query they affect.
    DefineField("ProductID", productId_);
    DefineField("BaseLimited", baseLimited_);
    // CheckValue and QueryData share one body. It differs only in the provider call and in the
    // name given in argument errors.
    DefineMethod(
        "CheckValue", [this](Args& a) { return CheckOrQuery(a, false); }, 5);
    DefineMethod(
        "QueryData", [this](Args& a) { return CheckOrQuery(a, true); }, 5);
    DefineMethod(
        "QueryMaxSeq", [this](Args& a) { return QueryMaxSeq(a); }, 7);
}

THostValidatorContext THostValidator::Context() const {
    THostValidatorContext context;
    // A ProductID the module never set counts as 0, the same as the context's default.
    context.productId = VarIsClear(productId_) ? 0 : productId_.AsInteger();
    context.baseLimited = VarToStr(baseLimited_);
    return context;
}

Variant THostValidator::CheckOrQuery(Args& args, bool query) {
    const THostArgs a(query ? "QueryData" : "CheckValue", args);
    const AnsiString kind = a.Text(0, "kind");
    const AnsiString code = a.Text(1, "code");
    const AnsiString database = a.Text(2, "database");
    const Variant params = a.Value(3);
    Variant row;
    // When the call is not served, found is false and row stays the empty Variant it was built as.
    const bool found = ServedOrEmpty(
        [&] {
            IHostServices& s = link_->Get();
            return query ? s.QueryData(Context(), kind, code, database, params, row)
                         : s.CheckValue(Context(), kind, code, database, params, row);
        },
        false);
    // Written back on every path, so a call that is not served overwrites the module's var row
    // with an empty value.
    a.Put(4, row);
    return Variant(found);
}

Variant THostValidator::QueryMaxSeq(Args& args) {
    const THostArgs a("QueryMaxSeq", args);
    THostMaxSeqRequest request;
    request.kindText = a.Text(0, "kind text");
    request.fieldList = a.Text(1, "field list");
    request.keyValues = a.Array(2, "key values", -1);
    request.dateText = a.Text(3, "date text");
    request.programCode = a.Text(4, "program code");
    request.database = a.Text(5, "database");
    AnsiString result;
    const bool given =
        ServedOrEmpty([&] { return link_->Get().QueryMaxSeq(Context(), request, result); }, false);
    // When no number was given, the var result is set to "" rather than to whatever the provider
    // may have left in result.
    a.Put(6, Variant(given ? result : AnsiString()));
    return Variant(given);
}

// ---- Counter

namespace {

// The system parameters come back as two rows (names, values) with one column per parameter.
void CheckSysInfoShape(const Variant& info) {
    // An empty answer passes unchecked, so a GetSysInfo that is not served reaches the module as
    // Unassigned, not as a shape error.
    if (VarIsEmpty(info)) return;
    // The first dimension must span exactly two rows: bounds 0..1 or 1..2 pass, 0..2 fails. The
    // column count is not checked.
    if (!VarIsArray(info) || VarArrayDimCount(info) != 2 ||
        VarArrayHighBound(info, 1) - VarArrayLowBound(info, 1) != 1) {
        throw EOleError("\"GetSysInfo\": the host's answer is not a two-row array of names and values");
    }
}

}  // namespace

THostCounter::THostCounter(std::shared_ptr<THostServiceLink> link) : link_(std::move(link)) {
    DefineMethod(
        "GETCOUNTER",
        [this](Args& args) {
            const THostArgs a("GETCOUNTER", args);
            const AnsiString name = a.Text(0, "function name");
            // The session must be a two-element array, and its elements are read through
            // ElementText rather than by fixed index.
            const Variant& session = a.Array(2, "[company, database]", 2);
            const AnsiString company = THostArgs::ElementText(session, 0);
            const AnsiString database = THostArgs::ElementText(session, 1);
            const Variant params = a.Value(1);
            // Not served answers an empty Variant (Unassigned), as the header promises.
            return ServedOrEmpty([&] { return link_->Get().GetCounter(name, params, company, database); },
                                 Variant());
        },
        3);
    DefineMethod(
        "GetSysInfo",
        [this](Args& args) {
            const THostArgs a("GetSysInfo", args);
            const AnsiString company = a.Text(0, "company");
            Variant info = ServedOrEmpty([&] { return link_->Get().GetSysInfo(company); }, Variant());
            CheckSysInfoShape(info);
            return info;
        },
        1);
}

// ---- Lookup windows

namespace {

constexpr int kF2RequestSize = 19;

}  // namespace

THostKivrel::THostKivrel(std::shared_ptr<THostServiceLink> link) : link_(std::move(link)) {
    DefineMethod(
        "F2GetData",
        [this](Args& args) {
            const THostArgs a("F2GetData", args);
            // The request's length is checked here against kF2RequestSize, before the provider
            // sees it.
            const Variant request = a.Array(0, "request", kF2RequestSize);
            return ServedOrEmpty([&] { return link_->Get().F2GetData(request); }, Variant());
        },
        1);
    DefineMethod(
        "ShowInputDay",
        [this](Args& args) {
            const THostArgs a("ShowInputDay", args);
            const Variant& request = a.Array(0, "[flag, text, database]", 3);
            // Elements are taken from the array's own low bound, so a 1-based array works like a
            // 0-based one. With low bound 1, the flag is at 1, the text at 2 and the database at
            // 3.
            const int lo = VarArrayLowBound(request, 1);
            const bool rocYear = request[lo].AsBoolean();
            const AnsiString date = VarToStr(request[lo + 1]);
            const AnsiString database = VarToStr(request[lo + 2]);
            return Variant(ServedOrEmpty([&] { return link_->Get().ShowInputDay(rocYear, date, database); },
                                         AnsiString()));
        },
        1);
    DefineMethod(
        "GetPhrase2",
        [this](Args& args) {
            const THostArgs a("GetPhrase2", args);
            const AnsiString user = a.Text(0, "user");
            const AnsiString company = a.Text(1, "company");
            const HWND owner = a.Handle(2, "window handle");
            AnsiString text = a.Text(3, "text");
            const int status =
                ServedOrEmpty([&] { return link_->Get().GetPhrase2(user, company, owner, text); }, -1);
            // The text is written back even when not served; it then still holds the start text.
            a.Put(3, Variant(text));
            return Variant(status);
        },
        4);
    DefineMethod(
        "ShowCharaters",
        [this](Args& args) {
            const THostArgs a("ShowCharaters", args);
            const AnsiString user = a.Text(0, "user");
            const AnsiString company = a.Text(1, "company");
            int value = a.Integer(2, "value");
            const bool flag = a.Boolean(3, "flag");
            const AnsiString number = a.Text(4, "number");
            Variant picked = ServedOrEmpty(
                [&] { return link_->Get().ShowCharaters(user, company, value, flag, number); }, Variant());
            // The picker may change value, so the new value goes back into the module's argument
            // 2.
            a.Put(2, Variant(value));
            return picked;
        },
        5);
    DefineMethod(
        "GetCalcValue",
        [this](Args& args) {
            const THostArgs a("GetCalcValue", args);
            const AnsiString text = a.Text(0, "text");
            const HWND owner = a.Handle(1, "window handle");
            // Deliberately left unwrapped: a provider without a calculator raises
            // EHostServiceUnavailable to the module instead of answering an empty text.
            return Variant(link_->Get().GetCalcValue(text, owner));
        },
        2);
}
