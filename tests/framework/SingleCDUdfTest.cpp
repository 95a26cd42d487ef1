// TdmSingle::AssignUDFValues: the user-defined fields of a new declaration head filled from the server's
// queries (the counter service relayed to the in-process application server), and its failures reported
// once per run.
#include <gtest/gtest.h>

#include "runtime/EditionTraits.h"

#include "framework/SingleCD.h"
#include "platform/base/CodePage.h"
#include "platform/data/ClientDataSet.h"
#include "runtime/Brokers.h"
#include "server/app/RegisterServerObjects.h"
#include "tests/framework/BaseCDTestSupport.h"

namespace {

class SingleUdf : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        single = static_cast<TdmSingle*>(TdmSingle::StaticClass()->CreateComponent(&singleOwner));
        single->SetBroker(broker);
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        config.maxRecord = 20;
        RegisterServerObjects(config);
        ASSERT_TRUE(single->ConnectAppServer());
        // The counter service answers from the data module's own server session.
        TdmSingle* module = single;
        rec.counter->Script("GETCOUNTER", [module](TAutoObject::Args& a) {
            return module->AppServer().Exec("GETCOUNTER", {a.at(0), a.at(1), a.at(2)});
        });
        AttachHost();
        rec.catalogue->emplace("E000032", "%s");
        main = single->cdsMain;
        ASSERT_TRUE(main->Active());
        main->Append();
        main->FieldByName("TG001")->SetAsString("3301");
        main->FieldByName("TG006")->SetAsString("S001");
    }
    void TearDown() override {
        if (main && main->Active()) main->Cancel();
        single->DisconnectServers();
        UnregisterServerObjects();
        RadicalFixture::TearDown();
    }
    // The requests of "QueryUDFData" sent so far, each as its query name and its texts.
    std::vector<std::string> UdfRequests() const {
        std::vector<std::string> requests;
        for (const auto& call : rec.Calls("GETCOUNTER")) {
            if (call.args.at(0).AsString() != "QueryUDFData") continue;
            const Variant& p = call.args.at(1);
            std::string text = VarToStr(p[0]) + ":";
            for (int i = VarArrayLowBound(p[4], 1); i <= VarArrayHighBound(p[4], 1); ++i)
                text += VarToStr(p[4][i]) + ";";
            requests.push_back(text + VarToStr(p[2]) + "," + VarToStr(p[3]));
        }
        return requests;
    }

    basetest::TBaseTestOwner singleOwner;
    TdmSingle* single = nullptr;
    TClientDataSet* main = nullptr;
};

TEST_F(SingleUdf, EachDefinitionOfTheSetGetsItsServerValue) {
    // The new head record already took the values of set "Z01" without sources (edition 9.0 only).
    if constexpr (Edition::Is90) {
        EXPECT_EQ(main->FieldByName("UDF02")->AsString(), Utf8ToAnsi("进料加工", 936));
        EXPECT_EQ(UdfRequests(), std::vector<std::string>{"QRY_TRADE_MODE:DEMO,N"});
    } else {
        EXPECT_TRUE(UdfRequests().empty());
    }
    rec.Clear();
    main->FieldByName("UDF02")->Clear();
    // Flag "N": the definitions without sources only.
    single->AssignUDFValues(main, "Z01", "N");
    EXPECT_EQ(main->FieldByName("UDF02")->AsString(), Utf8ToAnsi("进料加工", 936));
    EXPECT_EQ(main->FieldByName("UDF01")->AsString(), "");
    EXPECT_EQ(UdfRequests(), std::vector<std::string>{"QRY_TRADE_MODE:DEMO,N"});
    // Flag "Y": the definitions with sources, whose texts are sent.
    rec.Clear();
    single->AssignUDFValues(main, "Z01", "Y");
    EXPECT_EQ(main->FieldByName("UDF01")->AsString(), "20261100001");
    EXPECT_EQ(UdfRequests(), std::vector<std::string>{"QRY_CONTRACT:S001;DEMO,N"});
    // Any other flag: every definition; a source with no value sends an empty text, and no row clears
    // nothing.
    rec.Clear();
    main->FieldByName("TG006")->SetAsString("S999");
    single->AssignUDFValues(main, "Z01", "All");
    EXPECT_EQ(UdfRequests(), (std::vector<std::string>{"QRY_CONTRACT:S999;DEMO,N", "QRY_TRADE_MODE:DEMO,N"}));
    EXPECT_EQ(main->FieldByName("UDF01")->AsString(), "20261100001");
    EXPECT_TRUE(dialogs.shown.empty());
    // Another set or program: nothing is asked.
    rec.Clear();
    single->AssignUDFValues(main, "Z02", "All");
    EXPECT_TRUE(UdfRequests().empty());
}

TEST_F(SingleUdf, TheFirstFailureOfARunIsShownAndTheRestStillRun) {
    // Three definitions: a text for a number field, a query the server refuses, and one that works.
    rec.counter->Script("GETCOUNTER", [](TAutoObject::Args& a) -> Variant {
        const AnsiString name = a.at(0).AsString();
        if (name == "SimpleSql")
            return VarArrayOf({VarArrayOf({Variant("UDF51"), Variant("Q_TEXT"), Variant("")}),
                               VarArrayOf({Variant("UDF52"), Variant("Q_FAILS"), Variant("")}),
                               VarArrayOf({Variant("UDF03"), Variant("Q_OK"), Variant("IPSTG.TG006;")})});
        const AnsiString query = VarToStr(a.at(1)[0]);
        if (query == "Q_TEXT") return VarArrayOf({VarArrayOf({Variant("abc")})});
        if (query == "Q_FAILS") throw Exception("no such query");
        return VarArrayOf({VarArrayOf({Variant("ok " + VarToStr(a.at(1)[4][0]))})});
    });
    single->AssignUDFValues(main, "Z01", "All");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find("UDF51"), std::string::npos) << dialogs.shown[0].Text;
    EXPECT_EQ(main->FieldByName("UDF03")->AsString(), "ok S001");
    // Each run reports its own first failure.
    single->AssignUDFValues(main, "Z01", "All");
    EXPECT_EQ(dialogs.shown.size(), 2u);
}

}  // namespace
