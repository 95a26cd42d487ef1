// A user's own queries read the rows of his base data only, and no price or amount he may not see,
// however the statement reaches them: the database holds the limits, not the reading of the answer.
#include <gtest/gtest.h>

#include "server/app/AppServer.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientReadLimits.h"
#include "server/db/DbError.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class ClientReadLimitsTest : public AppServerTest {
  protected:
    static Variant SimpleSql(Variant& server, const std::string& sql) {
        return server.Exec("GETCOUNTER",
                           {Variant("SimpleSql"),
                            VarArrayOf({Variant(sql.c_str()), Variant(""), Variant("DEMO"), Variant("N")}),
                            VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
    }
    // The first value of the answer, as text ("<null>" for Null, "<none>" for no row).
    static std::string First(Variant& server, const std::string& sql) {
        const Variant rows = SimpleSql(server, sql);
        if (!VarIsArray(rows)) return "<none>";
        return rows[0][0].IsNull() ? "<null>" : VarToStr(rows[0][0]);
    }
    static TServerSession& Session(Variant& server) {
        return dynamic_cast<TAppServer&>(*server.AsDispatch()).Session();
    }
};

TEST_P(ClientReadLimitsTest, ALimitedUserReadsTheRowsOfHisBaseDataOnly) {
    // WU may use the suppliers S001 and SHP..., the items M0001 and M0002. Of the demo's three
    // declarations one is of S001; the line of item M0001 under S005's declaration is not his; of the
    // first declaration's fee lines, the shipping company's is and the customs broker's is not.
    Variant wu = SignedIn("WU");
    const struct {
        const char* sql;
        const char* wu;    // what WU reads
        const char* chen;  // what an unlimited clerk reads
    } cases[] = {
        {"SELECT COUNT(*) FROM IPSTG", "1", "3"},
        {"SELECT COUNT(*) FROM IPSTI", "2", "4"},
        {"SELECT COUNT(*) FROM IPSTI WHERE TI010 = 'M0001'", "1", "2"},
        {"SELECT COUNT(*) FROM IPSTH", "1", "3"},
        {"SELECT MIN(TG006) || MAX(TG006) FROM IPSTG", "S001S001", "S001S005"},
        {"WITH X AS (SELECT TG006 FROM IPSTG) SELECT COUNT(*) FROM X WHERE TG006 <> 'S001'", "0", "2"},
        {"SELECT COUNT(*) FROM (SELECT TG006 AS C FROM IPSTG UNION ALL SELECT TH006 FROM IPSTH) U", "2", "6"},
        {"SELECT COUNT(*) FROM IPSTI I WHERE NOT EXISTS (SELECT 1 FROM IPSTG G WHERE G.TG001 = I.TI001 AND "
         "G.TG002 = I.TI002)",
         "0", "0"},
        {"SELECT COUNT(*) FROM ADMMF", "7", "7"},  // tables without base data are not limited
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(First(wu, c.sql), c.wu);
        EXPECT_EQ(First(server_, c.sql), c.chen);
    }
}

TEST_P(ClientReadLimitsTest, TheLimitedTablesCannotBeReadAroundTheirLimits) {
    Variant wu = SignedIn("WU");
    const std::string schema = Backend() == DbBackend::SQLite
                                   ? std::string("main")
                                   : VarToStr(Db().QueryScalar("SELECT current_schema()"));
    // The table itself, named with its schema, is refused by the database, not filtered.
    for (const std::string table : {"IPSTG", "IPSTI", "IPSTH"}) {
        const std::string sql = "SELECT COUNT(*) FROM " + schema + "." + table;
        SCOPED_TRACE(sql);
        EXPECT_THROW(SimpleSql(wu, sql), ESqlRefused);
        EXPECT_THROW(Session(wu).ClientDb().Query(sql), ESqlError);
    }
    // Nor through the views of the users limited in nothing, not even by an error that would show a value.
    if (Backend() == DbBackend::PostgreSQL) {
        const std::string reading = ClientReadingSchema(schema);
        EXPECT_EQ(First(wu, "SELECT COUNT(*) FROM " + reading + ".IPSTG"), "0");
        EXPECT_EQ(First(wu, "SELECT COUNT(*) FROM " + reading + ".IPSTI I JOIN " + reading +
                                ".IPSTG G ON G.TG001 = I.TI001 WHERE CAST(G.TG006 AS INTEGER) = 1"),
                  "0");
        EXPECT_EQ(First(server_, "SELECT COUNT(*) FROM " + ClientLimitedSchema(schema) + ".IPSTG"), "3");
    }
    // The limits cannot be lifted from within a statement, past the server's own check of it.
    if (Backend() == DbBackend::PostgreSQL) {
        EXPECT_THROW(Session(wu).ClientDb().Query("SELECT set_config('" + std::string(kBaseLimitsSetting) +
                                                  "', '{}', true), (SELECT COUNT(*) FROM IPSTG)"),
                     ESqlError);
    }
    EXPECT_EQ(Session(wu).ClientDb().QueryScalar("SELECT COUNT(*) FROM IPSTG").AsInteger(), 1);
}

TEST_P(ClientReadLimitsTest, HiddenPricesAndAmountsReadAsNullWhereverAQueryUsesThem) {
    // ZHAO sees neither prices nor amounts: not as columns, nor in expressions, conditions or sub-queries.
    Variant zhao = SignedIn("ZHAO");
    const struct {
        const char* sql;
        const char* zhao;
        const char* chen;
    } cases[] = {
        {"SELECT TG019 FROM IPSTG WHERE TG002 = '20261100001'", "<null>", "9500"},
        {"SELECT TG019 + 0 FROM IPSTG WHERE TG002 = '20261100001'", "<null>", "9500"},
        {"SELECT MAX(TI017) FROM IPSTI", "<null>", "1200000"},
        {"SELECT COUNT(*) FROM IPSTG WHERE TG019 > 0", "0", "3"},
        {"SELECT (SELECT MAX(TD011) FROM PURTD) AS P", "<null>", "<set>"},
        {"SELECT TI014 FROM IPSTI WHERE TI002 = '20261100001' AND TI003 = '0001'", "100000", "100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(First(zhao, c.sql), c.zhao);
        const std::string all = First(server_, c.sql);
        if (std::string(c.chen) == "<set>") {
            EXPECT_NE(all, "<null>");
        } else {
            EXPECT_EQ(all, c.chen);
        }
    }
}

INSTANTIATE_DB_BACKENDS(ClientReadLimitsTest);

TEST(ClientReadLimits, ReadingSettingsCarryTheUsersCodesAndColumns) {
    const TBaseLimits limits{{"ITEM", {"M\"1", "A\\%"}}, {"SUPPLIER", {"S001"}}};
    const auto settings = UserReadingSettings(limits, {"IPSTG:AMOUNT"});
    EXPECT_EQ(settings.at(kSeesSetting), "IPSTG:AMOUNT");
    // Patterns as LIKE patterns (a backslash for itself), in JSON.
    EXPECT_EQ(settings.at(kBaseLimitsSetting), R"({"ITEM":["M\"1","A\\\\%"],"SUPPLIER":["S001"]})");
    EXPECT_EQ(UserReadingSettings({}, {}).at(kBaseLimitsSetting), "{}");
    EXPECT_EQ(UserReadingSettings({}, {"IPSTG:PRICE", "IPSTG:AMOUNT"}).at(kSeesSetting),
              "IPSTG:AMOUNT,IPSTG:PRICE");
}

}  // namespace
