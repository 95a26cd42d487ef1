// The three service objects that the host automation object hands out as properties.
//
//   Com_Validator: "ProductID" and "BaseLimited" (read-write properties the module sets before a call),
//     "CheckValue" and "QueryData"(kind, code, var database, var params, var row) -> boolean,
//     "QueryMaxSeq"(var kind text, var field list, key values array, var date text, var program code,
//                   var database, var result text) -> boolean
//   Com_Counter: "GETCOUNTER"(var name, var params, [company, database]) -> variant,
//     "GetSysInfo"(var company) -> two-dimensional array (row 0 names, row 1 values)
//   Com_Kivrel: "F2GetData"(var request: 19 elements) -> variant, "ShowInputDay"([flag, text, database])
//     -> date text, "GetPhrase2"(user, company, window handle, var text) -> integer,
//     "ShowCharaters"(var user, var company, var value, flag, var number text) -> variant,
//     "GetCalcValue"(var text, window handle) -> text
//
// The module treats a missing service as its empty value, so a call the provider does not serve answers
// that value: false (the check and query calls, "QueryMaxSeq"), Unassigned ("GETCOUNTER", "GetSysInfo",
// "F2GetData", "ShowCharaters"), "" ("ShowInputDay") and -1 ("GetPhrase2"). "GetCalcValue" is the
// exception: the module reports a failing calculator to the user, so it raises "not available".
// Arguments of the wrong shape always raise EOleError naming the call and the argument.
#pragma once

#include <memory>

#include "host/core/HostServiceLink.h"
#include "platform/base/OleAuto.h"

class THostValidator : public TAutoObject {
  public:
    explicit THostValidator(std::shared_ptr<THostServiceLink> link);

  private:
    Variant CheckOrQuery(Args& args, bool query);
    Variant QueryMaxSeq(Args& args);
    THostValidatorContext Context() const;

    std::shared_ptr<THostServiceLink> link_;
    Variant productId_;
    Variant baseLimited_;
};

class THostCounter : public TAutoObject {
  public:
    explicit THostCounter(std::shared_ptr<THostServiceLink> link);

  private:
    std::shared_ptr<THostServiceLink> link_;
};

class THostKivrel : public TAutoObject {
  public:
    explicit THostKivrel(std::shared_ptr<THostServiceLink> link);

  private:
    std::shared_ptr<THostServiceLink> link_;
};
