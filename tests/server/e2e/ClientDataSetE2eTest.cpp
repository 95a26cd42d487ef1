// A client dataset over TCP: the declaration opened from "pvdMain" with a condition, its head, body and
// fee lines edited, and all of it applied as one packet by the daemon.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "tests/server/DemoDeclarations.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

class ClientDataSetE2eTest : public E2eTest {};

// The head reads from pvdMain in packets of 20 rows. The body and fee datasets open over its
// nested qryBody and qryHand fields, so one ApplyUpdates on the head sends all their changes in a
// single packet.
TEST_P(ClientDataSetE2eTest, EditsHeadBodyAndFeesAndAppliesOnePacket) {
    // Runs before the client reads, so the fetched record already has this state.
    Db().Execute(demodeclarations::kOpenTheConfirmedOne);  // edited as a plain record
    auto connection = SignedIn();
    TClientDataSet head(nullptr), body(nullptr), fees(nullptr);
    head.SetProviderName("pvdMain");
    head.SetPacketRecords(20);
    head.SetAppServer(std::make_shared<TDispatchAppServer>(connection->AppServer()));
    // The request is the condition as a wide string plus an empty second element, the same shape
    // e2e::Fetch sends.
    head.SetRequest(VarArrayOf({Variant(Utf8ToWide("IPSTG.TG001 = '3301' AND IPSTG.TG002 = '20261100001'")),
                                Variant(WideString())}));
    head.Open();
    body.SetDataSetField(static_cast<TDataSetField*>(head.FieldByName("qryBody")));
    body.Open();
    fees.SetDataSetField(static_cast<TDataSetField*>(head.FieldByName("qryHand")));
    fees.Open();
    ASSERT_EQ(head.RecordCount(), 1);
    ASSERT_EQ(body.RecordCount(), 2);
    ASSERT_EQ(fees.RecordCount(), 2);
    // Texts compare as code page 936 bytes, the code page the connections use by default.
    EXPECT_EQ(head.FieldByName("TG005C1")->AsString(), Utf8ToAnsi("上海工厂", 936));

    head.Edit();
    head.FieldByName("TG038")->SetAsString(Utf8ToAnsi("已改", 936));
    head.Post();
    // The last body line is TI003 '0002', which the query at 345 reads back.
    body.Last();
    body.Edit();
    body.FieldByName("TI026")->SetAsString("line two");
    body.Post();
    body.Append();
    body.FieldByName("TI001")->SetAsString("3301");
    body.FieldByName("TI002")->SetAsString("20261100001");
    body.FieldByName("TI003")->SetAsString("0003");
    body.FieldByName("TI010")->SetAsString("M0003");
    body.FieldByName("TI014")->SetAsFloat(7);
    body.FieldByName("FLAG")->SetAsString("1");
    body.Post();
    fees.First();
    fees.Edit();
    fees.FieldByName("TH005")->SetAsFloat(3100);
    fees.Post();
    fees.Last();
    fees.Delete();
    // Zero is the error count. ChangeCount 0 shows that the applied changes were merged into the
    // data.
    EXPECT_EQ(head.ApplyUpdates(0), 0);
    EXPECT_EQ(head.ChangeCount(), 0);

    EXPECT_EQ(
        VarToStr(Db().QueryScalar("SELECT TG038 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261100001'")),
        Utf8ToAnsi("已改", 936));
    EXPECT_EQ(
        VarToStr(Db().QueryScalar(
            "SELECT TI026 FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261100001' AND TI003 = '0002'")),
        "line two");
    // Two original lines plus the appended '0003' make 3. Two fee lines minus the deleted one
    // leave 1.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTI WHERE TI001 = '3301' AND TI002 = '20261100001'"), 3);
    EXPECT_EQ(Db().QueryScalar("SELECT TH005 FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261100001' AND "
                               "TH003 = '0001'")
                  .AsFloat(),
              3100);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH WHERE TH001 = '3301' AND TH002 = '20261100001'"), 1);

    // Reopened over a new connection, the saved document reads back as written.
    auto again = SignedIn("LIN");
    // The fetch's details[0] holds the body lines and details[1] the fee lines.
    const TDataPacket read = e2e::Fetch(again->AppServer(), "IPSTG.TG002 = '20261100001'");
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].details[0].size(), 3u);
    EXPECT_EQ(read.rows[0].details[1].size(), 1u);
}

INSTANTIATE_E2E_BACKENDS(ClientDataSetE2eTest);

}  // namespace
