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
//
// Secrets: the tables that hold secrets (kProtectedTables: the password hashes) are never read by client
// SQL. A deny-list by name is sound with a lexer where an allow-list is not: telling table names from
// aliases, columns and CTE names needs a parser, but a statement that names a table nowhere cannot read
// it. So the check refuses the name as a word, as a quoted name and as a text literal (SQLite takes
// FROM 'name' as a table), refuses names and texts with escapes (U&"..." spells a name in code points),
// and refuses the functions that run SQL given as text (query_to_xml, table_to_xml, ts_stat, ...) or
// read the database's pages.
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/db/DbConnection.h"

// The client's statement for our backends (see above). Raises ESqlRefused for a TOP the rewrite cannot
// place (inside a sub-query) and for a TOP without a number.
std::string RewriteClientSql(const std::string& sql);

// The tables client SQL may not name (upper case).
extern const char* const kProtectedTables[];

// Raises ESqlRefused naming what was refused unless sql is one read-only query that names no protected
// table.
void CheckReadOnlySql(const std::string& sql);

// Checks, rewrites and runs a client's query read-only, with "?" placeholders bound to params. sql is
// UTF-8.
DbResult QueryReadOnly(DbConnection& db, const std::string& sql, const DbParams& params = {});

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

// The condition and order a provider is opened with: the request [condition, order]; the condition
// "All" stands for none.
struct TProviderOpening {
    std::string condition;
    std::string order;
};
TProviderOpening ReadProviderOpening(const char* provider, const Variant& request, int codePage);

// True when the statement has a WHERE of its own outside parentheses.
bool HasOwnWhere(const std::string& select);
// The statement with the condition added to its own WHERE, or as its WHERE; unchanged for none.
std::string WithCondition(const std::string& select, const std::string& condition);
