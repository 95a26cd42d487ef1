// The PostgreSQL backend over libpq: a connection string ("host=127.0.0.1 port=5432 dbname=ztrq
// user=..."), UTF-8 client encoding, parameters sent as text with their types left to the server to infer
// from the statement (so a number may be bound to a text column and the other way round, as on SQLite).
#pragma once

#include <string>

#include "server/db/DbConnection.h"

struct pg_conn;
struct pg_result;

class PgConnection : public DbConnection {
  public:
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection() override;

    DbBackend Backend() const noexcept override { return DbBackend::PostgreSQL; }
    Int64 LastInsertId() override;

  protected:
    Int64 DoExecute(const std::string& sql, const DbParams& params) override;
    DbResult DoQuery(const std::string& sql, const DbParams& params) override;
    void DoExecuteScript(const std::string& sql) override;

  private:
    class Result;
    Result Run(const std::string& sql, const DbParams& params);
    [[noreturn]] void Fail(pg_result* result, const std::string& sql) const;

    pg_conn* conn_ = nullptr;
};
