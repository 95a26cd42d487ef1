// Where the host looks for module libraries: the given folders, the client configuration's work-DLL
// folders, then the edition's build folder beside the executable.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "host/driver/DriverErrors.h"
#include "host/driver/ModuleFolders.h"
#include "platform/base/FileUtils.h"

namespace {

class ModuleFoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/ztrq-folders-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // The value and whether it was set are kept apart because an empty value and an unset
        // variable differ, and TearDown must restore whichever it found.
        const char* old = getenv("ZTRQ_REGISTRY");
        oldRegistry_ = old ? old : "";
        hadRegistry_ = old != nullptr;
        setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
    }
    void TearDown() override {
        if (hadRegistry_) {
            setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            unsetenv("ZTRQ_REGISTRY");
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void Write(const std::string& name, const std::string& text) {
        // Nested names such as client/TrivaneC.ini need their folder created first.
        std::filesystem::create_directories((folder_ / name).parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before the host reads it.
        std::ofstream(folder_ / name) << text;
    }

    std::filesystem::path folder_;
    std::string oldRegistry_;
    bool hadRegistry_ = false;
};

// The registry's ClientPath leads to client/TrivaneC.ini, whose WorkDLLPath entries come after the
// given folder: "/opt/modules/" stays as written, while the relative "pkg\" is joined to the
// client folder with its backslash kept.
TEST_F(ModuleFoldersTest, GivenFoldersThenWorkDllFoldersThenTheEditionBuildFolder) {
    const std::string client = (folder_ / "client").string() + "/";
    Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" + client + "\n");
    Write("client/TrivaneC.ini", "[WorkDLLPath]\nZTRQ31C=/opt/modules/\nOther=pkg\\\n");
    const std::vector<AnsiString> folders = HostModuleFolders({"/given/"}, 7010);
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], "/given/");
    EXPECT_EQ(folders[1], "/opt/modules/");
    EXPECT_EQ(folders[2], client + "pkg\\");
    EXPECT_EQ(folders[3], ExtractFilePath(ParamStr(0)) + "../../edition-7.0.10/");
}

TEST_F(ModuleFoldersTest, WithoutAClientConfigurationOnlyTheBuildFolder) {
    EXPECT_EQ(HostModuleFolders({}, 90),
              (std::vector<AnsiString>{ExtractFilePath(ParamStr(0)) + "../../edition-9.0/"}));
    // Edition 90 needs no client configuration, while edition 80 makes the call throw.
    EXPECT_THROW(HostModuleFolders({}, 80), EHostDriverError);
}

}  // namespace
