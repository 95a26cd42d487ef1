// What the PostgreSQL role of clients' queries may read: SELECT on every table of the schema but those
// that hold secrets (kProtectedTables), and nothing else. Given by the schema's owner (the daemon's own
// role) each time the daemon starts, so the tables a migration adds are readable too.
#pragma once

#include <string>

#include "server/db/DbConnection.h"

// owner: a connection of the role that owns the schema; readerTarget: the reading role's connection
// string (its role is asked for by connecting). Raises when the reading role is a superuser.
void GrantClientReading(DbConnection& owner, const std::string& readerTarget);
