// Rewriting the clients' SQL dialect and the read-only and accepted-write checks (no database).
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"

namespace {

// Each case pairs a client statement with its rewrite. TOP n becomes a trailing LIMIT n, and $$
// prefixes, database.. or db.dbo. qualifiers and nolock hints are dropped. ISNULL becomes
// COALESCE. With TOP 5, the trailing ";" gives way to " LIMIT 5", while a statement without TOP
// keeps its semicolon.
TEST(ClientSql, RewritesTheClientDialect) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"select top 1 MF001,MF003 from $$CMSMF CMSMF where MF001='USD'",
         "select MF001,MF003 from CMSMF CMSMF where MF001='USD' LIMIT 1"},
        {" SELECT MF005 FROM DEMO..ADMMF  LEFT JOIN DEMO..ADMMG A ON A.MG001=MF001",
         " SELECT MF005 FROM ADMMF  LEFT JOIN ADMMG A ON A.MG001=MF001"},
        {"select TOP 1 1 AS REC from VLJOBQUE(nolock) where VL001='DEMO' ",
         "select 1 AS REC from VLJOBQUE where VL001='DEMO' LIMIT 1"},
        {"SELECT A FROM T WITH (NOLOCK) WHERE B = 1;", "SELECT A FROM T WHERE B = 1;"},
        {"SELECT DISTINCT TOP 5 A FROM db.dbo.T ORDER BY A;", "SELECT DISTINCT A FROM T ORDER BY A LIMIT 5"},
        {"SELECT ISNULL(A, 0) FROM T", "SELECT COALESCE(A, 0) FROM T"},
        // Nothing inside a literal, quoted name or comment changes.
        {"SELECT 'top 1 $$X db..T (nolock)' AS \"$$Y\" FROM T -- top 2",
         "SELECT 'top 1 $$X db..T (nolock)' AS \"$$Y\" FROM T -- top 2"},
        {"SELECT A FROM T WHERE B = 'it''s'", "SELECT A FROM T WHERE B = 'it''s'"},
    };
    // The failure message shows the input statement.
    for (const auto& c : cases)
        EXPECT_EQ(RewriteClientSql(c.in), c.out) << c.in;
}

// A TOP inside a sub-query, a TOP without a count and an unterminated literal must raise
// ESqlRefused rather than be passed on half rewritten.
TEST(ClientSql, RefusesWhatItCannotRewrite) {
    EXPECT_THROW(RewriteClientSql("SELECT A FROM (SELECT TOP 1 A FROM T) X"), ESqlRefused);
    EXPECT_THROW(RewriteClientSql("SELECT TOP A FROM T"), ESqlRefused);
    EXPECT_THROW(RewriteClientSql("SELECT 'open FROM T"), ESqlRefused);
}

// Every entry must be refused, including statements hidden after a semicolon, SELECT INTO, a CTE
// that deletes, FOR UPDATE, side-effecting functions, an empty statement and a comment alone.
TEST(ClientSql, ReadOnlyCheckRefusesEveryWrite) {
    const char* refused[] = {
        "DELETE FROM IPSTG",
        "delete from IPSTG",
        "UPDATE IPSTG SET TG038 = 'x'",
        "INSERT INTO ADMMF (MF001) VALUES ('X')",
        "SELECT 1 AS A; DELETE FROM IPSTG",
        "SELECT * INTO COPYTABLE FROM IPSTG",
        "WITH D AS (DELETE FROM IPSTG RETURNING *) SELECT * FROM D",
        "DROP TABLE IPSTG",
        "PRAGMA writable_schema = 1",
        "ATTACH DATABASE '/tmp/x.db' AS X",
        "SELECT set_config('search_path', 'x', false)",
        "SELECT pg_terminate_backend(1)",
        "SELECT nextval('s')",
        "SELECT 1 FROM IPSTG FOR UPDATE",
        "COPY IPSTG TO '/tmp/x'",
        "",
        "   -- only a comment",
    };
    for (const char* sql : refused)
        EXPECT_THROW(CheckReadOnlySql(sql), ESqlRefused) << sql;
    // Words inside literals and comments, and trailing semicolons, are fine.
    EXPECT_NO_THROW(CheckReadOnlySql("SELECT MF001 FROM CMSMF WHERE MF002 = 'DELETE; DROP' -- update\n;"));
    // A CTE that only reads is accepted.
    EXPECT_NO_THROW(CheckReadOnlySql("WITH X AS (SELECT 1 AS A) SELECT A FROM X"));
}

// Runs of blanks collapse to one space, the names are upper-cased, and each literal becomes a
// bound parameter. The doubled quote in '3301||2026''1' comes out as one, giving 3301||2026'1.
// "DEMO" is the company that CompanyID must equal.
TEST(ClientSql, AcceptedWritesAreParsedIntoBoundStatements) {
    const TAcceptedWrite w = ParseAcceptedWrite(
        " DELETE FROM ATTACH  WHERE Parent = 'ZTRQ31'        AND CompanyID = 'DEMO'        AND KeyValues = "
        "'3301||2026''1' ",
        "DEMO");
    EXPECT_EQ(w.sql, "DELETE FROM ATTACH WHERE PARENT = ? AND COMPANYID = ? AND KEYVALUES = ?");
    ASSERT_EQ(w.params.size(), 3u);
    EXPECT_EQ(w.params[2].AsString(), "3301||2026'1");
}

// Each statement must raise ESqlRefused whose message names the one accepted form. A statement
// that passes is reported by ADD_FAILURE; any other exception type escapes the catch and fails the
// test.
TEST(ClientSql, OtherWritesAreRefusedNamingWhatIsAccepted) {
    const char* refused[] = {
        "DELETE FROM IPSTG WHERE TG001 = '3301'",       // not a client table
        "DELETE FROM ATTACH WHERE CompanyID = 'DEMO'",  // all of a company
        "DELETE FROM ATTACH WHERE Parent = 'P' AND CompanyID = 'OTHER' AND KeyValues = 'K'",  // another
                                                                                              // company
        "DELETE FROM ATTACH WHERE Parent = 'P' AND CompanyID = 'DEMO' AND KeyValues = 'K' OR 1 = 1",
        "DELETE FROM ATTACH WHERE Parent = P AND CompanyID = 'DEMO' AND KeyValues = 'K'",
        "DELETE FROM ATTACH WHERE Parent = 'P' AND CompanyID = 'DEMO' AND KeyValues = 'K'; DROP TABLE IPSTG",
        "UPDATE ATTACH SET Parent = 'X'",
        "TRUNCATE ATTACH",
    };
    for (const char* sql : refused) {
        try {
            ParseAcceptedWrite(sql, "DEMO");
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const ESqlRefused& e) {
            EXPECT_NE(e.Message().find("it accepts only DELETE FROM ATTACH"), std::string::npos)
                << e.Message();
        }
    }
}

}  // namespace
