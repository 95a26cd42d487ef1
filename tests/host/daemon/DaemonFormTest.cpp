// The real plug-in (edition 9.0) opened through the host core against the appserver daemon over TCP.
//
// The client configuration names the daemon as "localhost" and its port: the data module takes the
// in-process server only for the loopback form 127.0.0.1, so "localhost" makes it connect over TCP (the
// same machine counts as a remote server). The host's services are answered by a connection of its own
// to the same daemon, signed in as the user with the password; the sign-in ticket that connection got
// goes to the module in its session, as the host's sign-in does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/core/HostAutomation.h"
#include "host/core/HostModule.h"
#include "platform/base/CodePage.h"
#include "platform/data/SocketConnection.h"
#include "platform/ui/Dialogs.h"
#include "server/app/SignInThrottle.h"
#include "server/app/host/ServerHostServices.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

const AnsiString kModule90 = MODULE_90_PATH;

using Codes = std::vector<int>;

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << file;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class DaemonFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ztrq-daemon-form-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Nobody is there to click: message boxes take their default button and are recorded.
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        daemon_ = std::make_unique<TDaemonProcess>(
            std::vector<std::string>{"--sqlite", (folder_ / "appserver.db").string(), "--port", "0"});
        port_ = daemon_->ReadyPort();
        ASSERT_GT(port_, 0) << daemon_->Output();

        // The client installation the module reads: the registry stand-in names the client folder.
        const char* old = std::getenv("ZTRQ_REGISTRY");
        if (old) oldRegistry_ = old;
        hadRegistry_ = old != nullptr;
        std::filesystem::create_directories(folder_ / "client");
        WriteFile(folder_ / "registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" +
                                                (folder_ / "client/").string() + "\n");
        ::setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        WriteServerAddress("localhost", port_);

        // The host's own session on the daemon.
        hostConnection_ = std::make_unique<TSocketConnection>();
        hostConnection_->SetAddress("127.0.0.1");
        hostConnection_->SetPort(port_);
        hostConnection_->SetServerName("HUVEK44S.Class1");
        hostConnection_->SetProgramCode("ZTRQ31");
        hostConnection_->SetUserName("CHEN");
        hostConnection_->SetCompany("DEMO");
        hostConnection_->SetDatabaseName("DEMO");
        hostConnection_->SetPassword("chen-demo");
        hostConnection_->SetConnectTimeout(5000);
        hostConnection_->SetReadTimeout(60000);
        ASSERT_EQ(hostConnection_->AppServer()
                      .Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                                    Variant("DEMO"), Variant(true), Variant(false)})})
                      .AsInteger(),
                  0);
        ticket_ = VarToStr(hostConnection_->AppServer().Exec("SignInTicket"));
    }
    void TearDown() override {
        hostConnection_.reset();
        daemon_.reset();
        DialogScript().Reset();
        if (hadRegistry_) {
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            ::unsetenv("ZTRQ_REGISTRY");
        }
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }

    void WriteServerAddress(const std::string& host, int port) {
        WriteFile(folder_ / "client/TrivaneC.ini", "[Server Information]\nComputerName=" + host +
                                                       "\nServerPort=" + std::to_string(port) + "\n");
    }
    Variant Host() const {
        THostAutomationOptions options;
        options.dependencyVersion = HostVersionForEdition(90);
        return CreateHostAutomation(std::make_shared<TServerHostServices>(hostConnection_->AppServer()),
                                    options);
    }

    std::filesystem::path folder_;
    std::unique_ptr<TDaemonProcess> daemon_;
    int port_ = 0;
    std::unique_ptr<TSocketConnection> hostConnection_;
    std::string ticket_;

  private:
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

TEST_F(DaemonFormTest, TheDocumentFormOpensOverTcpShowsAndCloses) {
    THostModule module(TModuleLibrary::Load(kModule90), Host());
    ASSERT_TRUE(module.Open(THostSession{"CHEN", "DEMO", "DEMO", 0, AnsiString(), ticket_}));
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
    // Besides the host's own connection, the data module signed in to the daemon over TCP with the
    // session's identity, and connected its lookup server.
    EXPECT_NE(daemon_->WaitForLine("server KivrelS.Class1"), "") << daemon_->Output();
    EXPECT_EQ(Count(daemon_->Output(),
                    "hello: program ZTRQ31, user CHEN, company DEMO, database DEMO, server HUVEK44S.Class1"),
              2u)
        << daemon_->Output();
    // A form without a session would have said so in a message box.
    EXPECT_TRUE(DialogScript().Shown().empty()) << DialogScript().Last().Text;

    // The caption needs the session (the program's name) and the system parameters (the company name).
    EXPECT_EQ(WideToUtf8(module.GetCaption()), "890626");
    const Variant info = module.GetInfo();
    ASSERT_TRUE(VarIsArray(info));
    EXPECT_EQ(VarToStr(info[0]), "CHEN");
    EXPECT_EQ(VarToStr(info[1]), "DEMO");
    EXPECT_EQ(VarToStr(info[2]), "ZTRQ31");
    EXPECT_EQ(WideToUtf8(info[3].AsWideString()), "进口报关单维护");

    module.SetVisible(true);
    EXPECT_EQ(module.NotificationCodes(), (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN}));
    module.Close(0);
    EXPECT_EQ(module.NotificationCodes(),
              (Codes{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_TRUE(module.IsEmpty());
    EXPECT_TRUE(daemon_->Running());
}

TEST_F(DaemonFormTest, WithoutATicketOfItsUserTheFormGetsNoSession) {
    // A module whose session carries no ticket, or the ticket of another user (the host signed in as
    // someone else): the daemon refuses its connections before it makes any object.
    for (const std::string& ticket : {std::string(), ticket_}) {
        SCOPED_TRACE(ticket.empty() ? "no ticket" : "CHEN's ticket");
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        THostModule module(TModuleLibrary::Load(kModule90), Host());
        EXPECT_FALSE(module.Open(
            THostSession{ticket.empty() ? "CHEN" : "LIN", "DEMO", "DEMO", 0, AnsiString(), ticket}));
        ASSERT_FALSE(DialogScript().Shown().empty());
        EXPECT_NE(DialogScript().Shown()[0].Text.find(Utf8ToAnsi("用户或密码错误")), AnsiString::npos)
            << DialogScript().Shown()[0].Text;
        module.Close(0);
        module.Destroy();
        // The next attempt of the name is checked once the pause after this failure is over.
        std::this_thread::sleep_for(SignInPause(1) + std::chrono::milliseconds(100));
    }
    EXPECT_NE(daemon_->WaitForLine("refused"), "") << daemon_->Output();
}

TEST_F(DaemonFormTest, AHostWrittenInCOpensTheProgramOverTheDaemonWithTheTicket) {
    // The C host knows nothing of this project but the host contract: the ticket of the host's sign-in
    // reaches the program in the session array, and the program's connections sign in with it.
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen ") + C_HOST_PATH + " " +
                                std::string(kModule90) + " --session CHEN DEMO DEMO " + ticket_ + " > " +
                                (folder_ / "c_host.out").string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(folder_ / "c_host.out");
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("all checks passed"), std::string::npos) << said;
    // Besides the host's own session, the program's two connections signed in with the ticket; with the
    // spoilt one, none did.
    EXPECT_EQ(Count(daemon_->Output(), "signed in as CHEN"), 3u) << daemon_->Output();
    EXPECT_GE(Count(daemon_->Output(), "was refused"), 1u) << daemon_->Output();
}

TEST_F(DaemonFormTest, AnUnreachableServerIsAClearMessageAndNoCrash) {
    // The client configuration names a port where nothing listens (the host's own session still works):
    // the form grants nothing, says where it tried, and the host can still close it.
    WriteServerAddress("localhost", 1);
    THostModule module(TModuleLibrary::Load(kModule90), Host());
    EXPECT_FALSE(module.Open(THostSession{"CHEN", "DEMO", "DEMO", 0}));
    const auto& shown = DialogScript().Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find("localhost:1"), AnsiString::npos) << shown[0].Text;
    EXPECT_EQ(module.NotificationCodes(), Codes{HOST_NOTIFY_CREATED});
    EXPECT_FALSE(module.IsEmpty());
    module.Close(0);
    EXPECT_TRUE(module.IsEmpty());
    module.Destroy();
    EXPECT_TRUE(module.Destroyed());
    EXPECT_TRUE(daemon_->Running());
}

}  // namespace
