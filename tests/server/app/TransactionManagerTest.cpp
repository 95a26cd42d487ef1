// The transaction manager's server side ("TransactionManager" through "GETCOUNTER"), on both backends:
// confirming and unconfirming a declaration in one transaction, the refusals with their catalogue
// messages (nothing written), the checks alone, and requests of the wrong shape.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "tests/server/TransactionRequests.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

using txnrequests::kConfirmed;
using txnrequests::kOpen;
using txnrequests::Params;
using txnrequests::TTxn;

class TransactionManagerTest : public AppServerTest {
  protected:
    Variant Run(const TTxn& t, const Variant& server) { return txnrequests::Run(server, t); }
    Variant Run(const TTxn& t) { return Run(t, server_); }
    // Head code, date, confirmer, FLAG; then each line's code and FLAG.
    std::string State(const char* number) {
        const DbResult head =
            Db().Query("SELECT TG037, TG041, TG042, FLAG FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                       {Variant(number)});
        std::string text;
        for (std::size_t c = 0; c < 4; ++c)
            text += VarToStr(head.Value(0, c)) + (c < 3 ? "/" : "");
        const DbResult lines =
            Db().Query("SELECT TI025, FLAG FROM IPSTI WHERE TI001 = '3301' AND TI002 = ? ORDER BY TI003",
                       {Variant(number)});
        for (std::size_t r = 0; r < lines.RowCount(); ++r)
            text += " " + VarToStr(lines.Value(r, 0)) + "/" + VarToStr(lines.Value(r, 1));
        return text;
    }
};

TEST_P(TransactionManagerTest, ConfirmAndUnconfirmChangeHeadAndLinesInOneStep) {
    ASSERT_EQ(State(kOpen), "N/20261205//1 N/1");
    const Variant done = Run({});
    ASSERT_TRUE(VarIsArray(done));
    EXPECT_TRUE(done[0].AsBoolean()) << VarToStr(done[4]);
    EXPECT_EQ(VarToStr(done[1]), "");
    EXPECT_EQ(done[2].AsInteger(), 0);
    EXPECT_TRUE(VarIsEmpty(done[3]));
    EXPECT_EQ(State(kOpen), "Y/20261206/CHEN/2 Y/2");
    EXPECT_EQ(VarToStr(Db().QueryScalar("SELECT MODIFIER || MODI_DATE FROM IPSTG WHERE TG002 = ?",
                                        {Variant(kOpen)})),
              "CHEN20261205");

    // Unconfirming takes the codes and the confirmer back; the date stays as the next proposal.
    TTxn undo;
    undo.word = "UNDO";
    undo.flag = 2;
    undo.date = "";
    EXPECT_TRUE(Run(undo)[0].AsBoolean());
    EXPECT_EQ(State(kOpen), "N/20261206//3 N/3");

    // FLAG counts to 999 and wraps to 1.
    Db().Execute("UPDATE IPSTG SET FLAG = 999 WHERE TG002 = ?", {Variant(kOpen)});
    TTxn wrap;
    wrap.flag = 999;
    EXPECT_TRUE(Run(wrap)[0].AsBoolean());
    EXPECT_EQ(State(kOpen), "Y/20261206/CHEN/1 Y/4");
}

TEST_P(TransactionManagerTest, RefusalsAnswerTheCatalogueMessageAndWriteNothing) {
    struct Case {
        const char* what;
        TTxn txn;
        const char* user;  // the session's user, who sends the request
        int error;
        const char* code;
        std::vector<std::string> args;
        const char* text;  // part of the message in the user's language
    };
    auto txn = [](auto change) {
        TTxn t;
        change(t);
        return t;
    };
    const Case cases[] = {
        {"unknown transaction program",
         txn([](TTxn& t) { t.transaction = "ZTRQ99"; }),
         "CHEN",
         1,
         "200601",
         {"ZTRQ99"},
         "交易程序 ZTRQ99 未定义"},
        {"no confirm right", {}, "ZHAO", 2, "200602", {"ZHAO", "ZTRQ31"}, "没有 ZTRQ31 的审核权限"},
        {"no unconfirm right",
         txn([](TTxn& t) { t.word = "UNDO", t.number = kConfirmed; }),
         "LIN",
         2,
         "200603",
         {"LIN", "ZTRQ31"},
         "撤銷審核權限"},
        {"no such document",
         txn([](TTxn& t) { t.number = "20261299999"; }),
         "CHEN",
         3,
         "200604",
         {"3301-20261299999"},
         "不存在"},
        {"changed since read",
         txn([](TTxn& t) { t.flag = 0; }),
         "CHEN",
         4,
         "200605",
         {"3301-20261200001", "0", "1"},
         "已被其他用户修改（读取时标识 0，现为 1）"},
        {"already confirmed",
         txn([](TTxn& t) { t.number = kConfirmed; }),
         "CHEN",
         5,
         "200606",
         {"3301-20261100001", "Y"},
         "审核码为 Y，不能审核"},
        {"unconfirm of an open one",
         txn([](TTxn& t) { t.word = "UNDO"; }),
         "CHEN",
         5,
         "200607",
         {"3301-20261200001", "N"},
         "不能撤销审核"},
        {"no real date",
         txn([](TTxn& t) { t.date = "20261340"; }),
         "CHEN",
         6,
         "200608",
         {"20261340"},
         "不是有效的日期"},
        {"no date", txn([](TTxn& t) { t.date = ""; }), "CHEN", 6, "200608", {""}, "审核日期"},
    };
    const std::string before = State(kOpen) + State(kConfirmed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TTxn t = c.txn;
        t.user = c.user;
        const Variant answer = Run(t, t.user == std::string("CHEN") ? server_ : SignedIn(t.user));
        ASSERT_TRUE(VarIsArray(answer));
        EXPECT_FALSE(answer[0].AsBoolean());
        EXPECT_EQ(answer[2].AsInteger(), c.error);
        const Variant reference = answer[3];
        ASSERT_TRUE(VarIsArray(reference));
        EXPECT_EQ(VarToStr(reference[0]), "E");
        EXPECT_EQ(VarToStr(reference[1]), c.code);
        std::vector<std::string> args;
        for (int i = VarArrayLowBound(reference[2], 1); i <= VarArrayHighBound(reference[2], 1); ++i)
            args.push_back(VarToStr(reference[2][i]));
        EXPECT_EQ(args, c.args);
        EXPECT_NE(VarToStr(answer[4]).find(Cp936(c.text)), std::string::npos) << VarToStr(answer[4]);
    }
    EXPECT_EQ(State(kOpen) + State(kConfirmed), before);
}

TEST_P(TransactionManagerTest, ABaseLimitedUserConfirmsOnlyWhatItsBaseDataReaches) {
    // WU may use the suppliers S001 and SHP..., the items M0001 and M0002.
    Variant wu = SignedIn("WU");
    auto flag = [this](const char* number) {
        return static_cast<int>(
            Db().QueryScalar("SELECT FLAG FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?", {Variant(number)})
                .AsInteger());
    };
    auto as = [](const char* user, const char* word, const char* number, int flag) {
        TTxn t;
        t.user = user;
        t.word = word;
        t.number = number;
        t.flag = flag;
        return t;
    };
    // The declaration of the supplier S002 is none of WU's, as a read leaves it out.
    const std::string open = State(kOpen);
    Variant answer = Run(as("WU", "DO", kOpen, flag(kOpen)), wu);
    EXPECT_FALSE(answer[0].AsBoolean());
    EXPECT_EQ(answer[2].AsInteger(), 3);
    EXPECT_EQ(txnrequests::RefusalCode(answer), "200604");
    EXPECT_EQ(State(kOpen), open);

    // WU's own declaration, its lines within WU's items: unconfirmed.
    answer = Run(as("WU", "UNDO", kConfirmed, flag(kConfirmed)), wu);
    EXPECT_TRUE(answer[0].AsBoolean()) << VarToStr(answer[4]);
    // A line of another item (entered by someone else): WU cannot confirm the declaration with it.
    Db().Execute(
        "INSERT INTO IPSTI (TI001, TI002, TI003, TI010, FLAG) VALUES ('3301', '20261100001', '0009', "
        "'M0004', "
        "1)");
    const std::string unconfirmed = State(kConfirmed);
    answer = Run(as("WU", "DO", kConfirmed, flag(kConfirmed)), wu);
    EXPECT_FALSE(answer[0].AsBoolean());
    EXPECT_EQ(answer[2].AsInteger(), 2);
    EXPECT_EQ(txnrequests::RefusalCode(answer), "200609");
    EXPECT_NE(VarToStr(answer[4]).find(Cp936("用户 WU 无权使用单据 3301-20261100001 中的部分基础资料")),
              std::string::npos)
        << VarToStr(answer[4]);
    EXPECT_EQ(State(kConfirmed), unconfirmed);
    // A user without limits confirms it.
    EXPECT_TRUE(Run(as("CHEN", "DO", kConfirmed, flag(kConfirmed)))[0].AsBoolean());
}

TEST_P(TransactionManagerTest, DoCheckChecksWithoutChanging) {
    TTxn check;
    check.call = "DoCheck";
    EXPECT_TRUE(Run(check)[0].AsBoolean());
    check.flag = 7;
    EXPECT_EQ(Run(check)[2].AsInteger(), 4);
    EXPECT_EQ(State(kOpen), "N/20261205//1 N/1");
}

TEST_P(TransactionManagerTest, RequestsOfTheWrongShapeAreRejected) {
    struct Case {
        const char* what;
        Variant params;
        const char* problem;
    };
    auto with = [](auto change) {
        TTxn t;
        change(t);
        return Params(t);
    };
    const Case cases[] = {
        {"another user", with([](TTxn& t) { t.user = "LIN"; }), "its own user and company"},
        {"another company", with([](TTxn& t) { t.company = "OTHER"; }), "its own user and company"},
        {"unknown call", with([](TTxn& t) { t.call = "DoIt"; }), "DoIt2 or DoCheck"},
        {"unknown action", with([](TTxn& t) { t.word = "VOID"; }), "DO or UNDO"},
        {"another program", with([](TTxn& t) { t.program = "ZTRQ32"; }), "not of ZTRQ32"},
        {"no key values", Params({}, VarArrayOf({Variant(""), Variant("N"), Variant("DO")})), "key values"},
        {"a request without its array", VarArrayOf({Variant("DoIt2"), Variant("x"), Variant("y")}),
         "elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Counter("TransactionManager", c.params);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.problem), std::string::npos) << e.Message();
        }
    }
    EXPECT_EQ(State(kOpen), "N/20261205//1 N/1");
}

INSTANTIATE_DB_BACKENDS(TransactionManagerTest);

}  // namespace
