// The fixture of the scripted host's window tests: a plug-in library of the test's choice opened through
// the host contract against the embedded server over a temporary database, signed in as CHEN with
// ZTRQ31 open, and scripts run in UTF-8.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "host/driver/DriverErrors.h"
#include "host/driver/HostDriver.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "server/db/Database.h"
#include "tests/host/LoadedModules.h"

namespace drivertest {

class DriverWindowTest : public ::testing::Test {
  protected:
    // The plug-in library the host finds, and the version the host reports to it.
    virtual AnsiString ModulePath() const = 0;
    virtual int DependencyVersion() const { return kHostVersion90; }

    void SetUp() override {
        if (hosttest::AnotherModuleLoaded(ModulePath()))
            GTEST_SKIP() << "another module library is loaded; run this test alone (CTest does)";
        char pattern[] = "/tmp/ztrq-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        THostEngineOptions options;
        options.databaseFile = (folder_ / "demo.db").string();
        options.moduleFolders = {ExtractFilePath(ModulePath())};
        options.dependencyVersion = DependencyVersion();
        driver_ = std::make_unique<THostDriver>(options);
        driver_->Run("signin CHEN DEMO DEMO chen-demo\nopen ZTRQ31\n");
        ASSERT_TRUE(driver_->LastRun()->Opened()) << driver_->Transcript();
    }
    void TearDown() override {
        if (driver_ && driver_->LastRun() && driver_->LastRun()->Opened()) driver_->Run("close\n");
        driver_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Runs the script (written in UTF-8; the driver works in the process's code page) and returns its
    // transcript in UTF-8; a failed expectation fails the test with the transcript.
    AnsiString Run(const AnsiString& script) {
        try {
            return AnsiToUtf8(driver_->Run(Utf8ToAnsi(script)));
        } catch (const EHostDriverError& e) {
            ADD_FAILURE() << AnsiToUtf8(e.Message()) << "\n" << AnsiToUtf8(driver_->Transcript());
            return AnsiString();
        }
    }

    // Runs the script; each line must stand in its transcript, which holds no error. Returns it.
    AnsiString Expect(const AnsiString& script, std::initializer_list<AnsiString> lines) {
        const AnsiString transcript = Run(script);
        for (const AnsiString& line : lines)
            EXPECT_NE(transcript.find(line), AnsiString::npos) << line << "\n" << transcript;
        EXPECT_EQ(transcript.find("error"), AnsiString::npos) << transcript;
        return transcript;
    }

    // SQL on the host's database, as other clients' work would change it.
    void ExecuteSql(const std::string& sql) {
        DbConfig database;
        database.backend = DbBackend::SQLite;
        database.target = (folder_ / "demo.db").string();
        OpenDatabase(database)->Execute(sql);
    }

    std::filesystem::path folder_;
    std::unique_ptr<THostDriver> driver_;
};

// The copy command's dialog answered as a clerk does: the source 3301-20261100001 (the confirmed
// declaration), the new declaration of type 3301.
inline constexpr const char* kCopyTheConfirmedDeclaration =
    "modal\n"
    "  focus edSource1\n"
    "  type 3301\n"
    "  focus edSource2\n"
    "  type 20261100001\n"
    "  click BBOK\n"
    "  focus edDest1\n"
    "  type 3301\n"
    "  key Tab\n"
    "  click BBOK\n"
    "end-modal\n"
    "click mnuCopy\n";

// The real library of the test's edition (90 or 7010).
class DriverEditionTest : public DriverWindowTest, public ::testing::WithParamInterface<int> {
  protected:
    AnsiString ModulePath() const override { return GetParam() == 90 ? MODULE_90_PATH : MODULE_7010_PATH; }
    int DependencyVersion() const override { return HostVersionForEdition(GetParam()); }
};

}  // namespace drivertest
