// The PostgreSQL backend over libpq: a connection string ("host=127.0.0.1 port=5432 dbname=ztrq
// user=..."), UTF-8 client encoding, parameters sent as text with their types left to the server to infer
// from the statement (so a number may be bound to a text column and the other way round, as on SQLite).
//
// A connection the server ended (a restarted server, a terminated backend, a dropped network) is opened
// again on its next use. A statement that cannot have had an effect (a query, or the BEGIN of a
// transaction, outside a transaction) is then run again on the new connection, so the caller never
// sees the break; a statement inside a transaction fails (the transaction is gone with its connection)
// and the connection is opened again afterwards.
//
// Connecting gives up after kConnectTimeoutSeconds unless the connection string says otherwise, and an
// open connection whose server vanished is noticed by TCP keepalives, so that a database that cannot be
// reached fails a call with a connection error instead of holding it.
//
// A bounded query (maxBytes) reads its rows one at a time and cancels the statement once the answer
// outgrows the bound. Interrupt cancels the running statement on the server.
//
// ConfineToReading is for a connection logged in as a role that may only read: it refuses a superuser
// role and a schema without its reading schemas (DbTypes.h: ClientReadingSchema), and runs each query in a
// read-only transaction with the statement timeout, the reading schemas' views before the tables (the
// search path) and the confinement's settings, all set anew for the transaction (so that nothing a
// statement did to the session lifts them for the next one).
#pragma once

#include <mutex>
#include <string>

#include "server/db/DbConnection.h"

struct pg_conn;
struct pg_result;
struct pg_cancel;

class PgConnection : public DbConnection {
  public:
    static constexpr int kConnectTimeoutSeconds = 10;

    explicit PgConnection(const std::string& conninfo);
    ~PgConnection() override;

    DbBackend Backend() const noexcept override { return DbBackend::PostgreSQL; }
    Int64 LastInsertId() override;
    void ConfineToReading(const DbReadConfinement& confinement) override;
    std::unique_ptr<DbConnection> OpenReader(const std::string& readerTarget) const override;

  protected:
    Int64 DoExecute(const std::string& sql, const DbParams& params) override;
    DbResult DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) override;
    void DoExecuteScript(const std::string& sql) override;
    void DoInterrupt() noexcept override;

  private:
    class Result;
    struct Bound;
    // Opens (or opens again) the connection.
    void Open();
    // A connection the server ended is opened again; inside a transaction that raises instead.
    void EnsureOpen();
    bool Broken() const;
    Bound BindAll(const std::string& sql, const DbParams& params) const;
    Result Run(const std::string& sql, const DbParams& params, bool repeatable);
    Result RunBound(const std::string& sql, const Bound& bound, bool repeatable);
    Result RunOnce(const Bound& bound);
    DbResult ReadRows(const std::string& sql, const Bound& bound, std::size_t maxBytes, bool repeatable);
    DbResult QueryConfined(const std::string& sql, const DbParams& params, std::size_t maxBytes);
    // Runs statements without parameters (several, separated by ";"); a broken connection is opened
    // again and they run once more when repeatable.
    void RunScript(const std::string& sql, bool repeatable);
    // A text as an SQL literal.
    std::string Literal(const std::string& text) const;
    [[noreturn]] void Fail(pg_result* result, const std::string& sql) const;

    std::string conninfo_;
    pg_conn* conn_ = nullptr;
    // Guards cancel_, which Interrupt uses from another thread.
    std::mutex cancelLock_;
    pg_cancel* cancel_ = nullptr;
    bool confined_ = false;
    // What opens each confined query's transaction: the read-only transaction and its settings.
    std::string confinedBegin_;
    // The condition that a row of a confined query's answer (ztrq_answer) is within its bound, "" for none.
    std::string rowBoundTest_;
};
