// The Qt shell on Qt's offscreen platform: sign-in, the program list from the program definitions,
// opening the real module of edition 9.0 (its document form shown; an Open that fails is shown in a
// message box and the shell goes on), the status line, the picture of its windows; and its command line.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "host/driver/DriverErrors.h"
#include "host/shell/MessageCentreWindow.h"
#include "host/shell/ShellOptions.h"
#include "host/shell/ShellScreenshot.h"
#include "host/shell/ShellWindow.h"
#include "host/shell/SignInDialog.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/data/DataSet.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "tests/host/LoadedModules.h"
#include "tests/host/ShellTestSupport.h"

namespace {

const AnsiString kModule90 = MODULE_90_PATH;

const AnsiString kCtrlModule = TEST_CTRL_MODULE_PATH;

class ShellWindowTest : public ::testing::Test {
  protected:
    virtual AnsiString ModulePath() const { return kModule90; }
    virtual int OpenMode() const { return 1; }
    void SetUp() override {
        if (hosttest::AnotherModuleLoaded(ModulePath()))
            GTEST_SKIP() << "another module library is loaded; run this test alone (CTest does)";
        hosttest::StartOffscreenShell();
        char pattern[] = "/tmp/ztrq-shell-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        THostEngineOptions options;
        options.databaseFile = (folder_ / "demo.db").string();
        options.moduleFolders = {ExtractFilePath(ModulePath())};
        options.openMode = OpenMode();
        engine_ = std::make_unique<THostEngine>(options);
        window_ = std::make_unique<TShellWindow>(*engine_, false);
        window_->show();
    }
    void TearDown() override {
        window_.reset();
        engine_.reset();
        DialogScript().Reset();
        if (QtBackendStarted()) StopQtBackend();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::unique_ptr<THostEngine> engine_;
    std::unique_ptr<TShellWindow> window_;
};

TEST_F(ShellWindowTest, SignInListsTheProgramsAndOpeningZtrq31ShowsIt) {
    ASSERT_TRUE(window_->SignIn({"DS", "DEMO", "DEMO", "ds-demo"}));
    QTreeWidget* list = window_->ProgramList();
    ASSERT_EQ(list->topLevelItemCount(), 7);
    const auto found = list->findItems("ZTRQ31", Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->text(3), QString::fromUtf8("已安装"));
    EXPECT_EQ(list->findItems("KMVQ41", Qt::MatchExactly, 0)[0]->text(3), "-");

    // The module's document form opens against the embedded server and is shown.
    ASSERT_TRUE(window_->OpenProgram("ZTRQ31"))
        << (window_->ErrorBox() ? window_->ErrorBox()->text().toStdString() : "");
    EXPECT_EQ(window_->StatusText(), QString::fromUtf8("ZTRQ31: 已显示"));
    ASSERT_EQ(engine_->Runs().size(), 1u);
    THostModule* module = engine_->Runs().front()->module.get();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(WideToUtf8(module->GetCaption()), "890626");
    EXPECT_EQ(VarToStr(module->GetInfo()[2]), "ZTRQ31");
    EXPECT_EQ(module->NotificationCodes(), (std::vector<int>{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN}));
    EXPECT_TRUE(window_->isVisible());

    // A program without a module: an error box, the shell goes on.
    EXPECT_FALSE(window_->OpenProgram("KMVQ41"));
    EXPECT_TRUE(window_->ErrorBox()->text().contains("libKMVQ41C.so"));

    // The picture holds the shell's window (and the box over it).
    const QImage picture = GrabShellWindows();
    EXPECT_GE(picture.width(), window_->width());
    EXPECT_GT(picture.height(), window_->height());
    const std::string file = (folder_ / "shell.png").string();
    SaveShellScreenshot(QString::fromStdString(file));
    EXPECT_TRUE(QImage(QString::fromStdString(file)).size() == picture.size());
}

TEST_F(ShellWindowTest, ARefusedSignInIsShownAndTheShellCanSignInAgain) {
    // An unknown user and a wrong password get the same answer: nothing tells which users exist.
    for (const THostIdentity& wrong :
         {THostIdentity{"NOBODY", "DEMO", "DEMO", "nobody-demo"},
          THostIdentity{"QIAN", "DEMO", "DEMO", "qian-demo!"}, THostIdentity{"QIAN", "DEMO", "DEMO", ""}}) {
        EXPECT_FALSE(window_->SignIn(wrong));
        ASSERT_NE(window_->ErrorBox(), nullptr);
        EXPECT_TRUE(window_->ErrorBox()->text().contains(QString::fromUtf8("用户或密码错误")))
            << window_->ErrorBox()->text().toStdString();
        EXPECT_EQ(window_->ProgramList()->topLevelItemCount(), 0);
    }
    EXPECT_TRUE(window_->SignIn({"QIAN", "DEMO", "DEMO", "qian-demo"}));
    // The user's language picks the program names.
    const auto found = window_->ProgramList()->findItems("ZTRQ31", Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->text(1), "Import Customs Declaration");
}

// The shell speaks the signed-in user's language (no client settings name another): its list, its
// button and its boxes; the sign-in window the language it is given.
TEST_F(ShellWindowTest, TheShellSpeaksTheSignedInUsersLanguage) {
    struct Case {
        const char* user;
        const char* header;
        const char* open;
        const char* failed;
    };
    for (const Case& c : {Case{"CHEN", "程序", "打开(&O)", "程序 KMVQ41 未能打开"},
                          Case{"LIN", "程式", "開啟(&O)", "程式 KMVQ41 未能開啟"},
                          Case{"QIAN", "Program", "&Open", "The program KMVQ41 did not open"}}) {
        SCOPED_TRACE(c.user);
        ASSERT_TRUE(window_->SignIn({c.user, "DEMO", "DEMO",
                                     AnsiString(c.user) == "CHEN"  ? "chen-demo"
                                     : AnsiString(c.user) == "LIN" ? "lin-demo"
                                                                   : "qian-demo"}));
        EXPECT_EQ(window_->ProgramList()->headerItem()->text(0), QString::fromUtf8(c.header));
        EXPECT_EQ(window_->findChild<QPushButton*>("open")->text(), QString::fromUtf8(c.open));
        EXPECT_FALSE(window_->OpenProgram("KMVQ41"));
        EXPECT_TRUE(window_->ErrorBox()->text().startsWith(QString::fromUtf8(c.failed)))
            << window_->ErrorBox()->text().toStdString();
    }
    TSignInDialog english({}, "ENG", window_.get());
    EXPECT_EQ(english.windowTitle(), "Trivane - Sign in");
    TSignInDialog traditional({}, "CHT", window_.get());
    EXPECT_EQ(traditional.windowTitle(), QString::fromUtf8("Trivane - 登入"));
}

// A plug-in whose controller has a document form: it opens in its own window, the status line follows
// its notifications, and closing its window frees the program.
class ShellFullOpenTest : public ShellWindowTest {
  protected:
    AnsiString ModulePath() const override { return kCtrlModule; }
};

TEST_F(ShellFullOpenTest, TheProgramOpensAndClosingItsWindowFreesIt) {
    ASSERT_TRUE(window_->SignIn({"DS", "DEMO", "DEMO", "ds-demo"}));
    ASSERT_TRUE(window_->OpenProgram("ZTRQ31"));
    EXPECT_EQ(window_->StatusText(), QString::fromUtf8("ZTRQ31: 已显示"));
    ASSERT_EQ(engine_->Runs().size(), 1u);
    THostModule& module = *engine_->Runs().front()->module;
    EXPECT_TRUE(module.GetVisible());

    module.Close(0);  // as the user closing the program's window
    QApplication::processEvents();
    EXPECT_EQ(window_->StatusText(), QString::fromUtf8("ZTRQ31: 已释放"));
    EXPECT_TRUE(engine_->Runs().empty());
}

// The declarations shown (open mode 0): the message centre's tests post the link of one.
class ShellMessageCentreTest : public ShellWindowTest {
  protected:
    int OpenMode() const override { return 0; }
    // The declaration form opened last (the one with the message-centre command).
    static TCustomForm* LastForm() {
        for (int i = Screen->FormCount() - 1; i >= 0; --i)
            if (Screen->Forms(i)->FindComponent("QVPager")) return Screen->Forms(i);
        return nullptr;
    }
    static void ClickItem(TCustomForm* form, const char* name) {
        auto* item = dynamic_cast<TMenuItem*>(form->FindComponent(name));
        ASSERT_NE(item, nullptr) << name;
        item->Click();
    }
};

// The picture shows the shell with the link the declaration form posted; with ZTRQ_SCREENSHOT_DIR set,
// it is written there as message_centre.png (reproduce: ZTRQ_SCREENSHOT_DIR=/tmp ctest -R
// ShellMessageCentreTest).
TEST_F(ShellMessageCentreTest, AFormsLinkIsListedAndOpensTheSameDeclaration) {
    ASSERT_TRUE(window_->SignIn({"CHEN", "DEMO", "DEMO", "chen-demo"}));
    ASSERT_TRUE(window_->OpenProgram("ZTRQ31"));
    TCustomForm* form = LastForm();
    ASSERT_NE(form, nullptr);
    ClickItem(form, "miFirst");
    ClickItem(form, "miNext");
    ClickItem(form, "QVPager");
    QTreeWidget* list = window_->MessageCentreWindow()->List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const std::string shown = list->topLevelItem(0)->text(3).toStdString();
    EXPECT_NE(shown.find("20261200001"), std::string::npos) << shown;
    EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "DEMO");
    // Posting minimised the declaration's window: the picture shows the shell (the picture paints every
    // window that is not hidden, so the minimised one is hidden for it).
    EXPECT_EQ(form->WindowState(), wsMinimized);
    form->Hide();
    const char* dir = std::getenv("ZTRQ_SCREENSHOT_DIR");
    const std::string file = (dir && *dir ? std::filesystem::path(dir) : folder_) / "message_centre.png";
    SaveShellScreenshot(QString::fromStdString(file));
    EXPECT_FALSE(QImage(QString::fromStdString(file)).isNull());

    // Opened from the message centre: a second window of the program, on the linked declaration only.
    ASSERT_TRUE(window_->OpenMessage(0));
    ASSERT_EQ(engine_->Runs().size(), 2u);
    TCustomForm* opened = LastForm();
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, form);
    TDataSet* head = nullptr;
    for (int i = 0; i < opened->ComponentCount() && !head; ++i)
        if (TComponent* found = opened->Components(i)->FindComponent("cdsMain"))
            head = dynamic_cast<TDataSet*>(found);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->RecordCount(), 1);
    EXPECT_EQ(head->FieldByName("TG002")->AsString(), "20261200001");
    EXPECT_EQ(window_->MessageCentre().Links().front().condition,
              AnsiString("IPSTG.TG001='3301' and IPSTG.TG002='20261200001'"));
}

TEST_F(ShellWindowTest, TheSignInWindowAsksForAPasswordItDoesNotShow) {
    TSignInDialog dialog({"CHEN", "DEMO", "DEMO", "chen-demo"}, "CHS", window_.get());
    auto* password = dialog.findChild<QLineEdit*>("password");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // A password typed before is not offered again.
    EXPECT_TRUE(password->text().isEmpty());
    password->setText("chen-demo");
    const THostIdentity identity = dialog.Identity();
    EXPECT_EQ(identity.user, "CHEN");
    EXPECT_EQ(identity.password, "chen-demo");
    EXPECT_TRUE(window_->SignIn(identity));
}

TEST(ShellOptions, TheCommandLine) {
    setenv("ZTRQ_DATA_DIR", "/tmp/ztrq-data", 1);
    TShellOptions o = ParseShellOptions({});
    EXPECT_EQ(o.databaseFile, "/tmp/ztrq-data/demo.db");
    EXPECT_FALSE(o.SignInAtOnce());
    EXPECT_FALSE(o.Unattended());
    EXPECT_EQ(o.openMode, 0) << "programs open showing their documents";

    o = ParseShellOptions({"--screenshot", "/tmp/x.png"});
    EXPECT_TRUE(o.Unattended());
    EXPECT_EQ(o.user, "DS");
    EXPECT_EQ(o.company, "DEMO");
    EXPECT_EQ(o.database, "DEMO");
    EXPECT_EQ(o.openProgram, "ZTRQ31");

    o = ParseShellOptions({"--user", "LIN", "--company", "ACME", "--open", "ztrq32", "--edition", "7010",
                           "--modules", "/a", "--modules", "/b", "--db", "/tmp/d.db", "--mode", "1"});
    EXPECT_EQ(o.database, "ACME");
    EXPECT_EQ(o.openMode, 1);
    EXPECT_EQ(o.openProgram, "ZTRQ32");
    EXPECT_EQ(o.edition, 7010);
    EXPECT_EQ(o.moduleFolders, (std::vector<AnsiString>{"/a", "/b"}));
    EXPECT_EQ(o.databaseFile, "/tmp/d.db");

    for (const std::vector<AnsiString>& bad : {std::vector<AnsiString>{"--edition", "8"},
                                               {"--mode", "add"},
                                               {"--user"},
                                               {"--colour", "red"},
                                               {"--colour"},
                                               {"stray"}})
        EXPECT_THROW(ParseShellOptions(bad), EHostDriverError) << bad[0];
    EXPECT_TRUE(ParseShellOptions({"--help"}).help);
    unsetenv("ZTRQ_DATA_DIR");
}

}  // namespace
