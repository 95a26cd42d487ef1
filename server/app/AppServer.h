// The application server object ("HUVEK44S.Class1"): one per client session, over a database connection
// of its own. Members (late-bound, case-insensitive; arrays are one-dimensional, any low bound):
//
// Session
//   "Connect"([program code, user, company, database, session flag, callback flag]) -> 0; a wrong user,
//       company, database or program raises ESessionRefused with the reason and leaves the session
//       refused: every later call raises it again.
//   "SvrData" -> the session list (SessionList.h)
//   "SignInTicket" -> a new sign-in ticket of the session's user (SignInTickets.h), for a session signed
//       in with the user's password
//   "Whatis"/"WhatIs"(what): "TODAY" the server's date "YYYYMMDD"; "SQLTYPE" 1 (the "||" dialect: text
//       is joined with "||", TOP is not used); "SEQNO" the number the last saved new document received
//       ("" before any)
//   "GetRecCount" -> the head rows of the last head query (counted when asked)
//   "GetBaseLimitedRecs"(prefix, condition, record count) -> [permitted rows, key texts of the permitted
//       rows, reason] by the user's base-data limits; fails closed (BaseDataRights.h)
//   "GetFormat"(program code, database) -> the customisation document of the company's program ("" when
//       none): the user setting "FormFormat" of the program stored for no particular user
//   "SetIsSeq"(flag): assign the final document number when the next packet saves a new document
//   "SetTopRow"(rows): the row limit of the next head query (0: none)
//   "LoadTable", "InsertConTable", "DeleteConTable", "ChangeConName": QuerySchemes.h
//
// Host services' back ends (the host calls them through ServerHostServices)
//   "CheckValue"(table code, sub-kind, database, keys, var row) -> found; "QueryData" the same with every
//       row (ValidatorMethods.h)
//   "QueryMaxSeq"(number field, key field list, key values, date text, program code, database, var
//       result) -> true with the proposed next number of the document type; false for a manually
//       numbered type
//   "GetMessage"(kind, code[, language]) -> the catalogue text in the user's (or the given) language
//   "GetSysInfo"(company) -> the system parameters (a 2-D array, ValidatorMethods.h)
//   "GETCOUNTER"(name, params[, [company, database]]) -> the named server function (ServerFunctions.h)
//
// Providers (the client datasets' calls, platform/data/AppServer.h)
//   "AS_GetRecords"(provider, count, var records out, options, command text, params, var owner data) ->
//       a packet (PacketToVariant): "pvdMain" (MainProvider.h), opened by a request with grReset (or the
//       first one) whose owner data is [condition, order]; "pvdColor" (ColorProvider.h), opened alike;
//       "pvdConSave" (QuerySchemes.h)
//   "AS_ApplyUpdates"(provider, delta, max errors, var error count, var owner data) -> the result packet
//       (platform/data/AppServer.h: the refused change, or the rows written as read back), Empty when
//       there is nothing to report (DocumentResolver.h); "pvdMain" only
//
// Every member but "Connect" needs a signed-in session. A failure that is the server's business reaches
// the client as the catalogue message with an incident number, its details in the server's log
// (ServerLog.h).
#pragma once

#include <memory>

#include "server/app/ColorProvider.h"
#include "server/app/MainProvider.h"
#include "server/app/SessionServerObject.h"

class TAppServer : public TSessionServerObject {
  public:
    TAppServer(std::unique_ptr<DbConnection> db, const ServerConfig& config);

  private:
    void DefineSessionMembers();
    void DefineSchemeMembers();
    void DefineServiceMembers();
    void DefineProviderMembers();

    Variant WhatIs(const AnsiString& what);
    Variant QueryMaxSeq(Args& a);

    std::unique_ptr<TMainProvider> mainProvider_;
    std::unique_ptr<TColorProvider> colorProvider_;
};

// A new application server object in a dispatch Variant.
Variant CreateAppServer(std::unique_ptr<DbConnection> db, const ServerConfig& config);
