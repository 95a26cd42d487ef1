// Registers the in-process server objects with the ProgID registry, so that CreateOleObject finds them:
// "HUVEK44S.Class1" (the application server, AppServer.h) and "KivrelS.Class1" (the lookup server,
// LookupServer.h). Each application server object opens its own connection to the configured database.
#pragma once

#include <memory>

#include "server/app/ServerConfig.h"

inline constexpr const char* kAppServerProgId = "HUVEK44S.Class1";
inline constexpr const char* kLookupServerProgId = "KivrelS.Class1";

// Sets the heap of a serving process (ServerHeap.h). Brings the schema up to date first when config.migrate
// is set, and on PostgreSQL gives the reading role of clients' queries what it may read (ClientReadGrants.h).
// Raises when the database cannot be opened or migrated; nothing is registered then.
void RegisterServerObjects(const ServerConfig& config);
void UnregisterServerObjects();

// A server object's database connection; a failure raises EOleError with the message a client may be
// told (the details go to the server's log).
std::unique_ptr<DbConnection> OpenServerDatabase(const DbConfig& database);
