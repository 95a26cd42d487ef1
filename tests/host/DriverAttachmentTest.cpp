// The scripted host attaches a file to a customs declaration through the attachment window, a second
// client sees and opens it (the desktop's opener is recorded), and deleting the declaration takes its
// attachment rows with it. The linked programs a declaration asks for are opened on their condition, or
// recorded as not installed here.
#include <fstream>

#include "platform/base/DesktopOpen.h"
#include "server/db/Database.h"
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverAttachmentTest : public drivertest::DriverWindowTest {
  protected:
    AnsiString ModulePath() const override { return MODULE_90_PATH; }
    void SetUp() override {
        DriverWindowTest::SetUp();
        previous_ = SetDesktopProgramHook([this](const std::vector<AnsiString>& argv) {
            opened_.push_back(argv.back());
            TDesktopRun run;
            run.started = true;
            run.exitStatus = 0;
            return run;
        });
    }
    void TearDown() override {
        SetDesktopProgramHook(std::move(previous_));
        DriverWindowTest::TearDown();
    }
    long long Count(const std::string& sql) {
        DbConfig database;
        database.backend = DbBackend::SQLite;
        database.target = (folder_ / "demo.db").string();
        return OpenDatabase(database)->QueryScalar(sql).AsInteger();
    }

    std::vector<AnsiString> opened_;
    TDesktopProgramHook previous_;
};

TEST_F(DriverAttachmentTest, AFileAttachedIsOpenedFromAnotherClientAndGoesWithItsDeclaration) {
    const std::string file = (folder_ / "bill-of-lading.txt").string();
    std::ofstream(file) << "B/L ONEY9876543210";
    // The second declaration of the demo (open, not confirmed).
    std::string transcript =
        Run("close\n"
            "open ZTRQ31 0\n"
            "click miFirst\n"
            "click miNext\n"
            "row cdsMain TG001,TG002\n"
            "modal\n"
            "  state lstFiles\n"
            "  file " +
            file +
            "\n"
            "  click btnAdd\n"
            "  state lstFiles\n"
            "  click btnClose\n"
            "end-modal\n"
            "click btnAttach\n"
            // Another client.
            "open ZTRQ31 0\n"
            "click miFirst\n"
            "click miNext\n"
            "modal\n"
            "  state lstFiles\n"
            "  click btnOpen\n"
            "  click btnClose\n"
            "end-modal\n"
            "click btnAttach\n");
    ASSERT_NE(transcript.find("TG001=3301 TG002=20261200001"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("error"), std::string::npos) << transcript;
    const std::size_t added = transcript.find("items \"bill-of-lading.txt  (18 bytes, CHEN");
    ASSERT_NE(added, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("items \"bill-of-lading.txt", added + 10), std::string::npos)
        << "the other client sees it";
    ASSERT_EQ(opened_.size(), 1u) << transcript;
    std::ifstream opened(AnsiToUtf8(opened_[0]).c_str());
    std::string content;
    std::getline(opened, content);
    EXPECT_EQ(content, "B/L ONEY9876543210");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH WHERE KEYVALUES = '3301||20261200001'"), 1);

    // The declaration is deleted: its attachment rows go with it.
    transcript = Run("dialog 1\nclick miDelete\n");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'"), 0)
        << transcript;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH WHERE KEYVALUES = '3301||20261200001'"), 0) << transcript;
}

TEST_F(DriverAttachmentTest, ALinkedProgramThatIsNotInstalledIsRecordedWithItsCondition) {
    // The query menu's supplier inquiry: KMVQ41 is defined, but no library of it is installed here.
    const std::string transcript =
        Run("close\n"
            "open ZTRQ31 0\n"
            "click miFirst\n"
            "click miKMVQ41\n");
    EXPECT_NE(transcript.find("not installed KMVQ41 condition  PURMA.MA001 ='S001'"), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("作业程序文档不存在"), std::string::npos) << transcript;
}

}  // namespace
