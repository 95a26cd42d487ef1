// The scripted host and the approver's tool run a sign-off round on declarations of the real library,
// as a clerk and an approver would: a declaration sent for sign-off ("S"), taken into approval ("1",
// where the form lets nothing change it), approved ("3") and then confirmed through the transaction
// manager; a second one returned ("2"), edited and sent again; the history the status dialog shows; and
// the link the form posts to the message centre, which opens the same declaration. Edition 9.0.
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>

#include "platform/base/DesktopOpen.h"
#include "platform/base/SysUtils.h"
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverSignOffTest : public drivertest::DriverEditionTest {
  protected:
    void SetUp() override {
        DriverEditionTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The installation's client folder, where the print program leaves the page images for the
        // module to pack: the host's folder beside the database.
        const char* old = getenv("ZTRQ_REGISTRY");
        oldRegistry_ = old ? std::optional<std::string>(old) : std::nullopt;
        std::ofstream(folder_ / "registry.ini")
            << "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" << (folder_ / "client").string()
            << "/\n";
        setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        ExecuteSql("UPDATE SYS_PARAM SET PARAM_VALUE = 'Y' WHERE PARAM_CODE = 'SYS060'");
        ExecuteSql(
            "INSERT INTO ADMMQ (MQ001, MQ002, MQ003, MQ004, MQ005, MQ006, MQ007, MQ008) VALUES "
            "('ZTRQ31', '3301', 'Y', 'CUSFLOW', '', 'Y', 'Y', 'N')");
        ExecuteSql("UPDATE IPSTG SET TG047 = '0' WHERE TG001 = '3301'");
    }
    void TearDown() override {
        DriverEditionTest::TearDown();
        if (oldRegistry_) {
            setenv("ZTRQ_REGISTRY", oldRegistry_->c_str(), 1);
        } else {
            unsetenv("ZTRQ_REGISTRY");
        }
    }
    // The approver's tool on the host's database, as QIAN; its output.
    std::string Approver(const std::string& command) {
        const std::string line = std::string("ZTRQ_PASSWORD=qian-demo ") + APPROVER_PATH + " --sqlite " +
                                 (folder_ / "demo.db").string() + " --user QIAN " + command + " 2>&1";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(line.c_str(), "r"), pclose);
        std::string output;
        char buffer[512];
        while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
            output += buffer;
        return output;
    }
    void Expect(const AnsiString& script, std::initializer_list<AnsiString> lines) {
        const AnsiString transcript = Run(script);
        for (const AnsiString& line : lines)
            EXPECT_NE(transcript.find(line), AnsiString::npos) << line << "\n" << transcript;
    }
    static constexpr const char* kShowOpenDeclaration = "close\nopen ZTRQ31 0\nclick miFirst\nclick miNext\n";
    static constexpr const char* kState =
        "row cdsMain TG002,TG037,TG047\nstate "
        "miGoConfirm,btnConfirm,btnEdit,btnDelete,btnInvalid,mConfirmErp\n";
    std::optional<std::string> oldRegistry_;
};

TEST_P(DriverSignOffTest, SendApproveAndConfirmADeclaration) {
    if (GetParam() != 90) GTEST_SKIP() << "the round runs in edition 9.0";
    // The clerk sends the open declaration from the sign-off menu of a second window: the confirm date
    // of the check, the urgency and person, the page image the print program renders, and the server
    // has it "S". The first window, which still shows it as it was, cannot send it again: E 200130.
    Expect(AnsiString(kShowOpenDeclaration) + kState + "open ZTRQ31 0\nclick miFirst\nclick miNext\n" +
               "modal\n  click btnOK\nend-modal\n"
               "modal\n  click btnOK\nend-modal\n"
               "click miGoConfirm\n" +
               kState + "close\nclick miGoConfirm\n",
           {"TG002=20261200001 TG037=N TG047=0", "state miGoConfirm: enabled", "state btnConfirm: disabled",
            "modal frmSetVLINFO", "images ZTRR35 3301||20261200001 -> ", "TG047=S", "state btnEdit: disabled",
            "此单据已在签核队列中"});

    // The approver lists it: in approval. The form lets nothing change it.
    const std::string jobs = Approver("list");
    EXPECT_NE(jobs.find("ZTRQ31 3301||20261200001  confirm  from CHEN"), std::string::npos) << jobs;
    EXPECT_NE(jobs.find("pages 1  "), std::string::npos) << jobs;
    Expect(AnsiString("click btnReFresh\n") + kState,
           {"TG047=1", "state miGoConfirm: disabled", "state btnConfirm: disabled", "state btnEdit: disabled",
            "state btnDelete: disabled", "state btnInvalid: disabled"});

    // Approved: the form enables confirm, and confirming goes through the transaction manager.
    EXPECT_NE(Approver("approve 1 \"looks right\"").find("job 1 approved"), std::string::npos);
    Expect(AnsiString("click btnReFresh\n") + kState +
               "modal\n  click btnOK\nend-modal\n"
               "click btnConfirm\n"
               "row cdsMain TG002,TG037,TG047\n",
           {"TG047=3", "state btnConfirm: enabled", "state mConfirmErp: enabled", "TG037=Y TG047=3"});

    // The history the status dialog shows is what the approver did.
    Expect("modal\n  state StringGrid1\n  click btnOK\nend-modal\nclick miViewVellumor\n",
           {"|1|1|CUSFLOW|", "|核准: looks right|CHEN|陈关务|QIAN|钱会计"});
}

TEST_P(DriverSignOffTest, SavingANewDeclarationOfATypeThatRequiresSignOffSendsIt) {
    if (GetParam() != 90) GTEST_SKIP() << "the round runs in edition 9.0";
    // A declaration copied from last month's and saved (to stay on the screen): the type's setting "Y"
    // sends it at once, with the confirm date of the check and no send dialog (urgency 1, the clerk).
    const AnsiString transcript =
        Run("close\nopen ZTRQ31 0\n"
            "modal\n  click chkKeepOnAdd\n  click btnOK\nend-modal\nclick miOptions\n"
            "modal\n  focus edSource1\n  type 3301\n  focus edSource2\n  type 20261100001\n  click BBOK\n"
            "  focus edDest1\n  type 3301\n  key Tab\n  click BBOK\nend-modal\n"
            "click mnuCopy\nrow cdsMain TG047\n"
            "modal\n  click btnOK\nend-modal\n"
            "click btnOK\nrow cdsMain TG002,TG037,TG047\nstate btnEdit,btnConfirm\n");
    EXPECT_EQ(transcript.find("modal frmSetVLINFO"), AnsiString::npos) << transcript;
    std::smatch number;
    const std::string text = transcript;
    ASSERT_TRUE(std::regex_search(text, number, std::regex("TG002=(\\d{11}) TG037=N TG047=S"))) << text;
    EXPECT_NE(number[1].str(), "20261100001");
    for (const std::string& line :
         {std::string("TG047=0"), "images ZTRR35 3301||" + number[1].str() + " -> ",
          std::string("state btnEdit: disabled"), std::string("state btnConfirm: disabled")})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    const std::string jobs = Approver("list");
    EXPECT_NE(jobs.find("ZTRQ31 3301||" + number[1].str() + "  confirm  from CHEN"), std::string::npos)
        << jobs;
    EXPECT_NE(jobs.find("urgency 1  person CHEN  pages 1"), std::string::npos) << jobs;
}

TEST_P(DriverSignOffTest, AReturnedDeclarationIsEditedAndSentAgain) {
    if (GetParam() != 90) GTEST_SKIP() << "the round runs in edition 9.0";
    Expect(AnsiString(kShowOpenDeclaration) +
               "modal\n  click btnOK\nend-modal\nmodal\n  click btnOK\nend-modal\n"
               "click miGoConfirm\nrow cdsMain TG047\n",
           {"TG047=S"});
    EXPECT_NE(Approver("return 1 \"no invoice\"").find("job 1 returned"), std::string::npos);
    Expect(AnsiString("click btnReFresh\n") + kState +
               "click btnEdit\nfocus edTG004\ntype R-2\nclick btnOK\n" +
               "modal\n  click btnOK\nend-modal\nmodal\n  click btnOK\nend-modal\n"
               "click miGoConfirm\nrow cdsMain TG004,TG047\n",
           {"TG047=2", "state btnEdit: enabled", "state miGoConfirm: enabled", "TG047=S"});
    const std::string jobs = Approver("list");
    EXPECT_NE(jobs.find("job 2"), std::string::npos) << jobs;
}

TEST_P(DriverSignOffTest, UnderTheSignOffFlowsTheStatusViewOpensTheHistoryPage) {
    if (GetParam() != 90) GTEST_SKIP() << "the sign-off flows are edition 9.0's";
    // SYS174 "Y": the flow settings of VLSMC, no page images, and the status view asks the sign-off
    // system's web service for the page of the document, which the desktop's browser shows.
    ExecuteSql("UPDATE SYS_PARAM SET PARAM_VALUE = 'Y' WHERE PARAM_CODE = 'SYS174'");
    ExecuteSql(
        "INSERT INTO VLSMC (MC001, MC002, MC006, MC007, MC008, MC009) VALUES "
        "('ZTRQ31', '3301', 'Y', 'N', 'N', 'CUSFLOW')");
    const AnsiString sent = Run(AnsiString(kShowOpenDeclaration) +
                                "modal\n  click btnOK\nend-modal\nmodal\n  click btnOK\nend-modal\n"
                                "click miGoConfirm\nrow cdsMain TG047\n");
    EXPECT_NE(sent.find("TG047=S"), AnsiString::npos) << sent;
    EXPECT_EQ(sent.find("images ZTRR35"), AnsiString::npos) << sent;
    EXPECT_NE(Approver("approve 1 fine").find("job 1 approved"), std::string::npos);
    std::vector<AnsiString> opened;
    TDesktopProgramHook previous = SetDesktopProgramHook([&](const std::vector<AnsiString>& argv) {
        opened.push_back(argv.back());
        TDesktopRun run;
        run.started = true;
        run.exitStatus = 0;
        return run;
    });
    const AnsiString viewed = Run("click btnReFresh\nclick miViewVellumor\n");
    SetDesktopProgramHook(std::move(previous));
    ASSERT_EQ(opened.size(), 1u) << viewed;
    EXPECT_EQ(opened[0].rfind("data:text/html", 0), 0u) << opened[0];
    for (const char* part : {"QIAN", "fine", "CUSFLOW"})
        EXPECT_NE(opened[0].find(part), AnsiString::npos) << part << "\n" << opened[0];
}

TEST_P(DriverSignOffTest, TheMessageCentreOpensTheLinkedDeclaration) {
    if (GetParam() != 90) GTEST_SKIP() << "the message-centre link is edition 9.0's";
    Expect(AnsiString(kShowOpenDeclaration) +
               "click QVPager\nmessages\nclose\nopen-message 1\nrow cdsMain TG001,TG002\n",
           {"message centre received 1 ZTRQ31",
            "message 1 ZTRQ31 DEMO IPSTG.TG001='3301' and IPSTG.TG002='20261200001': ", "opened ZTRQ31",
            "TG001=3301 TG002=20261200001"});
}

INSTANTIATE_TEST_SUITE_P(Editions, DriverSignOffTest, ::testing::Values(90));

}  // namespace
