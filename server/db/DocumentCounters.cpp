#include "server/db/DocumentCounters.h"

Int64 NextCounterValue(DbConnection& db, const AnsiString& company, const AnsiString& table,
                       const AnsiString& type, const AnsiString& prefix) {
    // An upsert, understood alike by SQLite and PostgreSQL: insert the counter at 1, or raise the
    // existing one under its row lock, and return the value now stored.
    DbResult r = db.Query(
        "INSERT INTO SYS_COUNTER (COMPANY, CT_TABLE, CT_TYPE, CT_PREFIX, CT_LAST) VALUES (?, ?, ?, ?, 1) "
        "ON CONFLICT (COMPANY, CT_TABLE, CT_TYPE, CT_PREFIX) DO UPDATE SET CT_LAST = SYS_COUNTER.CT_LAST + 1 "
        "RETURNING CT_LAST",
        {company, table, type, prefix});
    if (r.Empty())
        throw EDatabaseError("The document counter " + table + " " + type + " " + prefix + " was not taken");
    return r.Value(0, 0).AsInt64();
}

Int64 LastCounterValue(DbConnection& db, const AnsiString& company, const AnsiString& table,
                       const AnsiString& type, const AnsiString& prefix) {
    Variant v = db.QueryScalar(
        "SELECT CT_LAST FROM SYS_COUNTER WHERE COMPANY = ? AND CT_TABLE = ? AND CT_TYPE = ? AND CT_PREFIX = "
        "?",
        {company, table, type, prefix});
    return v.IsNull() ? 0 : v.AsInt64();
}
