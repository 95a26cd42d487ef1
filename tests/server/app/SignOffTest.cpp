// The sign-off flow on the application server, on both backends: a declaration sent, taken into
// approval, approved and then confirmed; a returned one sent again; what a document in sign-off refuses;
// the history answers; and the jobs the server refuses.
#include <gtest/gtest.h>

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/UserRights.h"
#include "tests/server/TransactionRequests.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

using txnrequests::kOpen;
using txnrequests::TTxn;

constexpr const char* kCondition = "IPSTG.TG001='3301' and IPSTG.TG002='20261200001'";
constexpr const char* kKeys = "3301||20261200001";

class SignOffTest : public AppServerTest {
  protected:
    void SetUp() override {
        AppServerTest::SetUp();
        if (IsSkipped()) return;
        Db().Execute("UPDATE SYS_PARAM SET PARAM_VALUE = 'Y' WHERE PARAM_CODE = 'SYS060'");
        Db().Execute(
            "INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008) VALUES "
            "('ZTRQ31', '3301', 'Y', 'CUSFLOW', '', 'Y', 'Y', 'N')");
        Db().Execute("UPDATE IPSTG SET TG047 = '0' WHERE TG001 = '3301' AND TG002 = ?", {Variant(kOpen)});
        approver_ = SignedIn("QIAN", "VLSQ01");
    }

    // The broker's job for the open declaration ("0" confirm, "1" unconfirm, "2" void, "3" unvoid).
    static Variant Job(const char* action, const char* user = "CHEN") {
        const Variant record = VarArrayOf(
            {Variant(user), Variant("DEMO"), Variant("ZTRQ31"), Variant(kCondition),
             Variant(Cp936("报关单号,C,20261200001;")), Variant("CUSFLOW"), Variant(action),
             Variant("ZTRR35"), Variant("0"), Variant(kKeys), Variant("Tronvask.TxnManager"),
             Variant("ZTRQ31"), Variant(2), Variant("LIN"), Variant("F01"),
             Variant("IPSTG;TG001,TG002||IPSTI;TI001,TI002,TI003"), Variant(Cp936("M;TG002,C,报关单号"))});
        return VarArrayOf({VarArrayOf({Variant("DEMO"), Variant("ZTRQ31"), Variant(kKeys), Variant(user),
                                       record, Variant("N"), Variant(""), Variant::Null(), Variant::Null(),
                                       Variant(""), Variant("936"), Variant("SP7")})});
    }
    AnsiString Status() {
        return VarToStr(
            Db().QueryScalar("SELECT TG047 FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?", {Variant(kOpen)}));
    }
    int Flag() {
        return Db()
            .QueryScalar("SELECT FLAG FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?", {Variant(kOpen)})
            .AsInteger();
    }
    Variant Approver(const char* name, const Variant& params) {
        return approver_.Exec("GETCOUNTER", {Variant(name), params});
    }
    Variant Confirm() {
        TTxn t;
        t.flag = Flag();
        return txnrequests::Run(server_, t);
    }
    int OnlyJob() { return Db().QueryScalar("SELECT MAX(VL004) FROM VLJOBQUE").AsInteger(); }

    Variant approver_;
};

TEST_P(SignOffTest, ADeclarationIsSentApprovedAndThenConfirmed) {
    // Not approved yet: the transaction manager waits for the sign-off.
    const Variant early = Confirm();
    EXPECT_FALSE(early[0].AsBoolean());
    EXPECT_EQ(VarToStr(early[3][1]), "200610");

    EXPECT_EQ(Counter("INSERTVLJOB", Job("0")).AsInteger(), 0);
    EXPECT_EQ(Status(), "S");
    // A document waits in the queue once.
    EXPECT_THROW(Counter("INSERTVLJOB", Job("0")), EAppServerError);
    Variant row;
    EXPECT_TRUE(server_
                    .Exec("CheckValue", {Variant("VLJOBQUE"), Variant("02"), Variant("DEMO"),
                                         VarArrayOf({Variant("DEMO"), Variant("ZTRQ31"), Variant(kKeys)}),
                                         Variant::ByRef(row)})
                    .AsBoolean());

    // Only an approver lists the jobs; listing takes them into approval.
    EXPECT_THROW(Counter("SignOffJobs", Variant()), ERightsRefused);
    const Variant jobs = Approver("SignOffJobs", Variant());
    ASSERT_EQ(VarArrayElementCount(jobs), 1);
    EXPECT_EQ(VarToStr(jobs[0][2]), kKeys);
    EXPECT_EQ(VarToStr(jobs[0][4]), "1");
    EXPECT_EQ(Status(), "1");
    const Variant waiting = Confirm();
    EXPECT_FALSE(waiting[0].AsBoolean());
    EXPECT_EQ(VarToStr(waiting[3][1]), "200611");

    EXPECT_EQ(
        VarToStr(Approver("SignOffDecide", VarArrayOf({Variant(OnlyJob()), Variant("3"), Variant("ok")}))),
        "");
    EXPECT_EQ(Status(), "3");
    EXPECT_TRUE(VarIsEmpty(Approver("SignOffJobs", Variant())));
    const Variant done = Confirm();
    EXPECT_TRUE(done[0].AsBoolean()) << VarToStr(done[4]);

    // The history: one pass, the related person received it, QIAN approved it with the comment.
    const AnsiString answer = VarToStr(
        Counter("GetVLApprove",
                VarArrayOf({Variant("CHEN"), Variant("CUSFLOW"), Variant(kCondition), Variant("936")})));
    EXPECT_NE(answer.find("<ErrNum>0</ErrNum>"), AnsiString::npos) << answer;
    EXPECT_NE(answer.find("<PassNo>1</PassNo>"), AnsiString::npos);
    EXPECT_NE(answer.find("<FlowRole>CUSFLOW</FlowRole>"), AnsiString::npos);
    EXPECT_NE(answer.find("<ApproveRet>" + Cp936("核准") + ": ok</ApproveRet>"), AnsiString::npos) << answer;
    EXPECT_NE(answer.find("<RecPersonId>LIN</RecPersonId>"), AnsiString::npos);
    EXPECT_NE(answer.find("<ApprovePersonId>QIAN</ApprovePersonId>"), AnsiString::npos);

    const AnsiString request =
        "<Request><RequestMethod>GetApproveOpinion</RequestMethod><LogOnInfo><VLLogonID>CHEN"
        "</VLLogonID></LogOnInfo><RequestContent><ContentText><Form><TargetFormID>CUSFLOW"
        "</TargetFormID><TargetSheetNo>" +
        IntToStr(OnlyJob()) + "</TargetSheetNo></Form></ContentText></RequestContent></Request>";
    const AnsiString page = VarToStr(Counter(
        "CallWebService",
        VarArrayOf({Variant("vlflow:local"), Variant("GetApproveOpinion"), Variant(request), Variant("N")})));
    EXPECT_EQ(page.rfind("<Response><ResponseContent><ContentText><URL>data:text/html", 0), 0u) << page;
    EXPECT_NE(page.find("QIAN"), AnsiString::npos);
}

TEST_P(SignOffTest, AReturnedDocumentIsSentAgainAndEveryPassIsInTheHistory) {
    ASSERT_EQ(Counter("INSERTVLJOB", Job("0")).AsInteger(), 0);
    Approver("SignOffDecide", VarArrayOf({Variant(OnlyJob()), Variant("2"), Variant("<no invoice>")}));
    EXPECT_EQ(Status(), "2");
    EXPECT_FALSE(Confirm()[0].AsBoolean());
    ASSERT_EQ(Counter("INSERTVLJOB", Job("0")).AsInteger(), 0);
    Approver("SignOffDecide", VarArrayOf({Variant(OnlyJob()), Variant("3"), Variant("")}));
    EXPECT_EQ(Status(), "3");
    const AnsiString answer = VarToStr(
        Counter("GetVLApprove",
                VarArrayOf({Variant("CHEN"), Variant("CUSFLOW"), Variant(kCondition), Variant("936")})));
    EXPECT_NE(answer.find("<PassNo>2</PassNo>"), AnsiString::npos) << answer;
    // Values are escaped, so a comment cannot break the tags.
    EXPECT_NE(answer.find(": &lt;no invoice&gt;</ApproveRet>"), AnsiString::npos) << answer;
}

TEST_P(SignOffTest, AnApprovedVoidIsCarriedOutAndAReturnedOneLeavesTheDocumentAsItWas) {
    ASSERT_EQ(Counter("INSERTVLJOB", Job("2")).AsInteger(), 0);
    Approver("SignOffJobs", Variant());
    EXPECT_EQ(Status(), "5");
    Approver("SignOffDecide", VarArrayOf({Variant(OnlyJob()), Variant("2"), Variant("")}));
    EXPECT_EQ(Status(), "0");
    EXPECT_EQ(VarToStr(Db().QueryScalar("SELECT TG037 FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                        {Variant(kOpen)})),
              "N");
    ASSERT_EQ(Counter("INSERTVLJOB", Job("2")).AsInteger(), 0);
    Approver("SignOffDecide", VarArrayOf({Variant(OnlyJob()), Variant("3"), Variant("")}));
    EXPECT_EQ(Status(), "0");
    EXPECT_EQ(VarToStr(Db().QueryScalar("SELECT TG037 FROM IPSTG WHERE TG001 = '3301' AND TG002 = ?",
                                        {Variant(kOpen)})),
              "V");
    EXPECT_EQ(VarToStr(Db().QueryScalar("SELECT TI025 FROM IPSTI WHERE TI001 = '3301' AND TI002 = ?",
                                        {Variant(kOpen)})),
              "V");
}

TEST_P(SignOffTest, JobsTheServerRefuses) {
    // No flow for the action (unvoid is not signed off here): E 200128's answer; nobody may approve: 2.
    Db().Execute("UPDATE IPSTG SET TG037 = 'V' WHERE TG001 = '3301' AND TG002 = ?", {Variant(kOpen)});
    EXPECT_EQ(Counter("INSERTVLJOB", Job("3")).AsInteger(), 1);
    Db().Execute("UPDATE IPSTG SET TG037 = 'N' WHERE TG001 = '3301' AND TG002 = ?", {Variant(kOpen)});
    Db().Execute("DELETE FROM ADMMG WHERE MG002 = 'VLSQ01'");
    Db().Execute("UPDATE ADMMF SET MF007 = 'N' WHERE MF005 = 'Y'");
    EXPECT_EQ(Counter("INSERTVLJOB", Job("0")).AsInteger(), 2);
    EXPECT_EQ(Status(), "0");
    // Another user's job, an unconfirm of an open document, a job of the wrong shape.
    EXPECT_THROW(Counter("INSERTVLJOB", Job("0", "LIN")), EBadRequest);
    EXPECT_THROW(Counter("INSERTVLJOB", Job("1")), EAppServerError);
    EXPECT_THROW(Counter("INSERTVLJOB", VarArrayOf({Variant("DEMO")})), EBadRequest);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VLJOBQUE"), 0);
}

INSTANTIATE_DB_BACKENDS(SignOffTest);

}  // namespace
