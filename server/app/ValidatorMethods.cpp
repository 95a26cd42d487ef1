/*
 * Back ends of the validator and catalogue calls, each working on a DbConnection passed in.
 * RunCodeCheck and RunCodeQuery share RunDefinedCheck, which finds the check definition, turns
 * params into keys and runs it; they differ only in converting the first row or all rows through
 * RowToArray and RowsToArray. CatalogueMessage and SystemInfo query SYS_MESSAGE and SYS_PARAM
 * directly.
 */
#include "server/app/ValidatorMethods.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"
#include "server/db/CheckDefinitions.h"

namespace {

DbResult RunDefinedCheck(DbConnection& db, const AnsiString& kind, const AnsiString& code,
                         const Variant& params) {
    const auto check = FindCheck(db, Trim(kind), Trim(code));
    if (!check)
        throw EAppServerError("No code check is defined for table code '" + kind + "', sub-kind '" + code +
                              "'");
    const std::vector<Variant> keys = ArrayElements(params, "the check's keys");
    for (int position : check->keyPositions) {
        // A key position must be at most the number of keys given: with keys [A, B], position 2
        // passes and position 3 fails before any query runs.
        if (position > static_cast<int>(keys.size())) {
            throw EBadRequest("The check " + check->table + " " + check->kind + " needs key " +
                              std::to_string(position) + ", " + std::to_string(keys.size()) + " given");
        }
    }
    return RunCheck(db, *check, keys);
}

}  // namespace

Variant RowToArray(const DbResult& result, std::size_t row) {
    return VarArrayOf(result.Row(row));
}

Variant RowsToArray(const DbResult& result) {
    std::vector<Variant> rows;
    rows.reserve(result.RowCount());
    for (std::size_t i = 0; i < result.RowCount(); ++i)
        rows.push_back(RowToArray(result, i));
    return VarArrayOf(rows);
}

bool RunCodeCheck(DbConnection& db, const AnsiString& kind, const AnsiString& code, const Variant& params,
                  Variant& row) {
    const DbResult result = RunDefinedCheck(db, kind, code, params);
    // row is set to Empty when nothing is found, so no value the caller passed in survives.
    row = result.Empty() ? Variant() : RowToArray(result, 0);
    return !result.Empty();
}

bool RunCodeQuery(DbConnection& db, const AnsiString& kind, const AnsiString& code, const Variant& params,
                  Variant& rows) {
    const DbResult result = RunDefinedCheck(db, kind, code, params);
    rows = result.Empty() ? Variant() : RowsToArray(result);
    return !result.Empty();
}

AnsiString CatalogueMessage(DbConnection& db, const AnsiString& kind, const AnsiString& code,
                            const AnsiString& language) {
    const AnsiString k = UpperCase(Trim(kind));
    const AnsiString c = Trim(code);
    if (k.size() != 1)
        throw EBadRequest("\"GetMessage\": the message kind must be one letter, not '" + kind + "'");
    // The requested language sorts first and 'CHS' second, so asking for ENG gives the ENG text
    // when it exists, else the CHS one; only the first row is used.
    DbResult texts = db.Query(
        "SELECT MSG_TEXT FROM SYS_MESSAGE WHERE MSG_KIND = ? AND MSG_CODE = ? AND LANG IN (?, 'CHS') "
        "ORDER BY CASE WHEN LANG = ? THEN 0 ELSE 1 END",
        {Variant(k), Variant(c), Variant(UpperCase(language)), Variant(UpperCase(language))});
    return texts.Empty() ? AnsiString() : VarToStr(texts.Value(0, 0));
}

Variant SystemInfo(DbConnection& db, const AnsiString& company) {
    DbResult params =
        db.Query("SELECT PARAM_CODE, PARAM_VALUE FROM SYS_PARAM WHERE COMPANY = ? ORDER BY PARAM_CODE",
                 {Variant(company)});
    const int n = static_cast<int>(params.RowCount());
    if (n == 0) return Variant();  // a company without parameters: nothing to list
    // With three parameters the bounds are [0..1, 0..2]: element {0, 2} is the third code and {1,
    // 2} its value.
    Variant info = VarArrayCreate({0, 1, 0, n - 1});
    for (int i = 0; i < n; ++i) {
        info.PutElement({0, i}, Variant(VarToStr(params.Value(static_cast<std::size_t>(i), 0))));
        info.PutElement({1, i}, Variant(VarToStr(params.Value(static_cast<std::size_t>(i), 1))));
    }
    return info;
}
