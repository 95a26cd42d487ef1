// The demo data after all migrations, on both backends: coherent by query (every reference resolves,
// totals add up) and readable through the code-page edge.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "server/db/SqlText.h"
#include "tests/server/db/TestDatabase.h"

namespace {

// Each test runs on every backend named by INSTANTIATE_DB_BACKENDS, after all migrations and the
// demo data are applied.
class SeedDataTest : public DbTestBase {
  protected:
    void SetUp() override {
        DbTestBase::SetUp();
        // A skipped backend returns before Db() is used.
        if (IsSkipped()) return;
        ApplyMigrations(Db());
    }
    // Reads a single COUNT(*) answer as a 64-bit integer.
    Int64 Count(const std::string& sql) { return Db().QueryScalar(sql).AsInt64(); }
};

// Each query counts the rows that break one rule; all must be 0.
struct Rule {
    const char* what;
    const char* sql;
};

// Most rules find broken references with a LEFT JOIN whose key comes back NULL when no row
// matches. The money rules allow a difference of 0.005 for rounding, and the quantity rule 0.0005.
// The rights rule uses MG001 of ten asterisks to tell a group's right, checked against ADMME
// through MG009, from a user's right, checked against ADMMF.
const Rule kRules[] = {
    {"purchase-order line without its order",
     "SELECT COUNT(*) FROM PURTD LEFT JOIN PURTC ON TC001 = TD001 AND TC002 = TD002 WHERE TC001 IS NULL"},
    {"declaration with an unknown document type",
     "SELECT COUNT(*) FROM IPSTG LEFT JOIN CMSMQ ON MQ001 = TG001 WHERE MQ001 IS NULL OR MQ003 <> 'A2'"},
    {"declaration body line without its header",
     "SELECT COUNT(*) FROM IPSTI LEFT JOIN IPSTG ON TG001 = TI001 AND TG002 = TI002 WHERE TG001 IS NULL"},
    {"fee line without its header",
     "SELECT COUNT(*) FROM IPSTH LEFT JOIN IPSTG ON TG001 = TH001 AND TG002 = TH002 WHERE TG001 IS NULL"},
    {"body line whose purchase-order line is missing, or of another currency or supplier",
     "SELECT COUNT(*) FROM IPSTI JOIN IPSTG ON TG001 = TI001 AND TG002 = TI002 "
     "LEFT JOIN PURTD ON TD001 = TI004 AND TD002 = TI005 AND TD003 = TI006 "
     "LEFT JOIN PURTC ON TC001 = TD001 AND TC002 = TD002 "
     "WHERE TD001 IS NULL OR TC008 <> TG017 OR TC004 <> TG006 OR TD004 <> TI010"},
    {"declaration with an unknown supplier, factory, currency, payment terms or broker",
     "SELECT COUNT(*) FROM IPSTG LEFT JOIN PURMA S ON S.MA001 = TG006 LEFT JOIN CMSMB ON MB001 = TG005 "
     "LEFT JOIN CMSMF ON MF001 = TG017 LEFT JOIN CMSNA ON NA001 = '1' AND NA002 = TG043 "
     "LEFT JOIN PURMA B ON B.MA001 = TG044 "
     "WHERE S.MA001 IS NULL OR MB001 IS NULL OR MF001 IS NULL OR NA002 IS NULL OR B.MA001 IS NULL"},
    {"declaration from a supplier that is not approved (state 1)",
     "SELECT COUNT(*) FROM IPSTG JOIN PURMA ON MA001 = TG006 WHERE MA013 <> '1'"},
    {"header totals that are not the sums of the lines",
     "SELECT COUNT(*) FROM IPSTG WHERE "
     "ABS(TG019 - (SELECT COALESCE(SUM(TI017), 0) FROM IPSTI WHERE TI001 = TG001 AND TI002 = TG002)) > 0.005 "
     "OR "
     "ABS(TG021 - (SELECT COALESCE(SUM(TI018), 0) FROM IPSTI WHERE TI001 = TG001 AND TI002 = TG002)) > 0.005 "
     "OR "
     "ABS(TG033 - (SELECT COALESCE(SUM(TI022), 0) FROM IPSTI WHERE TI001 = TG001 AND TI002 = TG002)) > 0.005 "
     "OR "
     "ABS(TG040 - (SELECT COALESCE(SUM(TI028), 0) FROM IPSTI WHERE TI001 = TG001 AND TI002 = TG002)) > 0.005 "
     "OR "
     "ABS(TG030 - (SELECT COALESCE(SUM(TH005), 0) FROM IPSTH WHERE TH001 = TG001 AND TH002 = TG002)) > "
     "0.005"},
    {"local amounts that do not follow the header's rate",
     "SELECT COUNT(*) FROM IPSTG WHERE ABS(TG020 - TG019 * TG018) > 0.005 OR ABS(TG022 - TG021 * TG018) > "
     "0.005 "
     "OR ABS(TG023 - (TG019 - TG021)) > 0.005 OR ABS(TG024 - TG018 * (TG019 - TG021)) > 0.005"},
    {"duty that is not amount x rate x duty rate",
     "SELECT COUNT(*) FROM IPSTI JOIN IPSTG ON TG001 = TI001 AND TG002 = TI002 "
     "WHERE ABS(TI028 - TI017 * TG018 * TI027) > 0.005"},
    {"purchase-order line whose amount is not its quantity in the pricing unit times its price",
     "SELECT COUNT(*) FROM PURTD WHERE ABS(TD012 - TD023 * TD011) > 0.005"},
    {"purchase order whose total is not the sum of its lines",
     "SELECT COUNT(*) FROM PURTC WHERE ABS(TC019 - (SELECT COALESCE(SUM(TD012), 0) FROM PURTD "
     "WHERE TD001 = TC001 AND TD002 = TC002)) > 0.005"},
    {"declared quantity on a purchase-order line that differs from its non-void declarations",
     "SELECT COUNT(*) FROM PURTD WHERE ABS(TD015 - (SELECT COALESCE(SUM(TI014), 0) FROM IPSTI "
     "JOIN IPSTG ON TG001 = TI001 AND TG002 = TI002 WHERE TG037 <> 'V' AND TI004 = TD001 AND TI005 = TD002 "
     "AND TI006 = TD003)) > 0.0005"},
    {"fee line with an unknown fee code, supplier or account",
     "SELECT COUNT(*) FROM IPSTH LEFT JOIN IPSMA ON IPSMA.MA001 = TH004 LEFT JOIN PURMA ON PURMA.MA001 = "
     "TH006 "
     "LEFT JOIN ACTMA ON ACTMA.MA001 = TH009 "
     "WHERE IPSMA.MA001 IS NULL OR PURMA.MA001 IS NULL OR ACTMA.MA001 IS NULL"},
    {"fee code with an unknown account",
     "SELECT COUNT(*) FROM IPSMA LEFT JOIN ACTMA ON ACTMA.MA001 = IPSMA.MA003 "
     "WHERE ACTMA.MA001 IS NULL"},
    {"currency without a rate",
     "SELECT COUNT(*) FROM CMSMF WHERE NOT EXISTS (SELECT 1 FROM CMSMG WHERE MG001 = MF001)"},
    {"supplier with an unknown currency or payment terms",
     "SELECT COUNT(*) FROM PURMA LEFT JOIN CMSMF ON MF001 = MA014 LEFT JOIN CMSNA ON NA001 = '1' AND NA002 = "
     "MA015 "
     "WHERE MF001 IS NULL OR NA002 IS NULL"},
    {"purchase-order line of an unknown item",
     "SELECT COUNT(*) FROM PURTD LEFT JOIN INVMB ON MB001 = TD004 WHERE MB001 IS NULL"},
    {"prepaid purchase referred to but missing",
     "SELECT COUNT(*) FROM IPSTI WHERE TI012 <> '' AND NOT EXISTS "
     "(SELECT 1 FROM IPSTA WHERE TA001 = TI011 AND TA002 = TI012)"},
    {"shipping-instruction line without its header or purchase-order line",
     "SELECT COUNT(*) FROM IPSTF LEFT JOIN IPSTE ON TE001 = TF001 "
     "LEFT JOIN PURTD ON TD001 = TF003 AND TD002 = TF004 AND TD003 = TF005 WHERE TE001 IS NULL OR TD001 IS "
     "NULL"},
    {"user in an unknown group",
     "SELECT COUNT(*) FROM ADMMF LEFT JOIN ADMME ON ME001 = MF004 WHERE ME001 IS NULL"},
    {"right of an unknown user, group or program",
     "SELECT COUNT(*) FROM ADMMG LEFT JOIN ADMMB ON MB001 = MG002 WHERE MB001 IS NULL "
     "OR (MG001 = '**********' AND NOT EXISTS (SELECT 1 FROM ADMME WHERE ME001 = MG009)) "
     "OR (MG001 <> '**********' AND NOT EXISTS (SELECT 1 FROM ADMMF WHERE MF001 = MG001))"},
    {"business row without its audit columns",
     "SELECT (SELECT COUNT(*) FROM IPSTG WHERE COMPANY IS NULL OR CREATOR IS NULL OR FLAG <> 1) + "
     "(SELECT COUNT(*) FROM IPSTI WHERE COMPANY IS NULL OR CREATE_DATE IS NULL OR FLAG <> 1) + "
     "(SELECT COUNT(*) FROM PURTD WHERE COMPANY IS NULL OR CREATE_DATE IS NULL OR FLAG <> 1) + "
     "(SELECT COUNT(*) FROM PURMA WHERE COMPANY IS NULL OR FLAG <> 1)"},
    {"message without all three languages",
     "SELECT COUNT(*) FROM (SELECT MSG_KIND, MSG_CODE FROM SYS_MESSAGE GROUP BY MSG_KIND, MSG_CODE "
     "HAVING COUNT(DISTINCT LANG) <> 3) M"},
};

TEST_P(SeedDataTest, EveryReferenceResolvesAndTotalsAddUp) {
    for (const auto& rule : kRules) {
        // The rule's description labels a failure, so a nonzero count says which rule the data
        // breaks.
        EXPECT_EQ(Count(rule.sql), 0) << rule.what;
    }
}

TEST_P(SeedDataTest, TheDemoCompanyHasWhatTheDocumentNeeds) {
    // Suppliers in every state, several currencies with the local one among them, open orders.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT MA013) FROM PURMA WHERE MA011 = '1'"), 3);
    EXPECT_EQ(
        Db().QueryScalar("SELECT PARAM_VALUE FROM SYS_PARAM WHERE COMPANY = 'DEMO' AND PARAM_CODE = 'SYS003'")
            .AsString(),
        "RMB");
    EXPECT_GE(Count("SELECT COUNT(*) FROM CMSMF"), 3);
    // At least one order line of an order with TC014 = 'Y' and TD016 = 'N' still has TD015 below
    // TD008, so the demo has something left to declare.
    EXPECT_GE(Count("SELECT COUNT(*) FROM PURTD JOIN PURTC ON TC001 = TD001 AND TC002 = TD002 "
                    "WHERE TC014 = 'Y' AND TD016 = 'N' AND TD015 < TD008"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT TG037) FROM IPSTG"), 3);  // confirmed, open, void

    // The program definition names the body table, and its select texts run on this backend.
    DbResult settings =
        Db().Query("SELECT MC002, MC003 FROM ADMMC WHERE MC001 = ? ORDER BY MC002", {AnsiString("ZTRQ31")});
    std::map<std::string, std::string> values;
    for (std::size_t i = 0; i < settings.RowCount(); ++i) {
        values[settings.Value(i, 0).AsString()] = VarToStr(settings.Value(i, 1));
    }
    EXPECT_EQ(values["M11_TABLE"], "IPSTG");
    EXPECT_EQ(values["D11_TABLE"], "IPSTI");
    EXPECT_EQ(values["H11_TABLE"], "IPSTH");
    // The table names and the key list are checked as identifiers because they are concatenated
    // into SQL. CheckIdentifier throws on anything else.
    for (const char* table : {"M11_TABLE", "D11_TABLE", "H11_TABLE"})
        EXPECT_NO_THROW(CheckIdentifier(values[table]));
    EXPECT_NO_THROW(CheckIdentifierList(values["D11_KEY"]));
    // The stored select text must take an appended WHERE clause, so it has to end before any WHERE
    // or ORDER BY of its own.
    DbResult head = Db().Query(values["M11_SELECT"] + " WHERE TG001 = ? AND TG002 = ?",
                               {AnsiString("3301"), AnsiString("20261100001")});
    ASSERT_EQ(head.RowCount(), 1u);
    // Utf8ToAnsi converts the expectation to code page 936, the code page this connection returns
    // text in.
    EXPECT_EQ(head.Value(0, "TG006C1").AsString(), Utf8ToAnsi("远航电子", 936));
    EXPECT_EQ(head.Value(0, "TG043C").AsString(), Utf8ToAnsi("远期信用证90天", 936));
    DbResult body = Db().Query(values["D11_SELECT"] + " WHERE TI001 = ? AND TI002 = ? ORDER BY TI003",
                               {AnsiString("3301"), AnsiString("20261100001")});
    ASSERT_EQ(body.RowCount(), 2u);
    // The computed column must equal the double 2000 * 7.1 within EXPECT_DOUBLE_EQ's few-ULP
    // tolerance, not just to the cent.
    EXPECT_DOUBLE_EQ(body.Value(0, "TI028C").AsFloat(), 2000 * 7.1);
    EXPECT_EQ(body.Value(1, "MB091C").AsString(), "y");
    // The fee select lists three lines for document type 3301.
    EXPECT_EQ(Db().Query(values["H11_SELECT"] + " WHERE TH001 = '3301'").RowCount(), 3u);
}

TEST_P(SeedDataTest, MessagesCoverTheCodesInUse) {
    struct Code {
        const char* kind;
        const char* code;
    } codes[] = {{"E", "000001"}, {"E", "000002"}, {"E", "100007"}, {"E", "100012"}, {"E", "100013"},
                 {"E", "100044"}, {"E", "100061"}, {"E", "100068"}, {"E", "100071"}, {"E", "100156"},
                 {"E", "100157"}, {"E", "100174"}, {"E", "200135"}, {"E", "200139"}, {"W", "000004"},
                 {"W", "100020"}, {"W", "100046"}, {"I", "000006"}, {"C", "000001"}, {"D", "000002"},
                 {"E", "000015"}, {"E", "000016"}, {"E", "100280"}, {"W", "200399"}};
    for (const auto& c : codes) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.code);
        DbResult r = Db().Query(
            "SELECT LANG, MSG_TEXT FROM SYS_MESSAGE WHERE MSG_KIND = ? AND MSG_CODE = ? ORDER BY LANG",
            {AnsiString(c.kind), AnsiString(c.code)});
        // Three rows per code, one for each language, ordered by LANG so rows 0 to 2 come in a
        // fixed order.
        ASSERT_EQ(r.RowCount(), 3u);
        // The three texts take the same arguments.
        auto holes = [](const AnsiString& s) {
            std::size_t n = 0;
            for (std::size_t at = s.find("%s"); at != std::string::npos; at = s.find("%s", at + 2))
                ++n;
            return n;
        };
        // Comparing rows 0 and 1 each against row 2 makes all three texts take the same number of
        // arguments.
        EXPECT_EQ(holes(r.Value(0, 1).AsString()), holes(r.Value(2, 1).AsString()));
        EXPECT_EQ(holes(r.Value(1, 1).AsString()), holes(r.Value(2, 1).AsString()));
    }
    // Traditional Chinese reads back in code page 950.
    auto big5 = Open(950);
    EXPECT_EQ(
        big5->QueryScalar("SELECT MSG_TEXT FROM SYS_MESSAGE WHERE MSG_KIND = 'E' AND MSG_CODE = '000003' "
                          "AND LANG = 'CHT'")
            .AsString(),
        Utf8ToAnsi("%s 不可空白！", 950));
    // The schema itself refuses a message of kind 'X', and also one with code '1' instead of a
    // six-digit code.
    EXPECT_THROW(Db().Execute("INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES ('X', "
                              "'000001', 'CHS', 'x')"),
                 ESqlError);
    EXPECT_THROW(
        Db().Execute(
            "INSERT INTO SYS_MESSAGE (MSG_KIND, MSG_CODE, LANG, MSG_TEXT) VALUES ('E', '1', 'CHS', 'x')"),
        ESqlError);
}

TEST_P(SeedDataTest, ForeignKeysHoldTheDocumentTogether) {
    // A body line needs its header, and a header with lines cannot be deleted first.
    EXPECT_THROW(
        Db().Execute("INSERT INTO IPSTI (TI001, TI002, TI003) VALUES ('3301', '29991299999', '0001')"),
        ESqlError);
    try {
        // Deleting a header that still has lines must fail with a foreign-key error. ADD_FAILURE
        // lets the rest of the test run if it does not.
        Db().Execute("DELETE FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261100001'");
        ADD_FAILURE() << "a header with lines was deleted";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Kind(), DbErrorKind::ForeignKeyViolation);
    }
    // Inside a transaction, fees and body lines are deleted first, and then the header can go.
    // Execute returns the number of rows affected, 1 for the header.
    DbTransaction tx(Db());
    Db().Execute("DELETE FROM IPSTH WHERE TH001 = ? AND TH002 = ?",
                 {AnsiString("3301"), AnsiString("20261100001")});
    Db().Execute("DELETE FROM IPSTI WHERE TI001 = ? AND TI002 = ?",
                 {AnsiString("3301"), AnsiString("20261100001")});
    EXPECT_EQ(Db().Execute("DELETE FROM IPSTG WHERE TG001 = ? AND TG002 = ?",
                           {AnsiString("3301"), AnsiString("20261100001")}),
              1);
    // The rollback brings back all three deletes, so both body lines are there again.
    tx.Rollback();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI002 = '20261100001'"), 2);
}

INSTANTIATE_DB_BACKENDS(SeedDataTest);

}  // namespace
