// The scripted host works the single-table document window end to end: a plug-in built like the real
// one whose document form is the single-table form over the declaration head, opened through the host
// contract against the embedded server over a temporary database. The host opens the program to add: the
// script saves the new declaration with the form's own save button, edits it and saves with F12, deletes
// it after confirming, and abandons a further add through the cancel button.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "host/driver/DriverErrors.h"
#include "host/driver/HostDriver.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"

namespace {

const AnsiString kSingleModule = TEST_SINGLE_MODULE_PATH;

bool AnotherModuleLoaded() {
    for (const AnsiString& other : {AnsiString(TEST_CTRL_MODULE_PATH), AnsiString(TEST_DOC_MODULE_PATH),
                                    AnsiString(MODULE_90_PATH), AnsiString(MODULE_7010_PATH)}) {
        if (void* handle = dlopen(other.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(handle);
            return true;
        }
    }
    return false;
}

class DriverSingleFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (AnotherModuleLoaded())
            GTEST_SKIP() << "another module library is loaded; run this test alone (CTest does)";
        char pattern[] = "/tmp/ztrq-single-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        THostEngineOptions options;
        options.databaseFile = (folder_ / "demo.db").string();
        options.moduleFolders = {ExtractFilePath(kSingleModule)};
        driver_ = std::make_unique<THostDriver>(options);
        driver_->Run("signin CHEN DEMO DEMO\nopen ZTRQ31\n");
        ASSERT_TRUE(driver_->LastRun()->Opened()) << driver_->Transcript();
    }
    void TearDown() override {
        if (driver_ && driver_->LastRun() && driver_->LastRun()->Opened()) driver_->Run("close\n");
        driver_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // Runs the script (UTF-8 here, the process's code page in the driver); the transcript in UTF-8.
    AnsiString Run(const AnsiString& script) {
        try {
            return AnsiToUtf8(driver_->Run(Utf8ToAnsi(script)));
        } catch (const EHostDriverError& e) {
            ADD_FAILURE() << AnsiToUtf8(e.Message()) << "\n" << AnsiToUtf8(driver_->Transcript());
            return AnsiString();
        }
    }

    std::filesystem::path folder_;
    std::unique_ptr<THostDriver> driver_;
};

TEST_F(DriverSingleFormTest, AddEditDeleteAndCancelThroughTheFormsOwnCommands) {
    const AnsiString transcript =
        Run("form\n"
            // The host opens the program to add a declaration.
            "expect-status 0 新增\n"
            "set cdsMain.TG001 3301\n"
            "set cdsMain.TG002 20261205001\n"
            "set cdsMain.TG003 20261205\n"
            "set cdsMain.TG007 BL-1\n"
            "click btnOK\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG001,TG002,TG003,TG007,CREATOR\n"
            // Edit and save with the save key.
            "click miEdit\n"
            "expect-status 0 更改\n"
            "set cdsMain.TG007 BL-2\n"
            "key F12\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG002,TG007,MODIFIER\n"
            // Deleting asks first; declining keeps the declaration.
            "dialog 2\n"
            "click miDelete\n"
            "expect-count cdsMain 1\n"
            "dialog 1\n"
            "click miDelete\n"
            "expect-count cdsMain 0\n"
            // An add the clerk abandons: it starts with the carried date, the cancel button asks first.
            "click miAdd\n"
            "expect cdsMain.TG003 20261205\n"
            "set cdsMain.TG001 3301\n"
            "dialog 1\n"
            "click btnCancel\n"
            "expect-status 0 浏览\n"
            "expect-count cdsMain 0\n");
    EXPECT_NE(transcript.find("TG001=3301 TG002=20261205001 TG003=20261205 TG007=BL-1 CREATOR=CHEN"),
              AnsiString::npos)
        << transcript;
    EXPECT_NE(transcript.find("TG002=20261205001 TG007=BL-2 MODIFIER=CHEN"), AnsiString::npos) << transcript;
    EXPECT_EQ(transcript.find("error"), AnsiString::npos) << transcript;
}

}  // namespace
