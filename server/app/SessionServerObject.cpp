/*
 * Runs each client call through the automation dispatcher and turns any failure into an error for
 * the client. A wire hello signs the session in from its own fields.
 */
#include "server/app/SessionServerObject.h"

#include "server/app/ServerLog.h"

TSessionServerObject::TSessionServerObject(std::unique_ptr<DbConnection> db, const ServerConfig& config,
                                           std::string what)
    : session_(std::move(db), config), what_(std::move(what)) {}

Variant TSessionServerObject::Invoke(const AnsiString& member, InvokeKind kind, Args& args) {
    try {
        return TAutoObject::Invoke(member, kind, args);
    } catch (const std::exception& e) {
        // Before Connect succeeds, Identity raises, so the language falls back to CHS. The message
        // names the member and this object.
        RaiseForClient(e, &session_.RawDb(), session_.Connected() ? session_.Identity().language : "CHS",
                       "\"" + member + "\" of " + what_);
    }
}

void TSessionServerObject::WireSignIn(const TWireHello& hello, const std::string& peer) {
    // An empty ticket means the transport checked a password, so the session counts as signed in
    // by password.
    session_.SignInAuthenticated(ConnectRequest(hello.program, hello.user, hello.company, hello.database),
                                 peer, hello.ticket.empty());
}
