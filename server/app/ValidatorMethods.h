// The back ends of the host's validator and catalogue services: code checks and queries driven by the
// check definitions (SYS_CHECK), the message catalogue and the system parameters.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/db/DbConnection.h"

// "CheckValue": runs the check of table code kind and sub-kind code with the keys in params (an array,
// or one value); row receives the first row found as a zero-based array of its columns (Empty when none).
// True when a row was found. Raises EAppServerError when no such check is defined.
bool RunCodeCheck(DbConnection& db, const AnsiString& kind, const AnsiString& code, const Variant& params,
                  Variant& row);

// "QueryData": the same check, row receiving every row found: a zero-based array of rows, each a
// zero-based array of its columns (Empty when none).
bool RunCodeQuery(DbConnection& db, const AnsiString& kind, const AnsiString& code, const Variant& params,
                  Variant& rows);

// The catalogue text of a message (kind letter, six-digit code) in language (CHS, CHT, ENG); falls back
// to Simplified Chinese, then "" when the catalogue has no such message.
AnsiString CatalogueMessage(DbConnection& db, const AnsiString& kind, const AnsiString& code,
                            const AnsiString& language);

// The system parameters of a company: a two-dimensional array [0..1, 0..n-1], row 0 the parameter
// codes, row 1 their values, in code order; Empty when the company has no parameters.
Variant SystemInfo(DbConnection& db, const AnsiString& company);

// The rows of a result as a zero-based array of zero-based row arrays.
Variant RowsToArray(const DbResult& result);
// One row of a result as a zero-based array.
Variant RowToArray(const DbResult& result, std::size_t row);
