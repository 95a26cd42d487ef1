/*
 * Looks up an active query definition by name, binds the request's values to its "?" placeholders
 * and runs it through the clients' SQL path, answering the rows as an array of row arrays. The
 * name is matched trimmed and without regard to case. The count of values is checked against the
 * placeholders before anything runs, so a mismatch never reaches the database.
 */
#include "server/app/UdfQueries.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/ServerArgs.h"
#include "server/db/SqlText.h"

Variant QueryUdfData(TServerSession& session, const Variant& params) {
    TRequest r("QueryUDFData", params);
    r.RequireCount(1, "[query name, \"\", database, flag, [values]]");
    DbConnection& db = session.Db();
    const AnsiString name = r.RequiredText(0, "the query name");
    const DbResult definition =
        db.Query("SELECT QUERY_TEXT FROM SYS_UDF_QUERY WHERE UPPER(QUERY_NAME) = UPPER(?) AND ACTIVE = 'Y'",
                 {Variant(Trim(name))});
    if (definition.Empty()) r.Fail("no user-defined-field query named '" + name + "' is defined");
    const std::string sql = VarToStr(definition.Value(0, 0));

    DbParams values;
    // Element 4 must be an array, and each element passes through ScalarText before binding, so
    // the bound parameters keep the order the client sent.
    for (const Variant& v : ArrayElements(r.Value(4), "\"QueryUDFData\": the values"))
        values.push_back(Variant(ScalarText(v, "\"QueryUDFData\": a value")));
    // For example, "SELECT NAME FROM ITEM WHERE CODE = ? AND KIND = ?" takes exactly two values.
    // One or three values fail here with a message naming both counts.
    const std::size_t expected = CountPlaceholders(sql);
    if (values.size() != expected)
        r.Fail("the query '" + name + "' takes " + IntToStr(static_cast<int>(expected)) + " values, not " +
               IntToStr(static_cast<int>(values.size())));

    const DbResult result = QueryClientSql(session, sql, values);
    // No rows gives Empty, not an empty array.
    if (result.Empty()) return Variant();
    std::vector<Variant> rows;
    for (std::size_t i = 0; i < result.RowCount(); ++i)
        rows.push_back(VarArrayOf(result.Row(i)));
    return VarArrayOf(rows);
}
