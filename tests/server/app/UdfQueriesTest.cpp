// "QueryUDFData": user-defined field values from the query definitions, with the client's texts bound.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Every TEST_P here runs once for each database backend that INSTANTIATE_DB_BACKENDS at the end of
// the file registers, with the fixture's server answering each request.
class UdfQueriesTest : public AppServerTest {
  protected:
    // Builds the request that Counter sends as "QueryUDFData": the query name first, then an empty
    // string, "DEMO" and "N" in fixed positions, and the client's values as a nested array in
    // position 4, in the order the query's placeholders take them.
    Variant Query(const Variant& name, std::initializer_list<Variant> values) {
        return Counter("QueryUDFData", VarArrayOf({name, Variant(""), Variant("DEMO"), Variant("N"),
                                                   VarArrayOf(std::vector<Variant>(values))}));
    }
    // The first column of the first row, as the clients read it; "<none>" for no row.
    std::string Value(const Variant& answer) {
        // An answer that is not an array, such as an empty Variant, stands for "no row", so a test
        // can compare against one string whether or not a row came back.
        if (!VarIsArray(answer)) return "<none>";
        return VarToStr(answer[0][0]);
    }
};

// Each call goes through Query and Value, so it compares only the first column of the first row.
TEST_P(UdfQueriesTest, DefinedQueriesAnswerWithTheirValue) {
    // The supplier's latest confirmed purchase order (the unconfirmed later one does not count).
    EXPECT_EQ(Value(Query(Variant("QRY_CONTRACT"), {Variant("S001")})), "20261100001");
    // The name is matched without regard to case, and a wide-string value binds just as a narrow
    // one does.
    EXPECT_EQ(Value(Query(Variant("qry_contract"), {Variant(Utf8ToWide("S005"))})), "20261200001");
    // An unknown supplier is an empty answer, not an error.
    EXPECT_EQ(Value(Query(Variant("QRY_CONTRACT"), {Variant("S999")})), "<none>");
    // A query without sources.
    EXPECT_EQ(Value(Query(Variant("QRY_TRADE_MODE"), {})), Cp936("进料加工"));
    // The client's text is a bound value, never SQL.
    EXPECT_EQ(Value(Query(Variant("QRY_CONTRACT"), {Variant("S001' OR '1'='1")})), "<none>");
}

TEST_P(UdfQueriesTest, BadRequestsAndBadDefinitionsAreRefused) {
    // Adds three definitions that must be refused: an inactive one, one that deletes fee lines,
    // and one that reads password hashes.
    Db().ExecuteScript(
        "INSERT INTO SYS_UDF_QUERY (QUERY_NAME, QUERY_TEXT, ACTIVE) VALUES ('Q_OFF', 'SELECT 1', 'N');"
        "INSERT INTO SYS_UDF_QUERY (QUERY_NAME, QUERY_TEXT) VALUES ('Q_WRITE', 'DELETE FROM IPSTH WHERE "
        "TH001 = ?');"
        "INSERT INTO SYS_UDF_QUERY (QUERY_NAME, QUERY_TEXT) VALUES ('Q_SECRET', "
        "'SELECT PASSWORD_HASH FROM SYS_USER_PASSWORD WHERE USER_ID = ?')");
    // Taken before the requests so that the last check proves the DELETE in Q_WRITE never ran,
    // even though it was refused.
    const Int64 feeLines = Count("SELECT COUNT(*) FROM IPSTH");
    // refusedSql picks the exception: ESqlRefused when the definition's own SQL is rejected,
    // EBadRequest when the request or the lookup of the name fails.
    const struct {
        const char* what;
        Variant name;
        std::vector<Variant> values;
        bool refusedSql;
    } cases[] = {
        {"unknown name", Variant("QRY_NONE"), {}, false},
        {"empty name", Variant(" "), {}, false},
        {"inactive query", Variant("Q_OFF"), {}, false},
        {"too few values", Variant("QRY_CONTRACT"), {}, false},
        {"too many values", Variant("QRY_CONTRACT"), {Variant("S001"), Variant("S002")}, false},
        {"a value that is an array", Variant("QRY_CONTRACT"), {VarArrayOf({Variant("S001")})}, false},
        {"a name that is an array", VarArrayOf({Variant("QRY_CONTRACT")}), {Variant("S001")}, false},
        {"a query that writes", Variant("Q_WRITE"), {Variant("3301")}, true},
        {"a query that reads secrets", Variant("Q_SECRET"), {Variant("CHEN")}, true},
    };
    for (const auto& c : cases) {
        // Labels any failing expectation with the case's description.
        SCOPED_TRACE(c.what);
        const Variant request =
            VarArrayOf({c.name, Variant(""), Variant("DEMO"), Variant("N"), VarArrayOf(c.values)});
        if (c.refusedSql)
            EXPECT_THROW(Counter("QueryUDFData", request), ESqlRefused);
        else
            EXPECT_THROW(Counter("QueryUDFData", request), EBadRequest);
    }
    // A request that is not an array at all is refused the same way as a malformed one.
    EXPECT_THROW(Counter("QueryUDFData", Variant()), EBadRequest);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH"), feeLines);
}

INSTANTIATE_DB_BACKENDS(UdfQueriesTest);

}  // namespace
