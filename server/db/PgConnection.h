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
// The server's own statements (queries and writes on a connection that is not confined to reading) are
// prepared once per connection and then only executed: a save that inserts a thousand lines parses
// and plans its insert once. So are the queries of a connection confined to reading, planned once for
// any values (a list's query with its lookups is run for every packet and every open). At most
// kPreparedLimit are kept; past that the connection starts over. A statement whose plan the server can
// no longer use (its table changed) is prepared anew.
//
// Writes held back (ExecuteDeferred) go to the server in pipelines of up to kPipelineLength statements,
// each one round trip, before the next other statement of the connection; the COMMIT that follows them
// goes in their last pipeline once the transaction has reached the server. The BEGIN of a transaction is held
// back, so that it travels with the transaction's first statement (a write held back or any other statement);
// a transaction that sent nothing ends without a round trip.
//
// A bounded query (maxBytes) reads its rows one at a time and cancels the statement once the answer
// outgrows the bound. Interrupt cancels the running statement on the server.
//
// ConfineToReading is for a connection logged in as a role that may only read: it refuses a superuser
// role and a schema without its reading schemas (DbTypes.h: ClientReadingSchema), and runs each query in a
// read-only transaction with the statement timeout, the reading schemas' views (and their functions, before
// those of pg_catalog) before the tables (the search path) and the confinement's settings, all set anew for
// the transaction (so that nothing a statement did to the session lifts them for the next one).
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
    bool DefersWrites() const noexcept override { return !confined_; }
    Int64 LastInsertId() override;
    void ConfineToReading(const DbReadConfinement& confinement) override;
    void SetStatementTimeout(int ms) override;
    std::unique_ptr<DbConnection> OpenReader(const std::string& readerTarget) const override;

  protected:
    Int64 DoExecute(const std::string& sql, const DbParams& params) override;
    DbResult DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) override;
    void DoExecuteScript(const std::string& sql) override;
    void DoInterrupt() noexcept override;
    void DoExecuteDeferred(const std::string& sql, const DbParams& params) override;
    void DoSendDeferred() override { FlushDeferred(); }
    void DropDeferred() noexcept override;

  private:
    class Result;
    struct Bound;
    // A statement of ours with its placeholders numbered, and its name once prepared on the server.
    struct Prepared {
        std::string text;
        std::size_t parameters = 0;
        std::string name;  // empty until prepared on this connection
    };
    static constexpr std::size_t kPreparedLimit = 200;
    static constexpr std::size_t kPipelineLength = 256;
    // A write held back: its text (for messages) and its statement.
    struct Deferred;
    // Opens (or opens again) the connection.
    void Open();
    // A connection the server ended is opened again; inside a transaction that raises instead.
    void EnsureOpen();
    bool Broken() const;
    Bound BindAll(const std::string& sql, const DbParams& params);
    Result Run(const std::string& sql, const DbParams& params, bool repeatable);
    Result RunBound(const std::string& sql, const Bound& bound, bool repeatable);
    Result RunOnce(const Bound& bound);
    // The held BEGIN and the bound statement in one pipeline; the statement's result, or the first failure.
    Result RunOpening(const Bound& bound);
    // Nothing but the transaction's BEGIN is held back: the next statement takes it along.
    bool OnlyBeginHeld() const noexcept;
    // The prepared form of sql, made on first use; nullptr for a statement that is run unprepared.
    Prepared* PreparedFor(const std::string& sql);
    // Whether another statement may be kept (the ones kept are forgotten when there are too many, unless
    // writes held back refer to them).
    bool RoomToPrepare();
    // Prepares the bound statement on the server when it is not yet; a failure comes back as the result.
    Result EnsurePrepared(const Bound& bound);
    // Sends the writes held back, a pipeline at a time; raises the first failure (after which nothing
    // more is sent: the transaction has failed).
    void FlushDeferred();
    void SendPipeline(std::vector<Deferred>& writes, std::size_t first, std::size_t count);
    // Forgets the statement's server-side form after the server refused its plan; true when it was one.
    bool ForgetStalePlan(const Bound& bound, pg_result* result);
    DbResult ReadRows(const std::string& sql, const Bound& bound, std::size_t maxBytes, bool repeatable);
    DbResult QueryConfined(const std::string& sql, const DbParams& params, std::size_t maxBytes);
    DbResult QueryConfinedOnce(const std::string& sql, const DbParams& params, std::size_t maxBytes);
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
    // The session's statement timeout (0: none), set again on a connection opened anew.
    int statementTimeoutMs_ = 0;
    // A confined query's transaction is open (a failure in it cannot be made good inside it).
    bool confinedOpen_ = false;
    // "cached plan must not change result type": a table of a prepared statement changed since.
    static constexpr const char* kStalePlanState = "0A000";
    // What opens each confined query's transaction: the read-only transaction and its settings.
    std::string confinedBegin_;
    // The condition that a row of a confined query's answer (ztrq_answer) is within its bound, "" for none.
    std::string rowBoundTest_;
    // Our statements by their SQL text.
    std::unordered_map<std::string, Prepared> prepared_;
    std::vector<Deferred> deferred_;
    // The BEGIN of the transaction is held back (the first of deferred_, or dropped with them): nothing
    // of the transaction has reached the server yet.
    bool beginHeld_ = false;
    unsigned long long preparedSerial_ = 0;
};
