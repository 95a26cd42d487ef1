// The base data module on the customs declaration tables: the program definition in the database gives
// the head table, key and select texts; the in-process application server over a temporary SQLite
// database answers the head packets, the record count, the base-data rights, and (relayed by the host's
// services) the NUMFD precision and the currency settings.
#include <gtest/gtest.h>

#include "framework/BaseCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DispatchConnection.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "server/app/RegisterServerObjects.h"
#include "tests/framework/BaseCDTestSupport.h"

using basetest::BaseFixture;

namespace {

class BaseServer : public BaseFixture {
  protected:
    void SetUp() override {
        BaseFixture::SetUp();
        broker->SetSysParam("SYS150", "Y");
        broker->SetSysParam("SYS003", "RMB");
    }
    void TearDown() override {
        base->DisconnectServers();
        UnregisterServerObjects();
        BaseFixture::TearDown();
    }
    // Registers the server objects with MAX_RECORD and connects the data module.
    void Connect(int maxRecord) {
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        config.maxRecord = maxRecord;
        RegisterServerObjects(config);
        ASSERT_TRUE(base->ConnectAppServer());
    }
    // The host's validator and counter answer through the signed-in application server, as the host does.
    void RelayHostServices() {
        AttachHost();
        auto relay = [this](const char* member) {
            return [this, member](TAutoObject::Args& a) {
                std::vector<Variant> args(a.begin(), a.end());
                Variant result;
                BrokerCall::Invoke(base->AppServer(), member, args, result);
                for (std::size_t i = 0; i < a.size(); ++i)
                    a[i] = args[i];
                return result;
            };
        };
        rec.validator->Script("QueryData", relay("QueryData"));
        rec.counter->Script("GETCOUNTER", relay("GETCOUNTER"));
    }
    AnsiString Head(const char* field) const { return base->cdsMain->FieldByName(field)->AsString(); }
};

TEST_F(BaseServer, OpenMainBrowsesTheDeclarationsPacketByPacket) {
    Connect(2);
    TClientDataSet* main = base->cdsMain;
    ASSERT_TRUE(main->Active());
    EXPECT_EQ(main->PacketRecords(), 2);
    EXPECT_EQ(base->MainTable(), "IPSTG");
    EXPECT_EQ(base->KeyFields(), "TG001,TG002");
    // The program's select text: its extra columns are parsed and come with the rows.
    EXPECT_EQ(base->MainSelectList().substr(0, 40), "CMSMQ.MQ002 TG001C1, CMSMB.MB002 TG005C1");
    EXPECT_EQ(base->BodySelectList().substr(0, 20), "INVMB.MB002 TI010C1,");
    EXPECT_EQ(base->BodyJoinText().substr(0, 45), " LEFT JOIN IPSTG ON IPSTG.TG001 = IPSTI.TI001");
    EXPECT_NE(main->FindField("TG001C1"), nullptr);
    EXPECT_EQ(main->FieldByName("TG001C1")->AsString(), Utf8ToAnsi("进口报关", 936));
    // One packet of two heads; the server counted three.
    EXPECT_EQ(main->RecordCount(), 2);
    EXPECT_EQ(base->RecordCount(), 3);
    EXPECT_EQ(main->FieldByName("CREATOR")->DisplayLabel(), Utf8ToAnsi("录入者", 936));
    base->ShowAuditFields(false);
    EXPECT_FALSE(main->FieldByName("CREATOR")->Visible());
    // A scroll at the end of the data fetches the next packet and goes on into it.
    main->Last();
    EXPECT_EQ(Head("TG002"), "20261200001");
    EXPECT_TRUE(main->Eof());
    EXPECT_EQ(main->RecordCount(), 2);
    main->Next();
    EXPECT_EQ(main->RecordCount(), 3);
    EXPECT_EQ(main->RecNo(), 3);
    EXPECT_EQ(Head("TG001"), "3302");
    main->Next();
    EXPECT_TRUE(main->Eof());
    EXPECT_EQ(main->RecNo(), 3);
    EXPECT_TRUE(main->EndOfData());
    // Edition 9.0 opens the colour dataset on the server's colour rules, with the heads' keys.
    EXPECT_EQ(base->cdsMainColor->Active(), Edition::Is90);
    if (Edition::Is90) {
        EXPECT_NE(base->cdsMainColor->FindField("TG002"), nullptr);
    }
    EXPECT_TRUE(base->HasSession());
}

TEST_F(BaseServer, WithoutAutoFetchTheEndOfAPacketStaysTheEnd) {
    Connect(2);
    base->SetAutoFetch(false);
    base->cdsMain->Last();
    for (int i = 0; i < 3; ++i)
        base->cdsMain->Next();
    EXPECT_EQ(base->cdsMain->RecordCount(), 2);
    EXPECT_EQ(Head("TG002"), "20261200001");
}

TEST_F(BaseServer, NoMaxRecordFetchesWithTheDefaultPacketSize) {
    Connect(0);
    EXPECT_EQ(base->cdsMain->PacketRecords(), TdmBase::kDefaultPacketRecords);
    EXPECT_EQ(base->cdsMain->RecordCount(), 3);
}

TEST_F(BaseServer, SelectTextsAreParsedOnlyWhenSys150IsOn) {
    broker->SetSysParam("SYS150", "N");
    Connect(20);
    EXPECT_EQ(base->MainSelectList(), "");
    EXPECT_TRUE(base->cdsMain->Active());
}

TEST_F(BaseServer, PrecisionAndCurrencyDigitsFromTheDatabase) {
    Connect(20);
    RelayHostServices();
    base->LoadNumberPrecision("IPSTG");
    EXPECT_EQ(base->PrecisionList().Values("TG018"), "14.7");
    EXPECT_EQ(base->PrecisionList().Values("TG025"), "4.0");
    const int loaded = base->PrecisionList().Count();
    base->LoadNumberPrecision("IPSTG");
    EXPECT_EQ(base->PrecisionList().Count(), loaded);

    // The declaration module's registrations: the first head is in USD, the second in JPY.
    TClientDataSet* main = base->cdsMain;
    base->SetFixedDigitFields(0, "CdsMain:TG025");
    base->SetCurrencyDigitFields(main->FieldByName("TG017"), cdtMoney, "cdsMain:TG019,TG021");
    base->SetCurrencyDigitFields(nullptr, cdtMoney, "CdsMain:TG020");
    main->Close();
    main->Open();
    main->First();
    EXPECT_EQ(Head("TG017"), "USD");
    EXPECT_EQ(main->FieldByName("TG019")->DisplayText(), "9,500.00");
    EXPECT_EQ(base->GetFieldDigits("TG020"), 2);  // the local currency, RMB
    main->Next();
    EXPECT_EQ(Head("TG017"), "JPY");
    EXPECT_EQ(main->FieldByName("TG019")->DisplayText(), "1,200,000");
    EXPECT_EQ(base->CachedCurrency("JPY")->MoneyDigits, 0);
    EXPECT_EQ(base->CachedCurrency("USD")->PriceDigits, 4);

    // A typed number beyond NUMFD's 4 digits is refused: the field keeps its value.
    main->Edit();
    const double before = main->FieldByName("TG025")->AsFloat();
    EXPECT_THROW(main->FieldByName("TG025")->SetText("12345"), EAbort);
    EXPECT_EQ(main->FieldByName("TG025")->AsFloat(), before);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    main->FieldByName("TG025")->SetText("9999");
    EXPECT_EQ(main->FieldByName("TG025")->AsFloat(), 9999.0);
    main->Cancel();
}

TEST_F(BaseServer, BaseLimitedRecordsOnTheServer) {
    Connect(20);
    AnsiString list;
    // No base-data limits on this server: every row is permitted.
    EXPECT_TRUE(base->GetBaseLimitedRecs(base->cdsMain, "D11", list));
    EXPECT_EQ(list, "");
    // A request the server cannot judge permits nothing.
    EXPECT_FALSE(base->GetBaseLimitedRecs(base->cdsMain, "X11", list));
    EXPECT_EQ(list, "ALL");
}

TEST_F(BaseFixture, BaseLimitedRecordsWithoutAServerPermitNothing) {
    TClientDataSet* cds = LocalDataSet("cdsRows", {{"TI001", ftString}}, {{Variant("3301")}});
    AnsiString list;
    EXPECT_FALSE(base->GetBaseLimitedRecs(cds, "D11", list));
    EXPECT_EQ(list, "ALL");
}

}  // namespace
