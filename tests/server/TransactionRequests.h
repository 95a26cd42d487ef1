// The transaction manager's server call (server/app/TransactionManager.h), "GETCOUNTER"
// "TransactionManager", as the client object relays it: for the server's tests, in process and against
// the daemon.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

namespace txnrequests {

constexpr const char* kOpen = "20261200001";       // 3301, open, one line
constexpr const char* kConfirmed = "20261100001";  // 3301, confirmed, two lines

struct TTxn {
    const char* call = "DoIt2";
    const char* word = "DO";  // "DO" confirms, "UNDO" unconfirms
    const char* type = "3301";
    const char* number = kOpen;
    int flag = 1;  // the head's FLAG as the client read it
    const char* date = "20261206";
    const char* program = "ZTRQ31";
    const char* transaction = "ZTRQ31";
    const char* user = "CHEN";  // the request's user: the session's own
    const char* company = "DEMO";
};

// [call, request, information]; parameters replaces the parameter array when given.
inline Variant Params(const TTxn& t, Variant parameters = Variant()) {
    if (VarIsEmpty(parameters))
        parameters =
            VarArrayOf({Variant(""), Variant("N"), Variant(t.word), Variant(t.type), Variant(t.number),
                        Variant(t.flag), Variant(""), Variant(t.date), Variant(t.program)});
    const Variant request = VarArrayOf({Variant(AnsiString("TXN") + t.transaction), Variant(t.company),
                                        Variant("S"), Variant(t.user), Variant(""), parameters,
                                        Variant("936"), Variant("936"), Variant(true), Variant()});
    return VarArrayOf(
        {Variant(t.call), request, VarArrayOf({Variant("Tronvask.TxnManager"), Variant(t.transaction)})});
}

// The call on a server object signed in as t.user in DEMO: [succeeded, return sequence, error code,
// result description, error description].
inline Variant Run(const Variant& server, const TTxn& t) {
    return server.Exec("GETCOUNTER", {Variant("TransactionManager"), Params(t),
                                      VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
}

// The catalogue code of a refusal's result description ("" for none).
inline AnsiString RefusalCode(const Variant& answer) {
    const Variant reference = answer[3];
    return VarIsArray(reference) ? VarToStr(reference[1]) : AnsiString();
}

}  // namespace txnrequests
