// Signing in with a password: checked against its hash, refused alike for a wrong password, an unknown
// user and one who may not sign in, at a pace that slows with each failure; without one only the user the
// connection or the host signed in already.
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/DateUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/Passwords.h"
#include "server/app/SignIn.h"
#include "server/app/SignInThrottle.h"
#include "server/app/SignInTickets.h"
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
        // A user who may not sign in is not told that his password was right.
        {"SUN", Variant("sun-demo"), wrong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + VarToStr(c.password));
        ForgetSignInFailures();  // no pause from the case before
        const std::string refusal = Refusal(Served(), Request(c.user, c.password));
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
    ForgetSignInFailures();
}

TEST_P(SignInTest, AnAttemptTooSoonAfterAFailureIsRefusedUncheckedWhateverThePassword) {
    // A connection that signed in from another machine tries another user's password in "Connect".
    Variant served = Served();
    dynamic_cast<TAppServer&>(*served.AsDispatch())
        .WireSignIn({"ZTRQ31", "QIAN", "DEMO", "DEMO", "", ""}, "10.0.0.9");
    EXPECT_EQ(Refusal(served, Request("LIN", Variant("guess"))),
              "Connect refused: " + Cp936("用户或密码错误！"));
    // The right password, before the pause is over: refused unchecked, saying how long to wait.
    const TSignInCheck tooSoon = CheckPassword(Db(), "LIN", "lin-demo", "10.0.0.9");
    EXPECT_FALSE(tooSoon.accepted);
    EXPECT_EQ(tooSoon.retryAfterSeconds, 1);
    EXPECT_EQ(SignInTooSoonText(Db(), tooSoon.retryAfterSeconds), Cp936("登录失败次数过多，请 1 秒后再试！"));
    // This process is trusted: it is not held up.
    EXPECT_TRUE(CheckPassword(Db(), "LIN", "lin-demo", kLocalPeer).accepted);
    ForgetSignInFailures();
    EXPECT_TRUE(CheckPassword(Db(), "LIN", "lin-demo", "10.0.0.9").accepted);
}

TEST(SignInThrottleTest, EachFailurePausesTheNextCheckLonger) {
    TSignInThrottle::Clock::time_point now{};
    TSignInThrottle throttle([&now] { return now; });
    TCheckWait from9;
    from9.peer = "10.0.0.9";
    // An attempt checked and refused; the next one of the name may be checked once its pause is over.
    const auto attempt = [&](const char* user, const TCheckWait& wait, bool accepted) {
        const TSignInThrottle::TTurn turn = throttle.Take(user, wait);
        if (turn.outcome == TSignInThrottle::TOutcome::Granted) throttle.Done(turn, accepted);
        return turn;
    };
    std::vector<long long> pauses;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) now += SignInPause(2 * i);
        ASSERT_EQ(attempt("LIN", from9, false).outcome, TSignInThrottle::TOutcome::Granted) << i;
        long long waited = 0;
        for (; attempt("lin", from9, false).outcome == TSignInThrottle::TOutcome::TooSoon; waited += 100)
            now += std::chrono::milliseconds(100);
        // The attempt granted at the end of the loop failed too: the next pause starts from it.
        pauses.push_back(waited);
    }
    EXPECT_EQ(pauses, (std::vector<long long>{500, 2000, 8000, 16000, 16000, 16000}));
    // The address has failed too: another name from it waits, from elsewhere it does not.
    const TSignInThrottle::TTurn other = throttle.Take("QIAN", from9);
    EXPECT_EQ(other.outcome, TSignInThrottle::TOutcome::TooSoon);
    EXPECT_EQ(other.retryAfterSeconds, 16);
    TCheckWait from7;
    from7.peer = "10.0.0.7";
    EXPECT_EQ(attempt("QIAN", from7, true).outcome, TSignInThrottle::TOutcome::Granted);
    // A success clears its name's count; an address's first failures cost nothing at the address.
    now += std::chrono::seconds(16);
    EXPECT_EQ(attempt("LIN", from7, true).outcome, TSignInThrottle::TOutcome::Granted);
    for (int i = 0; i < TSignInThrottle::kFreeAddressFailures; ++i)
        EXPECT_EQ(attempt(i ? "ZHAO" : "WU", from7, false).outcome, TSignInThrottle::TOutcome::Granted);
    EXPECT_EQ(attempt("LIN", from7, true).outcome, TSignInThrottle::TOutcome::Granted);
    EXPECT_EQ(attempt("DS", from7, false).outcome, TSignInThrottle::TOutcome::Granted);
    EXPECT_EQ(throttle.Take("CHEN", from7).outcome, TSignInThrottle::TOutcome::TooSoon);
    // After a quarter of an hour without a failure, everything is forgotten.
    now += std::chrono::minutes(16);
    EXPECT_EQ(attempt("DS", from9, true).outcome, TSignInThrottle::TOutcome::Granted);
}

TEST(SignInThrottleTest, ANameIsCheckedOneAttemptAtATime) {
    TSignInThrottle throttle;
    TCheckWait wait;
    wait.peer = "10.0.0.9";
    const TSignInThrottle::TTurn first = throttle.Take("LIN", wait);
    ASSERT_EQ(first.outcome, TSignInThrottle::TOutcome::Granted);
    // A second attempt of the name waits for the first, within its own time or until it is abandoned.
    TCheckWait shortWait = wait;
    shortWait.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    EXPECT_EQ(throttle.Take("LIN", shortWait).outcome, TSignInThrottle::TOutcome::GivenUp);
    TCheckWait abandoned = wait;
    abandoned.abandoned = [] { return true; };
    EXPECT_EQ(throttle.Take("LIN", abandoned).outcome, TSignInThrottle::TOutcome::GivenUp);
    // Another name from the same address (that has not failed) is checked beside it.
    const TSignInThrottle::TTurn other = throttle.Take("QIAN", wait);
    EXPECT_EQ(other.outcome, TSignInThrottle::TOutcome::Granted);
    throttle.Done(other, true);
    // The first one failed: the second, waiting meanwhile, is told to wait for its pause.
    std::thread done([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        throttle.Done(first, false);
    });
    const TSignInThrottle::TTurn second = throttle.Take("LIN", wait);
    done.join();
    EXPECT_EQ(second.outcome, TSignInThrottle::TOutcome::TooSoon);
    EXPECT_EQ(second.retryAfterSeconds, 1);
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

TEST_P(SignInTest, ATicketSignsInItsUserOnlyUntilItExpires) {
    // A host signed in with the password gets a ticket for its programs.
    Variant host = Served();
    ASSERT_EQ(Refusal(host, Request("CHEN", Variant("chen-demo"))), "");
    const std::string ticket = VarToStr(host.Exec("SignInTicket"));
    ASSERT_EQ(ticket.size(), 64u);
    EXPECT_NE(VarToStr(host.Exec("SignInTicket")), ticket);
    EXPECT_EQ(TicketUser(Db(), "chen", ticket), "CHEN");
    EXPECT_EQ(TicketUser(Db(), "LIN", ticket), "");
    EXPECT_EQ(TicketUser(Db(), "CHEN", std::string(ticket.rbegin(), ticket.rend())), "");
    // The database keeps no ticket, and no client's query reads what it keeps.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_SIGNIN_TICKET WHERE TICKET_HASH = '" + ticket + "'"), 0);
    EXPECT_THROW(
        host.Exec("GETCOUNTER", {Variant("SimpleSql"),
                                 VarArrayOf({Variant("SELECT * FROM SYS_SIGNIN_TICKET"), Variant("")})}),
        EAppServerError);
    // A session signed in with a ticket gets no further ticket.
    Variant program = Served();
    TWireHello hello{"ZTRQ31", "CHEN", "DEMO", "DEMO", "HUVEK44S.Class1"};
    hello.ticket = ticket;
    dynamic_cast<TAppServer&>(*program.AsDispatch()).WireSignIn(hello, "10.0.0.9");
    EXPECT_THROW(program.Exec("SignInTicket"), ESessionRefused);
    // Twelve hours on, the ticket is no more.
    SetClock([] { return EncodeDate(2026, 12, 5) + EncodeTime(22, 30, 1, 0); });
    EXPECT_EQ(TicketUser(Db(), "CHEN", ticket), "");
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
