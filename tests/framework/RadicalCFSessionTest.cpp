// The root document form opened by the controller, as the host opens it, against the application server
// objects in process (loopback) over a temporary SQLite database migrated and seeded when they are
// registered; the host's automation object answered by a signed-in server object of the same database.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/RadicalCD.h"
#include "framework/RadicalCF.h"
#include "host/core/HostAutomation.h"
#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/classes/Messages.h"
#include "platform/data/DispatchConnection.h"
#include "runtime/DLLMTCtrller.h"
#include "runtime/EditionTraits.h"
#include "server/app/RegisterServerObjects.h"
#include "server/app/host/ServerHostServices.h"
#include "tests/framework/RadicalCDTestSupport.h"
#include "tests/framework/RadicalCFTestSupport.h"

namespace {

AnsiString Cp936(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

Variant Session(const char* user, int count = 5) {
    std::vector<Variant> items{Variant(user), Variant("DEMO"), Variant("DEMO"), Variant(4242),
                               Variant("extra")};
    items.resize(static_cast<std::size_t>(count));
    Variant array = VarArrayCreate({0, count - 1});
    for (int i = 0; i < count; ++i)
        array[i] = items[static_cast<std::size_t>(i)];
    return array;
}

class RadicalFormSession : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        ClearMessageQueue();
        ServerConfig config;
        config.database.backend = DbBackend::SQLite;
        config.database.target = folder / "appserver.db";
        RegisterServerObjects(config);
        // The host signs in with its own session; its services are answered by that server object.
        hostServer_ = CreateOleObject(kAppServerProgId);
        hostServer_.Exec("Connect", {VarArrayOf({Variant("ZTRQ31"), Variant("CHEN"), Variant("DEMO"),
                                                 Variant("DEMO"), Variant(true), Variant(false)})});
        THostAutomationOptions options;
        options.dependencyVersion = Edition::MinHostVersion;
        host_ = CreateHostAutomation(std::make_shared<TServerHostServices>(hostServer_), options);

        savedFormClass_ = frmRadicalClass;
        frmRadicalClass = TRadicalTestForm::StaticClass();
        controller = dynamic_cast<TDLLMTCtrller*>(CreateController());
        ASSERT_NE(controller, nullptr);
        controller->SetNotifyEvent(&RadicalFormSession::Record, this);
        controller->SetHostObject(host_);
    }
    void TearDown() override {
        if (controller) controller->Free();
        frmRadicalClass = savedFormClass_;
        ClearMessageQueue();
        hostServer_ = Variant();
        host_ = Variant();
        UnregisterServerObjects();
        RadicalFixture::TearDown();
    }

    TRadicalTestForm* Form() const { return dynamic_cast<TRadicalTestForm*>(controller->Form()); }
    bool Has(int bit) const { return Form()->HasFunctionRight(bit); }

  public:
    static void Record(void* data, int32_t code, HostController*) {
        static_cast<RadicalFormSession*>(data)->codes.push_back(code);
    }

    TDLLMTCtrller* controller = nullptr;
    std::vector<int> codes;

  private:
    Variant hostServer_;
    Variant host_;
    TClass savedFormClass_ = nullptr;
};

TEST_F(RadicalFormSession, OpenInitialisesTheFormAgainstTheServerInProcess) {
    ASSERT_EQ(controller->Open(Session("CHEN")), 0);
    TRadicalTestForm* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(codes, std::vector<int>({0x100}));
    TBrokers* broker = form->Broker();
    ASSERT_NE(broker, nullptr);
    // Identity and program code.
    EXPECT_EQ(broker->UserCode(), "CHEN");
    EXPECT_EQ(broker->CompanyCode(), "DEMO");
    EXPECT_EQ(broker->DatabaseName(), "DEMO");
    EXPECT_EQ(broker->ProgramCode(), "ZTRQ31");
    // The data module is connected in process and the session list is the broker's.
    TdmRadical* dm = form->DataModule();
    ASSERT_NE(dm, nullptr);
    EXPECT_TRUE(dm->HasSession());
    EXPECT_TRUE(dm->MIDAS->InProcess());
    EXPECT_EQ(form->SessionFailure(), "");
    EXPECT_EQ(broker->SessionList().Values("POWER_DATA"), "ZTRQ31,Y,N,YYYYYYYYYYNN,YYYYYYY,YYYYYYY");
    EXPECT_EQ(broker->UserGroup(), "CUS");
    // Rights from POWER_DATA: the group's ten letters, own and other groups' flags.
    for (int bit : {0, 14, 30, 32, 33, 36, 37, 38, 42, 43, 46, 52, 53, 59})
        EXPECT_TRUE(Has(bit)) << bit;
    for (int bit : {15, 29, 31, 34, 35, 44, 45, 60})
        EXPECT_FALSE(Has(bit)) << bit;
    EXPECT_EQ(form->CommandRights(), TDLLForm::AllCommandRights);
    // System parameters reach the form and the data module.
    EXPECT_EQ(form->DateKind(), 1);
    EXPECT_EQ(dm->DateKind(), 1);
    // Caption: program name + "[" + QVR002 + "]".
    EXPECT_EQ(form->Caption(), Cp936("进口报关单维护[示范公司]"));
    EXPECT_EQ(form->trace, "AfterInitialize;");
    EXPECT_EQ(form->HostWindowHandle(), 4242);
    EXPECT_EQ(VarToStr(form->ExtraParam()), "extra");
    EXPECT_EQ(form->PrintProgram(), "ZTRR35");
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(dm->TextConversionBound());
    EXPECT_TRUE(form->TextsConverted());

    // The host's GetInfo sees the session; showing notifies 0x110.
    Variant info;
    ASSERT_EQ(controller->GetInfo(info), 0);
    EXPECT_EQ(VarToStr(info[2]), "ZTRQ31");
    EXPECT_EQ(VarToStr(info[3]), Cp936("进口报关单维护"));
    controller->SetVisible(true);
    EXPECT_EQ(codes, std::vector<int>({0x100, 0x110}));
    WideString caption;
    controller->GetCaption(caption);
    EXPECT_EQ(caption, Variant(form->Caption()).AsWideString());

    controller->Close(0);
    EXPECT_EQ(codes, std::vector<int>({0x100, 0x110, 0x140, 0x130}));
    EXPECT_TRUE(controller->IsEmpty());
}

TEST_F(RadicalFormSession, ARefusedConnectGrantsNothingAndSaysWhy) {
    EXPECT_EQ(controller->Open(Session("NOBODY")), -1);
    TRadicalTestForm* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->DataModule()->HasSession());
    EXPECT_EQ(form->FunctionRights(), 0u);
    EXPECT_EQ(form->CommandRights(), 0);
    EXPECT_FALSE(form->SessionFailure().empty());
    // The server's reason was shown once.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find(form->SessionFailure()), std::string::npos) << dialogs.shown[0].Text;
    // The form is still usable: initialised to the end, and the host can show and close it.
    EXPECT_EQ(form->trace, "AfterInitialize;");
    controller->SetVisible(true);
    controller->Close(0);
    EXPECT_EQ(codes, std::vector<int>({0x100, 0x110, 0x140, 0x130}));
}

TEST_F(RadicalFormSession, AnUnreachableServerGrantsNothingAndSaysWhere) {
    WriteServerAddress("0.0.0.0", 1);
    EXPECT_EQ(controller->Open(Session("CHEN")), -1);
    TRadicalTestForm* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FunctionRights(), 0u);
    EXPECT_EQ(form->CommandRights(), 0);
    EXPECT_NE(form->SessionFailure().find("0.0.0.0:1"), std::string::npos) << form->SessionFailure();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].Text.find("0.0.0.0:1"), std::string::npos) << dialogs.shown[0].Text;
    EXPECT_EQ(dialogs.shown[0].DlgType, TMsgBoxType::Error);
    // In the user's words, in a box titled as the program's window (the form had no caption yet).
    EXPECT_EQ(dialogs.shown[0].Text.rfind(Cp936("无法连接应用服务器："), 0), 0u) << dialogs.shown[0].Text;
    EXPECT_EQ(dialogs.shown[0].Caption, Cp936("进口报关单维护[示范公司]"));
    EXPECT_EQ(form->Caption(), Cp936("进口报关单维护[示范公司]"));
}

TEST_F(RadicalFormSession, AShortHostArrayShowsE000038AndClosesAUsableForm) {
    ASSERT_EQ(controller->Open(Session("CHEN", 4)), 0);
    TRadicalTestForm* form = Form();
    ASSERT_NE(form, nullptr);
    // The rest of the initialisation ran with what the host gave.
    EXPECT_TRUE(form->DataModule()->HasSession());
    EXPECT_EQ(form->HostWindowHandle(), 4242);
    EXPECT_TRUE(form->ExtraParam().IsEmpty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].DlgType, TMsgBoxType::Error);
    // The close was posted: the host hears of it when the queue runs.
    ProcessMessages();
    EXPECT_EQ(codes, std::vector<int>({0x100, 0x140}));
    EXPECT_FALSE(form->Visible());
}

TEST_F(RadicalFormSession, HostArraysWithEvenLessAreNoCrash) {
    // Three elements: no window handle, the session still opens.
    ASSERT_EQ(controller->Open(Session("CHEN", 3)), 0);
    EXPECT_EQ(Form()->HostWindowHandle(), 0);
    EXPECT_TRUE(Form()->DataModule()->HasSession());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    controller->Close(0);
    // No array at all: no company to read parameters for; the host hears why, the form stays closable.
    dialogs.shown.clear();
    codes.clear();
    try {
        controller->Open(Variant("not an array"));
        FAIL() << "the host's services refuse a session without a company";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("company"), std::string::npos) << e.Message();
    }
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(dialogs.shown.size(), 1u);  // E 000038
    controller->Close(0);
    EXPECT_EQ(codes, std::vector<int>({0x100, 0x140, 0x130}));
}

}  // namespace
