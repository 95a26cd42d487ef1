// What the PostgreSQL role of clients' queries may read, given by the schema's owner (the daemon's own
// role) each time the daemon starts, so that what a migration adds is covered too:
// - every table of the schema but those that hold secrets (kProtectedTables), by SELECT, and nothing else;
// - of the tables whose rows are limited or that hold price or amount columns (ClientReadLimits.h), not
//   the table but views of the same name and columns that show the rows and columns the settings of the
//   reading transaction allow (the user's base data, the kinds of columns the user sees; a transaction
//   without them reads none), by the functions ztrq_* of the schema: in the reading schema (DbTypes.h:
//   ClientReadingSchema) a view for every user, which shows a table of limited rows to a user limited in
//   nothing only; in the limited schema (ClientLimitedSchema), which a limited user's queries read first,
//   a security barrier for each table of limited rows with the condition of each row.
// - in the reading schema, capped forms of the text functions that build values larger than they read
//   (rpad, lpad, repeat, replace: at most kMaxBuiltText characters), which a client's query finds before
//   those of pg_catalog (the reading transaction's search path names the reading schema first).
// The reading role may not be a superuser, nor call set_config (scripts/pg-roles.sql takes it from
// PUBLIC): with it a statement could change its own transaction's settings; nor take advisory locks or
// call the functions that build huge values or wait (the script takes those from PUBLIC too).
#pragma once

#include <string>

#include "server/db/DbConnection.h"

// The longest text a client's query may build with the capped functions of the reading schema.
inline constexpr int kMaxBuiltText = 1 << 20;

// owner: a connection of the role that owns the schema; readerTarget: the reading role's connection
// string (its role is asked for by connecting). Raises EDatabaseError when the reading role is a
// superuser or may call set_config.
void GrantClientReading(DbConnection& owner, const std::string& readerTarget);
