// The SQL layer on both backends: bound values and text conversion, result shapes, errors, transactions.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "platform/base/CodePage.h"
#include "server/db/PgConnection.h"
#include "tests/server/db/TestDatabase.h"

namespace {

// Fixture for the TEST_P tests, which INSTANTIATE_DB_BACKENDS runs once per backend, with
// Backend() naming the backend of a run; Db() is the base class's connection, and its code page is
// 936 (MisuseIsRefused checks this).
class SqlLayerTest : public DbTestBase {
  protected:
    // The base SetUp runs first so that Db() exists; if the base skipped the run, no tables are
    // created and the test body does not run.
    void SetUp() override {
        DbTestBase::SetUp();
        if (IsSkipped()) return;
        // ExecuteScript is needed because the text holds two statements, which Execute refuses
        // (see ScriptsRunSeveralStatements). T.NAME is VARCHAR(60) for the column-size checks, and
        // C.TID references T.ID and is NOT NULL so tests can raise foreign-key and not-null
        // errors.
        Db().ExecuteScript(
            "CREATE TABLE T (ID BIGINT NOT NULL PRIMARY KEY, NAME VARCHAR(60), AMOUNT DOUBLE PRECISION, "
            "NOTE TEXT);"
            "CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, TID BIGINT NOT NULL REFERENCES T (ID));");
    }
    // The table name is spliced into the SQL text, so it must be a fixed name and never a user
    // value. The count is read as Int64 so either backend's integer width fits.
    Int64 Count(const std::string& table) {
        return Db().QueryScalar("SELECT COUNT(*) FROM " + table).AsInt64();
    }
};

TEST_P(SqlLayerTest, ValuesRoundTripWithTheirTypes) {
    // The text mixes quotes, a comment marker, a question mark and a semicolon, so any splicing of
    // values into the SQL would break the statement; bound values must reach the database
    // unchanged.
    const std::string chinese = "报关单 O'Brien \"引号\" -- ?; 繁體";
    // Bound strings are in the connection's code page, here 936, so the layer has to convert these
    // bytes to the database's text on the way in and back on the way out.
    const AnsiString ansi = Utf8ToAnsi(chinese, 936);
    ASSERT_NE(ansi, chinese);  // really GBK bytes
    Db().Execute("INSERT INTO T (ID, NAME, AMOUNT, NOTE) VALUES (?, ?, ?, ?)",
                 {1, ansi, 1234.5678, Variant(WideString(u"宽字符 'x'"))});
    // 3000000000 is above the 32-bit range, so this ID reads back as varInt64 (checked below)
    // while ID 1 reads as varInteger: the Variant type follows the value, not the BIGINT column.
    // Variant::Null() and an empty Variant() both store NULL, and true is stored in the TEXT
    // column as "1".
    Db().Execute("INSERT INTO T (ID, NAME, AMOUNT, NOTE) VALUES (?, ?, ?, ?)",
                 {Int64(3000000000LL), Variant::Null(), Variant(), Variant(true)});

    // The query names its columns in lower case, yet Columns() reports "ID" and "NAME".
    DbResult r = Db().Query("SELECT id, name, amount, note FROM T ORDER BY ID");
    ASSERT_EQ(r.RowCount(), 2u);
    ASSERT_EQ(r.ColumnCount(), 4u);
    EXPECT_EQ(r.Columns()[0].name, "ID");
    EXPECT_EQ(r.Columns()[1].name, "NAME");
    EXPECT_EQ(r.Columns()[0].type, DbFieldType::Integer);
    EXPECT_EQ(r.Columns()[1].type, DbFieldType::Text);
    EXPECT_EQ(r.Columns()[2].type, DbFieldType::Float);
    // size is the declared length of VARCHAR(60); BIGINT and TEXT columns report 0.
    EXPECT_EQ(r.Columns()[1].size, 60);
    EXPECT_EQ(r.Columns()[0].size, 0);
    EXPECT_EQ(r.Columns()[3].size, 0);

    EXPECT_EQ(VarType(r.Value(0, 0)), varInteger);
    EXPECT_EQ(r.Value(0, "ID").AsInteger(), 1);
    EXPECT_EQ(VarType(r.Value(0, "NAME")), varString);
    EXPECT_EQ(r.Value(0, "NAME").AsString(), ansi);
    EXPECT_EQ(VarType(r.Value(0, "AMOUNT")), varDouble);
    EXPECT_DOUBLE_EQ(r.Value(0, "AMOUNT").AsFloat(), 1234.5678);
    EXPECT_EQ(r.Value(0, "NOTE").AsString(), Utf8ToAnsi("宽字符 'x'", 936));

    EXPECT_EQ(VarType(r.Value(1, 0)), varInt64);
    EXPECT_EQ(r.Value(1, 0).AsInt64(), 3000000000LL);
    EXPECT_TRUE(r.Value(1, "NAME").IsNull());
    EXPECT_TRUE(r.Value(1, "AMOUNT").IsNull());     // Empty binds as NULL
    EXPECT_EQ(r.Value(1, "NOTE").AsString(), "1");  // a boolean binds as 1

    // The database holds UTF-8: a UTF-8 connection reads the original text, and the database counts
    // characters, not GBK bytes.
    auto utf8 = Open(CP_UTF8);
    // A connection opened with CP_UTF8 reads back the original UTF-8 text, so the stored value is
    // the converted text and not the raw GBK bytes.
    EXPECT_EQ(utf8->QueryScalar("SELECT NAME FROM T WHERE ID = 1").AsString(), chinese);
    // LENGTH counts characters. The expected count is the number of UTF-16 units, which for this
    // text is one per character, while the GBK form is longer in bytes.
    EXPECT_EQ(Db().QueryScalar("SELECT LENGTH(NAME) FROM T WHERE ID = 1").AsInteger(),
              static_cast<int>(Utf8ToWide(chinese).size()));
    // A bound value with quotes finds its row, and a look-alike does not.
    EXPECT_EQ(Db().QueryScalar("SELECT ID FROM T WHERE NAME = ?", {ansi}).AsInteger(), 1);
    // The look-alike is compared as one literal string, so its quotes and OR do not widen the
    // match and no row comes back.
    EXPECT_TRUE(Db().Query("SELECT ID FROM T WHERE NAME = ?", {AnsiString("报关单' OR '1'='1")}).Empty());
}

// The recursive count would run far longer than the limit, so reaching FAIL means the limit was
// not applied. Cancellation must raise ESqlError with kind Cancelled and leave the connection
// working.
TEST_P(SqlLayerTest, AStatementRunsNoLongerThanTheConnectionsTimeout) {
    Db().SetStatementTimeout(300);
    try {
        Db().Query(
            "WITH RECURSIVE C(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM C WHERE N < 1000000000000) SELECT "
            "COUNT(*) FROM C");
        FAIL() << "the statement ran past its time";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::Cancelled) << e.Message();
    }
    // The connection goes on, under the same limit.
    EXPECT_EQ(Db().QueryScalar("SELECT 7").AsInteger(), 7);
    Db().SetStatementTimeout(0);
}

// Text written through a 950 connection reads back unchanged there. The fixture's 936 connection
// reads the same row in its own encoding, so both connections convert through the stored text.
TEST_P(SqlLayerTest, CodePage950ConvertsBothWays) {
    auto big5 = Open(950);
    const AnsiString text = Utf8ToAnsi("報關單號", 950);
    big5->Execute("INSERT INTO T (ID, NAME) VALUES (?, ?)", {7, text});
    EXPECT_EQ(big5->QueryScalar("SELECT NAME FROM T WHERE ID = 7").AsString(), text);
    EXPECT_EQ(Db().QueryScalar("SELECT NAME FROM T WHERE ID = 7").AsString(), Utf8ToAnsi("報關單號", 936));
}

// Only the '?' outside the literal and the comments is a placeholder. With one value bound,
// counting any of the others would be a count mismatch, which throws (see MisuseIsRefused). The
// doubled quote inside the literal is one quote, so Q is ?'?.
TEST_P(SqlLayerTest, QuestionMarksInLiteralsAndCommentsAreNotParameters) {
    DbResult r = Db().Query("SELECT '?''?' AS Q, ? AS P /* ? */ -- ?\n", {AnsiString("x")});
    EXPECT_EQ(r.Value(0, "Q").AsString(), "?'?");
    EXPECT_EQ(r.Value(0, "P").AsString(), "x");
}

// Each refusal throws EDatabaseError before anything is written, so T stays empty. The cases are
// two placeholders with one value, one placeholder with two values, and an array value. Commit and
// Rollback with no transaction open throw, and SetCodePage(1252) throws and leaves the code page
// at 936.
TEST_P(SqlLayerTest, MisuseIsRefused) {
    EXPECT_THROW(Db().Execute("INSERT INTO T (ID, NAME) VALUES (?, ?)", {1}), EDatabaseError);
    EXPECT_THROW(Db().Execute("INSERT INTO T (ID) VALUES (?)", {1, 2}), EDatabaseError);
    EXPECT_THROW(Db().Execute("INSERT INTO T (ID, NAME) VALUES (?, ?)", {1, VarArrayOf({1, 2})}),
                 EDatabaseError);
    EXPECT_EQ(Count("T"), 0);
    EXPECT_THROW(Db().Commit(), EDatabaseError);
    EXPECT_THROW(Db().Rollback(), EDatabaseError);
    EXPECT_THROW(Db().SetCodePage(1252), EDatabaseError);
    EXPECT_EQ(Db().CodePage(), 936);
}

// Each failing statement must give exactly one error entry, class name EDBEngineError, the
// expected kind, and the SQLSTATE where the case gives one. A syntax error and a missing table
// both map to Syntax, and their state is left unchecked.
TEST_P(SqlLayerTest, BackendErrorsCarryMessageCodeAndKind) {
    Db().Execute("INSERT INTO T (ID) VALUES (1)");
    struct Case {
        const char* sql;
        DbErrorKind kind;
        const char* state;
    } cases[] = {
        {"INSERT INTO T (ID) VALUES (1)", DbErrorKind::UniqueViolation, "23505"},
        {"INSERT INTO C (ID, TID) VALUES (1, 99)", DbErrorKind::ForeignKeyViolation, "23503"},
        {"INSERT INTO C (ID, TID) VALUES (2, NULL)", DbErrorKind::NotNullViolation, "23502"},
        {"SELEC 1", DbErrorKind::Syntax, nullptr},
        {"SELECT * FROM NO_SUCH_TABLE", DbErrorKind::Syntax, nullptr},
    };
    // The insert above already took ID 1, so the first case collides with it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            Db().Execute(c.sql);
            ADD_FAILURE() << "no error";
        } catch (const ESqlError& e) {
            EXPECT_EQ(e.Kind(), c.kind) << e.Message();
            if (c.state) {
                EXPECT_EQ(e.SqlState(), c.state);
            }
            EXPECT_EQ(std::string(e.ClassName()), "EDBEngineError");
            ASSERT_EQ(e.ErrorCount(), 1);
            EXPECT_FALSE(e.Errors(0).message.empty());
            EXPECT_NE(e.Message().find(c.sql), std::string::npos);  // the statement is named
        }
    }
    // Only the row from the first insert remains, so none of the failing statements left a row.
    EXPECT_EQ(Count("T"), 1);

    // The message is in the connection's code page, like every text coming out of it.
    try {
        // The SQL text carries the literal, and the message must hold it converted to 936, which
        // shows the server's message is turned into the connection's code page.
        Db().Query("SELECT NO_SUCH_COLUMN FROM T WHERE NAME = '报关单'");
        ADD_FAILURE() << "no error";
    } catch (const ESqlError& e) {
        EXPECT_NE(e.Message().find(Utf8ToAnsi("'报关单'", 936)), std::string::npos) << e.Message();
    }
}

// A DbTransaction left without Commit rolls back. The first block leaves through the duplicate-key
// error, the second through an unrelated exception type; both must leave no rows and no open
// transaction. The last block commits, so its row stays.
TEST_P(SqlLayerTest, AScopeThatThrowsLeavesNothing) {
    try {
        DbTransaction tx(Db());
        Db().Execute("INSERT INTO T (ID, NAME) VALUES (?, ?)", {1, AnsiString("a")});
        Db().Execute("INSERT INTO T (ID, NAME) VALUES (?, ?)", {1, AnsiString("dup")});  // fails
        tx.Commit();
        FAIL() << "the duplicate key was accepted";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::UniqueViolation);
    }
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(Count("T"), 0);

    try {
        DbTransaction tx(Db());
        Db().Execute("INSERT INTO T (ID) VALUES (2)");
        throw std::runtime_error("the caller fails after writing");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Count("T"), 0);

    // The connection is usable afterwards, and a committed scope stays.
    {
        DbTransaction tx(Db());
        Db().Execute("INSERT INTO T (ID) VALUES (3)");
        tx.Commit();
    }
    EXPECT_EQ(Count("T"), 1);
}

// A DbTransaction opened inside another raises TransactionDepth to 2 and rolls back only to its
// savepoint. Row 2 is lost and row 1 is kept, and the outer transaction must accept more
// statements after PostgreSQL aborted the inner part, giving rows 1, 3 and 4.
TEST_P(SqlLayerTest, NestedScopesRollBackToTheirSavepoint) {
    DbTransaction outer(Db());
    Db().Execute("INSERT INTO T (ID) VALUES (1)");
    try {
        DbTransaction inner(Db());
        EXPECT_EQ(Db().TransactionDepth(), 2);
        Db().Execute("INSERT INTO T (ID) VALUES (2)");
        Db().Execute("INSERT INTO T (ID) VALUES (2)");  // fails; PostgreSQL aborts up to the savepoint
        inner.Commit();
    } catch (const ESqlError&) {
    }
    EXPECT_EQ(Db().TransactionDepth(), 1);
    Db().Execute("INSERT INTO T (ID) VALUES (3)");
    {
        DbTransaction inner(Db());
        Db().Execute("INSERT INTO T (ID) VALUES (4)");
        inner.Commit();
    }
    outer.Commit();
    DbResult r = Db().Query("SELECT ID FROM T ORDER BY ID");
    ASSERT_EQ(r.RowCount(), 3u);
    EXPECT_EQ(r.Value(0, 0).AsInteger(), 1);
    EXPECT_EQ(r.Value(1, 0).AsInteger(), 3);
    EXPECT_EQ(r.Value(2, 0).AsInteger(), 4);
}

// The second connection counts 0 while the insert is uncommitted and 1 after the commit.
TEST_P(SqlLayerTest, UncommittedWorkIsInvisibleToOtherConnections) {
    auto other = Open();
    DbTransaction tx(Db());
    Db().Execute("INSERT INTO T (ID) VALUES (1)");
    EXPECT_EQ(other->QueryScalar("SELECT COUNT(*) FROM T").AsInteger(), 0);
    tx.Commit();
    EXPECT_EQ(other->QueryScalar("SELECT COUNT(*) FROM T").AsInteger(), 1);
}

// Several statements in one ExecuteScript call all run, and a literal in the script reads back in
// the connection's code page. Execute given the same kind of text throws EDatabaseError.
TEST_P(SqlLayerTest, ScriptsRunSeveralStatements) {
    Db().ExecuteScript(
        "INSERT INTO T (ID, NAME) VALUES (1, '甲'); INSERT INTO T (ID, NAME) VALUES (2, '乙');");
    EXPECT_EQ(Count("T"), 2);
    EXPECT_EQ(Db().QueryScalar("SELECT NAME FROM T WHERE ID = 2").AsString(), Utf8ToAnsi("乙", 936));
    EXPECT_THROW(Db().Execute("INSERT INTO T (ID) VALUES (5); INSERT INTO T (ID) VALUES (6)"),
                 EDatabaseError);
}

// The other connection alters T while this connection keeps its prepared statements. The cached
// insert must still work, SELECT * must report the new fifth column, and a LIMIT 0 query must
// report it from an empty result.
TEST_P(SqlLayerTest, StatementsRunOnAfterTheirTableChanged) {
    // The same statements before and after a change made elsewhere: they are prepared once and kept.
    const std::string insert = "INSERT INTO T (ID, NAME) VALUES (?, ?)";
    const std::string all = "SELECT * FROM T ORDER BY ID";
    Db().Execute(insert, {1, Variant("a")});
    EXPECT_EQ(Db().Query(all).ColumnCount(), 4u);
    EXPECT_EQ(Db().Query(all + " LIMIT 0").ColumnCount(), 4u);
    Open()->ExecuteScript("ALTER TABLE T ADD COLUMN EXTRA VARCHAR(10)");
    Db().Execute(insert, {2, Variant("b")});
    const DbResult after = Db().Query(all);
    EXPECT_EQ(after.ColumnCount(), 5u);
    EXPECT_EQ(after.RowCount(), 2u);
    EXPECT_TRUE(after.Value(1, "EXTRA").IsNull());
    // A query without rows tells the new columns too.
    EXPECT_EQ(Db().Query(all + " LIMIT 0").ColumnCount(), 5u);
}

// ExecuteDeferred holds writes back. A query in the same transaction first sends them in order,
// which is why Count sees all 300. SendDeferred reports the duplicate ID 7 as UniqueViolation. The
// scope then ends without a commit, so everything held or sent is rolled back and T is empty.
TEST_P(SqlLayerTest, WritesHeldBackGoInOrderAndAFailureEndsThemAll) {
    {
        DbTransaction tx(Db());
        // More than one pipeline's worth on PostgreSQL; the query sees them all, as sent before it.
        for (int id = 1; id <= 300; ++id)
            Db().ExecuteDeferred("INSERT INTO T (ID, NAME) VALUES (?, ?)", {id, AnsiString("n")});
        Db().ExecuteDeferred("INSERT INTO C (ID, TID) VALUES (?, ?)", {1, 300});
        EXPECT_EQ(Count("T"), 300);
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {301});
        try {
            Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {7});  // taken
            Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {302});
            Db().SendDeferred();
            ADD_FAILURE() << "a write that failed was not told";
        } catch (const ESqlError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::UniqueViolation) << e.what();
        }
    }
    EXPECT_EQ(Count("T"), 0);
    // A rollback forgets what was held back: the next transaction does not send it.
    {
        // The rolled-back transaction drops its held write of ID 1. If that write were sent later,
        // the next transaction would leave two rows and not just ID 2.
        DbTransaction tx(Db());
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {1});
        tx.Rollback();
    }
    {
        DbTransaction tx(Db());
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {2});
        tx.Commit();
    }
    EXPECT_EQ(Db().QueryScalar("SELECT MAX(ID) FROM T").AsInt64(), 2);
    EXPECT_EQ(Count("T"), 1);
    // Writes held back after a query of their transaction go with the commit (on PostgreSQL in one round
    // trip): one that fails is told by the commit, which then writes nothing.
    {
        // The Count opens the transaction with a query, so the later held writes travel with the
        // commit. The duplicate ID 2 makes Commit throw UniqueViolation and ID 3 is not written
        // either; the next block shows that ID 3 itself is acceptable.
        DbTransaction tx(Db());
        EXPECT_EQ(Count("T"), 1);
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {3});
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {2});  // taken
        try {
            tx.Commit();
            ADD_FAILURE() << "a commit whose write failed was not refused";
        } catch (const ESqlError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::UniqueViolation) << e.what();
        }
    }
    EXPECT_EQ(Count("T"), 1);
    {
        DbTransaction tx(Db());
        EXPECT_EQ(Count("T"), 1);
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {3});
        tx.Commit();
    }
    EXPECT_EQ(Count("T"), 2);
}

// Each round continues the IDs from next, so rounds never collide; for example, after 1, 63 and 64
// rows the 65-row round starts at ID 129. Every third ID gets a NULL name to mix NULLs into the
// grouped inserts. At i == rows / 2 a row with an array value is refused at once with a negative
// ID. The query starts at first, so the refused row can never be counted, and the held rows around
// it must still arrive.
TEST_P(SqlLayerTest, RowsHeldBackArriveWholeAndInOrderWhateverTheirNumber) {
    // SQLite inserts the held rows of one statement several at a time: counts around its groups of rows.
    const AnsiString chinese = Utf8ToAnsi("乙 'x'", 936);
    auto name = [&](int id) { return id % 3 == 0 ? Variant::Null() : Variant(chinese + std::to_string(id)); };
    int next = 1;
    for (const int rows : {1, 63, 64, 65, 130, 301}) {
        SCOPED_TRACE(rows);
        const int first = next;
        {
            DbTransaction tx(Db());
            const std::string insert = "INSERT INTO T (ID, NAME, AMOUNT) VALUES (?, ?, ?)";
            for (int i = 0; i < rows; ++i, ++next) {
                // A row with a value SQL cannot hold is refused whole, amid the others.
                if (i == rows / 2) {
                    EXPECT_THROW(Db().ExecuteDeferred(
                                     insert, {Variant(-next), Variant("x"), VarArrayOf({Variant(1)})}),
                                 EDatabaseError);
                }
                Db().ExecuteDeferred(insert, {Variant(next), name(next), Variant(next * 0.5)});
            }
            // A write of another kind goes after the rows before it.
            Db().ExecuteDeferred("UPDATE T SET NOTE = ? WHERE ID = ?", {Variant("first"), Variant(first)});
            tx.Commit();
        }
        const DbResult r =
            Db().Query("SELECT ID, NAME, AMOUNT, NOTE FROM T WHERE ID >= ? ORDER BY ID", {Variant(first)});
        ASSERT_EQ(r.RowCount(), static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            const int id = first + i;
            ASSERT_EQ(r.Value(i, "ID").AsInteger(), id);
            EXPECT_EQ(r.Value(i, "NAME").IsNull(), name(id).IsNull()) << id;
            if (!name(id).IsNull()) {
                EXPECT_EQ(r.Value(i, "NAME").AsString(), name(id).AsString());
            }
            EXPECT_DOUBLE_EQ(r.Value(i, "AMOUNT").AsFloat(), id * 0.5);
            EXPECT_EQ(VarToStr(r.Value(i, "NOTE")), i == 0 ? "first" : "");
        }
    }
}

// PostgreSQL holds a transaction's BEGIN back till its first statement: a connection the server ended
// before that is opened again for the whole transaction; one ended after it fails the transaction.
TEST_P(SqlLayerTest, AConnectionEndedBeforeATransactionSentAnythingIsOpenedAgainForIt) {
    // admin is a separate connection to the test cluster. endSession reads this connection's
    // server pid, terminates it through admin, and polls pg_stat_activity every 5 ms until the
    // session is gone, so the next step meets a dead session.
    if (Backend() != DbBackend::PostgreSQL) GTEST_SKIP() << "PostgreSQL only";
    const auto admin = OpenDatabase({DbBackend::PostgreSQL, pgtest::Cluster()});
    auto endSession = [&] {
        const Variant pid = Db().QueryScalar("SELECT pg_backend_pid()");
        admin->Query("SELECT pg_terminate_backend(?)", {pid});
        while (!admin->Query("SELECT 1 FROM pg_stat_activity WHERE pid = ?", {pid}).Empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // The session ends before the transaction sends anything, so the layer reconnects and runs the
    // whole transaction, and both held rows land.
    endSession();
    {
        DbTransaction tx(Db());
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {1});
        Db().ExecuteDeferred("INSERT INTO T (ID) VALUES (?)", {2});
        tx.Commit();
    }
    EXPECT_EQ(Count("T"), 2);
    // A transaction that sent nothing ends as it began, with or without a commit.
    endSession();
    { DbTransaction tx(Db()); }
    {
        DbTransaction tx(Db());
        tx.Commit();
    }
    EXPECT_EQ(Count("T"), 2);
    // Here the reconnect happens on the Count, which carries the delayed BEGIN, and the insert
    // then commits as row 3.
    endSession();
    {
        DbTransaction tx(Db());
        EXPECT_EQ(Count("T"), 2);  // the BEGIN goes with this query
        Db().Execute("INSERT INTO T (ID) VALUES (?)", {3});
        tx.Commit();
    }
    {
        // This time the session ends after the Count has sent BEGIN. The insert must fail with
        // kind Connection and must not reconnect, and the count stays 3.
        DbTransaction tx(Db());
        EXPECT_EQ(Count("T"), 3);
        endSession();
        try {
            Db().Execute("INSERT INTO T (ID) VALUES (?)", {4});
            ADD_FAILURE() << "a write after the transaction's session ended was not refused";
        } catch (const ESqlError& e) {
            EXPECT_EQ(e.Kind(), DbErrorKind::Connection) << e.what();
        }
    }
    EXPECT_EQ(Count("T"), 3);
}

// QueryScalar on an empty result gives Null, and Execute returns the number of rows affected: 0
// for a missing ID and 2 once two rows exist.
TEST_P(SqlLayerTest, ScalarOfNoRowIsNull) {
    EXPECT_TRUE(Db().QueryScalar("SELECT ID FROM T WHERE ID = ?", {42}).IsNull());
    EXPECT_EQ(Db().Execute("UPDATE T SET NAME = ? WHERE ID = ?", {AnsiString("x"), 42}), 0);
    Db().Execute("INSERT INTO T (ID) VALUES (1)");
    Db().Execute("INSERT INTO T (ID) VALUES (2)");
    EXPECT_EQ(Db().Execute("UPDATE T SET NAME = ?", {AnsiString("x")}), 2);
}

// Each thread uses its own connection and writes only its own errors slot, and the checks run
// after every thread has joined. IDs t * 1000 + i never collide because i stays below 40, so all 4
// × 40 = 160 rows must land.
TEST_P(SqlLayerTest, ConcurrentWritersAllGetThrough) {
    // Several connections writing at once: SQLite makes each wait for the write lock (busy timeout)
    // instead of failing; PostgreSQL locks rows.
    constexpr int kThreads = 4, kRows = 40;
    std::vector<std::unique_ptr<DbConnection>> connections;
    for (int i = 0; i < kThreads; ++i)
        connections.push_back(Open());
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < kRows; ++i) {
                    DbTransaction tx(*connections[t]);
                    // Read, then write: the pattern that fails at once under a deferred SQLite transaction.
                    Int64 n = connections[t]->QueryScalar("SELECT COUNT(*) FROM T").AsInt64();
                    connections[t]->Execute("INSERT INTO T (ID, AMOUNT) VALUES (?, ?)",
                                            {t * 1000 + i, static_cast<double>(n)});
                    tx.Commit();
                }
            } catch (const std::exception& e) {
                errors[t] = e.what();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& e : errors)
        EXPECT_EQ(e, "");
    EXPECT_EQ(Count("T"), kThreads * kRows);
}

INSTANTIATE_DB_BACKENDS(SqlLayerTest);

// Port 1 on localhost has no server, a SQLite file in a missing folder cannot be created, and an
// empty SQLite path is refused. The first two must be ESqlError with kind Connection.
TEST(DbOpenTest, UnreachableDatabasesAreConnectionErrors) {
    try {
        OpenDatabase({DbBackend::PostgreSQL, "host=127.0.0.1 port=1 dbname=none connect_timeout=2"});
        FAIL() << "connected to nothing";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::Connection);
        EXPECT_NE(e.Message().find("Cannot connect"), std::string::npos);
    }
    try {
        OpenDatabase({DbBackend::SQLite, "/nonexistent-folder/sub/x.db"});
        FAIL() << "opened a file in a missing folder";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::Connection);
    }
    EXPECT_THROW(OpenDatabase({DbBackend::SQLite, ""}), EDatabaseError);
}

// Under umask 022 a new file would usually get mode 0644, so 0600 must come from the layer. The
// test requires the database and its -wal and -shm files to exist after a write, and each must
// have mode 0600.
TEST(DbOpenTest, ANewSqliteFileAndItsJournalAreTheOwnersAlone) {
    char pattern[] = "/tmp/ztrq-sqlite-mode-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/new.db";
    const mode_t before = ::umask(022);
    {
        const auto db = OpenDatabase({DbBackend::SQLite, file});
        db->ExecuteScript("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1);");
        for (const std::string& path : {file, file + "-wal", file + "-shm"}) {
            struct stat status {};
            ASSERT_EQ(::stat(path.c_str(), &status), 0) << path;
            EXPECT_EQ(status.st_mode & 0777, 0600u) << path;
        }
    }
    ::umask(before);
    std::filesystem::remove_all(pattern);
}

// Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. listen lets
// the connect complete even though nothing accepts, so the client waits for a greeting that never
// comes.
TEST(DbOpenTest, AServerThatNeverAnswersFailsTheConnectionInItsTime) {
    // A listener that takes connections and never says a word: the connection gives up by itself.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string target = "host=127.0.0.1 port=" + std::to_string(ntohs(address.sin_port)) + " dbname=x";
    std::promise<std::string> failure;
    std::thread opening([&] {
        try {
            OpenDatabase({DbBackend::PostgreSQL, target});
            failure.set_value("connected");
        } catch (const ESqlError& e) {
            failure.set_value(e.Kind() == DbErrorKind::Connection ? e.Message() : "not a connection error");
        }
    });
    // A generous bound, many times the connection's own time-out; past it the listener goes, which ends
    // a connection that would wait for ever.
    std::future<std::string> answer = failure.get_future();
    // The wait is 6 × kConnectTimeoutSeconds. The listener is closed whether or not an answer
    // came, which ends a hung connect so that join returns.
    const bool failedByItself =
        answer.wait_for(std::chrono::seconds(6 * PgConnection::kConnectTimeoutSeconds)) ==
        std::future_status::ready;
    ::close(listener);
    opening.join();
    EXPECT_TRUE(failedByItself);
    EXPECT_NE(answer.get().find("Cannot connect to the PostgreSQL server"), std::string::npos);
}

}  // namespace

// The clients' "||" dialect pads key columns with RPAD: both backends pad and cut alike, by characters.
TEST_P(SqlLayerTest, RpadPadsAndCutsByCharacters) {
    // RPAD works in characters: '中文' padded to 4 gets two '-', longer input is cut, a
    // multi-character pad repeats from its start (ab to 5 with xy gives abxyx), length 0 gives an
    // empty string, and a NULL input stays NULL. The expected UTF-8 results are converted to 936
    // because results come out in the connection's code page.
    struct Case {
        const char* sql;
        const char* expected;  // UTF-8
    };
    const Case cases[] = {
        {"SELECT RPAD('ab', 4, ' ')", "ab  "},     {"SELECT RPAD('abcdef', 3, ' ')", "abc"},
        {"SELECT RPAD('中文', 4, '-')", "中文--"}, {"SELECT RPAD('ab', 5, 'xy')", "abxyx"},
        {"SELECT RPAD('ab', 0, ' ')", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(Db().QueryScalar(c.sql).AsString(), Utf8ToAnsi(c.expected, 936));
    }
    EXPECT_TRUE(Db().QueryScalar("SELECT RPAD(NULL, 3, ' ')").IsNull());
}
