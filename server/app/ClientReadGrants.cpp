#include "server/app/ClientReadGrants.h"

#include <map>
#include <set>

#include "platform/base/SysUtils.h"
#include "server/app/ClientReadLimits.h"
#include "server/app/ColumnRights.h"
#include "server/app/DocumentLayout.h"
#include "server/app/ServerSession.h"
#include "server/db/Database.h"
#include "server/db/SqlText.h"

namespace {

// The reading role, by connecting as it; raises when it is a superuser or may call set_config.
std::string ReadingRole(const std::string& readerTarget) {
    DbConfig reader;
    reader.backend = DbBackend::PostgreSQL;
    reader.target = readerTarget;
    const auto connection = OpenDatabase(reader);
    const DbResult who = connection->Query(
        "SELECT current_user, rolsuper, has_function_privilege(current_user, "
        "'pg_catalog.set_config(text, text, boolean)', 'EXECUTE'), has_function_privilege(current_user, "
        "'pg_catalog.pg_advisory_lock(bigint)', 'EXECUTE') OR has_function_privilege(current_user, "
        "'pg_catalog.repeat(text, integer)', 'EXECUTE') FROM pg_roles WHERE rolname = current_user");
    if (who.Empty()) throw EDatabaseError("The reading role of clients' queries cannot be found");
    const std::string role = VarToStr(who.Value(0, 0));
    if (VarToStr(who.Value(0, 1)) != "0")
        throw EDatabaseError("The reading role " + role + " of clients' queries must not be a superuser");
    if (VarToStr(who.Value(0, 2)) != "0") {
        throw EDatabaseError(
            "The reading role " + role +
            " of clients' queries may call set_config, with which a query could lift its own "
            "limits: take it from PUBLIC (scripts/pg-roles.sql)");
    }
    if (VarToStr(who.Value(0, 3)) != "0") {
        throw EDatabaseError("The reading role " + role +
                             " of clients' queries may take advisory locks or build huge values: run "
                             "scripts/pg-roles.sql again, which takes those functions from PUBLIC");
    }
    return role;
}

// The functions through which the views read the settings of the reading transaction
// (ClientReadLimits.h). What depends on the settings alone is asked for by a sub-select of its own, which
// the database works out once a statement, not once a row:
// - ztrq_unlimited(kind): the user is limited in nothing (kind NULL), or not in kind; false without the
//   settings;
// - ztrq_patterns(kind): the user's patterns of kind (LIKE patterns), NULL without the settings;
// - ztrq_code_permitted(patterns, code): the row's code is none, or one of the patterns matches it;
// - ztrq_sees(kind): the user sees the columns of a table and kind (ColumnRights.h: "IPSTG:AMOUNT");
// - kRowTooLargeFunction: raises for a row too large for the answer (DbTypes.h).
std::string Functions(const std::string& schema) {
    const std::string limits = "current_setting(" + SqlLiteral(kBaseLimitsSetting) + ", true)";
    const std::string sees = "current_setting(" + SqlLiteral(kSeesSetting) + ", true)";
    const std::string create = "CREATE OR REPLACE FUNCTION " + schema + ".";
    return create +
           "ztrq_unlimited(kind text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT CASE WHEN COALESCE(" +
           limits + ", '') = '' THEN false WHEN kind IS NULL THEN " + limits +
           "::jsonb = '{}'::jsonb ELSE (" + limits + "::jsonb -> kind) IS NULL END $$; " + create +
           "ztrq_patterns(kind text) RETURNS text[] LANGUAGE sql STABLE AS $$ SELECT CASE WHEN COALESCE(" +
           limits + ", '') = '' THEN NULL ELSE ARRAY(SELECT jsonb_array_elements_text(" + limits +
           "::jsonb -> kind)) END $$; " + create +
           "ztrq_code_permitted(patterns text[], code text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$ "
           "SELECT code IS NULL OR btrim(code) = '' OR btrim(code) LIKE ANY (patterns) $$; " +
           create +
           "ztrq_sees(kind text) RETURNS boolean LANGUAGE sql STABLE AS $$ SELECT COALESCE(kind = ANY (" +
           "string_to_array(" + sees + ", ',')), false) $$; " + create + kRowTooLargeFunction +
           "(size integer, bound integer) RETURNS boolean LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
           "'A row of the answer takes % bytes, more than the % an answer may take', size, bound USING "
           "ERRCODE = '" +
           kRowTooLargeState + "'; END $f$";
}

// The capped text functions of the reading schema: each refuses to build more than kMaxBuiltText
// characters, then does what pg_catalog's does (as the schema's owner, who may call it).
std::string CappedFunctions(const std::string& reading) {
    const std::string cap = std::to_string(kMaxBuiltText);
    const auto function = [&](const std::string& name, const std::string& arguments, const std::string& call,
                              const std::string& built) {
        return "CREATE FUNCTION " + reading + "." + name + "(" + arguments +
               ") RETURNS text LANGUAGE plpgsql IMMUTABLE STRICT SECURITY DEFINER SET search_path = "
               "pg_catalog "
               "AS $f$ BEGIN IF " +
               built + " > " + cap + " THEN RAISE EXCEPTION '" + name + " may build at most % characters', " +
               cap + " USING ERRCODE = '54000'; END IF; RETURN pg_catalog." + name + "(" + call +
               "); END $f$; ";
    };
    std::string script;
    for (const char* pad : {"rpad", "lpad"}) {
        script += function(pad, "t text, n integer", "t, n", "n");
        script += function(pad, "t text, n integer, fill text", "t, n, fill", "n");
    }
    script += function("repeat", "t text, n integer", "t, n", "length(t)::bigint * n");
    script += function("replace", "t text, was text, becomes text", "t, was, becomes",
                       "length(t)::bigint + length(t) / greatest(length(was), 1) * "
                       "greatest(length(becomes) - length(was), 0)");
    return script;
}

// The price and amount columns by table (upper case): column -> kind.
std::map<std::string, std::map<std::string, std::string>> RightColumns(DbConnection& db) {
    std::map<std::string, std::map<std::string, std::string>> columns;
    const DbResult rows = db.Query(
        "SELECT TABLE_NAME, COLUMN_NAME, RIGHT_KIND FROM SYS_RIGHT_COLUMN WHERE RIGHT_KIND IN ('PRICE', "
        "'AMOUNT')");
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        columns[UpperCase(Trim(VarToStr(rows.Value(i, 0))))][UpperCase(Trim(VarToStr(rows.Value(i, 1))))] =
            UpperCase(Trim(VarToStr(rows.Value(i, 2))));
    return columns;
}

bool IsSecret(const std::string& table) {
    for (const char* const* t = kProtectedTables; *t; ++t)
        if (SameText(table, *t)) return true;
    return false;
}

}  // namespace

void GrantClientReading(DbConnection& owner, const std::string& readerTarget) {
    const std::string role = CheckIdentifier(ReadingRole(readerTarget));
    const std::string schema = CheckIdentifier(VarToStr(owner.QueryScalar("SELECT current_schema()")));
    const std::string reading = CheckIdentifier(ClientReadingSchema(schema));
    const std::string limited = CheckIdentifier(ClientLimitedSchema(schema));
    const DbResult found = owner.Query(
        "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() AND "
        "table_type = 'BASE TABLE'");
    std::vector<std::string> tables;
    for (std::size_t i = 0; i < found.RowCount(); ++i)
        tables.push_back(UpperCase(CheckIdentifier(VarToStr(found.Value(i, 0)))));

    // The views: each table's hidden columns by the kind the user must see; of a table whose rows are
    // limited, a view for the users limited in nothing (the rows of every other user's transaction it
    // shuts out as a whole, before any of them is read, so it needs no barrier and keeps the table's
    // indexes and order) and a security barrier of the limited schema with the condition of each row.
    const TRowLimitPlan plan = LoadRowLimitPlan(owner);
    const auto rightColumns = RightColumns(owner);
    const TPermittedTest permitted = [&schema](const std::string& kind, const std::string& column) {
        return "((SELECT " + schema + ".ztrq_unlimited(" + SqlLiteral(kind) + ")) OR " + schema +
               ".ztrq_code_permitted((SELECT " + schema + ".ztrq_patterns(" + SqlLiteral(kind) + ")), " +
               column + "))";
    };
    const auto head = [&limited](const std::string& table) { return limited + "." + table; };
    std::map<std::string, std::string> views, limitedViews;
    for (const std::string& table : tables) {
        if (IsSecret(table)) continue;
        const std::string condition = RowCondition(plan, table, permitted, head);
        const auto hidden = rightColumns.find(table);
        std::string select;
        bool hides = false;
        for (const std::string& column : TableColumns(owner, table)) {
            const std::string* kind = nullptr;
            if (hidden != rightColumns.end()) {
                const auto k = hidden->second.find(column);
                if (k != hidden->second.end()) kind = &k->second;
            }
            select += select.empty() ? "" : ", ";
            if (kind) {
                select += "CASE WHEN (SELECT " + schema + ".ztrq_sees(" +
                          SqlLiteral(SightToken(table, *kind)) + ")) THEN " + table + "." + column +
                          " END AS " + column;
                hides = true;
            } else {
                select += table + "." + column;
            }
        }
        if (condition.empty() && !hides) continue;
        const std::string from = "SELECT " + select + " FROM " + schema + "." + table;
        if (condition.empty()) {
            views[table] = "CREATE VIEW " + reading + "." + table + " AS " + from;
            continue;
        }
        views[table] = "CREATE VIEW " + reading + "." + table + " AS " + from + " WHERE (SELECT " + schema +
                       ".ztrq_unlimited(NULL))";
        limitedViews[table] = "CREATE VIEW " + limited + "." + table + " WITH (security_barrier) AS " + from +
                              " WHERE " + condition;
    }

    DbTransaction transaction(owner);
    // One daemon at a time remakes the views of a schema.
    owner.Query("SELECT pg_advisory_xact_lock(hashtext(" + SqlLiteral(reading) + "))");
    owner.ExecuteScript(Functions(schema));
    owner.ExecuteScript("DROP SCHEMA IF EXISTS " + limited + " CASCADE; DROP SCHEMA IF EXISTS " + reading +
                        " CASCADE; CREATE SCHEMA " + reading + "; CREATE SCHEMA " + limited);
    owner.ExecuteScript(CappedFunctions(reading));
    for (const std::string& granted : {schema, reading, limited})
        owner.Execute("GRANT USAGE ON SCHEMA " + granted + " TO " + role);
    for (const std::string& table : tables) {
        const bool readable = !IsSecret(table) && !views.count(table);
        owner.Execute((readable ? "GRANT SELECT ON " + table + " TO " : "REVOKE ALL ON " + table + " FROM ") +
                      role);
    }
    for (const auto& [table, create] : views) {
        owner.ExecuteScript(create);
        owner.Execute("GRANT SELECT ON " + reading + "." + table + " TO " + role);
    }
    // A line's limited view reads its head's: heads first.
    std::set<std::string> made;
    while (made.size() < limitedViews.size()) {
        const std::size_t before = made.size();
        for (const auto& [table, create] : limitedViews) {
            if (made.count(table)) continue;
            bool ready = true;
            if (const auto lines = plan.find(table); lines != plan.end())
                for (const TLimitedTable::THead& h : lines->second.heads)
                    ready = ready && (!limitedViews.count(h.table) || made.count(h.table));
            if (!ready) continue;
            owner.ExecuteScript(create);
            owner.Execute("GRANT SELECT ON " + limited + "." + table + " TO " + role);
            made.insert(table);
        }
        if (made.size() == before)
            throw EDatabaseError("The documents' heads and lines read each other in a circle");
    }
    transaction.Commit();
}
