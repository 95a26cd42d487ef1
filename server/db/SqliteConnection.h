// The SQLite backend: a database file (created when missing) in WAL mode with foreign keys enforced and
// a busy timeout, so that several connections (threads or processes) share one file. Prepared
// statements are cached per connection.
#pragma once

#include <string>
#include <unordered_map>

#include "server/db/DbConnection.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteConnection : public DbConnection {
  public:
    // path: a file name, or ":memory:" for a private in-memory database.
    explicit SqliteConnection(const std::string& path, int busyTimeoutMs = 10000);
    ~SqliteConnection() override;

    DbBackend Backend() const noexcept override { return DbBackend::SQLite; }
    Int64 LastInsertId() override;
    const std::string& Path() const noexcept { return path_; }

  protected:
    Int64 DoExecute(const std::string& sql, const DbParams& params) override;
    DbResult DoQuery(const std::string& sql, const DbParams& params) override;
    void DoExecuteScript(const std::string& sql) override;
    // Takes the write lock at once: a transaction that reads first and writes later could otherwise
    // fail without waiting when another connection wrote in between.
    std::string BeginStatement() const override { return "BEGIN IMMEDIATE"; }

  private:
    class Statement;
    sqlite3_stmt* Prepare(const std::string& sql, const DbParams& params);
    [[noreturn]] void Fail(int rc, const std::string& sql) const;
    void ClearCache() noexcept;

    std::string path_;
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};
