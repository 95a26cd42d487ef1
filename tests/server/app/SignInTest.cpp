// Signing in with a password: checked against its hash, refused alike for a wrong password and an
// unknown user, with a pause that grows with each failure; without one only the user the connection or
// the host signed in already.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "server/app/Passwords.h"
#include "server/app/SignIn.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class SignInTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        ForgetSignInFailures();
    }
    // A server object of a daemon: every "Connect" needs the password.
    Variant Served() {
        ServerConfig config;
        config.database = Config();
        config.requirePassword = true;
        return CreateAppServer(Open(), config);
    }
    static Variant Request(const char* user, const Variant& password) {
        Variant request = ConnectRequest("ZTRQ31", user, "DEMO", "DEMO");
        if (password.IsEmpty()) return request;
        std::vector<Variant> items;
        for (int i = 0; i <= 5; ++i)
            items.push_back(request[i]);
        items.push_back(password);
        return VarArrayOf(items);
    }
    // The message a refused "Connect" raises ("" when it signed in).
    static std::string Refusal(const Variant& server, const Variant& request) {
        try {
            server.Exec("Connect", {request});
            return "";
        } catch (const ESessionRefused& e) {
            return e.Message();
        }
    }
};

TEST_P(SignInTest, APasswordIsCheckedAndNothingTellsWhichUsersExist) {
    const std::string wrong = Cp936("用户或密码错误");
    struct {
        const char* user;
        Variant password;
        std::string refusal;  // a part of the message, "" for a sign-in
    } cases[] = {
        {"CHEN", Variant("chen-demo"), ""},
        {"chen", Variant("chen-demo"), ""},
        {"CHEN", Variant("CHEN-DEMO"), wrong},
        {"CHEN", Variant("lin-demo"), wrong},
        {"CHEN", Variant(""), wrong},
        {"NOBODY", Variant("chen-demo"), wrong},
        {"CHEN", Variant(), "a password is required"},
        {"SUN", Variant("sun-demo"), "not active"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + VarToStr(c.password));
        ForgetSignInFailures();  // each refusal after the shortest pause
        const std::string refusal = Refusal(Served(), Request(c.user, c.password));
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
    ForgetSignInFailures();
}

TEST_P(SignInTest, EachFailureMakesTheNextRefusalWaitLonger) {
    std::vector<int> pauses;
    for (int i = 0; i < 4; ++i)
        pauses.push_back(CheckPassword(Db(), "LIN", "guess", "10.0.0.9").pauseMs);
    EXPECT_EQ(pauses, (std::vector<int>{500, 1000, 2000, 4000}));
    // The same address trying another user waits as long; the right password goes through at once and
    // clears the user's count, not the address's.
    EXPECT_EQ(CheckPassword(Db(), "QIAN", "guess", "10.0.0.9").pauseMs, 8000);
    const TSignInCheck right = CheckPassword(Db(), "lin", "lin-demo", "10.0.0.9");
    EXPECT_TRUE(right.accepted);
    EXPECT_EQ(right.user, "LIN");
    EXPECT_EQ(CheckPassword(Db(), "LIN", "guess", "10.0.0.7").pauseMs, 500);
    EXPECT_EQ(CheckPassword(Db(), "LIN", "guess", "10.0.0.9").pauseMs, 16000);
    ForgetSignInFailures();
}

TEST_P(SignInTest, WithoutAPasswordOnlyTheUserSignedInAlready) {
    // The host of this process signed in as LIN: its modules' sessions are LIN's, and no one else's.
    AnsiString hostUser;
    ServerConfig config;
    config.database = Config();
    config.processUser = [&hostUser] { return hostUser; };
    EXPECT_NE(
        Refusal(CreateAppServer(Open(), config), Request("LIN", Variant())).find("password is required"),
        std::string::npos);
    hostUser = "LIN";
    EXPECT_EQ(Refusal(CreateAppServer(Open(), config), Request("lin", Variant())), "");
    EXPECT_NE(Refusal(CreateAppServer(Open(), config), Request("DS", Variant())).find("signed in as LIN"),
              std::string::npos);
    // A password proves who signs in, whoever the host is.
    EXPECT_EQ(Refusal(CreateAppServer(Open(), config), Request("DS", Variant("ds-demo"))), "");

    // A connection the daemon signed in by its hello takes "Connect" for that user only.
    Variant served = Served();
    dynamic_cast<TAppServer&>(*served.AsDispatch())
        .WireSignIn({"ZTRQ31", "QIAN", "DEMO", "DEMO", "", ""}, "peer");
    EXPECT_EQ(Refusal(served, Request("QIAN", Variant())), "");
    Variant other = Served();
    dynamic_cast<TAppServer&>(*other.AsDispatch())
        .WireSignIn({"ZTRQ31", "QIAN", "DEMO", "DEMO", "", ""}, "peer");
    EXPECT_NE(Refusal(other, Request("DS", Variant())).find("signed in as QIAN"), std::string::npos);
}

TEST_P(SignInTest, APasswordCanBeSetAndIsStoredAsASaltedHash) {
    SetUserPassword(Db(), "qian", "a new one");
    const std::string hash = StoredPasswordHash(Db(), "QIAN");
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("a new one"), std::string::npos);
    EXPECT_EQ(Refusal(Served(), Request("QIAN", Variant("a new one"))), "");
    EXPECT_NE(Refusal(Served(), Request("QIAN", Variant("qian-demo"))), "");
    // The same password twice gives two hashes (a salt of its own each).
    EXPECT_NE(HashPassword("same"), HashPassword("same"));
    EXPECT_THROW(SetUserPassword(Db(), "NOBODY", "x"), EAppServerError);
    EXPECT_THROW(SetUserPassword(Db(), "QIAN", ""), EAppServerError);
    ForgetSignInFailures();
}

INSTANTIATE_DB_BACKENDS(SignInTest);

}  // namespace
