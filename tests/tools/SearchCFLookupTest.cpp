// The search window against the lookup server in process, over a temporary SQLite database migrated and
// seeded when the server objects are registered: requests, master and detail sets, the messages when the
// server refuses or finds nothing, paging and the broker's route to the window.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DispatchConnection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "runtime/Brokers.h"
#include "server/app/RegisterServerObjects.h"
#include "server/db/Database.h"
#include "tests/tools/SearchCFTestSupport.h"

using brokertest::Show;
using searchtest::Gb;
using searchtest::SearchFixture;

namespace {

class SearchLookup : public SearchFixture {
  protected:
    void SetUp() override {
        SearchFixture::SetUp();
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        RegisterServerObjects(config);
    }
    void TearDown() override {
        window.reset();
        UnregisterServerObjects();
        SearchFixture::TearDown();
    }

    // Runs the lookup; inside is called while the window is shown, which is then closed with OK.
    int Run(const AnsiString& kind, const AnsiString& subKind, const Variant& keys,
            std::function<void(TfrmSearch&)> inside, const AnsiString& detailKind = "",
            const AnsiString& detailSubKind = "", const Variant& detailKeys = Variant(),
            const AnsiString& programs = "", const AnsiString& linkField = "") {
        int shown = 0;
        TScopedModalHandler handler([&](TCustomForm* form) {
            ++shown;
            auto* search = dynamic_cast<TfrmSearch*>(form);
            ASSERT_NE(search, nullptr);
            if (inside) inside(*search);
            form->SetModalResult(mrOk);
        });
        result = VarArrayOf({1});
        window->ExecuteLookup(broker, kind, subKind, keys, detailKind, detailSubKind, detailKeys, u"N", 5,
                              programs, linkField, result);
        return shown;
    }

    // Replaces the phrases with count phrases of the user CHEN.
    void SeedPhrases(int count) {
        auto db = OpenDatabase(config.database);
        db->Execute("DELETE FROM SYS_PHRASE");
        db->Execute("BEGIN");
        for (int i = 1; i <= count; ++i)
            db->Execute("INSERT INTO SYS_PHRASE (PH_USER, PH_SEQ, PH_TEXT) VALUES ('CHEN', ?, ?)",
                        {Variant(i), Variant(AnsiString("phrase ") + IntToStr(i))});
        db->Execute("COMMIT");
    }

    ServerConfig config;
    Variant result;
};

TEST_F(SearchLookup, MasterLookupShowsTheFormattedRows) {
    const Variant keys = VarArrayOf({"3101", "20261100001", ""});
    const int shown = Run("IPSTF", "01", keys, [&](TfrmSearch& w) {
        EXPECT_FALSE(w.gdbody->Visible());
        EXPECT_TRUE(w.cdsMain->Active());
        EXPECT_FALSE(w.cdsbody->Active());
        EXPECT_EQ(w.cdsMain->RecordCount(), 3);
        TField* number = w.cdsMain->FieldByName("TF001");
        EXPECT_EQ(number->DisplayLabel(), Gb("S/I 单号"));
        EXPECT_TRUE(number->Visible());
        // Columns without a caption are hidden; the D column shows the date by the system's format.
        EXPECT_FALSE(w.cdsMain->FieldByName("TF003")->Visible());
        EXPECT_EQ(w.cdsMain->FieldByName("TE002")->DisplayText(), "2026/11/10");
        EXPECT_EQ(w.DateColumns(), "TE002,");
    });
    EXPECT_EQ(shown, 1);
    // A viewer: nothing is returned.
    EXPECT_TRUE(VarIsEmpty(result));
    EXPECT_EQ(Show(window->MasterRequest()),
              "[\"IPSTF\", \"01\", [\"3101\", \"20261100001\", \"\"], 1, \"\", \"DEMO\", 5, \"\", \"\", "
              "\"\", \"N\"]");
    EXPECT_EQ(VarType(window->MasterRequest()[10]), varOleStr);
    // Closing closed the sets and the connections.
    EXPECT_FALSE(window->cdsMain->Active());
    EXPECT_FALSE(window->MIDAS1->Connected());
}

TEST_F(SearchLookup, DetailSetFollowsTheMasterRow) {
    const Variant keys = VarArrayOf({"3101", "20261100001", ""});
    Run(
        "IPSTF", "01", keys,
        [&](TfrmSearch& w) {
            EXPECT_TRUE(w.DetailPresent());
            EXPECT_TRUE(w.gdbody->Visible());
            // Two connections, each with its own lookup server object.
            EXPECT_TRUE(w.MIDAS2->Connected());
            w.cdsMain->First();
            EXPECT_EQ(w.cdsMain->FieldByName("TF001")->AsString(), "SI2026110001");
            EXPECT_EQ(w.cdsbody->RecordCount(), 2);
            w.cdsMain->Last();
            EXPECT_EQ(w.cdsMain->FieldByName("TF001")->AsString(), "SI2026120001");
            EXPECT_EQ(w.cdsbody->RecordCount(), 1);
            EXPECT_EQ(w.cdsbody->FieldByName("TF002")->AsString(), "0001");
        },
        "IPSTF", "01", keys, "", "TF001");
    EXPECT_EQ(Show(window->DetailRequest()).substr(0, 17), "[\"IPSTF\", \"01\", [");
}

TEST_F(SearchLookup, AnUnknownKindShowsSearchCF0AndNoWindow) {
    window->SetCaption("before");
    EXPECT_EQ(Run("NOSUCH", "01", Variant(), nullptr), 0);
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Type, mtError);
    EXPECT_EQ(Trim(DialogScript().Last().Text), Gb("开窗种类指定错误"));
    EXPECT_EQ(DialogScript().Last().ButtonNames(), "OK");
    EXPECT_EQ(window->Caption(), "");
    // A bad detail kind fails the whole lookup too.
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
    EXPECT_EQ(Run("IPSTF", "01", Variant(), nullptr, "NOSUCH", "01"), 0);
    EXPECT_EQ(DialogScript().Shown().size(), 1u);
}

TEST_F(SearchLookup, NoRowsAsksAgainOnceThenShowsSearchCF1) {
    EXPECT_EQ(Run("IPSTF", "01", VarArrayOf({"9999"}), nullptr), 0);
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Type, mtInformation);
    EXPECT_EQ(Trim(DialogScript().Last().Text), Gb("没有任何符合的信息."));
    // The second request: element 3 is 0, element 4 one blank, the texts wide.
    const Variant& request = window->MasterRequest();
    EXPECT_EQ(request[3].AsInteger(), 0);
    EXPECT_EQ(VarType(request[4]), varOleStr);
    EXPECT_EQ(request[4].AsString(), " ");
    EXPECT_EQ(VarType(request[0]), varOleStr);
}

TEST_F(SearchLookup, AServerErrorWhileOpeningTheResultsIsShownAsAnError) {
    // The server accepts the request but fails while reading the rows (an overflow in the query).
    auto db = OpenDatabase(config.database);
    db->Execute(
        "INSERT INTO SYS_LOOKUP (LK_KIND, LK_SUBKIND, LK_SQL, LK_ORDER) VALUES ('BROKEN', '01', "
        "'SELECT ABS(-9223372036854775807 - 1) AS X', 'X')");
    db->Execute(
        "INSERT INTO SYS_LOOKUP_COL (LK_KIND, LK_SUBKIND, LC_FIELD, LC_CHS, LC_RETURN) VALUES ('BROKEN', "
        "'01', "
        "'X', 'X', 1)");
    EXPECT_EQ(Run("BROKEN", "01", Variant(), nullptr), 0);
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Type, mtError);
    EXPECT_NE(Trim(DialogScript().Last().Text), Gb("没有任何符合的信息."));
    EXPECT_FALSE(Trim(DialogScript().Last().Text).empty());
}

TEST_F(SearchLookup, ScrollingPastAThousandRowsReplacesThemWithTheNextPacket) {
    SeedPhrases(1030);
    Run("PHRASE", "01", VarArrayOf({"CHEN"}), [&](TfrmSearch& w) {
        TClientDataSet* cds = w.cdsMain;
        EXPECT_EQ(cds->RecordCount(), 20);
        while (cds->RecordCount() < 1000) {
            cds->Last();
            cds->Next();
        }
        EXPECT_EQ(cds->RecordCount(), 1000);
        cds->Last();
        cds->Next();
        EXPECT_EQ(cds->RecordCount(), 20);
        cds->First();
        EXPECT_EQ(cds->FieldByName("PH_SEQ")->AsInteger(), 1001);
        w.btnLastClick(&w);
        w.btnLastClick(&w);
        EXPECT_EQ(cds->RecordCount(), 30);
        EXPECT_TRUE(cds->EndOfData());
    });
}

TEST_F(SearchLookup, AtTheProvidersEndTheHeldRowsStay) {
    SeedPhrases(1000);
    Run("PHRASE", "01", VarArrayOf({"CHEN"}), [&](TfrmSearch& w) {
        TClientDataSet* cds = w.cdsMain;
        while (!cds->EndOfData()) {
            cds->Last();
            cds->Next();
        }
        EXPECT_EQ(cds->RecordCount(), 1000);
        cds->Last();
        cds->Next();
        w.btnLastClick(&w);
        EXPECT_EQ(cds->RecordCount(), 1000);
    });
}

TEST_F(SearchLookup, ConnectionsTakeTheFirstConfiguredServer) {
    struct Case {
        const char* ini;
        const char* address;
        int port;
    };
    for (const Case& c :
         {Case{"[Server Information]\nComputerName=10.0.0.5:300\n", "10.0.0.5", 300},
          Case{"[Server Information]\nComputerName=10.0.0.6\nServerPort=212\n", "10.0.0.6", 212},
          // Every named server is reached over TCP, the loopback included.
          Case{"[Server Information]\nComputerName=127.0.0.1\n", "127.0.0.1", 211},
          // A configuration that names no server leaves the address blank: the server in this process.
          Case{"[Other]\nA=1\n", "", 211}}) {
        SCOPED_TRACE(c.ini);
        folder.Write("client/TrivaneC.ini", c.ini);
        std::unique_ptr<TfrmSearch> w(
            static_cast<TfrmSearch*>(TfrmSearch::StaticClass()->CreateComponent(nullptr)));
        for (TDispatchConnection* connection : {w->MIDAS1, w->MIDAS2}) {
            EXPECT_EQ(connection->Address(), c.address);
            EXPECT_EQ(connection->Port(), c.port);
            EXPECT_EQ(connection->ServerName(), "KivrelS.Class1");
        }
    }
    // Without an address (an unreadable configuration) the lookup runs against the server object in this
    // process.
    window->MIDAS1->SetAddress("");
    EXPECT_EQ(Run("IPSTF", "01", VarArrayOf({"3101", "20261100001", "0001"}),
                  [](TfrmSearch& w) { EXPECT_TRUE(w.MIDAS1->InProcess()); }),
              1);
}

TEST_F(SearchLookup, TheServersLinkRightsAndMapBlocksShapeTheWindow) {
    // A user whose rights of the declaration program show no amounts.
    sqlAnswer = [](const AnsiString& sql) -> Variant {
        if (sql.find("ADMMG") == AnsiString::npos) return Variant();
        return VarArrayOf({VarArrayOf({Variant("N"), Variant("YNNNNNYNYN")})});
    };
    Run("PURTC", "01", VarArrayOf({""}), [&](TfrmSearch& w) {
        EXPECT_EQ(w.MasterLink(), "KMVQ47,TC001,TC002,TC001,TC002");
        EXPECT_EQ(w.gdMain->Cursor(), crHandPoint);
        EXPECT_TRUE(w.PriceVisible());
        EXPECT_FALSE(w.MoneyVisible());
        EXPECT_FALSE(w.cdsMain->FieldByName("TC019")->Visible());
        EXPECT_TRUE(w.cdsMain->FieldByName("TC002")->Visible());
    });
    ASSERT_FALSE(sqlTexts.empty());
    EXPECT_NE(sqlTexts.back().find("MG002='ZTRQ31'"), AnsiString::npos) << sqlTexts.back();

    // The vendors' kind is shown by its name in the interface's language.
    Run("PURMA", "02", Variant(), [&](TfrmSearch& w) {
        ASSERT_TRUE(w.cdsMain->Locate("MA011", Variant("2")));
        EXPECT_EQ(w.cdsMain->FieldByName("MA011")->DisplayText(), Gb("船公司"));
    });
}

TEST_F(SearchLookup, AShownWindowComesToTheFrontWithTheNewResult) {
    // Another form is active; the search window is already shown (modeless) and minimised.
    TForm other(nullptr);
    window->Show();
    other.Show();
    window->SetWindowState(wsMinimized);
    ASSERT_EQ(Screen->ActiveForm(), &other);
    Variant result;
    // No modal handler is installed: a shown window must not be shown modally again.
    window->ExecuteLookup(broker, "IPSTF", "01", VarArrayOf({"3101", "20261100001", ""}), "", "", Variant(),
                          u"N", 5, "", "", result);
    EXPECT_EQ(window->cdsMain->RecordCount(), 3);
    EXPECT_EQ(window->WindowState(), wsNormal);
    EXPECT_EQ(Screen->ActiveForm(), window.get());
    window->Hide();
}

TEST_F(SearchLookup, TheBrokerOpensTheWindow) {
    TSearchWindowRunner previous = TBrokers::SetSearchWindowRunner(nullptr);
    InstallSearchWindow();
    broker->SessionList().SetValue("BaseLimited", "N");
    int shown = 0;
    {
        TScopedModalHandler handler([&](TCustomForm* form) {
            auto* search = dynamic_cast<TfrmSearch*>(form);
            ASSERT_NE(search, nullptr);
            ++shown;
            EXPECT_EQ(search->Broker(), broker);
            EXPECT_EQ(search->cdsMain->RecordCount(), 1);
            EXPECT_EQ(search->MasterRequest()[6].AsInteger(), 5);
            form->SetModalResult(mrOk);
        });
        Variant answer = VarArrayOf({1});
        broker->ShowSearchWindow("IPSTF", "01", VarArrayOf({"3101", "20261100001", "0001"}), answer);
        EXPECT_TRUE(VarIsEmpty(answer));
    }
    TBrokers::SetSearchWindowRunner(previous);
    EXPECT_EQ(shown, 1);
}

}  // namespace
