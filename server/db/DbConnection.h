// The SQL layer: one abstract connection, two backends (SqliteConnection, PgConnection).
//
// Statements are written once, with "?" placeholders and bound parameters; the PostgreSQL backend
// numbers the placeholders itself. Values travel as Variant both ways.
//
// Text at the edge: the database stores UTF-8. An ANSI parameter (varString) is taken to be in the
// connection's code page (936 unless set otherwise) and converted to UTF-8; a wide parameter (varOleStr)
// is converted from UTF-16. Text read back is converted to the code page and returned as varString.
// Code page 65001 passes UTF-8 through unchanged. SQL text itself is UTF-8 (the server's own statements
// are ASCII; a caller relaying SQL from a client converts it first).
//
// Result column names are upper-cased (our identifiers are upper case and unquoted, which PostgreSQL
// would otherwise report in lower case), so both backends name columns alike.
//
// Transactions nest: the outermost BeginTransaction starts a transaction, inner ones set savepoints, so a
// failed inner part can be rolled back alone. DbTransaction is the scope guard that rolls back unless
// committed. A connection is used by one thread at a time; only Interrupt may come from another.
//
// Answers can be bounded: Query with maxBytes reads the rows one at a time and raises EDbAnswerTooLarge
// as soon as what was read exceeds the limit (each value counts its storage and its text), so a query
// that would answer millions of rows costs no more than the limit before it is refused. The rows of such
// an answer are charged to the memory budget of the call under way (MemoryBudget.h: twice, for the answer
// built of them), and one past it raises EDbAnswerTooLarge with the budget's words.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/SysTypes.h"
#include "server/db/DbError.h"
#include "server/db/DbTypes.h"

class DbConnection {
  public:
    DbConnection() = default;
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;
    virtual ~DbConnection() = default;

    virtual DbBackend Backend() const noexcept = 0;

    // Runs one statement; returns the number of rows it inserted, updated or deleted.
    Int64 Execute(const std::string& sql, const DbParams& params = {});
    // A write whose count the caller does not want. Outside a transaction it runs at once. Inside one
    // the backend may hold it back until the next other statement, Commit included, and send the writes
    // held back together (PostgreSQL: in one round trip; SQLite: the rows of one insert as few statements):
    // a failure is then raised by that statement.
    // Rollback drops what was held back.
    void ExecuteDeferred(const std::string& sql, const DbParams& params = {});
    // Sends the writes held back now, raising the failure of any of them.
    void SendDeferred();
    // True when ExecuteDeferred may hold writes back.
    virtual bool DefersWrites() const noexcept { return false; }
    // Runs one statement and returns its rows; maxBytes > 0 bounds the answer (see above).
    DbResult Query(const std::string& sql, const DbParams& params = {}, std::size_t maxBytes = 0);
    // The first column of the first row, Null when no row comes back.
    Variant QueryScalar(const std::string& sql, const DbParams& params = {});
    // Runs several statements separated by ";" with no parameters (schema scripts).
    void ExecuteScript(const std::string& sql);
    // The key of the row inserted last on this connection (an integer key chosen by the database).
    virtual Int64 LastInsertId() = 0;

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const noexcept { return depth_ > 0; }
    int TransactionDepth() const noexcept { return depth_; }

    // The code page of ANSI text crossing this connection: 936 by default; 950, 437 or 65001 (UTF-8).
    int CodePage() const noexcept { return codePage_; }
    void SetCodePage(int codePage);

    // Ends the statement running now and refuses every later one (ESqlError of kind Cancelled): the work
    // of a client that went away, or of a server that is stopping. A commit or rollback still runs.
    // Safe to call from another thread while the connection is in use (not while it is destroyed).
    void Interrupt() noexcept;
    bool Interrupted() const noexcept { return interrupted_.load(); }

    // The longest a statement of the connection may run (0: no limit); one that runs longer ends as
    // cancelled (ESqlError of kind Cancelled). A connection confined to reading runs under its
    // confinement's limit instead.
    virtual void SetStatementTimeout(int ms) = 0;

    // From now on the connection only reads, as the confinement says (DbTypes.h). Raises when the
    // backend cannot hold it (a PostgreSQL role that could write).
    virtual void ConfineToReading(const DbReadConfinement& confinement) = 0;
    // A new connection to the same database for confining to reading: SQLite opens the same file
    // read-only; PostgreSQL logs in with readerTarget, the connection string of a role that may only read
    // (raises EDatabaseError when none is given). The code page is this connection's.
    virtual std::unique_ptr<DbConnection> OpenReader(const std::string& readerTarget) const = 0;

  protected:
    // A parameter ready for a backend.
    struct BoundValue {
        enum Kind { Null, Integer, Float, Text } kind = Null;
        Int64 integer = 0;
        double real = 0;
        std::string text;  // UTF-8
    };

    virtual Int64 DoExecute(const std::string& sql, const DbParams& params) = 0;
    virtual DbResult DoQuery(const std::string& sql, const DbParams& params, std::size_t maxBytes) = 0;
    virtual void DoExecuteScript(const std::string& sql) = 0;
    // Holds a write back (ExecuteDeferred, in a transaction); by default runs it at once.
    virtual void DoExecuteDeferred(const std::string& sql, const DbParams& params) { DoExecute(sql, params); }
    // Sends the writes held back (SendDeferred).
    virtual void DoSendDeferred() {}
    // Forgets the writes held back (before a rollback).
    virtual void DropDeferred() noexcept {}
    // Ends the backend's running statement (called from Interrupt, maybe from another thread).
    virtual void DoInterrupt() noexcept = 0;
    // The statement that opens the outermost transaction.
    virtual std::string BeginStatement() const { return "BEGIN"; }

    // Converts a parameter; raises EDatabaseError for values SQL cannot hold (arrays, objects).
    BoundValue Bind(const Variant& value, std::size_t position) const;
    // A text value read from the database, converted to the connection's code page.
    Variant TextValue(std::string utf8) const;
    // A backend's message (UTF-8, and it may quote the statement) in the connection's code page.
    AnsiString MessageText(const std::string& utf8) const;
    // A column name as results report it.
    static std::string ColumnName(const char* name);
    // An integer value: varInteger when it fits, else varInt64.
    static Variant IntegerValue(Int64 value);
    // Raises EDatabaseError when the statement's placeholders and the parameters differ in number.
    static void CheckParameterCount(const std::string& sql, std::size_t expected, std::size_t given);
    // Adds a row's bytes to an answer's count; raises EDbAnswerTooLarge past maxBytes (0: no limit).
    static void CountAnswer(std::size_t& total, std::size_t rowBytes, std::size_t maxBytes);
    // The bytes a value of textBytes takes in an answer.
    static std::size_t ValueBytes(std::size_t textBytes) noexcept { return sizeof(Variant) + textBytes; }
    // Raises ESqlError of kind Cancelled once the connection was interrupted.
    void CheckNotInterrupted() const;

  private:
    int depth_ = 0;
    int codePage_ = 936;
    std::atomic<bool> interrupted_{false};
};

// Rolls the transaction back when it goes out of scope uncommitted (also while an exception unwinds).
class DbTransaction {
  public:
    explicit DbTransaction(DbConnection& db);
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;
    ~DbTransaction();

    void Commit();
    void Rollback();

  private:
    DbConnection& db_;
    bool open_ = true;
};
