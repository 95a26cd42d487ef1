// The header/body data module on the declaration tables through the in-process application server over a
// temporary SQLite database: head and body open together, a new declaration with body lines is saved in
// one apply with the real keys, body edits move the head total, and a declaration is deleted.
#include <gtest/gtest.h>

#include "platform/data/ClientDataSet.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "server/app/RegisterServerObjects.h"
#include "tests/framework/DoubleCDTestSupport.h"
#include "tests/server/DemoDeclarations.h"

namespace {

// The head amount TG019 follows the body amounts TI017, as the declaration's own data module does it.
class TTotalsDouble : public TdmDouble {
  public:
    using TdmDouble::TdmDouble;
    // Runs the base update, then sums body TI017 into head TG019, so the tests can check the head
    // total after body edits.
    void UpdateHeadFromBody() override {
        TdmDouble::UpdateHeadFromBody();
        SumBodyToHead("TG019", "TI017", {}, -1);
    }
};

class DoubleServer : public radicaltest::RadicalFixture {
  protected:
    // The server objects are registered over an SQLite file in the test's folder before
    // ConnectAppServer. Head and body are taken from the module only once it is connected.
    void SetUp() override {
        RadicalFixture::SetUp();
        broker->SetSysParam("SYS150", "Y");
        broker->SetSysParam("SYS003", "RMB");
        dbl = new TTotalsDouble(&form);
        dbl->SetBroker(broker);
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        config.maxRecord = 20;
        RegisterServerObjects(config);
        ASSERT_TRUE(dbl->ConnectAppServer());
        head = dbl->cdsMain;
        body = dbl->cdsBody1;
    }
    void TearDown() override {
        dbl->DisconnectServers();
        UnregisterServerObjects();
        RadicalFixture::TearDown();
    }
    // Reads the declarations again from the server and goes to the one with the number.
    bool Reopen(const char* type, const char* number) {
        // Closing and opening reads the declarations afresh from the server. FetchAllPackets loads
        // every packet before Locate searches on type and number, so a row outside the first fetch
        // is still found.
        head->Close();
        head->Open();
        TdmSingle::FetchAllPackets(head);
        return head->Locate("TG001;TG002", VarArrayOf({Variant(type), Variant(number)}));
    }
    AnsiString BodyTexts(const char* field) {
        // Leaves the body cursor after its last row, unlike the fixture helper of the same name,
        // which restores the position.
        AnsiString text;
        for (body->First(); !body->Eof(); body->Next())
            text += (text.empty() ? "" : ",") + body->FieldByName(field)->AsString();
        return text;
    }

    doubletest::TDoubleTestOwner form;
    TTotalsDouble* dbl = nullptr;
    TClientDataSet* head = nullptr;
    TClientDataSet* body = nullptr;
};

// The seeded declaration 20261100001 has two lines. With auto-numbering, the number field pairs
// head TG002 with body TI002.
TEST_F(DoubleServer, HeadAndBodyOpenTogether) {
    ASSERT_TRUE(head->Active());
    ASSERT_TRUE(body->Active());
    EXPECT_EQ(dbl->BodyKeyFields(), "TI001,TI002,TI003");
    EXPECT_EQ(dbl->cdsBodyColor->Active(), Edition::Is90)
        << "the body's colours, in the edition that has them";
    ASSERT_TRUE(Reopen("3301", "20261100001"));
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002");
    EXPECT_EQ(BodyTexts("TI002"), "20261100001,20261100001");
    dbl->SetAutoNumber(true);
    EXPECT_EQ(dbl->GetNumberField(), "TG002,TI002");
}

TEST_F(DoubleServer, ANewDeclarationIsSavedWithItsBodyAndRealKeys) {
    // Mode 2 adds a declaration. Its lines carry placeholder keys and serials 0001 and 0002 before
    // the head is posted, and the total is 100 + 250.5 = 350.5.
    form.mode = 2;
    head->Append();
    head->FieldByName("TG001")->SetAsString("3301");
    head->FieldByName("TG002")->SetAsString("20261205901");
    for (double amount : {100.0, 250.5}) {
        body->Append();
        body->FieldByName("TI017")->SetAsFloat(amount);
        body->Post();
    }
    EXPECT_EQ(BodyTexts("TI001"), "~~~~,~~~~");
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002");
    EXPECT_DOUBLE_EQ(head->FieldByName("TG019")->AsFloat(), 350.5);
    head->Post();
    // One save of the head sends the head and both lines. After reading back, the lines hold the
    // head's type and number and the creator stamp.
    ASSERT_TRUE(dbl->SaveDataSet(head));
    EXPECT_EQ(head->ChangeCount(), 0) << "head and body left in one apply";

    ASSERT_TRUE(Reopen("3301", "20261205901"));
    EXPECT_EQ(BodyTexts("TI001"), "3301,3301");
    EXPECT_EQ(BodyTexts("TI002"), "20261205901,20261205901");
    EXPECT_EQ(BodyTexts("TI003"), "0001,0002");
    EXPECT_EQ(BodyTexts("CREATOR"), "CHEN,CHEN");
    EXPECT_DOUBLE_EQ(head->FieldByName("TG019")->AsFloat(), 350.5);
}

TEST_F(DoubleServer, ABodyEditMovesTheHeadTotalAndADeclarationIsDeleted) {
    // The statement runs directly on the server's SQLite file before the declaration is read.
    OpenDatabase({DbBackend::SQLite, folder / "appserver.db"})
        ->Execute(demodeclarations::kOpenTheConfirmedOne);
    ASSERT_TRUE(Reopen("3301", "20261100001"));
    form.mode = 1;
    body->First();
    body->Edit();
    body->FieldByName("TI017")->SetAsFloat(3000);
    body->Post();
    // The total is read after the edit and compared with the stored value after the round trip.
    const double total = head->FieldByName("TG019")->AsFloat();
    ASSERT_TRUE(dbl->SaveDataSet(head));
    ASSERT_TRUE(Reopen("3301", "20261100001"));
    EXPECT_DOUBLE_EQ(head->FieldByName("TG019")->AsFloat(), total);
    body->First();
    EXPECT_DOUBLE_EQ(body->FieldByName("TI017")->AsFloat(), 3000);

    body->Last();
    // Once the last line is deleted, the total is the remaining line's 3000. Then the head itself
    // is deleted and saved, and Reopen no longer finds it.
    body->Delete();
    EXPECT_DOUBLE_EQ(head->FieldByName("TG019")->AsFloat(), 3000) << "the deleted line leaves the total";
    ASSERT_TRUE(dbl->SaveDataSet(head));

    head->Delete();
    ASSERT_TRUE(dbl->SaveDataSet(head));
    EXPECT_FALSE(Reopen("3301", "20261100001"));
}

}  // namespace
