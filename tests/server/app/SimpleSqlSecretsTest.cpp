// The clients' free SQL never reads the password hashes or users' settings and saved query schemes: the
// lexer refuses the names it can see, and the database refuses the rest, whatever spelling slipped past
// the lexer (the reading connection may not read those tables); the user table the clients do read
// holds none.
#include <gtest/gtest.h>

#include "platform/data/AppServer.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/db/DbError.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class SimpleSqlSecretsTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        if (IsSkipped()) return;
        Db().Execute("UPDATE SYS_USER_PASSWORD SET PASSWORD_HASH = 'hash-of-chen' WHERE USER_ID = 'CHEN'");
    }
    Variant SimpleSql(const std::string& sql, const char* fields = "") {
        return Counter("SimpleSql",
                       VarArrayOf({Variant(sql.c_str()), Variant(fields), Variant("DEMO"), Variant("N")}));
    }
};

TEST_P(SimpleSqlSecretsTest, StatementsThatNameThePasswordTableAreRefused) {
    const char* statements[] = {
        "SELECT * FROM SYS_USER_PASSWORD",
        "select password_hash from sys_user_password where user_id = 'CHEN'",
        "SELECT * FROM $$SYS_USER_PASSWORD",
        "SELECT * FROM DEMO..SYS_USER_PASSWORD",
        "SELECT * FROM DEMO.dbo.Sys_User_Password",
        "SELECT * FROM \"sys_user_password\"",
        "SELECT * FROM \"SYS_USER_PASSWORD\"",
        "SELECT * FROM [SYS_USER_PASSWORD]",
        "SELECT * FROM `SYS_USER_PASSWORD`",
        "SELECT * FROM 'SYS_USER_PASSWORD'",  // SQLite takes a text after FROM as a table name
        "SELECT * FROM ' sys_user_password '",
        "SELECT MF001, (SELECT MAX(PASSWORD_HASH) FROM SYS_USER_PASSWORD) AS H FROM ADMMF",
        "WITH P AS (SELECT * FROM SYS_USER_PASSWORD) SELECT * FROM P",
        "SELECT MF001 FROM ADMMF WHERE EXISTS (SELECT 1 FROM main.SYS_USER_PASSWORD WHERE PASSWORD_HASH LIKE "
        "'h%')",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        try {
            SimpleSql(sql);
            ADD_FAILURE() << "not refused";
        } catch (const ESqlRefused& e) {
            EXPECT_NE(e.Message().find("SYS_USER_PASSWORD"), std::string::npos) << e.Message();
        }
    }
}

TEST_P(SimpleSqlSecretsTest, WaysAroundTheNameAreRefused) {
    const char* statements[] = {
        // Names spelled with escapes.
        "SELECT * FROM U&\"\\0053YS_USER_PASSWORD\"",
        "SELECT * FROM u&\"sys_user_password\"",
        "SELECT U&'\\0053YS' AS A",
        // Functions that run a query given as text, or read the database's pages.
        "SELECT query_to_xml('select * from sys_user_' || 'password', true, true, '')",
        "SELECT table_to_xml('sys_user_password', true, true, '')",
        "SELECT schema_to_xml('public', true, true, '')",
        "SELECT database_to_xml(true, true, '')",
        "SELECT * FROM ts_stat('select 1')",
        "SELECT * FROM sqlite_dbpage",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(SimpleSql(sql), ESqlRefused);
    }
}

// Spellings the lexer reads otherwise than the database does: each reads the hashes (or a user's
// settings or schemes) on a database that lets it, and each passes the lexer.
struct TBypass {
    DbBackend backend;
    const char* sql;
};
const TBypass kBypasses[] = {
    {DbBackend::SQLite, "SELECT 1 AS [a'], PASSWORD_HASH FROM SYS_USER_PASSWORD AS [b']"},
    {DbBackend::SQLite, "SELECT 1 AS `a'`, PASSWORD_HASH FROM SYS_USER_PASSWORD AS `b'`"},
    {DbBackend::SQLite, "SELECT 1 AS [a'], SETTING_VALUE FROM SYS_USERDEFINE AS [b'] WHERE USER_ID = 'DS'"},
    {DbBackend::SQLite, "SELECT 1 AS `a'`, VCONDITION FROM SYS_CONDITION AS `b'` WHERE CREATOR = 'CHEN'"},
    {DbBackend::PostgreSQL, "SELECT $q$'$q$ AS a, password_hash FROM sys_user_password WHERE $q$'$q$ <> ''"},
    {DbBackend::PostgreSQL, "SELECT E'\\'' AS a, password_hash FROM sys_user_password WHERE '' <> E'\\''"},
    {DbBackend::PostgreSQL, "SELECT 1 /* /* */ ' */ AS a, password_hash FROM sys_user_password --'"},
    {DbBackend::PostgreSQL, "SELECT $q$'$q$ AS a, setting_value FROM sys_userdefine WHERE $q$'$q$ <> ''"},
    {DbBackend::PostgreSQL, "SELECT E'\\'' AS a, vcondition FROM sys_condition WHERE '' <> E'\\''"},
    // What a superuser could do: read the server's files, end other sessions.
    {DbBackend::PostgreSQL, "SELECT \"pg_read_file\"('/etc/hostname')"},
    {DbBackend::PostgreSQL, "SELECT \"pg_terminate_backend\"(pid) FROM \"pg_stat_activity\""},
};

TEST_P(SimpleSqlSecretsTest, TheDatabaseRefusesWhatTheLexerMisreads) {
    TServerSession& session = dynamic_cast<TAppServer&>(*server_.AsDispatch()).Session();
    for (const TBypass& bypass : kBypasses) {
        if (bypass.backend != Backend()) continue;
        SCOPED_TRACE(bypass.sql);
        // The lexer lets it by...
        EXPECT_NO_THROW(CheckReadOnlySql(RewriteClientSql(bypass.sql)));
        // ...and the database refuses it, through the server and straight on the reading connection.
        try {
            const Variant rows = SimpleSql(bypass.sql);
            ADD_FAILURE() << "not refused: " << VarToStr(rows[0][1]);
        } catch (const ESqlRefused& e) {
            EXPECT_NE(e.Message().find("database refused"), std::string::npos) << e.Message();
            EXPECT_EQ(e.Message().find("hash-of-chen"), std::string::npos) << e.Message();
        }
        EXPECT_THROW(session.ClientDb().Query(bypass.sql), ESqlError);
    }
}

TEST_P(SimpleSqlSecretsTest, TheClientsOwnQueriesStillRun) {
    // The price and amount rights over the user table, the host's language and group look-ups, and the
    // currency digits whose MF003 is another table's column.
    Variant rows = SimpleSql(
        " SELECT MF005,CASE WHEN A.MG006 IS NOT NULL THEN A.MG006 ELSE B.MG006 END MG006  FROM DEMO..ADMMF  "
        "LEFT JOIN DEMO..ADMMG A ON A.MG001=MF001 AND A.MG002='ZTRQ31' LEFT JOIN DEMO..ADMMG B ON "
        "B.MG001='**********' AND B.MG009=MF004 AND B.MG002='ZTRQ31' WHERE MF001='QIAN'",
        "MF005,MG006");
    ASSERT_TRUE(VarIsArray(rows));
    EXPECT_EQ(VarToStr(rows[0][1]), "YNNNNNRRYY");
    rows = SimpleSql("SELECT MF006 FROM ADMMF WHERE MF001 = 'LIN'");
    EXPECT_EQ(VarToStr(rows[0][0]), "CHT");
    rows = SimpleSql("select top 1 MF001,MF003 from $$CMSMF CMSMF where MF001='USD'", "MF001,MF003");
    EXPECT_EQ(rows[0][1].AsInteger(), 4);
    // A text that merely contains the name is no reference to the table; a quoted alias is no name of it.
    EXPECT_TRUE(SimpleSql("SELECT MF001 FROM ADMMF WHERE MF002 = 'SYS_USER_PASSWORD of nobody'").IsEmpty());
    rows = SimpleSql(Cp936("SELECT MF002 AS \"用户 名\" FROM ADMMF WHERE MF001 = 'CHEN'"));
    EXPECT_EQ(VarToStr(rows[0][0]), Cp936("陈关务"));
}

TEST_P(SimpleSqlSecretsTest, TheUserTableHoldsNoPasswordAndProviderConditionsAreCheckedToo) {
    // Whatever a client reads of the user table, no hash comes with it.
    const Variant rows = SimpleSql("SELECT * FROM ADMMF WHERE MF001 = 'CHEN'");
    ASSERT_TRUE(VarIsArray(rows));
    for (int i = VarArrayLowBound(rows[0], 1); i <= VarArrayHighBound(rows[0], 1); ++i)
        EXPECT_NE(VarToStr(rows[0][i]), "hash-of-chen");
    // The head query's condition is the client's SQL as well.
    TDispatchAppServer app(server_);
    int recs = 0;
    Variant request = VarArrayOf(
        {Variant("EXISTS (SELECT 1 FROM SYS_USER_PASSWORD WHERE PASSWORD_HASH LIKE 'h%')"), Variant("")});
    EXPECT_THROW(app.AS_GetRecords("pvdMain", 20, recs, grMetaData | grReset, "", Variant(), request),
                 ESqlRefused);
}

INSTANTIATE_DB_BACKENDS(SimpleSqlSecretsTest);

// The migration that moves the hashes out of the user table keeps each user's hash.
class PasswordMigrationTest : public DbTestBase {};

TEST_P(PasswordMigrationTest, HashesMoveToTheirOwnTable) {
    if (IsSkipped()) return;
    std::vector<Migration> before;
    for (const auto& m : SchemaMigrations())
        if (m.version < 8) before.push_back(m);
    ASSERT_LT(before.size(), SchemaMigrations().size());
    ApplyMigrations(Db(), before);
    Db().Execute("UPDATE ADMMF SET MF003 = 'h-lin' WHERE MF001 = 'LIN'");
    ApplyMigrations(Db());
    EXPECT_EQ(VarToStr(Db().QueryScalar("SELECT PASSWORD_HASH FROM SYS_USER_PASSWORD WHERE USER_ID = 'LIN'")),
              "h-lin");
    // The demo passwords go to the demo users that had none.
    EXPECT_EQ(Db().QueryScalar("SELECT COUNT(*) FROM SYS_USER_PASSWORD").AsInteger(), 7);
    const DbResult users = Db().Query("SELECT * FROM ADMMF WHERE 1 = 0");
    EXPECT_EQ(users.ColumnIndex("MF003"), -1);
}

INSTANTIATE_DB_BACKENDS(PasswordMigrationTest);

}  // namespace
