// The host's answer to "CallHelp": the topic file from the help folder (with its fall-backs), opened
// with the opener, or the plain word that no help is installed; never the error of a missing service.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/HostAutomation.h"
#include "host/core/PickHelp.h"
#include "host/core/PickServices.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "platform/ui/Dialogs.h"

namespace {

// Each test gets its own help folder, named from the fixture's address, with the program folder
// "ZTR" inside it.
class PickHelp : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("ztrq_help_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_ / "ZTR");
        DialogScript().Reset();
        // Scripted dialogs take their default answer, so a message box never waits for a user.
        // Reset also clears the shown boxes that the tests count.
        DialogScript().AnswerDefault(true);
    }
    void TearDown() override {
        DialogScript().Reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The trailing "/" lets expected paths be written as Folder() + "ZTR/…".
    AnsiString Folder() const { return folder_.string() + "/"; }
    void Topic(const char* name) { WriteFileBytes(Folder() + "ZTR/" + name, "<html></html>"); }

    std::filesystem::path folder_;
};

TEST_F(PickHelp, TheTopicFallsBackToTheProgramsTopicThenTheIndex) {
    // With no files present, no topic is found and the answer is empty.
    EXPECT_EQ(FindHelpTopic(Folder(), "ZTR", "14310003"), "");
    Topic("index.html");
    EXPECT_EQ(FindHelpTopic(Folder(), "ZTR", "14310003"), Folder() + "ZTR/index.html");
    // 14310003 has no file of its own, so 14310000.htm is chosen ahead of the index.
    Topic("14310000.htm");
    EXPECT_EQ(FindHelpTopic(Folder(), "ZTR", "14310003"), Folder() + "ZTR/14310000.htm");
    // A file named after the exact topic wins whatever its extension, even .pdf.
    Topic("14310003.pdf");
    EXPECT_EQ(FindHelpTopic(Folder(), "ZTR", "14310003"), Folder() + "ZTR/14310003.pdf");
    // Names only: nothing outside the help folder is found.
    EXPECT_EQ(FindHelpTopic(Folder(), "..", "ZTR/index"), "");
    // A topic holding a path is not followed, even though 14310003.pdf exists. The lookup falls
    // back to the index.
    EXPECT_EQ(FindHelpTopic(Folder(), "ZTR", "../ZTR/14310003"), Folder() + "ZTR/index.html");
    EXPECT_EQ(FindHelpTopic("", "ZTR", "14310003"), "");
}

TEST_F(PickHelp, F1OpensTheTopicOrSaysThatNoHelpIsInstalled) {
    std::vector<AnsiString> opened;
    TPickServicesOptions options;
    options.helpFolder = [this] { return Folder(); };
    // The opener records the paths instead of opening them and reports success.
    options.openHelp = [&](const AnsiString& path) {
        opened.push_back(path);
        return true;
    };
    // "ENG" selects the English wording of the no-help message.
    options.language = [] { return AnsiString("ENG"); };
    const Variant host = CreateHostAutomation(std::make_shared<TPickServices>(options));
    host.Exec("CallHelp", {VarArrayOf({Variant("ZTR"), Variant("14310000")})});
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    // There is neither a topic file nor an index, so nothing is opened and one box names the
    // program and topic.
    EXPECT_EQ(DialogScript().Last().Text, "No help is installed (ZTR, topic 14310000).");
    Topic("14310000.html");
    host.Exec("CallHelp", {VarArrayOf({Variant("ZTR"), Variant("14310000")})});
    EXPECT_EQ(opened, std::vector<AnsiString>{Folder() + "ZTR/14310000.html"});
    // Once the topic file exists it is opened, and no further box appears.
    EXPECT_EQ(DialogScript().Shown().size(), 1u);
}

TEST_F(PickHelp, AHostWithoutHelpAnswersNothingRatherThanAnError) {
    // Without pick services, CallHelp neither throws nor shows a box.
    const Variant host = CreateHostAutomation(nullptr);
    EXPECT_NO_THROW(host.Exec("CallHelp", {VarArrayOf({Variant("ZTR"), Variant("14310000")})}));
    EXPECT_TRUE(DialogScript().Shown().empty());
}

}  // namespace
