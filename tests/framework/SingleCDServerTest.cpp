// The single-table data module on the declaration head table through the in-process application server
// over a temporary SQLite database: fetching every packet, and carrying the values of a saved new
// declaration into the next one.
#include <gtest/gtest.h>

#include "framework/SingleCD.h"
#include "platform/data/ClientDataSet.h"
#include "runtime/Brokers.h"
#include "server/app/RegisterServerObjects.h"
#include "tests/framework/BaseCDTestSupport.h"

namespace {

// Each test builds the data module over a fresh SQLite database served in process. TearDown
// disconnects the module before unregistering the server objects, so no session outlives the
// server it uses.
class SingleServer : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        broker->SetSysParam("SYS150", "Y");
        broker->SetSysParam("SYS003", "RMB");
        single = static_cast<TdmSingle*>(TdmSingle::StaticClass()->CreateComponent(&singleOwner));
        single->SetBroker(broker);
    }
    void TearDown() override {
        single->DisconnectServers();
        UnregisterServerObjects();
        RadicalFixture::TearDown();
    }
    // maxRecord sets how many records the server sends in each packet. Connect asserts the
    // connection, so a failed connect stops the test before any dataset is used.
    void Connect(int maxRecord) {
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        config.maxRecord = maxRecord;
        RegisterServerObjects(config);
        ASSERT_TRUE(single->ConnectAppServer());
    }

    basetest::TBaseTestOwner singleOwner;
    TdmSingle* single = nullptr;
};

// With one-record packets only the first of the three stored heads is present after opening, even
// after Last. FetchAllPackets brings in the other two and leaves the cursor on record 1.
TEST_F(SingleServer, FetchAllPacketsReadsEveryHead) {
    Connect(1);
    TClientDataSet* main = single->cdsMain;
    ASSERT_TRUE(main->Active());
    EXPECT_EQ(main->RecordCount(), 1);
    main->Last();
    TdmSingle::FetchAllPackets(main);
    EXPECT_EQ(main->RecordCount(), 3);
    EXPECT_EQ(main->RecNo(), 1);
}

// Mode 2 is the adding state. Once the save succeeds, the kept value for TG005 is "S-77 " with a
// trailing space, while the next appended record reads back "S-77".
TEST_F(SingleServer, ASavedNewDeclarationCarriesItsValues) {
    Connect(20);
    TClientDataSet* main = single->cdsMain;
    ASSERT_TRUE(main->Active());
    single->SetCarryOverFields("TG005");
    singleOwner.mode = 2;
    main->Append();
    main->FieldByName("TG001")->SetAsString("3301");
    main->FieldByName("TG002")->SetAsString("20261205901");
    main->FieldByName("TG005")->SetAsString("S-77");
    ASSERT_TRUE(single->SaveDataSet(main));
    EXPECT_EQ(single->CarryOverValues().Values("TG005"), "S-77 ");
    main->Append();
    EXPECT_EQ(main->FieldByName("TG005")->AsString(), "S-77");
    main->Cancel();
}

}  // namespace
