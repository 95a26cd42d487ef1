// Base-data limits: who is limited ("BaseLimited"), which rows of a document's lines a limited user may
// use ("GetBaseLimitedRecs"), and the check failing closed.
#include <gtest/gtest.h>

#include "server/app/BaseDataRights.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class BaseDataRightsTest : public AppServerTest {
  protected:
    static Variant Limited(const Variant& server, const char* prefix, const char* condition, int count) {
        return server.Exec("GetBaseLimitedRecs", {Variant(prefix), Variant(condition), Variant(count)});
    }
    // "permitted|keys|reason" of an answer.
    static std::string Show(const Variant& answer) {
        return VarToStr(answer[0]) + "|" + VarToStr(answer[1]) + "|" + VarToStr(answer[2]);
    }
    static constexpr const char* kFirstDeclaration = "IPSTI.TI001='3301' and IPSTI.TI002='20261100001'";
    static constexpr const char* kSecondDeclaration = "IPSTI.TI001='3301' and IPSTI.TI002='20261200001'";
};

TEST_P(BaseDataRightsTest, SessionListTellsWhoIsLimited) {
    Db().Execute(
        "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES "
        "('**********', 'PUR', 'ITEM', 'M%'), ('DS', '', 'ITEM', 'M0001')");
    const struct {
        const char* user;
        const char* limited;
    } cases[] = {
        {"WU", "Y"},    // rows of his own
        {"ZHAO", "Y"},  // his group's rows
        {"CHEN", "N"},  // none
        {"DS", "N"},    // a super user is never limited
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(SessionValue(SignedIn(c.user).Exec("SvrData").AsString(), "BaseLimited"), c.limited);
    }
}

TEST_P(BaseDataRightsTest, ALimitedUserIsPermittedTheRowsOfHisBaseData) {
    const Variant wu = SignedIn("WU");
    // Body lines: both items of the first declaration are his; the item of the second is not.
    EXPECT_EQ(Show(Limited(wu, "D11", kFirstDeclaration, 2)),
              "2|3301-20261100001-0001;3301-20261100001-0002|");
    EXPECT_EQ(Show(Limited(wu, "D11_", kSecondDeclaration, 1)), "0||");
    // Fee lines: the shipping company matches his pattern, the customs broker does not.
    EXPECT_EQ(Show(Limited(wu, "H11", "IPSTH.TH001='3301' and IPSTH.TH002='20261100001'", 2)),
              "1|3301-20261100001-0001|");
    // A client holding an unsaved line sends a count the server's rows do not reach.
    EXPECT_EQ(Limited(wu, "D11", kFirstDeclaration, 3)[0].AsInteger(), 2);
    // An unlimited user: every row, nothing read.
    EXPECT_EQ(Show(Limited(server_, "D11", kSecondDeclaration, 1)), "1||");
}

TEST_P(BaseDataRightsTest, KeyTextsArePaddedLikeTheClientsAndEmptyCodesPass) {
    Db().ExecuteScript(
        "INSERT INTO IPSTG (TG001, TG002, TG006) VALUES ('3301', 'A1', 'S001');"
        "INSERT INTO IPSTI (TI001, TI002, TI003, TI010) VALUES ('3301', 'A1', '1', 'M0001');"
        "INSERT INTO IPSTI (TI001, TI002, TI003, TI010) VALUES ('3301', 'A1', '2', 'M0009');"
        "INSERT INTO IPSTI (TI001, TI002, TI003, TI010) VALUES ('3301', 'A1', '3', '');"
        "INSERT INTO IPSTI (TI001, TI002, TI003) VALUES ('3301', 'A1', '4')");
    EXPECT_EQ(Show(Limited(SignedIn("WU"), "D11", "IPSTI.TI001='3301' and IPSTI.TI002='A1'", 4)),
              "3|3301-A1         -1   ;3301-A1         -3   ;3301-A1         -4   |");
}

TEST_P(BaseDataRightsTest, OwnRowsWinOverTheGroupsByKind) {
    // The group CUS may use the item M0004 only; WU keeps the items of his own rows.
    Db().Execute(
        "INSERT INTO SYS_BASE_LIMIT (USER_ID, GROUP_ID, BASE_KIND, CODE_PATTERN) VALUES "
        "('**********', 'CUS', 'ITEM', 'M0004')");
    const Variant wu = SignedIn("WU");
    EXPECT_EQ(Limited(wu, "D11", kSecondDeclaration, 1)[0].AsInteger(), 0);
    EXPECT_EQ(Limited(wu, "D11", kFirstDeclaration, 2)[0].AsInteger(), 2);
    // CHEN (CUS, no rows of his own) now has the group's items, and no limit on suppliers.
    const Variant chen = SignedIn("CHEN");
    EXPECT_EQ(Show(Limited(chen, "D11", kSecondDeclaration, 1)), "1|3301-20261200001-0001|");
    EXPECT_EQ(Limited(chen, "D11", kFirstDeclaration, 2)[0].AsInteger(), 0);
    EXPECT_EQ(Show(Limited(chen, "H11", "IPSTH.TH001='3301' and IPSTH.TH002='20261100001'", 2)), "2||");
}

TEST_P(BaseDataRightsTest, ALimitedUsersCheckFailsClosed) {
    const Variant wu = SignedIn("WU");
    const Int64 lines = Count("SELECT COUNT(*) FROM IPSTI");
    const struct {
        const char* what;
        const char* prefix;
        const char* condition;
    } cases[] = {
        {"empty condition", "D11", "  "},
        {"no table for the prefix", "F11", "1=1"},
        {"a condition that writes", "D11", "1=1; DELETE FROM IPSTI"},
        {"a condition that reads secrets", "D11", "EXISTS (SELECT 1 FROM SYS_USER_PASSWORD)"},
        {"an unknown column", "D11", "IPSTI.TI999 = 1"},
        {"an unknown prefix", "M11", "1=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Variant answer = Limited(wu, c.prefix, c.condition, 2);
        EXPECT_EQ(answer[0].AsInteger(), 0);
        EXPECT_FALSE(VarToStr(answer[2]).empty());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI"), lines);
}

INSTANTIATE_DB_BACKENDS(BaseDataRightsTest);

TEST(BaseDataRights, CodePatterns) {
    const struct {
        const char* code;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"M0001", "M0001", true}, {"M0001", "M0002", false}, {"M0001", "m0001", false},
        {"M0001", "M%", true},    {"M0001", "%1", true},     {"M0001", "M000_", true},
        {"M0001", "M00_", false}, {"M0001", "%", true},      {"", "%", true},
        {"", "_", false},         {"SHP01", "S%P%1", true},  {"SHP01", "S%X%", false},
        {"M0001", "", false},     {"AB", "A%%B", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesCodePattern(c.code, c.pattern), c.matches) << c.code << " ~ " << c.pattern;
}

}  // namespace
