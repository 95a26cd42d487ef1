// Finding and loading module libraries, and broken modules: each gives a clear error and the host goes on.
#include "host/core/ModuleLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/core/HostAutomation.h"
#include "host/core/HostErrors.h"
#include "host/core/HostModule.h"
#include "tests/host/HostTestSupport.h"

namespace fs = std::filesystem;
using namespace host_test;

namespace {

// Same session shape as in the module tests, with owner 0.
const THostSession kSession{"DS", "FSWmrq43", "FSWmrq43", 0, AnsiString()};

class ModuleLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seed and test name make the folder differ between tests, and TearDown removes it
        // with its files.
        dir_ = fs::temp_directory_path() /
               ("host_modules_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The host still works: the good module loads, opens and closes.
    static void ExpectHostStillWorks() {
        // Uses a fresh library and host each time, so a case that failed before cannot affect this
        // check.
        THostModule module(TModuleLibrary::Load(kGoodModule), CreateHostAutomation());
        EXPECT_TRUE(module.Open(kSession));
        module.Close(0);
        EXPECT_TRUE(module.IsEmpty());
    }

    fs::path dir_;
};

// Returns the EHostModuleError text; if nothing is thrown it records a failure and returns an
// empty string.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EHostModuleError& e) {
        return e.Message();
    }
    ADD_FAILURE() << "no EHostModuleError";
    return {};
}

TEST_F(ModuleLibraryTest, FindsTheLibraryInTheFirstFolderThatHoldsIt) {
    const fs::path good(kGoodModule);
    // A folder text the Windows way, ending with a backslash.
    const AnsiString folder = good.parent_path().string() + "\\";
    // Folders are tried in order: the missing one and the empty text yield nothing, and the third
    // holds the file.
    auto library = TModuleLibrary::LoadFromFolders(TModuleLibrary::FileNameOf("ZTST01"),
                                                   {(dir_ / "missing").string(), "", folder});
    EXPECT_EQ(fs::path(library->Path()), fs::canonical(good));
    // Symbol resolves exports of the loaded library.
    EXPECT_NE(library->Symbol("VariantC_Clear"), nullptr);  // a host in C finds the variant functions
}

TEST_F(ModuleLibraryTest, BrokenModulesGiveClearErrorsAndTheHostGoesOn) {
    const AnsiString notElf = (dir_ / "libNotElf.so").string();
    // A file whose contents are plain text, so the loader must reject it.
    std::ofstream(notElf) << "not a library";
    const AnsiString a = (dir_ / "a").string();
    const AnsiString b = (dir_ / "b").string();
    struct Case {
        const char* name;
        std::function<void()> action;
        std::vector<AnsiString> expected;  // parts the message must hold
    };
    const Case cases[] = {
        {"missing file",
         [&] {
             // The message lists each folder tried, joined to the file name with "/".
             TModuleLibrary::LoadFromFolders("libZTRQ31C.so", {a, b});
         },
         {"\"libZTRQ31C.so\" was not found", a + "/libZTRQ31C.so", b + "/libZTRQ31C.so"}},
        {"missing path",
         [&] { TModuleLibrary::Load(a + "/libZTRQ31C.so"); },
         {a + "/libZTRQ31C.so", "does not exist"}},
        {"not a library",
         [&] { TModuleLibrary::Load(notElf); },
         {notElf, "could not be loaded: ", "libNotElf.so:"}},
        {"missing export",
         [&] { TModuleLibrary::Load(kNoExportModule); },
         {kNoExportModule, "does not export GetController"}},
        {"no controller",
         [&] { THostModule module(TModuleLibrary::Load(kNullControllerModule), CreateHostAutomation()); },
         {"did not create a controller: QVR DLL Internal Error :\rNot Assign \"DLLControllerClass\" "
          "varible"}},
    };
    // After every broken case the good module must still load, open and close.
    for (const Case& c : cases) {
        const std::string message = MessageOf(c.action);
        for (const AnsiString& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << c.name << ": " << message;
        ExpectHostStillWorks();
    }
}

TEST_F(ModuleLibraryTest, AModuleWhoseOpenFailsReportsItsMessageAndStaysUsable) {
    THostModule module(TModuleLibrary::Load(kOpenFailsModule), CreateHostAutomation());
    try {
        module.Open(kSession);
        FAIL() << "Open did not fail";
    } catch (const EHostCallError& e) {
        // The module's own failure text is passed through unchanged.
        EXPECT_EQ(e.Message(), "Test module: the form could not be created");
    }
    // The failure is not left behind for the next operation.
    EXPECT_TRUE(module.IsEmpty());
    // Close and Destroy on the module whose Open failed must not throw.
    module.Close(0);
    module.Destroy();
    EXPECT_TRUE(module.Destroyed());
    ExpectHostStillWorks();
}

}  // namespace
