// The scripted driver end to end: the real module library of edition 9.0 through the host contract,
// against the embedded server over a temporary database it creates and seeds.
//
// The module's document form opens against the embedded server (in process): the host sees it shown with
// its caption and info, and closed.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "host/core/HostErrors.h"
#include "host/driver/DriverErrors.h"
#include "host/driver/HostDriver.h"
#include "host/driver/ProgramCatalog.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "tests/host/LoadedModules.h"

namespace {

const AnsiString kModule90 = MODULE_90_PATH;

const AnsiString kCtrlModule = TEST_CTRL_MODULE_PATH;

class DriverTest : public ::testing::Test {
  protected:
    // The module library the driver finds (the real plug-in unless a test says otherwise).
    virtual AnsiString ModulePath() const { return kModule90; }
    void SetUp() override {
        if (hosttest::AnotherModuleLoaded(ModulePath()))
            GTEST_SKIP() << "another module library is loaded; run this test alone (CTest does)";
        char pattern[] = "/tmp/ztrq-driver-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        THostEngineOptions options;
        options.databaseFile = (folder_ / "demo.db").string();
        options.moduleFolders = {"/nonexistent/", ExtractFilePath(ModulePath())};
        driver_ = std::make_unique<THostDriver>(options);
    }
    void TearDown() override {
        driver_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::unique_ptr<THostDriver> driver_;
};

TEST_F(DriverTest, SignInOpenTheModuleSeeItsNotificationsAndClose) {
    const AnsiString transcript = driver_->Run(
        "signin CHEN DEMO DEMO chen-demo\n"
        "programs\n"
        "open ZTRQ31\n");
    EXPECT_NE(transcript.find("signed in CHEN DEMO DEMO (CHS, 7 programs)"), AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("program ZTRQ31 IPS"), AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("[installed]"), AnsiString::npos) << transcript;

    const std::shared_ptr<TProgramRun> run = driver_->LastRun();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->module, nullptr) << run->error;  // the library was found and loaded
    // The customs group has every right on the program.
    EXPECT_EQ(run->rights, kAllRights);
    ASSERT_TRUE(run->Opened()) << run->error << transcript;
    const std::vector<int> codes = run->NotificationCodes();
    EXPECT_EQ(codes, (std::vector<int>{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN}));
    EXPECT_FALSE(run->module->IsEmpty());
    EXPECT_EQ(WideToUtf8(run->module->GetCaption()), "890626");
    const Variant info = run->module->GetInfo();
    ASSERT_TRUE(VarIsArray(info));
    EXPECT_EQ(VarToStr(info[0]), "CHEN");
    EXPECT_EQ(VarToStr(info[2]), "ZTRQ31");
    driver_->Run("close\n");
    const std::vector<int> closed = run->NotificationCodes();
    ASSERT_GE(closed.size(), 2u);
    EXPECT_EQ(std::vector<int>(closed.end() - 2, closed.end()),
              (std::vector<int>{HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_TRUE(driver_->Engine().Runs().empty());

    // The host keeps running: its session still answers through the host object, and the program can
    // be opened again.
    Variant host = driver_->Engine().HostObject();
    EXPECT_NE(host.Exec("GetMessage", {Variant("E"), Variant("000038")}).AsString(), "");
    driver_->Run("calls\nopen ZTRQ31\n");
    EXPECT_TRUE(driver_->LastRun()->Opened()) << driver_->LastRun()->error;
    if (driver_->LastRun()->Opened()) driver_->Run("close\n");
}

TEST_F(DriverTest, HostCallsAreRecordedWithTheirArgumentsAndAnswers) {
    driver_->Run("signin CHEN DEMO DEMO chen-demo\n");
    driver_->Engine().HostCalls().Clear();
    Variant host = driver_->Engine().HostObject();
    const AnsiString text = host.Exec("GetMessage", {Variant("E"), Variant("000038")}).AsString();
    host.Get("Com_Counter").Exec("GetSysInfo", {Variant("DEMO")});
    // A pick window with nothing scripted is not available: the lookup service answers empty.
    EXPECT_TRUE(VarIsEmpty(host.Get("Com_Kivrel").Exec("F2GetData", {VarArrayCreate({0, 18})})));
    driver_->Picks().Answer("ShowInputDay", "20261224");

    // What the host object answers itself is recorded as well.
    EXPECT_EQ(host.Exec("DependencyVersion").AsInteger(), kHostVersion90);

    const auto& calls = driver_->Engine().HostCalls().Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].Text(), "DependencyVersion() -> 8000");
    EXPECT_EQ(calls[0].Text(), "GetMessage(\"E\", \"000038\") -> \"" + text + "\"");
    EXPECT_EQ(calls[1].name, "GetSysInfo");
    EXPECT_FALSE(calls[1].failed);
    EXPECT_EQ(calls[2].name, "F2GetData");
    EXPECT_TRUE(calls[2].failed);
    EXPECT_NE(calls[2].error.find("F2GetData"), AnsiString::npos) << calls[2].error;

    // The scripted answer is taken by the next date picker.
    EXPECT_EQ(host.Get("Com_Kivrel")
                  .Exec("ShowInputDay", {VarArrayOf({Variant(false), Variant("20261201"), Variant("DEMO")})})
                  .AsString(),
              "20261224");
    EXPECT_EQ(driver_->Picks().Pending("ShowInputDay"), 0);
}

TEST_F(DriverTest, RefusalsAndBadScriptsAreClearErrors) {
    // Before sign-in nothing opens; a refused sign-in names the server's reason.
    EXPECT_THROW(driver_->Run("open ZTRQ31\n"), EHostDriverError);
    try {
        driver_->Run("signin SUN DEMO DEMO sun-demo\n");
        FAIL() << "an inactive user signed in";
    } catch (const EHostDriverError& e) {
        EXPECT_NE(e.Message().find("Line 1"), AnsiString::npos) << e.Message();
        // An inactive user is not told that his password was right.
        EXPECT_NE(e.Message().find(Utf8ToAnsi("用户或密码错误")), AnsiString::npos) << e.Message();
    }
    EXPECT_THROW(driver_->Run("frobnicate\n"), EHostDriverError);
    EXPECT_THROW(driver_->Run("signin DS DEMO\n"), EHostDriverError);

    // A program without a library and one that is not defined fail to open; the host goes on.
    driver_->Run("signin DS DEMO DEMO ds-demo\nopen KMVQ41\n");
    EXPECT_NE(driver_->LastRun()->error.find("libKMVQ41C.so"), AnsiString::npos) << driver_->LastRun()->error;
    driver_->Run("open NOSUCH\nexpect-error \"not installed\"\n");
    EXPECT_THROW(driver_->Run("expect-error \"something else\"\n"), EHostDriverError);
    // A user with no rights row for the program is refused before its module is loaded.
    driver_->Run("signin ZHAO DEMO DEMO zhao-demo\nopen ZTRQ32\n");
    EXPECT_EQ(driver_->LastRun()->error, "The user ZHAO has no rights to run ZTRQ32");
    EXPECT_EQ(driver_->LastRun()->module, nullptr);
    // The purchasing group may only query and print.
    driver_->Run("open ZTRQ31\n");
    EXPECT_EQ(driver_->LastRun()->rights, kRightQuery | kRightPrint);
    // A script's own mistakes: a modal block never ended, a dataset walked while a record is edited.
    EXPECT_THROW(driver_->Run("modal\nform\n"), EHostDriverError);
    EXPECT_THROW(driver_->Run("pick-rows F2GetData\n"), EHostDriverError);
}

// A plug-in built like the real one whose controller has a document form: the full open, info and close.
class DriverFullOpenTest : public DriverTest {
  protected:
    AnsiString ModulePath() const override { return kCtrlModule; }
};

TEST_F(DriverFullOpenTest, OpenInfoAndCloseThroughTheScript) {
    const AnsiString transcript = driver_->Run(
        "signin LIN DEMO DEMO lin-demo\n"
        "open ZTRQ31\n"
        "info\n"
        "form\n");
    // The window's commands find components by name and refuse what the window does not have.
    EXPECT_THROW(driver_->Run("click btnNoSuch\n"), EHostDriverError);
    EXPECT_THROW(driver_->Run("set cdsNoSuch.TG001 X\n"), EHostDriverError);
    EXPECT_THROW(driver_->Run("expect-status 0 x\n"), EHostDriverError);
    driver_->Run("close\n");
    EXPECT_NE(transcript.find("notifications created, shown\nopened ZTRQ31 rights 29\n"), AnsiString::npos)
        << transcript;
    EXPECT_NE(transcript.find("form "), AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find(" \"Test form\" status \"\""), AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("info [\"LIN\", \"DEMO\", \"ZTRQ31\""), AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("caption \"Test form\""), AnsiString::npos) << transcript;
    EXPECT_NE(driver_->Transcript().find("closed ZTRQ31: "), AnsiString::npos) << driver_->Transcript();
    EXPECT_EQ(driver_->LastRun()->NotificationCodes().back(), HOST_NOTIFY_DESTROYED);
    EXPECT_THROW(driver_->Run("form\n"), EHostDriverError);
    EXPECT_TRUE(driver_->Engine().Runs().empty());
    EXPECT_THROW(driver_->Run("info\n"), EHostDriverError);
}

TEST(DriverScript, LinesSplitIntoWordsWithQuotes) {
    EXPECT_EQ(SplitScriptLine("  open   ZTRQ31  # comment"), (std::vector<AnsiString>{"open", "ZTRQ31"}));
    EXPECT_EQ(SplitScriptLine("pick F2GetData \"a \"\"b\"\" c\" x"),
              (std::vector<AnsiString>{"pick", "F2GetData", "a \"b\" c", "x"}));
    EXPECT_TRUE(SplitScriptLine("# only a comment").empty());
    EXPECT_THROW(SplitScriptLine("expect-error \"open"), EHostDriverError);
}

TEST(HostRights, TheRightsTextGivesTheHostBits) {
    EXPECT_EQ(HostRightsFromText("YYYYYYYYYY"), kAllRights);
    EXPECT_EQ(HostRightsFromText("YNNNNNNNYN"), kRightQuery | kRightPrint);
    EXPECT_EQ(HostRightsFromText("YYYNNNYYYN"), kRightQuery | kRightAdd | kRightEdit | kRightPrint);
    EXPECT_EQ(HostRightsFromText("yn"), kRightQuery);
    EXPECT_EQ(HostRightsFromText(""), 0);
}

}  // namespace
