// The root data module's session against the real application server objects, in process, over a
// temporary SQLite database migrated and seeded when the objects are registered; and a TCP server that
// cannot be reached.
#include <gtest/gtest.h>

#include "framework/RadicalCD.h"
#include "platform/base/Exceptions.h"
#include "platform/data/DispatchConnection.h"
#include "platform/data/SocketConnection.h"
#include "runtime/AppServerAddress.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "server/app/RegisterServerObjects.h"
#include "tests/framework/RadicalCDTestSupport.h"

using radicaltest::AuditDataSet;
using radicaltest::RadicalFixture;

namespace {

class RadicalSession : public RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        RegisterServerObjects(config);
    }
    void TearDown() override {
        dm->DisconnectServers();
        UnregisterServerObjects();
        RadicalFixture::TearDown();
    }
    AnsiString Session(const char* name) const { return broker->SessionList().Values(name); }
};

TEST_F(RadicalSession, NoServerNamedConnectsInProcessAndLoadsTheSessionList) {
    ASSERT_TRUE(dm->ConnectAppServer());
    EXPECT_TRUE(dm->HasSession());
    EXPECT_EQ(dm->SessionError(), "");
    EXPECT_TRUE(dm->MIDAS->Connected());
    EXPECT_TRUE(dm->MIDAS->InProcess());
    EXPECT_TRUE(dm->IsLocalServer());
    EXPECT_EQ(dm->MIDAS->Address(), "");
    EXPECT_EQ(dm->MIDAS->Port(), 211);
    // The session list the server handed out is the broker's.
    EXPECT_FALSE(Session("POWER_DATA").empty());
    EXPECT_FALSE(Session("USER_GROUP").empty());
    EXPECT_FALSE(Session("MAX_RECORD").empty());
    EXPECT_EQ(Session("M11_TABLE"), "IPSTG");
    // The lookup server sits at the same address, in process too (edition 9.0: edition 7.0.10's data
    // module does not connect it); the scheme dataset is open.
    EXPECT_EQ(dm->scLookUpData->Connected(), Edition::HasLookupServerConnection);
    EXPECT_EQ(dm->scLookUpData->InProcess(), Edition::HasLookupServerConnection);
    EXPECT_TRUE(dm->cdsSaveCondition->Active());
    // The server's date stamps the records.
    EXPECT_EQ(dm->ServerDate(), "20261205");

    dm->DisconnectServers();
    EXPECT_FALSE(dm->MIDAS->Connected());
    EXPECT_FALSE(dm->scLookUpData->Connected());
}

TEST_F(RadicalSession, ARefusedConnectGrantsNothingAndSaysWhy) {
    broker->SetUserCode("NOBODY");
    broker->SessionList().SetText("POWER_DATA=ZTRQ31,Y,N,YYYYYYYYYYYY\r\nUSER_GROUP=ADM");
    EXPECT_FALSE(dm->ConnectAppServer());
    EXPECT_FALSE(dm->HasSession());
    EXPECT_FALSE(dm->SessionError().empty());
    // No rights can be read from what a previous session left.
    EXPECT_EQ(broker->SessionList().Count(), 0);
    // The reason was shown once, with the server's own words.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find(dm->SessionError()), std::string::npos) << dialogs.shown[0].Text;
    EXPECT_EQ(dialogs.shown[0].DlgType, TMsgBoxType::Error);
    // Nothing further was opened, and server work is refused with the reason.
    EXPECT_FALSE(dm->scLookUpData->Connected());
    EXPECT_FALSE(dm->cdsSaveCondition->Active());
    TClientDataSet* cds = AuditDataSet(dm);
    try {
        dm->SaveDataSet(cds);
        FAIL() << "no session";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(e.Message().find(dm->SessionError()), std::string::npos) << e.Message();
    }
    EXPECT_THROW(dm->OpenClientDataSets(), EDatabaseError);
}

TEST_F(RadicalSession, AnUnreachableServerRaisesAClearMessage) {
    // A non-loopback address: the data module goes over TCP, where nothing listens on port 1.
    WriteServerAddress("0.0.0.0", 1);
    broker->SessionList().SetText("POWER_DATA=ZTRQ31,Y,N,YYYYYYYYYYYY");
    try {
        dm->ConnectAppServer();
        FAIL() << "the connection must fail";
    } catch (const ESocketError& e) {
        EXPECT_NE(e.Message().find("0.0.0.0:1"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(dm->HasSession());
    EXPECT_FALSE(dm->MIDAS->Connected());
    EXPECT_FALSE(dm->MIDAS->InProcess());
    EXPECT_NE(dm->SessionError().find("0.0.0.0:1"), std::string::npos);
    EXPECT_EQ(broker->SessionList().Count(), 0);
    // The data module stays usable: connecting again to the in-process server works.
    WriteInProcessServer();
    EXPECT_TRUE(dm->ConnectAppServer());
    EXPECT_TRUE(dm->HasSession());
}

TEST_F(RadicalSession, EveryNamedServerIsReachedOverTcp) {
    struct Case {
        std::string computerName;
        int serverPort;
        const char* address;
        int port;
    };
    // Port 1: nobody listens there, so each connection fails naming where it went.
    for (const Case& c : {Case{"0.0.0.0:1", 211, "0.0.0.0", 1}, Case{"127.0.0.1", 1, "127.0.0.1", 1},
                          Case{"localhost:1", 211, "localhost", 1}}) {
        SCOPED_TRACE(c.computerName);
        WriteServerAddress(c.computerName, c.serverPort);
        EXPECT_THROW(dm->ConnectAppServer(), ESocketError);
        EXPECT_FALSE(dm->MIDAS->InProcess());
        EXPECT_EQ(dm->MIDAS->Address(), c.address);
        EXPECT_EQ(dm->MIDAS->Port(), c.port);
    }
    // A blank server name is refused with the reason; nothing is connected.
    folder.Write("client/TrivaneC.ini", "[Server Information]\nComputerName=\n");
    EXPECT_THROW(dm->ConnectAppServer(), EAppServerAddress);
    EXPECT_NE(dm->SessionError().find("ComputerName is blank"), std::string::npos) << dm->SessionError();
    EXPECT_FALSE(dm->MIDAS->Connected());
}

}  // namespace
