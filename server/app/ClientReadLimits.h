// What clients' own queries ("SimpleSql", the conditions of the providers, "GetBaseLimitedRecs") may read
// of the business tables, kept by the database itself rather than by the server's reading of the answers:
// - rows: a row of a table that SYS_BASE_LIMIT_FIELD names only when each of its base-data columns holds
//   no code or a code the user may use (BaseDataRights.h); a line of a document (the tables of the
//   programs' settings for the lines, fees and sub-lines of a head, keyed first by the head's key) only
//   when its head is read as well;
// - columns: the price and amount columns (SYS_RIGHT_COLUMN) read as NULL for a user without the right
//   (UserRights.h), wherever a statement reads them: in expressions, conditions, sub-queries and views.
// SQLite keeps both on the reading connection (SqliteConnection.h: its views of the rows, by the
// conditions below with the user's codes written in, and its authorizer); PostgreSQL by the views of the
// reading schema (ClientReadGrants.h), which read the settings that the reading connection gives each
// statement's transaction for the user (PgConnection.h). A reading transaction without them reads no
// limited row and no hidden column.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "server/app/BaseDataRights.h"
#include "server/db/DbConnection.h"

// The settings of a reading transaction (PostgreSQL): the columns the user sees, as the tokens of their
// tables and kinds (ColumnRights.h: "IPSTG:AMOUNT,PURTD:PRICE"), and the user's code patterns by
// base-data kind (a JSON object of arrays; "{}" for a user who is not limited).
extern const char* const kSeesSetting;
extern const char* const kBaseLimitsSetting;

// Whose rows are limited, for every user: by table (upper case), its base-data columns and the heads of
// the documents whose lines it holds.
struct TLimitedTable {
    struct THead {
        std::string table;
        std::vector<std::pair<std::string, std::string>> keys;  // (the head's column, the line's column)
    };
    std::vector<std::pair<std::string, std::string>> columns;  // (column, base-data kind)
    std::vector<THead> heads;
};
using TRowLimitPlan = std::map<std::string, TLimitedTable>;

// The plan of the database (SYS_BASE_LIMIT_FIELD and the programs' settings); raises EDatabaseError for a
// setting that names no plain identifier.
TRowLimitPlan LoadRowLimitPlan(DbConnection& db);

// The condition of table's rows, "" when nothing limits them: permitted(kind, column) tests one base-data
// column ("" when nothing limits the kind), head(table) names a head as the condition reads it. The
// table's columns are qualified by its name.
using TPermittedTest = std::function<std::string(const std::string& kind, const std::string& column)>;
std::string RowCondition(const TRowLimitPlan& plan, const std::string& table, const TPermittedTest& permitted,
                         const std::function<std::string(const std::string& table)>& head);

// SQLite: the conditions of the rows a user limited by limits (patterns in UTF-8) may read, by table; none
// for a user who is not limited.
std::map<std::string, std::string> UserRowConditions(const TRowLimitPlan& plan, const TBaseLimits& limits);

// PostgreSQL: the settings of the user's reading transactions (limits' patterns in UTF-8).
std::map<std::string, std::string> UserReadingSettings(const TBaseLimits& limits,
                                                       const std::set<std::string>& seen);

// The limits with their patterns in UTF-8 (from codePage).
TBaseLimits Utf8Limits(const TBaseLimits& limits, int codePage);
