/*
 * Decides which rows a base-limited user may see. LoadBaseLimits reads the user's and his group's
 * SYS_BASE_LIMIT rows through BaseLimitsQuery and BaseLimitsParams, and BaseLimitsFromRows folds
 * them into patterns by kind. CodePermitted and MatchesCodePattern test a code in memory, and
 * CodeCondition builds the same test as SQL LIKE. BaseLimitedRecs vets the prefix and count, loads
 * the limits and lets LimitedRecs find the table's limited columns, run the client's condition and
 * keep the rows whose limited columns all pass. Any exception inside becomes a refusal with no row
 * permitted.
 */
#include "server/app/BaseDataRights.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/ServerArgs.h"
#include "server/db/SqlText.h"

namespace {

// The USER_ID value that marks a row as a group's limit; group rows are found by this value
// together with GROUP_ID.
constexpr const char* kGroupLimitUser = "**********";

// The column's value as the client shows it in a key text: padded with blanks to the declared length.
AnsiString PaddedKeyValue(const Variant& value, int size) {
    AnsiString text = VarToStr(value);
    // Pads to the declared length without cutting a longer value: "A1" in a column of size 6
    // becomes "A1" followed by four blanks.
    if (static_cast<int>(text.size()) < size) text.append(static_cast<std::size_t>(size) - text.size(), ' ');
    return text;
}

struct TLimitedColumn {
    std::string column;
    // Points into the limits map passed to LimitedRecs, which outlives this vector.
    const std::vector<std::string>* patterns;
};

// [permitted rows, key texts, ""] for a limited user over the program's table of the prefix.
Variant LimitedRecs(TServerSession& session, const TBaseLimits& limits, const AnsiString& prefix,
                    const Variant& conditionValue, int records) {
    DbConnection& db = session.Db();
    // Table and keys come from the program settings, yet are still checked as identifiers because
    // they are pasted into SQL.
    const AnsiString table = UpperCase(Trim(session.ProgramSetting(prefix + "_TABLE")));
    if (table.empty())
        throw EAppServerError("the program has no table for " + prefix + " (" + prefix + "_TABLE)");
    CheckIdentifier(table);
    const AnsiString keyList = Trim(session.ProgramSetting(prefix + "_KEY"));
    if (keyList.empty())
        throw EAppServerError("the program has no key for " + prefix + " (" + prefix + "_KEY)");
    const std::vector<std::string> keys = CheckIdentifierList(UpperCase(keyList));

    std::vector<TLimitedColumn> limited;
    const DbResult fields = db.Query(
        "SELECT COLUMN_NAME, BASE_KIND FROM SYS_BASE_LIMIT_FIELD WHERE TABLE_NAME = ? ORDER BY COLUMN_NAME",
        {Variant(table)});
    for (std::size_t i = 0; i < fields.RowCount(); ++i) {
        const auto found = limits.find(UpperCase(Trim(VarToStr(fields.Value(i, 1)))));
        // A field whose kind has no entry in the user's limits is not limited for him and is
        // skipped.
        if (found == limits.end()) continue;
        limited.push_back({CheckIdentifier(UpperCase(Trim(VarToStr(fields.Value(i, 0))))), &found->second});
    }
    // No limited column: the client's own record count comes back as permitted, and the condition
    // is never run.
    if (limited.empty()) return VarArrayOf({Variant(records), Variant(""), Variant("")});

    const std::string condition =
        Trim(ClientSqlText(conditionValue, db.CodePage(), "\"GetBaseLimitedRecs\": the condition"));
    if (condition.empty()) throw EBadRequest("\"GetBaseLimitedRecs\": the condition is empty");
    std::string sql = "SELECT ";
    for (std::size_t k = 0; k < keys.size(); ++k)
        sql += (k ? ", " : "") + table + "." + keys[k];
    for (const auto& l : limited)
        sql += ", " + table + "." + l.column;
    // Columns are the keys first, then the limited columns, so limited column l is read at index
    // keys.size() + l below.
    sql += " FROM " + table + " WHERE (" + condition + ")";
    const DbResult rows = QueryClientSql(session, sql);

    int permitted = 0;
    AnsiString keyTexts;
    for (std::size_t r = 0; r < rows.RowCount(); ++r) {
        bool allowed = true;
        // The loop stops at the first limited column that fails; the row is then skipped.
        for (std::size_t l = 0; l < limited.size() && allowed; ++l)
            allowed = CodePermitted(rows.Value(r, keys.size() + l), *limited[l].patterns);
        if (!allowed) continue;
        ++permitted;
        AnsiString key;
        for (std::size_t k = 0; k < keys.size(); ++k)
            key += (k ? "-" : "") + PaddedKeyValue(rows.Value(r, k), rows.Columns()[k].size);
        keyTexts += (keyTexts.empty() ? "" : ";") + key;
    }
    return VarArrayOf({Variant(permitted), Variant(keyTexts), Variant("")});
}

}  // namespace

bool CodePermitted(const Variant& value, const std::vector<std::string>& patterns) {
    // A column without a code refers to no base data, so nothing limits it.
    if (VarIsNull(value) || VarIsEmpty(value)) return true;
    const AnsiString code = Trim(VarToStr(value));
    if (code.empty()) return true;
    // One matching pattern is enough; an empty pattern list permits only values without a code.
    for (const auto& p : patterns)
        if (MatchesCodePattern(code, p)) return true;
    return false;
}

std::string CodeCondition(const std::string& column, const std::vector<std::string>& patterns,
                          DbParams& params) {
    // Mirrors CodePermitted in SQL: NULL and '' pass, then one bound LIKE parameter per pattern,
    // so % and _ keep their wildcard meaning.
    std::string sql = "(" + column + " IS NULL OR " + column + " = ''";
    for (const auto& pattern : patterns) {
        sql += " OR " + column + " LIKE ?";
        params.push_back(Variant(AnsiString(pattern)));
    }
    return sql + ")";
}

bool MatchesCodePattern(const std::string& code, const std::string& pattern) {
    // Iterative wildcard match: on a mismatch, the last "%" takes one more character.
    std::size_t c = 0, p = 0, star = std::string::npos, mark = 0;
    // Code "AB12" against "A%2": A matches, the % records star 1 and mark 1, then 2 fails against
    // B and then against 1, each retry moving mark one on, until 2 meets 2 with the code used up
    // and the pattern at its end.
    while (c < code.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == code[c])) {
            ++c;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            star = p++;
            mark = c;
        } else if (star != std::string::npos) {
            p = star + 1;
            c = ++mark;
        } else {
            return false;
        }
    }
    // Trailing "%" characters may match nothing, so "AB%" accepts "AB".
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

std::string BaseLimitsQuery() {
    // Own rows: USER_ID equal to the user's ignoring case, with a blank GROUP_ID. Group rows:
    // USER_ID equal to the marker and GROUP_ID the user's group. The parameter order must match
    // BaseLimitsParams.
    return "SELECT BASE_KIND, CODE_PATTERN, GROUP_ID FROM SYS_BASE_LIMIT WHERE (UPPER(USER_ID) = UPPER(?) "
           "AND "
           "GROUP_ID = '') OR (USER_ID = ? AND GROUP_ID = ? AND GROUP_ID <> '')";
}

DbParams BaseLimitsParams(const TSessionIdentity& id) {
    return {Variant(id.user), Variant(kGroupLimitUser), Variant(id.group)};
}

TBaseLimits BaseLimitsFromRows(const std::vector<TBaseLimitRow>& rows) {
    TBaseLimits own, group;
    // Kinds are trimmed and upper-cased, so "item " and "ITEM" fall under one key.
    for (const TBaseLimitRow& row : rows)
        (row.ofGroup ? group : own)[UpperCase(Trim(row.kind))].push_back(Trim(row.pattern));
    // A user's own rows of a kind win over his group's.
    for (auto& [kind, patterns] : group)
        if (!own.count(kind)) own[kind] = std::move(patterns);
    return own;
}

TBaseLimits LoadBaseLimits(TServerSession& session) {
    const TSessionIdentity& id = session.Identity();
    // Super users skip the query and get no limits.
    if (id.superUser) return {};
    const DbResult found = session.Db().Query(BaseLimitsQuery(), BaseLimitsParams(id));
    std::vector<TBaseLimitRow> rows;
    for (std::size_t i = 0; i < found.RowCount(); ++i)
        rows.push_back(
            {VarToStr(found.Value(i, 0)), VarToStr(found.Value(i, 1)), !VarToStr(found.Value(i, 2)).empty()});
    return BaseLimitsFromRows(rows);
}

bool IsBaseLimited(TServerSession& session) {
    return !LoadBaseLimits(session).empty();
}

Variant BaseLimitedRecs(TServerSession& session, const Variant& prefix, const Variant& condition,
                        const Variant& count) {
    auto refuse = [](const AnsiString& reason) {
        return VarArrayOf({Variant(0), Variant(""), Variant(reason)});
    };
    try {
        // Called for its check only: a session that is not signed in raises here and is refused in
        // the catch like any other fault.
        session.Db();
        AnsiString p = UpperCase(Trim(ScalarText(prefix, "the prefix")));
        // A trailing underscore is dropped, so "d11_" is taken as D11.
        if (!p.empty() && p.back() == '_') p.pop_back();
        if (p != "D11" && p != "F11" && p != "H11")
            return refuse("\"GetBaseLimitedRecs\": unknown prefix '" + VarToStr(prefix) +
                          "' (D11, F11 or H11)");
        const int records = TRequest("GetBaseLimitedRecs", count).Integer(0, "the record count");
        if (records < 0) return refuse("\"GetBaseLimitedRecs\": the record count must not be negative");
        const TBaseLimits limits = LoadBaseLimits(session);
        // An unlimited user gets the count back as permitted, without the condition being run.
        if (limits.empty()) return VarArrayOf({Variant(records), Variant(""), Variant("")});
        return LimitedRecs(session, limits, p, condition, records);
    } catch (const Exception& e) {
        return refuse(e.Message());
    }
}
