// The programs a clerk and an administrator run, as they run them: the shell (unattended, on Qt's
// offscreen platform), the scripted driver and the daemon, each a process of its own with a client
// installation in a temporary folder (the registry stand-in names it). The server is the one the client
// settings name: in process, or the daemon over SQLite or PostgreSQL.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/server/e2e/E2eSupport.h"

namespace {

namespace fs = std::filesystem;

struct TOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A client installation: the registry file and the client folder with its settings.
class TClientFolder {
  public:
    TClientFolder() {
        char pattern[] = "/tmp/ztrq-client-commands-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "client");
        WriteText(root_ / "registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" +
                                              (root_ / "client/").string() + "\n");
    }
    ~TClientFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    TClientFolder(const TClientFolder&) = delete;
    TClientFolder& operator=(const TClientFolder&) = delete;

    const fs::path& Root() const { return root_; }
    fs::path Settings() const { return root_ / "client/TrivaneC.ini"; }
    void WriteSettings(const std::string& text) const { WriteText(Settings(), text); }

    // Runs the command with the installation's registry (and the further "NAME=VALUE" variables);
    // nothing on its input.
    TOutcome Run(const std::vector<std::string>& command,
                 const std::vector<std::string>& environment = {}) const {
        std::string line =
            "env ZTRQ_REGISTRY=" + Quoted((root_ / "registry.ini").string()) + " QT_QPA_PLATFORM=offscreen";
        for (const std::string& variable : environment)
            line += " " + Quoted(variable);
        for (const std::string& word : command)
            line += " " + Quoted(word);
        line += " </dev/null >" + Quoted((root_ / "out").string()) + " 2>" + Quoted((root_ / "err").string());
        const int raw = std::system(line.c_str());
        TOutcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadText(root_ / "out");
        outcome.err = ReadText(root_ / "err");
        return outcome;
    }

  private:
    fs::path root_;
};

void ExpectHolds(const std::string& text, const std::vector<std::string>& parts) {
    for (const std::string& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << "missing \"" << part << "\" in:\n" << text;
}

}  // namespace

TEST(ClientCommands, EveryCommandExplainsItself) {
    struct Case {
        std::vector<std::string> command;
        std::vector<std::string> says;
    };
    TClientFolder client;
    for (const Case& c : {
             Case{{SHELL_PATH, "--help"},
                  {"usage: quorvel-trivane", "ComputerName", "LangType", "--screenshot"}},
             Case{{DRIVER_PATH, "--help"}, {"usage: trivane-driver", "signin USER", "Example"}},
             Case{{APPSERVER_PATH, "--help"}, {"usage: appserver", "--port N", "2110", "ServerPort"}},
             Case{{"bash", RUN_SCRIPT, "--help"},
                  {"usage: ./run", "--pg", "--server HOST:PORT", "ZTRQ_DATA_DIR"}},
         }) {
        SCOPED_TRACE(c.command.back() + " of " + c.command.front());
        const TOutcome outcome = client.Run(c.command);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        ExpectHolds(outcome.out, c.says);
    }
    // A command line it does not understand is refused with the reason and the usage (exit status 2).
    for (const Case& c :
         {Case{{SHELL_PATH, "--bogus"}, {"Unknown option --bogus", "usage: quorvel-trivane"}},
          Case{{DRIVER_PATH, "--edition", "8"}, {"90 or 7010", "usage: trivane-driver"}},
          Case{{APPSERVER_PATH, "--bogus", "1"}, {"Unknown option: --bogus", "usage: appserver"}}}) {
        SCOPED_TRACE(c.command.back());
        const TOutcome outcome = client.Run(c.command);
        EXPECT_EQ(outcome.status, 2);
        ExpectHolds(outcome.err, c.says);
    }
}

// Unattended, the shell prints why it failed and exits with status 1.
TEST(ClientCommands, AnUnattendedShellPrintsTheCauseOfItsFailure) {
    struct Case {
        const char* what;
        std::string settings;
        std::string user;
        std::string password;
        std::string program;
        std::vector<std::string> says;
    };
    TClientFolder client;
    const std::string database = (client.Root() / "demo.db").string();
    for (const Case& c : {
             Case{"server down",
                  "[Server Information]\nComputerName=127.0.0.1:1\n",
                  "CHEN",
                  "chen-demo",
                  "ZTRQ31",
                  {"sign-in of CHEN failed", "127.0.0.1:1", "cannot be reached"}},
             Case{"wrong password",
                  "",
                  "CHEN",
                  "wrong",
                  "ZTRQ31",
                  {"sign-in of CHEN failed", "Sign-in refused"}},
             Case{"unknown user", "", "NOBODY", "nobody-demo", "ZTRQ31", {"sign-in of NOBODY failed"}},
             Case{"unknown program", "", "CHEN", "chen-demo", "NOPE", {"NOPE did not open", "not installed"}},
             Case{"no right", "", "ZHAO", "zhao-demo", "ZTRQ32", {"ZTRQ32 did not open", "no rights"}},
             Case{"blank server",
                  "[Server Information]\nComputerName=\n",
                  "CHEN",
                  "chen-demo",
                  "ZTRQ31",
                  {"ComputerName is blank"}},
         }) {
        SCOPED_TRACE(c.what);
        client.WriteSettings(c.settings);
        const TOutcome outcome =
            client.Run({SHELL_PATH, "--db", database, "--user", c.user, "--open", c.program, "--screenshot",
                        (client.Root() / "shot.png").string()},
                       {"ZTRQ_PASSWORD=" + c.password});
        EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
        ExpectHolds(outcome.err, c.says);
    }
}

// ./run's server switches write the client settings through scripts/set-server.sh: the section names
// the server, or goes (in process); the rest of the file stays.
TEST(ClientCommands, TheServerSwitchWritesTheClientSettings) {
    struct Case {
        std::string before;
        std::string server;
        std::string after;
    };
    TClientFolder client;
    for (const Case& c : {
             Case{"", "localhost:2110", "[Server Information]\nComputerName=localhost:2110\n"},
             Case{"[CodePage]\nUICodePage=437\n[Server Information]\nComputerName=old\nServerPort=9\n"
                  "[WorkDLLPath]\nZTRQ31C=/x/\n",
                  "127.0.0.1:5000",
                  "[CodePage]\nUICodePage=437\n[WorkDLLPath]\nZTRQ31C=/x/\n[Server Information]\n"
                  "ComputerName=127.0.0.1:5000\n"},
             Case{"[Server Information]\nComputerName=old\n[CodePage]\nUICodePage=950\n", "",
                  "[CodePage]\nUICodePage=950\n"},
         }) {
        SCOPED_TRACE(c.before + " + " + c.server);
        client.WriteSettings(c.before);
        const TOutcome outcome =
            client.Run({"bash", SET_SERVER_SCRIPT, client.Settings().string(), c.server});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(ReadText(client.Settings()), c.after);
    }
    const TOutcome bad = client.Run({"bash", SET_SERVER_SCRIPT, client.Settings().string(), "localhost"});
    EXPECT_EQ(bad.status, 2);
    ExpectHolds(bad.err, {"HOST:PORT"});
}

// With the daemon named in the client settings, the shell and the driver sign in, list the programs and
// work the documents all on the daemon's database: on PostgreSQL the saved declaration is a row there.
class ClientCommandsOnTheDaemon : public E2eTest {};

TEST_P(ClientCommandsOnTheDaemon, SignInProgramsAndDocumentsComeFromTheDaemonsDatabase) {
    TClientFolder client;
    client.WriteSettings("[Server Information]\nComputerName=localhost\nServerPort=" + std::to_string(port_) +
                         "\n");

    const TOutcome shell =
        client.Run({SHELL_PATH, "--user", "LIN", "--screenshot", (client.Root() / "shot.png").string()},
                   {"ZTRQ_PASSWORD=lin-demo"});
    EXPECT_EQ(shell.status, 0) << shell.out << shell.err;
    ExpectHolds(shell.out, {"ZTRQ31: opened"});
    // The host's sign-in and the program's own connection both reached the daemon as LIN.
    EXPECT_NE(daemon_->WaitForLine("user LIN, company DEMO, database DEMO, server HUVEK44S.Class1"), "")
        << daemon_->Output();
    // No database was made for a server in the shell's process.
    EXPECT_FALSE(fs::exists(client.Root() / "demo.db"));

    const fs::path script = client.Root() / "save.txt";
    WriteText(script,
              "signin CHEN DEMO DEMO chen-demo\n"
              "programs\n"
              "open ZTRQ31 0\n"
              // The second declaration is open (the first is confirmed).
              "click miFirst\n"
              "click miNext\n"
              "click miEdit\n"
              "set cdsMain.TG007 BL-ON-THE-DAEMON\n"
              "click btnOK\n"
              "row cdsMain TG002,TG007,MODIFIER\n"
              "close\n");
    const TOutcome driver = client.Run({DRIVER_PATH, script.string()});
    EXPECT_EQ(driver.status, 0) << driver.out << driver.err;
    ExpectHolds(driver.out, {"ZTRQ31", "TG007=BL-ON-THE-DAEMON MODIFIER=CHEN"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG007 = 'BL-ON-THE-DAEMON' AND MODIFIER = 'CHEN'"), 1);
}

INSTANTIATE_E2E_BACKENDS(ClientCommandsOnTheDaemon);
