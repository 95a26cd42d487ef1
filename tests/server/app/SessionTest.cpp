// "Connect", "SvrData" and the session methods, on both backends.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// An empty subclass, so these tests form their own parameterized suite over the shared fixture.
class SessionTest : public AppServerTest {};

// One refused Connect: a label for SCOPED_TRACE, the request to send, and a substring the
// ESessionRefused message must contain.
struct Refusal {
    const char* what;
    Variant request;
    const char* reason;
};

TEST_P(SessionTest, ConnectRefusesAWrongSessionAndTheRefusedSessionStaysUnusable) {
    // ConnectRequest takes program, user, company and database, in that order. The last two cases
    // show that the request must be an array of six elements.
    const Refusal cases[] = {
        {"unknown user", ConnectRequest("ZTRQ31", "NOBODY", "DEMO", "DEMO"), "user 'NOBODY' does not exist"},
        {"inactive user", ConnectRequest("ZTRQ31", "SUN", "DEMO", "DEMO"), "user 'SUN' is not active"},
        {"unknown company", ConnectRequest("ZTRQ31", "CHEN", "ACME", "DEMO"),
         "company 'ACME' does not exist"},
        {"wrong database", ConnectRequest("ZTRQ31", "CHEN", "DEMO", "OTHER"),
         "database 'OTHER' is not the database"},
        {"unknown program", ConnectRequest("ZZZQ99", "CHEN", "DEMO", "DEMO"),
         "program 'ZZZQ99' is not defined"},
        // A session's rights are its program's: no program the user was not granted.
        {"a program not granted", ConnectRequest("ZTRQ32", "ZHAO", "DEMO", "DEMO"),
         "user 'ZHAO' has no right to use the program 'ZTRQ32'"},
        {"a program granted to others", ConnectRequest("VLSQ01", "CHEN", "DEMO", "DEMO"),
         "no right to use the program 'VLSQ01'"},
        {"short array", VarArrayOf({Variant("ZTRQ31"), Variant("CHEN")}), "6 elements"},
        {"not an array", Variant("ZTRQ31"), "6 elements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses a fresh server, so one refusal cannot carry over into the next case.
        Variant server = NewServer();
        try {
            server.Exec("Connect", {c.request});
            ADD_FAILURE() << "Connect was accepted";
        } catch (const ESessionRefused& e) {
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
        }
        // Nothing of the session can be used afterwards, not even with a good Connect.
        EXPECT_THROW(server.Exec("SvrData"), ESessionRefused);
        EXPECT_THROW(server.Exec("CheckValue", {Variant("PURMA"), Variant("01"), Variant("DEMO"),
                                                Variant("S001"), Variant()}),
                     ESessionRefused);
        EXPECT_THROW(server.Exec("Connect", {ConnectRequest("ZTRQ31", "CHEN", "DEMO", "DEMO")}),
                     ESessionRefused);
    }
}

TEST_P(SessionTest, NothingAnswersBeforeConnect) {
    Variant server = NewServer();
    EXPECT_THROW(server.Exec("SvrData"), ESessionRefused);
    EXPECT_THROW(server.Exec("WhatIs", {Variant("TODAY")}), ESessionRefused);
    EXPECT_THROW(server.Exec("GETCOUNTER",
                             {Variant("SimpleSql"), VarArrayOf({Variant("SELECT 1 AS A"), Variant("A")})}),
                 ESessionRefused);
    // The rights check fails closed rather than raising.
    const Variant limited = server.Exec("GetBaseLimitedRecs", {Variant("D11"), Variant(""), Variant(3)});
    EXPECT_EQ(limited[0].AsInteger(), 0);
}

TEST_P(SessionTest, ConnectIsCaseInsensitiveAndKeepsTheStoredNames) {
    Variant server = NewServer();
    // Connect answers 0 on success. Lowercase names are accepted, and SvrData reports the group in
    // its stored upper-case form, "CUS".
    EXPECT_EQ(server.Exec("Connect", {ConnectRequest("ztrq31", "chen", "demo", "demo")}).AsInteger(), 0);
    EXPECT_EQ(SessionValue(server.Exec("SvrData").AsString(), "USER_GROUP"), "CUS");
}

TEST_P(SessionTest, SessionListHoldsTheGroupRightsAndProgramSettings) {
    // server_ is the fixture's connected session. SvrData answers with a list whose values
    // SessionValue reads by key.
    const AnsiString list = server_.Exec("SvrData").AsString();
    EXPECT_EQ(SessionValue(list, "USER_GROUP"), "CUS");
    EXPECT_EQ(SessionValue(list, "EX_POWER"), "");
    EXPECT_EQ(SessionValue(list, "GROUP_LIST"), "'CUS'");
    EXPECT_EQ(SessionValue(list, "POWER_DATA"), "ZTRQ31,Y,N,YYYYYYYYYYNN,YYYYYYY,YYYYYYY");
    EXPECT_EQ(SessionValue(list, "BaseLimited"), "N");
    EXPECT_EQ(SessionValue(list, "MAX_RECORD"), "20");
    EXPECT_EQ(SessionValue(list, "M11_TABLE"), "IPSTG");
    EXPECT_EQ(SessionValue(list, "M11_KEY"), "TG001,TG002");
    EXPECT_EQ(SessionValue(list, "D11_TABLE"), "IPSTI");
    EXPECT_EQ(SessionValue(list, "D11_KEY"), "TI001,TI002,TI003");
    EXPECT_EQ(SessionValue(list, "H11_TABLE"), "IPSTH");
    EXPECT_EQ(SessionValue(list, "H11_KEY"), "TH001,TH002,TH003");
    EXPECT_EQ(SessionValue(list, "F11_TABLE"), "");
    EXPECT_EQ(SessionValue(list, "F11_KEY"), "");
    // The SELECT statements are checked by prefix only: rfind with position 0 returns 0 only when
    // the string starts with the text.
    EXPECT_EQ(SessionValue(list, "M11_SELECT").rfind("SELECT IPSTG.*", 0), 0u);
    EXPECT_EQ(SessionValue(list, "D11_SELECT").rfind("SELECT IPSTI.*", 0), 0u);
}

TEST_P(SessionTest, PowerDataFollowsUserRowGroupRowAndSuperUser) {
    const struct {
        const char* user;
        const char* program;
        const char* powerData;
    } cases[] = {
        {"LIN", "ZTRQ31", "ZTRQ31,Y,N,YYNNNYYYYNNN,YYYYYYY,YYYYYYY"},   // the user's own row wins
        {"ZHAO", "ZTRQ31", "ZTRQ31,Y,N,YNNNNYNNNNNN,YYYYYYY,YYYYYYY"},  // the group's row
        {"QIAN", "ZTRQ31", "ZTRQ31,Y,N,YNNNNYRRNYNN,YYYYYYY,YYYYYYY"},  // read-only price and amount lists
        {"DS", "ZTRQ31", "ZTRQ31,Y,N,YYYYYYYYYYYY,YYYYYYY,YYYYYYY"},    // super user
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + c.program);
        // SignedIn gives a server already connected as the given user to the given program.
        Variant server = SignedIn(c.user, c.program);
        EXPECT_EQ(SessionValue(server.Exec("SvrData").AsString(), "POWER_DATA"), c.powerData);
    }
}

// EX_POWER is the component-enable list the user's rights row for the program holds: the user's own row
// wins over the group's; none gives an empty list.
TEST_P(SessionTest, TheComponentEnableListIsTheUsersRightsRows) {
    // LIN gets a rights row of his own. The group row with MG009 = 'CUS' gets a different list, so
    // the result shows which row was read.
    Db().Execute(
        "UPDATE ADMMG SET MG010 = 'btnConfirm=N;mnuCopy=N' WHERE MG001 = 'LIN' AND MG002 = 'ZTRQ31'");
    Db().Execute(
        "UPDATE ADMMG SET MG010 = 'btnHand=N' WHERE MG001 = '**********' AND MG002 = 'ZTRQ31' AND "
        "MG009 = 'CUS'");
    const struct {
        const char* user;
        const char* list;
    } cases[] = {
        {"LIN", "btnConfirm=N;mnuCopy=N"},  // the user's own row
        {"CHEN", "btnHand=N"},              // the group's row
        {"ZHAO", ""},                       // a group row without a list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(SessionValue(SignedIn(c.user).Exec("SvrData").AsString(), "EX_POWER"), c.list);
    }
}

TEST_P(SessionTest, SessionMethodsAnswer) {
    // "Whatis" is accepted despite its case. TODAY gives the fixture's date, and an unknown topic
    // raises EBadRequest.
    EXPECT_EQ(server_.Exec("Whatis", {Variant("TODAY")}).AsString(), "20261205");
    EXPECT_EQ(server_.Exec("WhatIs", {Variant("SQLTYPE")}).AsInteger(), 1);
    EXPECT_EQ(server_.Exec("WhatIs", {Variant("SEQNO")}).AsString(), "");
    EXPECT_THROW(server_.Exec("WhatIs", {Variant("WEATHER")}), EBadRequest);
    EXPECT_EQ(server_.Exec("GetRecCount").AsInteger(), 0);
    EXPECT_EQ(server_.Exec("GetFormat", {Variant("ZTRQ31"), Variant("DEMO")}).AsString(), "");
    EXPECT_TRUE(server_.Exec("SetIsSeq", {Variant(true)}).IsEmpty());
    EXPECT_TRUE(server_.Exec("SetTopRow", {Variant(200)}).IsEmpty());
    // A negative or non-numeric row count raises EBadRequest, while a valid one answers Empty.
    EXPECT_THROW(server_.Exec("SetTopRow", {Variant(-1)}), EBadRequest);
    EXPECT_THROW(server_.Exec("SetTopRow", {Variant("many")}), EBadRequest);
}

TEST_P(SessionTest, BaseLimitedRecsPermitsEveryRowAndFailsClosed) {
    const struct {
        Variant prefix;
        Variant count;
        int permitted;
    } cases[] = {
        {Variant("D11"), Variant(5), 5},
        {Variant("F11_"), Variant(2), 2},
        {Variant("H11"), Variant(0), 0},
        {Variant("X11"), Variant(5), 0},       // unknown prefix: nothing permitted
        {Variant("D11"), Variant("five"), 0},  // bad count
        {Variant("D11"), Variant(-1), 0},
        {VarArrayOf({Variant(1)}), Variant(5), 0},  // wrong shape
    };
    for (const auto& c : cases) {
        const Variant answer =
            server_.Exec("GetBaseLimitedRecs", {c.prefix, Variant("TG001='3301'"), c.count});
        ASSERT_TRUE(VarIsArray(answer));
        EXPECT_EQ(answer[0].AsInteger(), c.permitted) << VarToStr(answer[2]);
        EXPECT_EQ(VarToStr(answer[2]).empty(), c.permitted > 0 || VarToStr(c.count) == "0");
    }
}

INSTANTIATE_DB_BACKENDS(SessionTest);

}  // namespace
