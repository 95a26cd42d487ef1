// The SQLite backend: a database file (created when missing, readable and writable by its owner only, as
// are its journal and write-ahead log) in WAL mode with foreign keys enforced and a busy timeout, so that
// several connections (threads or processes) share one file. Prepared statements are cached per
// connection.
//
// A read-only connection (readOnly) opens an existing file for reading only. ConfineToReading adds an
// authorizer that lets a statement read the listed tables and nothing else (no write, no schema change,
// no pragma, no attached file, none of the functions that reach outside the database) and reads the
// hidden columns as NULL, temporary views that stand for the tables whose rows are confined (a statement
// that names such a table reads the view of the rows it may read; the table itself is read through the
// view only), and a progress handler that ends a statement that runs past its time.
//
// Writes held back (ExecuteDeferred in a transaction): consecutive rows of one "INSERT INTO t (...)
// VALUES (?, ...)" are inserted several at a time, as one statement with a row of values per row, which
// SQLite runs much faster than a statement per row. They go before any other statement, and at
// SendDeferred; a failure is raised for the rows together (the caller that needs to know which row failed
// runs them again one at a time).
#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

#include "server/db/DbConnection.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection : public DbConnection {
  public:
    // path: a file name, or ":memory:" for a private in-memory database.
    explicit SqliteConnection(const std::string& path, int busyTimeoutMs = 10000, bool readOnly = false);
    ~SqliteConnection() override;

    DbBackend Backend() const noexcept override { return DbBackend::SQLite; }
    bool DefersWrites() const noexcept override { return !confined_; }
    Int64 LastInsertId() override;
    const std::string& Path() const noexcept { return path_; }
    void ConfineToReading(const DbReadConfinement& confinement) override;
    void SetStatementTimeout(int ms) override;
    std::unique_ptr<DbConnection> OpenReader(const std::string& readerTarget) const override;

  protected:
    Int64 DoExecute(const std::string& sql, const DbParams& params) override;
    DbResult DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) override;
    void DoExecuteScript(const std::string& sql) override;
    void DoInterrupt() noexcept override;
    void DoExecuteDeferred(const std::string& sql, const DbParams& params) override;
    void DoSendDeferred() override { SendHeld(); }
    void DropDeferred() noexcept override;
    // Takes the write lock at once: a transaction that reads first and writes later could otherwise
    // fail without waiting when another connection wrote in between.
    std::string BeginStatement() const override { return "BEGIN IMMEDIATE"; }

  private:
    class Statement;
    // The statement of sql, prepared once and kept.
    sqlite3_stmt* Cached(const std::string& sql);
    sqlite3_stmt* Prepare(const std::string& sql, const DbParams& params);
    // Binds a value to a statement's parameter (1-based); raises on failure.
    void BindValue(sqlite3_stmt* stmt, int index, const BoundValue& value, const std::string& sql) const;
    // Inserts rows of the held rows, from the first, as one statement.
    void InsertHeld(std::size_t first, std::size_t rows);
    // Inserts the rows held back.
    void SendHeld();
    [[noreturn]] void Fail(int rc, const std::string& sql) const;
    void ClearCache() noexcept;
    // The time limit of the statement about to run, and whether there is one.
    void StartClock();
    int TimeLimitMs() const noexcept { return confined_ ? confinement_.statementTimeoutMs : timeoutMs_; }
    static int Authorize(void* self, int action, const char* a, const char* b, const char* database,
                         const char* trigger);
    static int Progress(void* self);

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
    // The entry of cache_ used last (nullptr when none).
    const std::pair<const std::string, sqlite3_stmt*>* last_ = nullptr;
    // The values bound to the statement that runs.
    std::vector<BoundValue> bound_;
    // Rows held back of one insert: its text up to "VALUES ", its row of marks, and the rows' values.
    struct THeldRows {
        std::string sql;
        std::size_t head = 0;   // where the row of marks starts in sql
        std::size_t width = 0;  // values per row
        std::size_t limit = 0;  // rows that go in one statement
        std::vector<BoundValue> values;
        std::size_t Rows() const noexcept { return width ? values.size() / width : 0; }
    } held_;
    bool confined_ = false;
    DbReadConfinement confinement_;
    std::chrono::steady_clock::time_point deadline_{};
    // The limit of a statement of a connection not confined (SetStatementTimeout).
    int timeoutMs_ = 0;
};
