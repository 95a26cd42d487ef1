// The daemon's database settings: from a configuration file, and the default file under the client
// path's data folder or the user's data folder when none is named.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/data/SocketConnection.h"
#include "server/app/SignInThrottle.h"
#include "tests/server/e2e/E2eSupport.h"

namespace {

// Gives each test its own temporary folder, used as HOME and to hold configuration files,
// databases and the registry file. Daemons are started directly through TDaemonProcess, without
// E2eTest's database.
class DaemonConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ztrq-e2e-config-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void Write(const std::string& name, const std::string& text) {
        // Creates any missing parent folders first, so nested names can be written.
        std::filesystem::create_directories(std::filesystem::path(folder_ + "/" + name).parent_path());
        std::ofstream(folder_ + "/" + name) << text;
    }
    // An environment with no client path in the registry and the temporary folder as home.
    std::vector<std::string> Environment() const {
        // XDG_DATA_HOME is set empty, so the default data folder is taken from HOME, as the test
        // at 612 expects. The registry file lies in the folder, so it is absent unless a test
        // writes it.
        return {"HOME=" + folder_, "XDG_DATA_HOME=", "ZTRQ_REGISTRY=" + folder_ + "/registry.ini"};
    }
    // A connection to the daemon on port for CHEN with password (not opened yet).
    static std::unique_ptr<TSocketConnection> Client(int port, const std::string& password) {
        // Only a sign-in attempt opens the connection: AppServer().Exec in ExpectServes, or Open.
        auto c = std::make_unique<TSocketConnection>();
        c->SetAddress("127.0.0.1");
        c->SetPort(port);
        c->SetServerName("HUVEK44S.Class1");
        c->SetProgramCode("ZTRQ31");
        c->SetUserName("CHEN");
        c->SetCompany("DEMO");
        c->SetDatabaseName("DEMO");
        c->SetPassword(password);
        c->SetReadTimeout(60000);
        return c;
    }
    // The daemon becomes ready, signs a user in, and stops on SIGTERM.
    static void ExpectServes(TDaemonProcess& daemon) {
        // ReadyPort returns 0 when the daemon never reports ready, and the assertion then stops
        // before any connection attempt.
        const int port = daemon.ReadyPort();
        ASSERT_GT(port, 0) << daemon.Output();
        const auto c = Client(port, DemoPassword("CHEN"));
        const Variant request = VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                            Variant("DEMO"), Variant(true), Variant(false)});
        // An answer of 0 from Connect counts as a successful sign-in.
        EXPECT_EQ(c->AppServer().Exec("Connect", {request}).AsInteger(), 0);
        c->Close();
        EXPECT_EQ(daemon.Kill(SIGTERM), 0) << daemon.Output();
    }

    std::string folder_;
};

TEST_F(DaemonConfigTest, ReadsItsSettingsFromAConfigurationFile) {
    // Port=0 lets the daemon pick a free port, which ReadyPort reads from its output.
    Write("appserver.ini", "[Server]\nAddress=127.0.0.1\nPort=0\nReadTimeout=5\n[Database]\nSQLite=" +
                               folder_ + "/from-config.db\nCodePage=936\n");
    TDaemonProcess daemon({"--config", folder_ + "/appserver.ini"}, Environment());
    ExpectServes(daemon);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/from-config.db"));
    // An option after the file overrides it.
    TDaemonProcess later({"--config", folder_ + "/appserver.ini", "--sqlite", folder_ + "/later.db"},
                         Environment());
    // The later --sqlite wins over the file's SQLite entry, so later.db is created.
    ExpectServes(later);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/later.db"));
}

TEST_F(DaemonConfigTest, RefusesABadConfiguration) {
    Write("unknown.ini", "[Server]\nPort=0\nColour=blue\n");
    Write("port.ini", "[Server]\nPort=seventy\n");
    // Each argument set must make the daemon exit with status 2 and print its usage line. args[1]
    // names the failing case in the message.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--config", folder_ + "/unknown.ini"},
                                               {"--config", folder_ + "/port.ini"},
                                               {"--config", folder_ + "/missing.ini"},
                                               {"--codepage", "1252"},
                                               {"--sqlite", ""},
                                               {"--pg", "dbname=ztrq"},
                                               {"--hello-timeout", "0"}}) {
        TDaemonProcess daemon(args, Environment());
        EXPECT_EQ(daemon.Wait(), 2) << args[1];
        EXPECT_NE(daemon.WaitForLine("usage: appserver"), "") << args[1];
    }
    // A database the daemon cannot create: it stops with the reason.
    TDaemonProcess daemon({"--port", "0", "--sqlite", folder_ + "/no/such/folder/x.db"}, Environment());
    // A missing parent folder is not created: the daemon exits with status 1 and leaves no folder
    // behind.
    EXPECT_EQ(daemon.Wait(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/no"));
}

TEST_F(DaemonConfigTest, SetsAUsersPasswordFromItsInput) {
    const std::string database = folder_ + "/passwords.db";
    // The new password comes from standard input (the third argument). "chen" in lower case sets
    // the password that CHEN later signs in with.
    TDaemonProcess set({"--sqlite", database, "--set-password", "chen"}, Environment(), "a longer secret\n");
    EXPECT_EQ(set.Wait(), 0) << set.Output();
    TDaemonProcess unknown({"--sqlite", database, "--set-password", "NOBODY"}, Environment(), "x\n");
    EXPECT_EQ(unknown.Wait(), 1);
    EXPECT_NE(unknown.WaitForLine("does not exist"), "");

    TDaemonProcess daemon({"--sqlite", database, "--port", "0"}, Environment());
    const int port = daemon.ReadyPort();
    ASSERT_GT(port, 0) << daemon.Output();
    // The old demo password is refused once a new one is set.
    EXPECT_THROW(Client(port, "chen-demo")->Open(), Exception);
    // The next attempt is checked once the pause after that failure is over.
    std::this_thread::sleep_for(SignInPause(1) + std::chrono::milliseconds(100));
    EXPECT_NO_THROW(Client(port, "a longer secret")->Open());
}

// With no configuration file and no client path, the database goes under HOME's .local/share.
TEST_F(DaemonConfigTest, CreatesTheDefaultDatabaseInTheUsersDataFolder) {
    TDaemonProcess daemon({"--port", "0"}, Environment());
    ExpectServes(daemon);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/.local/share/ztrq31c/data/ztrq.db"));
}

TEST_F(DaemonConfigTest, CreatesTheDefaultDatabaseInTheClientPathsDataFolder) {
    // A ClientPath in the registry file moves the default database to its data folder, and nothing
    // is created under HOME.
    Write("registry.ini",
          "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" + folder_ + "/client/\n");
    TDaemonProcess daemon({"--port", "0"}, Environment());
    ExpectServes(daemon);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/client/data/ztrq.db"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/.local"));
}

}  // namespace
