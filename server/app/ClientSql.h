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
// Read-only, by the database: QueryClientSql runs a client's statement on the session's reading
// connection (ServerSession.h), which the database itself keeps to reading the tables a client may read,
// never those that hold secrets (kProtectedTables), within a time limit and with an answer bounded by
// size. Whatever this lexer makes of a statement, the database decides what it may do.
//
// First, a friendly refusal: CheckReadOnlySql accepts one SELECT (or WITH ... SELECT) statement and
// refuses every keyword that writes, changes the schema or the session, or runs code (INSERT, UPDATE,
// DELETE, INTO, CREATE, DROP, ALTER, PRAGMA, ATTACH, SET, COPY, EXEC, ...), the names of the protected
// tables in any spelling it can see (a word, a quoted name, a text: SQLite takes FROM 'name' as a
// table), names and texts with escapes (U&"..."), and the functions that run SQL given as text
// (query_to_xml, ts_stat, ...) or read the database's pages. It reads some quoting otherwise than the
// databases do (bracketed and back-quoted names, dollar quoting, E'' texts, nested comments), which is
// why it is only the first word.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"
#include "server/db/DbConnection.h"

// The client's statement for our backends (see above). Raises ESqlRefused for a TOP the rewrite cannot
// place (inside a sub-query) and for a TOP without a number.
std::string RewriteClientSql(const std::string& sql);

// Raises ESqlRefused naming what was refused unless sql is one read-only query that names no protected
// table.
void CheckReadOnlySql(const std::string& sql);

// Rewrites, checks and runs a client's query on the session's reading connection, with "?" placeholders
// bound to params and the answer bounded by the session's maximum answer size. sql is UTF-8. A
// statement the database refuses or ends (a table it may not read, its time ran out) raises ESqlRefused
// with the database's words and without the statement; an answer too large raises EDbAnswerTooLarge.
DbResult QueryClientSql(TServerSession& session, const std::string& sql, const DbParams& params = {});

// A write the server accepts from a client, as a statement with bound values; the table it writes and
// the values its condition names (upper-case column -> UTF-8 value), for the rights it needs.
struct TAcceptedWrite {
    std::string sql;
    DbParams params;
    std::string table;
    std::map<std::string, std::string> named;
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
// The statement with the condition added to its own WHERE, or as its WHERE, in parentheses; unchanged for
// none. A condition whose parentheses do not balance (it could close them and reach past its own) or
// that ends the statement raises ESqlRefused.
std::string WithCondition(const std::string& select, const std::string& condition);
