// The named server function "QueryUDFData": the value of a user-defined field, computed by a query
// defined as data (SYS_UDF_QUERY: name, one SELECT with "?" placeholders, active flag).
//
//   [query name, "", database, flag, [text, ...]] -> the rows of the query (an array of rows, each an
//   array of the values), Empty when no row comes back; the client takes the first column of the first
//   row. The texts are bound to the placeholders in order, never spliced into the SQL; their number must
//   equal the query's placeholders. The query runs read-only like the clients' own SQL (ClientSql.h).
//   The database and the flag are not used: a server serves one database, and the definition alone
//   decides what the query reads.
//
// An unknown or inactive name, a wrong number of values or a value that is not text raises EBadRequest
// naming it.
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant QueryUdfData(TServerSession& session, const Variant& params);
