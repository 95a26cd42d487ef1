// Types shared by the SQL layer: the backend kind, bound parameters and query results.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/Variant.h"

enum class DbBackend { SQLite, PostgreSQL };

// The name of a backend as used in configuration and messages: "sqlite", "postgresql".
const char* DbBackendName(DbBackend backend) noexcept;

// The kind of a result column as the backend reports it. SQLite types a column by its declared type
// when it has one, else by the first non-null value.
enum class DbFieldType { Unknown, Integer, Float, Text, Blob };

struct DbColumn {
    std::string name;  // upper case (see DbConnection::ColumnNameCase)
    DbFieldType type = DbFieldType::Unknown;
    int size = 0;  // the declared length of a VARCHAR(n) or CHAR(n) column, 0 when none is known
};

// Values bound to the "?" placeholders of a statement, in order.
using DbParams = std::vector<Variant>;

// What a connection that runs other people's queries may do (DbConnection::ConfineToReading): read,
// never write, only the tables listed, of them only the rows and columns the user may read, with a time
// limit on each statement. The database itself holds it: on SQLite a read-only connection with an
// authorizer, views of its own and a progress handler; on PostgreSQL a connection logged in as a role
// that may only read, through the views of the reading schema, each statement in a read-only
// transaction with a statement timeout and the user's settings.
struct DbReadConfinement {
    // The tables a statement may read (upper case). SQLite only: on PostgreSQL the role's grants decide.
    std::set<std::string> readableTables;
    // SQLite: columns that read as NULL wherever a statement reads them, by table (upper case).
    // PostgreSQL: the views of the reading schema show them as NULL by the settings below.
    std::map<std::string, std::set<std::string>> nullColumns;
    // SQLite: the rows a statement may read of a table (upper case), as a condition over its columns
    // (qualified by the table's name; another table it names is read as the statement would read it).
    // The connection reads the table through a view of those rows, and no statement reads it otherwise.
    std::map<std::string, std::string> rowConditions;
    // PostgreSQL: the settings of each statement's transaction (SET LOCAL name = value), which the views
    // of the reading schema read: the columns the user sees and the base data whose rows it reads.
    std::map<std::string, std::string> settings;
    // PostgreSQL: the user's rows are limited: the views of the limited schema come first.
    bool limitedRows = false;
    // The longest a statement may run; 0 for no limit.
    int statementTimeoutMs = 30'000;
    // The largest single value (text or blob) a statement may build (SQLite), the largest row of an answer
    // (PostgreSQL); 0 for no bound of the connection's own.
    int maxValueBytes = 0;
};

// PostgreSQL: the schemas of the views through which clients' queries read the tables of schema, made
// by the schema's owner as the daemon starts (ClientReadGrants.h): schema + "_reading" for every user,
// schema + "_limited" before it for a user whose rows are limited.
std::string ClientReadingSchema(const std::string& schema);
std::string ClientLimitedSchema(const std::string& schema);
// PostgreSQL: the function of the schema, made with the reading schema, that a confined query calls for a
// row of its answer larger than the largest value (DbReadConfinement::maxValueBytes): it raises
// kRowTooLargeState, so that the row never leaves the database.
inline constexpr const char* kRowTooLargeFunction = "ztrq_row_too_large";
inline constexpr const char* kRowTooLargeState = "ZQ001";

// The rows of a query. Values: Null for SQL NULL, integers as varInteger (varInt64 beyond 32 bits),
// reals as varDouble, text as varString in the connection's code page, blobs as varString bytes.
class DbResult {
  public:
    DbResult() = default;
    explicit DbResult(std::vector<DbColumn> columns) : columns_(std::move(columns)) {}

    const std::vector<DbColumn>& Columns() const noexcept { return columns_; }
    std::size_t ColumnCount() const noexcept { return columns_.size(); }
    std::size_t RowCount() const noexcept { return rows_.size(); }
    bool Empty() const noexcept { return rows_.empty(); }

    // The index of a column by name (case-insensitive), -1 when absent.
    int ColumnIndex(const std::string& name) const noexcept;
    const Variant& Value(std::size_t row, std::size_t column) const;
    // The value of the named column; raises EDatabaseError when the column is absent.
    const Variant& Value(std::size_t row, const std::string& column) const;
    const std::vector<Variant>& Row(std::size_t row) const;

    // The first column of the first row, or Null when there is no row.
    Variant Scalar() const;
    // The rows as an array of arrays of their values (what the server functions answer with); Empty
    // when there is no row.
    Variant RowArrays() const;

    std::vector<DbColumn>& MutableColumns() noexcept { return columns_; }
    void AddRow(std::vector<Variant> row) { rows_.push_back(std::move(row)); }

  private:
    std::vector<DbColumn> columns_;
    std::vector<std::vector<Variant>> rows_;
};
