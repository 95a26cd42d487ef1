// Document counters (table SYS_COUNTER): the last serial given per company, table, document type and
// date prefix. Taking the next serial is one atomic statement that also creates a missing counter, and it
// belongs to the caller's transaction: a document saved in that transaction keeps its number, and a
// rolled-back save gives the number back. Concurrent savers wait for each other on the counter's row, so
// no two get the same serial.
#pragma once

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

// The next serial (1 for a counter not yet used).
Int64 NextCounterValue(DbConnection& db, const AnsiString& company, const AnsiString& table,
                       const AnsiString& type, const AnsiString& prefix);

// The last serial given, 0 when none.
Int64 LastCounterValue(DbConnection& db, const AnsiString& company, const AnsiString& table,
                       const AnsiString& type, const AnsiString& prefix);
