// Confirmation against the daemon: a confirmation killed half-way leaves nothing of it, two clients
// confirming the same declaration, and change packets that try to confirm without the transaction manager.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "server/daemon/PausingConnection.h"
#include "tests/server/TransactionRequests.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

using txnrequests::kConfirmed;
using txnrequests::kOpen;

class ConfirmE2eTest : public E2eTest {
  protected:
    // The transaction manager's call for 3301-number by CHEN, as the client object relays it.
    static Variant Confirm(const Variant& server, const char* word, const char* number, int flag) {
        txnrequests::TTxn t;
        t.word = word;
        t.number = number;
        t.flag = flag;
        return txnrequests::Run(server, t);
    }
    // Code/confirmer/FLAG of the head, then code/FLAG of each line.
    std::string State(const char* number) {
        std::string text =
            VarToStr(Db().QueryScalar("SELECT TG037 || '/' || COALESCE(TG042, '') || '/' || CAST(CAST(FLAG "
                                      "AS INTEGER) AS VARCHAR(5)) FROM "
                                      "IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                      {Variant(number)}));
        const DbResult lines = Db().Query(
            "SELECT TI025, CAST(FLAG AS INTEGER) FROM IPSTI WHERE TI001 = '3301' AND TI002 = ? ORDER BY "
            "TI003",
            {Variant(number)});
        for (std::size_t r = 0; r < lines.RowCount(); ++r)
            text += " " + VarToStr(lines.Value(r, 0)) + "/" + VarToStr(lines.Value(r, 1));
        return text;
    }
    static std::string Which(const char* number) {
        return std::string("IPSTG.TG001 = '3301' AND IPSTG.TG002 = '") + number + "'";
    }
};

// The daemon stops for good right after the confirmation updated the head, inside the transaction, and
// is killed there: the head written but not the lines, nothing committed.
TEST_P(ConfirmE2eTest, ADaemonKilledWhileConfirmingLeavesTheDeclarationWhollyUnconfirmed) {
    StartDaemon({std::string(kPauseAfterVariable) + "=UPDATE IPSTG"});
    const std::string before = State(kOpen);
    ASSERT_EQ(before, "N//1 N/1");
    {
        auto client = SignedIn();
        KillWhenPaused("UPDATE IPSTG", [&] { Confirm(client->AppServer(), "DO", kOpen, 1); });
    }
    StartDaemon();
    EXPECT_EQ(State(kOpen), before);

    // The restarted daemon confirms it whole.
    auto client = SignedIn();
    EXPECT_TRUE(Confirm(client->AppServer(), "DO", kOpen, 1)[0].AsBoolean());
    EXPECT_EQ(State(kOpen), "Y/CHEN/2 Y/2");
}

TEST_P(ConfirmE2eTest, TheSecondOfTwoConfirmationsOfTheSameVersionIsRefused) {
    auto a = SignedIn();
    auto b = SignedIn();
    EXPECT_TRUE(Confirm(a->AppServer(), "DO", kOpen, 1)[0].AsBoolean());
    EXPECT_TRUE(Confirm(a->AppServer(), "UNDO", kOpen, 2)[0].AsBoolean());
    const std::string after = State(kOpen);
    const Variant refused = Confirm(b->AppServer(), "DO", kOpen, 1);
    EXPECT_FALSE(refused[0].AsBoolean());
    EXPECT_EQ(refused[2].AsInteger(), 4);
    EXPECT_EQ(VarToStr(refused[3][1]), "200605");
    EXPECT_NE(VarToStr(refused[4]).find("3301-20261200001"), std::string::npos) << VarToStr(refused[4]);
    EXPECT_EQ(State(kOpen), after);
}

TEST_P(ConfirmE2eTest, AChangePacketVoidsAndUnvoidsButNeverConfirms) {
    auto client = SignedIn();
    const Variant server = client->AppServer();
    struct Case {
        const char* what;
        const char* number;
        bool line;  // the first line's code, else the head's
        const char* code;
        bool accepted;
    };
    const Case cases[] = {
        {"an open head set confirmed", kOpen, false, "Y", false},
        {"an open head set not approved", kOpen, false, "U", false},
        {"an open line set confirmed", kOpen, true, "Y", false},
        {"a confirmed head voided", kConfirmed, false, "V", false},
        {"a confirmed head opened", kConfirmed, false, "N", false},
        {"a confirmed line opened", kConfirmed, true, "N", false},
        {"an open head voided", kOpen, false, "V", true},
        {"a voided head unvoided", kOpen, false, "N", true},
        {"an open line voided", kOpen, true, "V", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = State(c.number);
        const TDataPacket read = e2e::Fetch(server, Which(c.number).c_str());
        ASSERT_EQ(read.rows.size(), 1u);
        const auto errors = e2e::Apply(server, c.line ? e2e::ChangeLine(read, {{"TI025", Variant(c.code)}})
                                                      : e2e::ChangeHead(read, {{"TG037", Variant(c.code)}}));
        EXPECT_EQ(errors.empty(), c.accepted);
        if (!c.accepted) {
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0].errorClass, "EConfirmationRefused");
            EXPECT_NE(errors[0].message.find(Utf8ToAnsi("交易管理", 936)), std::string::npos);
            EXPECT_EQ(State(c.number), before);
        }
    }
    // A new declaration is born open.
    const TDataPacket none = e2e::Fetch(server, "1=2");
    TDataPacket born = e2e::NewDeclaration(none.fields, "20261299901", 1, 0);
    born.rows[0].values.at(static_cast<std::size_t>(FindPacketField(none.fields, "TG037"))) = Variant("Y");
    EXPECT_EQ(e2e::Apply(server, born).size(), 1u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG002 = '20261299901'"), 0);
}

INSTANTIATE_E2E_BACKENDS(ConfirmE2eTest);

}  // namespace
