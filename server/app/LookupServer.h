// The lookup server object ("KivrelS.Class1"): the data of the search window and of the host's pick
// windows, from the lookup definitions (LookupDefinitions.h). One object per client connection, over a
// database connection of its own; each object keeps the lookup it prepared last.
//
// Members (late-bound, case-insensitive):
//   "GetF2Data"(request, var layout) -> boolean. request is an 11-element array:
//       [0] kind (the table code), [1] sub-kind, [2] key values (an array, one value, or empty),
//       [3] 1 or 0 (the search window sends 0 when it asks again after an empty answer; both mean the
//           same here), [4] search text: rows whose search column starts with it ("" or blanks: every
//           row), [5] the database name (a company's database), [6] product id (an integer or empty),
//           [7] [8] [9] unused texts, [10] "BaseLimited" ("", "N" or "Y").
//       Prepares "pvdKivrel" and answers true with the layout text (LookupLayout.h) in the code page of
//       the connection (936 by default). A kind and sub-kind without a definition answers false, the
//       layout then holding the reason: the client shows its own "wrong kind" message. A request of the
//       wrong shape, a database that is not a company's, or a BaseLimited value other than the three
//       raises EBadRequest. With BaseLimited "Y" the signed-in user's base-data limits
//       (BaseDataRights.h) narrow the rows of a lookup whose columns hold limited base data; a lookup
//       of such data on an object nobody signed in to is refused (EAppServerError) rather than answered
//       with rows nobody checked, since the request does not say who asks.
//   "Connect"([program code, user, company, database, session flag, callback flag]) -> 0: signs the
//       object in as the application server's "Connect" does (ServerSession.h), so that the user's
//       base-data limits apply. Optional in this process: the search window asks without it. Served by
//       the daemon, the object is signed in by its connection's hello, and a signed-in user's limits
//       apply whatever BaseLimited says.
//   "AS_GetRecords"(provider, count, var recsOut, options, command text, params, var owner data) -> a
//       packet of the prepared lookup ("pvdKivrel" only; LookupProvider.h): count rows from where the
//       last packet ended (grReset starts again), 20 a packet for the clients. The rows of a signed-in
//       user are read as his own queries read (ServerSession.h): a price or amount column he may not see
//       (ColumnRights.h) reads as Null.
//   "AS_ApplyUpdates" raises: lookups are read-only.
#pragma once

#include <memory>

#include "server/app/LookupProvider.h"
#include "server/app/ServerConfig.h"
#include "server/app/SessionServerObject.h"
#include "server/db/DbConnection.h"

class TLookupServer : public TSessionServerObject {
  public:
    TLookupServer(std::unique_ptr<DbConnection> db, const ServerConfig& config);

    // The request as "GetF2Data" takes it; returns false with the reason in layout for an unknown kind.
    bool GetF2Data(const Variant& request, AnsiString& layout);
    TLookupProvider& Provider() noexcept { return provider_; }

  private:
    void CheckDatabase(const AnsiString& database);
    // The base data the asking user may use: none when BaseLimited is not "Y" or the lookup holds no
    // limited base data.
    TBaseLimits Limits(const TLookupDefinition& definition, const AnsiString& baseLimited);

    TLookupProvider provider_;
};

// A new lookup server object in a dispatch Variant.
Variant CreateLookupServer(std::unique_ptr<DbConnection> db, const ServerConfig& config);
