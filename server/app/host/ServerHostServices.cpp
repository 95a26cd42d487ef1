/*
 * Adapts the host's service interface to a late-bound application server object held in server_.
 * Each service forwards its arguments to a server member with Exec, or with ExecRef when the
 * member hands back an out value in its last argument; the validator context is not passed on.
 */
#include "server/app/host/ServerHostServices.h"

#include "platform/base/Exceptions.h"

TServerHostServices::TServerHostServices(Variant server) : server_(std::move(server)) {
    // Rejects anything but a non-null dispatch Variant, so every later call has an object to
    // dispatch to.
    if (VarType(server_) != varDispatch || !server_.AsDispatch())
        throw EOleError("The host's services need an application server object");
}

AnsiString TServerHostServices::GetMessage(const AnsiString& kind, const AnsiString& code) {
    return VarToStr(server_.Exec("GetMessage", {Variant(kind), Variant(code)}));
}

bool TServerHostServices::Check(const char* member, const AnsiString& kind, const AnsiString& code,
                                const AnsiString& database, const Variant& params, Variant& row) {
    // The trailing Empty is the out slot: after ExecRef, args[4] holds what the server put there,
    // and it is copied to row whatever the result.
    std::vector<Variant> args = {Variant(kind), Variant(code), Variant(database), params, Variant()};
    const bool found = server_.ExecRef(member, args).AsBoolean();
    row = args[4];
    return found;
}

bool TServerHostServices::CheckValue(const THostValidatorContext&, const AnsiString& kind,
                                     const AnsiString& code, const AnsiString& database,
                                     const Variant& params, Variant& row) {
    return Check("CheckValue", kind, code, database, params, row);
}

bool TServerHostServices::QueryData(const THostValidatorContext&, const AnsiString& kind,
                                    const AnsiString& code, const AnsiString& database, const Variant& params,
                                    Variant& row) {
    return Check("QueryData", kind, code, database, params, row);
}

bool TServerHostServices::QueryMaxSeq(const THostValidatorContext&, const THostMaxSeqRequest& request,
                                      AnsiString& result) {
    std::vector<Variant> args = {Variant(request.kindText),
                                 Variant(request.fieldList),
                                 request.keyValues,
                                 Variant(request.dateText),
                                 Variant(request.programCode),
                                 Variant(request.database),
                                 Variant()};
    const bool given = server_.ExecRef("QueryMaxSeq", args).AsBoolean();
    // Unlike Check, the out value is used only when the server answered true; otherwise result is
    // empty.
    result = given ? VarToStr(args[6]) : AnsiString();
    return given;
}

Variant TServerHostServices::GetCounter(const AnsiString& name, const Variant& params,
                                        const AnsiString& company, const AnsiString& database) {
    // Company and database travel together as a two-element array in the third argument.
    return server_.Exec("GETCOUNTER",
                        {Variant(name), params, VarArrayOf({Variant(company), Variant(database)})});
}

Variant TServerHostServices::GetSysInfo(const AnsiString& company) {
    return server_.Exec("GetSysInfo", {Variant(company)});
}
