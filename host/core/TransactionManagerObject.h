// The transaction manager object, "TronvaskC.Class1": it runs the document transactions (confirming and
// unconfirming) of the module's master-detail forms on the application server. Members (late-bound):
//
//   "DoIt2"(var request, information) -> boolean   runs the transaction
//   "DoCheck"(var request, information) -> boolean runs only its checks
//   "ReturnSeq", "ErrorCode", "ResultDesc", "ErrorDescript"
//                                                   the last call's result (read-only properties): the
//                                                   return sequence; the error code; the refusal as a
//                                                   catalogue reference [kind, code, [arguments]]; its text
//   "CloseCOM"                                      forgets the result
//
// The request and information arrays are the ones server/app/TransactionManager.h describes; they go to
// the application server unchanged, as the named server function "TransactionManager", through the host's
// own session (IHostServices::GetCounter): in process or over the wire, signed in as the host's user, who
// is the one the server checks the rights of. A call the server does not answer (no session, a broken
// connection, a request it rejects) returns false with error code -1, no catalogue reference, and the
// failure's text in "ErrorDescript".
#pragma once

#include <memory>

#include "host/core/HostServiceLink.h"
#include "platform/base/OleAuto.h"

inline constexpr const char* kTransactionManagerProgId = "TronvaskC.Class1";

class THostTransactionManager : public TAutoObject {
  public:
    explicit THostTransactionManager(std::shared_ptr<THostServiceLink> link);

  private:
    bool Run(const char* call, const Variant& request, const Variant& info);
    void Clear();

    std::shared_ptr<THostServiceLink> link_;
    Variant returnSeq_;
    Variant errorCode_;
    Variant resultDesc_;
    Variant errorDescript_;
};
