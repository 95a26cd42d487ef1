// SQL text that clients send ("SimpleSql", "TransactionSQL"): rewriting the client's dialect for our
// backends, and deciding what the server runs.
//
// The clients write for another SQL dialect. RewriteClientSql turns, outside string literals, quoted
// names and comments:
//   "$$TABLE"                    -> "TABLE"   (the database prefix the client asks the server to fill)
//   "db..TABLE", "db.dbo.TABLE"  -> "TABLE"   (one database per server: the database part is dropped)
//   "TABLE(nolock)", "WITH (NOLOCK)"  -> removed (a locking hint)
//   "SELECT [DISTINCT] TOP n ..." -> "SELECT [DISTINCT] ... LIMIT n" (the outermost query only)
//   "ISNULL(" -> "COALESCE("
// and leaves the rest as it is.
//
// Read-only: CheckReadOnlySql accepts one SELECT (or WITH ... SELECT) statement and refuses every
// keyword that writes, changes the schema or the session, or runs code (INSERT, UPDATE, DELETE, INTO,
// CREATE, DROP, ALTER, PRAGMA, ATTACH, SET, COPY, EXEC, ...). QueryReadOnly also runs the statement
// read-only on the backend (a read-only transaction on PostgreSQL, query_only on SQLite), so a write
// that slipped past the check still fails.
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/db/DbConnection.h"

// The client's statement for our backends (see above). Raises ESqlRefused for a TOP the rewrite cannot
// place (inside a sub-query) and for a TOP without a number.
std::string RewriteClientSql(const std::string& sql);

// Raises ESqlRefused naming what was refused unless sql is one read-only query.
void CheckReadOnlySql(const std::string& sql);

// Checks, rewrites and runs a client's query read-only. sql is UTF-8.
DbResult QueryReadOnly(DbConnection& db, const std::string& sql);

// A write the server accepts from a client, as a statement with bound values.
struct TAcceptedWrite {
    std::string sql;
    DbParams params;
};

// The writes "TransactionSQL" accepts, for the refusal message.
extern const char* const kAcceptedWritesText;

// Parses one client write: only the forms kAcceptedWritesText lists, and only rows of the session's
// company. Raises ESqlRefused naming what was refused and what is accepted.
TAcceptedWrite ParseAcceptedWrite(const std::string& sql, const AnsiString& company);

// Client text to UTF-8 SQL: wide text directly, ANSI text from the connection's code page.
std::string ClientSqlText(const Variant& text, int codePage, const char* what);
