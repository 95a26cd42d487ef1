#include "runtime/TrivaneINI.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/UserLanguage.h"
#include "runtime/AlertLog.h"
#include "runtime/AppServerAddress.h"
#include "runtime/EditionTraits.h"
#include "tests/platform/base/FileUtilsTestSupport.h"

using Lines = std::vector<AnsiString>;

namespace {

// A client and server installation in a temporary folder, the registry stand-in pointing at them, and
// the ANSI code page restored afterwards.
class TrivaneIni : public ::testing::Test {
  protected:
    // Saves the current ZTRQ_REGISTRY so TearDown can restore it, and points the variable at the
    // temporary registry file before any reader is built.
    void SetUp() override {
        const char* old = std::getenv("ZTRQ_REGISTRY");
        hadRegistry_ = old != nullptr;
        if (old) oldRegistry_ = old;
        ::setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        ForceDirectories(ClientPath());
        ForceDirectories(ServerPath());
    }
    void TearDown() override {
        // Several tests change the ANSI code page, so it is set back to 936 for the tests that
        // follow.
        SetACP(936);
        if (hadRegistry_) {
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            ::unsetenv("ZTRQ_REGISTRY");
        }
        // Clearing the logger returns password errors to the default route, the generator log, and
        // drops any test lambda that holds references to its locals.
        SetPasswordErrorLogger(nullptr);
    }

    AnsiString ClientPath() const { return folder_ / "client/"; }
    AnsiString ServerPath() const { return folder_ / "server/"; }
    void WriteRegistry(const AnsiString& values) const {
        // Every registry file gets the section header the readers look under; the values are added
        // below it.
        folder_.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\n" + values);
    }
    void WriteStandardRegistry(const AnsiString& profileType = "0") const {
        // The client folder without its trailing delimiter: the reader adds one.
        WriteRegistry("ClientPath=" + ExcludeTrailingPathDelimiter(ClientPath()) +
                      "\nServerPath=" + ServerPath() + "\nProfileType=" + profileType + "\n");
    }
    void WriteClientIni(const AnsiString& text) const { folder_.Write("client/TrivaneC.ini", text); }
    void WriteServerIni(const AnsiString& text) const { folder_.Write("server/TrivaneS.ini", text); }

    TestFolder folder_;

  private:
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

}  // namespace

TEST_F(TrivaneIni, ClientDefaultsWithNoIniFile) {
    WriteStandardRegistry();
    TTrivaneIniC ini;
    // The reader ends the client path with a backslash, even though the folder itself uses forward
    // slashes.
    const AnsiString client = ExcludeTrailingPathDelimiter(ClientPath()) + "\\";
    EXPECT_TRUE(ini.Loaded());
    EXPECT_EQ(ini.ErrorRef(), "");
    EXPECT_EQ(ini.ClientPath(), client);
    EXPECT_EQ(ini.SettingsPath(), client);
    EXPECT_EQ(ini.IniFileName(), client + "TrivaneC.ini");
    EXPECT_EQ(ini.ProfileType(), "0");
    EXPECT_EQ(ini.ProfileUser(), "Default");
    EXPECT_EQ(ini.LangType(), "ENG");
    EXPECT_EQ(ini.GridViewDataPath(), client + "c_Data\\");
    EXPECT_EQ(ini.ProductVersion(), "");
    EXPECT_EQ(ini.SendImage(), "Y");
    EXPECT_EQ(ini.SysCodePage(), "936");
    EXPECT_EQ(ini.UICodePage(), "936");
    EXPECT_EQ(ini.DBCodePage(), "936");
    EXPECT_EQ(ini.DisplayMode(), 0);
    EXPECT_EQ(ini.ConvertMode(), 0);
    EXPECT_FALSE(ini.SupportCallBack());
    // The server list is two-dimensional: row 0 holds the hosts and row 1 the ports. With no file,
    // it holds one loopback host on port 211.
    ASSERT_EQ(ini.ServerCount(), 1);
    EXPECT_EQ(ini.ServerList().GetElement({0, 0}).AsString(), "127.0.0.1");
    EXPECT_EQ(ini.ServerList().GetElement({1, 0}).AsInteger(), 211);
    EXPECT_EQ(ini.WorkPathList().ToVector(), Lines{client + "C_PKG\\"});
    const Lines task = {ini.AutoCheckNewMsg(), ini.CheckInterval(), ini.PopupMsg(), ini.LoginCheck()};
    // The four task-center values are filled in only where Edition::Is90 holds; otherwise all four
    // are empty.
    EXPECT_EQ(task, Edition::Is90 ? (Lines{"1", "1", "1", "0"}) : (Lines{"", "", "", ""}));
}

TEST_F(TrivaneIni, ClientReadsItsFile) {
    WriteStandardRegistry();
    WriteClientIni(
        "[Client Components]\nLangType=CHT\nGridViewDataPath=/srv/grids/\n"
        "[ProductVersion]\nVersion=9.0.1\n[UserDefine]\nCreateGifBeforeSendVL=N\n"
        "[Server Information]\nSupportCallBack=yes\nComputerName=host1;10.0.0.2;\nServerPort=300\n"
        "[TaskMessageCenter Setting]\nAutoCheckNewMsg=0\nCheckInterval=5\nPopupMsg=0\nLoginCheck=1\n"
        "[WorkDLLPath]\nA=Rel\nB=\\Rel2\nC=D:\\Abs\nD=/opt/pkg\nE=Done\\\n");
    TTrivaneIniC ini;
    const AnsiString client = ini.ClientPath();
    EXPECT_TRUE(ini.Loaded());
    EXPECT_EQ(ini.LangType(), "CHT");
    EXPECT_EQ(ini.GridViewDataPath(), "/srv/grids/");
    EXPECT_EQ(ini.ProductVersion(), "9.0.1");
    EXPECT_EQ(ini.SendImage(), "N");
    EXPECT_TRUE(ini.SupportCallBack());
    ASSERT_EQ(ini.ServerCount(), 2);  // the trailing ';' adds no server
    EXPECT_EQ(ini.ServerList().GetElement({0, 0}).AsString(), "host1");
    EXPECT_EQ(ini.ServerList().GetElement({0, 1}).AsString(), "10.0.0.2");
    EXPECT_EQ(ini.ServerList().GetElement({1, 0}).AsInteger(), 300);
    // The single ServerPort applies to every host, so both port cells are 300.
    EXPECT_EQ(ini.ServerList().GetElement({1, 1}).AsInteger(), 300);
    // Relative names and names that start with a backslash resolve under the client folder, drive
    // and Unix paths are kept, and every entry ends in one backslash; "Done\" is not given a
    // second one.
    EXPECT_EQ(ini.WorkPathList().ToVector(),
              (Lines{"A=" + client + "Rel\\", "B=" + client + "Rel2\\", "C=D:\\Abs\\", "D=/opt/pkg\\",
                     "E=" + client + "Done\\"}));
    if constexpr (Edition::Is90) {
        EXPECT_EQ(ini.CheckInterval(), "5");
        EXPECT_EQ(ini.LoginCheck(), "1");
    } else {
        EXPECT_EQ(ini.CheckInterval(), "");
    }
}

// Each case writes the same [CodePage] section to both files and expects both readers to agree.
// For example, with ANSI code page 950 and no section, both code pages are 950 with display 2 and
// convert 2, the same modes as 936 with UICodePage 950.
TEST_F(TrivaneIni, ModeBytesFromCodePages) {
    const struct {
        int acp;
        const char* codePages;  // the [CodePage] section's lines
        const char* sys;
        const char* ui;
        int display;
        int convert;
    } cases[] = {
        {936, "UICodePage=950\nDBCodePage=936\n", "936", "950", 2, 2},
        {950, "UICodePage=936\nDBCodePage=950\n", "950", "936", 4, 1},
        {936, "UICodePage=936\nDBCodePage=950\n", "936", "936", 0, 1},
        {936, "", "936", "936", 0, 0},
        {950, "", "950", "950", 2, 2},  // the user interface follows the system; the database stays 936
        {437, "", "437", "437", 0, 0},
        {950, "UICodePage=950\nDBCodePage=950\n", "950", "950", 2, 0},
    };
    WriteStandardRegistry();
    for (const auto& c : cases) {
        // The system code page comes from the ANSI code page, so it is set before the readers are
        // built.
        SetACP(c.acp);
        WriteClientIni(AnsiString("[CodePage]\n") + c.codePages);
        WriteServerIni(AnsiString("[CodePage]\n") + c.codePages);
        // Both readers are built anew in each round, so each one reads the files just rewritten.
        const TTrivaneIniC client;
        const TTrivaneIniS server;
        for (const TTrivaneIniBase* ini :
             {static_cast<const TTrivaneIniBase*>(&client), static_cast<const TTrivaneIniBase*>(&server)}) {
            EXPECT_EQ(ini->SysCodePage(), c.sys) << c.acp << " " << c.codePages;
            EXPECT_EQ(ini->UICodePage(), c.ui) << c.acp << " " << c.codePages;
            EXPECT_EQ(ini->DisplayMode(), c.display) << c.acp << " " << c.codePages;
            EXPECT_EQ(ini->ConvertMode(), c.convert) << c.acp << " " << c.codePages;
        }
    }
}

TEST_F(TrivaneIni, MissingKeyMissingFolderAndNoServers) {
    // No registry file at all, then a file without the key: "E;000015", nothing read.
    for (int round = 0; round < 2; ++round) {
        // The second round has a registry file, but it lacks the key the readers look for; the
        // result is the same as having no file.
        if (round == 1) folder_.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\Other]\nX=1\n");
        const TTrivaneIniC client;
        EXPECT_FALSE(client.Loaded());
        EXPECT_EQ(client.ErrorRef(), "E;000015");
        EXPECT_EQ(client.IniFileName(), "");
        EXPECT_EQ(client.ServerCount(), 0);
        const TTrivaneIniS server;
        EXPECT_FALSE(server.Loaded());
        EXPECT_EQ(server.ErrorRef(), "E;000015");
    }
    // The key without the folder values: nothing read, no error reference.
    WriteRegistry("ProfileType=0\n");
    const TTrivaneIniC noClient;
    EXPECT_FALSE(noClient.Loaded());
    EXPECT_EQ(noClient.ErrorRef(), "");
    EXPECT_EQ(noClient.IniFileName(), "");
    const TTrivaneIniS noServer;
    EXPECT_FALSE(noServer.Loaded());
    // When nothing was read, the database settings stay Empty rather than holding defaults.
    EXPECT_TRUE(VarIsEmpty(noServer.DBSettings()));

    // A listed but empty server text: "E;000016".
    WriteStandardRegistry();
    // An empty list and a list of separators alone both yield no server.
    for (const char* hosts : {"", ";"}) {
        WriteClientIni(AnsiString("[Server Information]\nComputerName=") + hosts + "\n");
        const TTrivaneIniC ini;
        EXPECT_FALSE(ini.Loaded()) << hosts;
        EXPECT_EQ(ini.ErrorRef(), "E;000016") << hosts;
        EXPECT_EQ(ini.ServerCount(), 0) << hosts;
    }
}

TEST_F(TrivaneIni, PerUserProfileFallsBackToTheSharedFile) {
    WriteStandardRegistry("1");
    WriteClientIni("[Client Components]\nLangType=SHARED\n");
    // The expected profile name is the login name cut to at most 32 characters.
    const AnsiString user = GetUserName().substr(0, 32);
    {
        const TTrivaneIniC ini;
        EXPECT_EQ(ini.ProfileType(), "1");
        EXPECT_EQ(ini.ProfileUser(), user);  // stays the login name
        EXPECT_EQ(ini.SettingsPath(), ini.ClientPath());
        EXPECT_EQ(ini.IniFileName(), ini.ClientPath() + "TrivaneC.ini");
        EXPECT_EQ(ini.LangType(), "SHARED");
    }
    // Once the user's own file exists, the settings path moves to it and its values win over the
    // shared file.
    ForceDirectories(ClientPath() + "Profile/" + user);
    folder_.Write("client/Profile/" + user + "/TrivaneC.ini", "[Client Components]\nLangType=MINE\n");
    const TTrivaneIniC ini;
    EXPECT_EQ(ini.SettingsPath(), ini.ClientPath() + "Profile\\" + user + "\\");
    EXPECT_EQ(ini.LangType(), "MINE");
    EXPECT_TRUE(FileExists(ini.IniFileName()));
}

TEST_F(TrivaneIni, ServerDefaults) {
    WriteStandardRegistry();
    const TTrivaneIniS ini;
    EXPECT_TRUE(ini.Loaded());
    EXPECT_EQ(ini.ServerPath(), ServerPath());
    EXPECT_EQ(ini.IniFileName(), ServerPath() + "TrivaneS.ini");
    const Variant& db = ini.DBSettings();
    // The database settings form a two-dimensional array with high bounds 3 and 7, read by the
    // named row and column constants.
    ASSERT_EQ(VarArrayDimCount(db), 2);
    EXPECT_EQ(VarArrayHighBound(db, 1), 3);
    EXPECT_EQ(VarArrayHighBound(db, 2), 7);
    const struct {
        int row;
        int col;
        Variant value;
    } cells[] = {
        {dbrMain, dbcAlias, "Quorvel"},
        {dbrMain, dbcUserName, "sa"},
        {dbrMain, dbcPassword, ""},
        {dbrMain, dbcDBType, "MSSQL"},
        {dbrMain, dbcDBName, ""},
        {dbrMain, dbcServerName, ""},
        {dbrMain, dbcConnectionTimeOut, 300},
        {dbrMain, dbcCommandTimeOut, 3000},
        {dbrTemp, dbcAlias, "QuorvelTemp"},
        {dbrTemp, dbcUserName, "sa"},
        {dbrTemp, dbcDBType, "PARADOX"},
        {dbrTemp, dbcServerName, "PostgreSQL"},
        {dbrTemp, dbcConnectionTimeOut, 300},
        {dbrTemp, dbcCommandTimeOut, 3000},
        {dbrPasswordCtrl, dbcCtrlComputerName, ""},
        {dbrPasswordCtrl, dbcCtrlServerPort, 211},
        {dbrPasswordCtrl, dbcCtrlClientSocketPort, 1024},
        {dbrPasswordCtrl, dbcCtrlCodeOrder, "Chinese_Taiwan_Stroke_BIN"},
        {dbrExchange, dbcAlias, "EDIDATA"},
        {dbrExchange, dbcUserName, "sa"},
        {dbrExchange, dbcPassword, ""},
    };
    for (const auto& c : cells) {
        const Variant actual = db.GetElement({c.row, c.col});
        EXPECT_EQ(VarToStr(actual), VarToStr(c.value)) << c.row << "," << c.col;
        // The kind of value is checked as well as its text, so a timeout stored as the text "300"
        // would fail.
        EXPECT_EQ(VarIsStr(actual), VarIsStr(c.value)) << c.row << "," << c.col;
    }
    EXPECT_EQ(ini.MainDBKind(), 0);
    EXPECT_FALSE(ini.SupportCallBack());
    EXPECT_EQ(ini.WorkPathList().ToVector(), Lines{ServerPath() + "S_PKG\\"});
    EXPECT_EQ(ini.SystemControlAddress(), "");
}

TEST_F(TrivaneIni, ServerReadsItsFile) {
    WriteStandardRegistry();
    WriteServerIni("[DBE Setting]\nMainDBType=oracle\nMainServerName=dbhost\nXXXXXX=" +
                   ScramblePassword("s3cret") + "\nTempPassword=" + ScramblePassword("") +
                   "\nEctPassword=plain\nMainCommandTimeOut=60\n"
                   "OtherSystemControlAddress= ctrl2 \n"
                   "[DBPasswordCtrl]\nComputerName=  pwhost \nSupportCallBack=True\n"
                   "[WorkDLLPath]\nX=Pkg\n");
    const TTrivaneIniS ini;
    const Variant& db = ini.DBSettings();
    // The XXXXXX key holds the scrambled main password, the scrambled empty text unscrambles to an
    // empty password, and EctPassword is taken as written.
    EXPECT_EQ(db.GetElement({dbrMain, dbcPassword}).AsString(), "s3cret");
    EXPECT_EQ(db.GetElement({dbrTemp, dbcPassword}).AsString(), "");
    EXPECT_EQ(db.GetElement({dbrExchange, dbcPassword}).AsString(), "plain");
    EXPECT_EQ(db.GetElement({dbrMain, dbcCommandTimeOut}).AsInteger(), 60);
    // Spaces around the host name are trimmed.
    EXPECT_EQ(db.GetElement({dbrPasswordCtrl, dbcCtrlComputerName}).AsString(), "pwhost");
    // The lower-case type text still gives kind 1, and the mixed-case type in the second file
    // gives kind 2.
    EXPECT_EQ(ini.MainDBKind(), 1);
    EXPECT_TRUE(ini.SupportCallBack());
    EXPECT_EQ(ini.WorkPathList().ToVector(), Lines{"X=" + ServerPath() + "Pkg\\"});
    if constexpr (Edition::Is90) {
        EXPECT_EQ(ini.SystemControlAddress(), "dbhost");  // blank: the main server name
        EXPECT_EQ(ini.OtherSystemControlAddress(), "ctrl2");
    } else {
        EXPECT_EQ(ini.SystemControlAddress(), "");
        EXPECT_EQ(ini.OtherSystemControlAddress(), "");
    }
    WriteServerIni("[DBE Setting]\nMainDBType=Db2\n");
    EXPECT_EQ(TTrivaneIniS().MainDBKind(), 2);
}

TEST(TrivanePasswords, ScrambleIsStableAndReversible) {
    // Byte p (1-based) rotated right by p mod 8: 'a' 0x61 by 1 is 0xb0, 'b' 0x62 by 2 is 0x98.
    EXPECT_EQ(ScramblePassword("ab"), "b098");
    // Position 8 is not rotated ('h' stays 0x68); position 9 is rotated by 1 ('i' 0x69 becomes 0xb4).
    EXPECT_EQ(ScramblePassword("abcdefghi").substr(14), "68b4");
    for (const AnsiString text :
         {"a", "sa", "P@ssw0rd!", "12345678901234567", "\xD6\xD0\xCE\xC4\xFF\x01", " "}) {
        const AnsiString scrambled = ScramblePassword(text);
        // Each byte becomes two lower-case hex digits, so the length doubles.
        EXPECT_EQ(scrambled.size(), text.size() * 2);
        EXPECT_EQ(scrambled.find_first_not_of("0123456789abcdef"), AnsiString::npos) << scrambled;
        EXPECT_EQ(UnscramblePassword(scrambled), text);
    }
    // An empty text is scrambled as the sentinel, and unscrambling that gives an empty text back.
    EXPECT_EQ(ScramblePassword(""), ScramblePassword(EmptyPasswordSentinel));
    EXPECT_EQ(UnscramblePassword(ScramblePassword("")), "");
    EXPECT_EQ(UnscramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword("B098"), "ab");   // upper-case digits read as well
    EXPECT_EQ(UnscramblePassword("b0987"), "ab");  // a trailing odd character is ignored
}

TEST(TrivanePasswords, MalformedTextIsReported) {
    AnsiString label, message;
    SetPasswordErrorLogger([&](const AnsiString& l, const AnsiString& m) {
        label = l;
        message = m;
    });
    // The 'z' characters are not hex, so the error text is returned and the logger receives the
    // scrambled label and the message.
    EXPECT_EQ(UnscramblePassword("b0zz98"), PasswordErrorText);
    EXPECT_EQ(label, ScramblePassword("DecodeSQLSa"));
    EXPECT_EQ(message, Utf8ToAnsi("解析 Sa 时发生错误!", 936));
    SetPasswordErrorLogger(nullptr);
}

TEST_F(TrivaneIni, MalformedPasswordGoesToTheGeneratorLogByDefault) {
    WriteStandardRegistry();  // the generator log lives below the client folder
    // Without a logger, the report is appended to the generator log, which lies below the client
    // folder, so the registry must name that folder.
    EXPECT_EQ(UnscramblePassword("1g"), PasswordErrorText);
    const AnsiString log = ReadFileBytes(GeneratorLogFileName());
    EXPECT_NE(log.find(ScramblePassword("DecodeSQLSa")), AnsiString::npos) << log;
    // The bad input appears quoted and prefixed with '$'.
    EXPECT_NE(log.find("'$1g'"), AnsiString::npos) << log;
}

TEST(TrivanePaths, ResolvePath) {
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"Pkg\\", "C:\\Trivane\\Pkg\\"}, {"\\Pkg\\", "C:\\Trivane\\Pkg\\"},
        {"D:\\Pkg\\", "D:\\Pkg\\"},      {"\\\\srv\\share\\", "\\\\srv\\share\\"},
        {"/opt/pkg/", "/opt/pkg/"},      {"", "C:\\Trivane\\"},
    };
    // Relative and backslash-led paths join the base, drive, UNC and Unix paths stay as they are,
    // and an empty path gives the base itself.
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePath(c.path, "C:\\Trivane\\"), c.expected) << c.path;
}

// The language of the screens and the user-interface code page: the file's LangType, else its
// UICodePage, else the signed-in user's language, else the system code page; an English screen takes
// code page 437 unless the file names one.
TEST_F(TrivaneIni, TheScreensLanguageFromTheSettingsThenTheUser) {
    struct Case {
        const char* file;
        const char* user;
        const char* language;
        const char* uiCodePage;
    };
    WriteStandardRegistry();
    // With no file value, the user's language decides. The unknown "XX" falls through to the
    // system code page 936, giving CHS.
    for (const Case& c : {
             Case{"", "", "CHS", "936"},
             Case{"", "ENG", "ENG", "437"},
             Case{"", "cht", "CHT", "936"},
             Case{"", "XX", "CHS", "936"},
             Case{"[Client Components]\nLangType=ENG\n", "", "ENG", "437"},
             Case{"[Client Components]\nLangType=ENG\n", "CHT", "ENG", "437"},
             Case{"[Client Components]\nLangType=CHT\n", "ENG", "CHT", "936"},
             Case{"[CodePage]\nUICodePage=437\n", "CHS", "ENG", "437"},
             Case{"[CodePage]\nUICodePage=950\n", "ENG", "CHT", "950"},
             Case{"[CodePage]\nUICodePage=936\n", "ENG", "CHS", "936"},
             Case{"[Client Components]\nLangType=ENG\n[CodePage]\nUICodePage=936\n", "", "ENG", "936"},
             // A language the screens do not have is no choice: the next rule decides.
             Case{"[Client Components]\nLangType=FRA\n", "CHT", "CHT", "936"},
         }) {
        SCOPED_TRACE(std::string(c.file) + " / user " + c.user);
        WriteClientIni(c.file);
        // The user language is set before each reader is built and cleared after the loop, because
        // TearDown does not reset it.
        SetUserUILanguage(c.user);
        const TTrivaneIniC ini;
        EXPECT_EQ(ini.Language(), c.language);
        EXPECT_EQ(ini.UICodePage(), c.uiCodePage);
    }
    SetUserUILanguage("");
}

// Where the application server is: in process unless the settings name one; any named host over TCP.
TEST_F(TrivaneIni, TheApplicationServerFromTheClientSettings) {
    struct Case {
        const char* file;
        bool inProcess;
        const char* host;
        int port;
    };
    WriteStandardRegistry();
    // Without a ComputerName, the server is in process on port 211 even when ServerPort is set. A
    // "host:port" name overrides ServerPort, and from a list only the first host is used.
    for (const Case& c : {
             Case{"", true, "", 211},
             Case{"[Server Information]\nServerPort=2110\n", true, "", 211},
             Case{"[Server Information]\nComputerName=127.0.0.1\n", false, "127.0.0.1", 211},
             Case{"[Server Information]\nComputerName=localhost\nServerPort=2110\n", false, "localhost",
                  2110},
             Case{"[Server Information]\nComputerName=localhost:2111\nServerPort=2110\n", false, "localhost",
                  2111},
             Case{"[Server Information]\nComputerName=10.0.0.5;10.0.0.6;\n", false, "10.0.0.5", 211},
         }) {
        SCOPED_TRACE(c.file);
        WriteClientIni(c.file);
        const TAppServerAddress address = ReadAppServerAddress(TTrivaneIniC());
        EXPECT_EQ(address.inProcess, c.inProcess);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
    }
    // A blank name is a fault of the settings, reported with the file it is in.
    WriteClientIni("[Server Information]\nComputerName=\n");
    try {
        ReadAppServerAddress(TTrivaneIniC());
        FAIL() << "a blank ComputerName must be refused";
    } catch (const EAppServerAddress& e) {
        // The message names the file and the blank value.
        EXPECT_NE(e.Message().find("TrivaneC.ini"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("ComputerName is blank"), std::string::npos) << e.Message();
    }
    // No client settings at all (no registry key): the server in this process.
    folder_.Write("registry.ini", "");
    // An empty registry file has no key, so no client settings are read.
    EXPECT_TRUE(ReadAppServerAddress(TTrivaneIniC()).inProcess);
}
