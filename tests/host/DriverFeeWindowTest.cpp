// The fee window as a clerk works it in the real library, through the scripted host, both editions: the
// next fee line's serial whatever the clerk pressed before, fees added to a confirmed declaration (the
// window opens on the browsing declaration) saved as the window closes, and fees the server refused
// kept until the clerk saves or drops them: Add, refresh, another declaration and closing the program
// ask first.
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverFeeWindowTest : public drivertest::DriverEditionTest {
  protected:
    // The confirmed declaration 3301-20261100001 (fees 0001 freight 3,000 and 0002 broker 800, 3,800 in
    // all), shown in place of the new declaration the program opened with.
    static constexpr const char* kConfirmed =
        "close\n"
        "open ZTRQ31 0\n"
        "click miFirst\n";
    // A second client reads the declaration from the server and closes again.
    static constexpr const char* kSecondClient =
        "open ZTRQ31 0\n"
        "click miFirst\n"
        "row cdsMain TG002,TG030\n"
        "rows cdsHand TH003,TH004,TH005\n"
        "close\n";

    // In the fee window: Add (F5, no maintenance switched on) a fee of the amount, and save it (F12).
    static AnsiString NewFee(const char* code, const char* amount) {
        return AnsiString("  key F5\n  row cdsHand TH003\n  set cdsHand.TH004 ") + code +
               "\n  set cdsHand.TH005 " + amount + "\n  set cdsHand.TH006 BRK01\n  key F12\n";
    }
    // The fee window opened on the declaration shown, the lines run in it, and closed (Esc).
    static AnsiString FeeWindow(const AnsiString& lines) {
        return "modal\n" + lines + "  key Esc\nend-modal\nclick btnHand\n";
    }
    // A broker's fee of 200 added to the declaration shown.
    static AnsiString AddAFee() { return FeeWindow(NewFee("F03", "200")); }
};

TEST_P(DriverFeeWindowTest, TheNextFeeSerialComesFromTheLinesAsTheyAreNow) {
    // Add straight away, and again after a line was saved: each new line follows the last one.
    Expect(kConfirmed + FeeWindow(NewFee("F03", "200") + "  key F5\n  row cdsHand TH003\n  cancel cdsHand\n"),
           {"TH003=0003", "TH003=0004"});
    // A declaration being edited, whose one fee line is 0001: the new line is 0002 and the save goes
    // through.
    Expect("click miNext\nclick btnEdit\n" + FeeWindow(NewFee("F05", "50")) +
               "click btnOK\n"
               "expect-status 0 浏览\n"
               "open ZTRQ31 0\n"
               "click miFirst\n"
               "click miNext\n"
               "rows cdsHand TH003,TH004,TH005\n"
               "close\n",
           {"TH003=0002", "TH003=0001 TH004=F01", "TH003=0002 TH004=F05 TH005=50"});
}

TEST_P(DriverFeeWindowTest, AFeeAddedToAConfirmedDeclarationIsSavedAsItsWindowCloses) {
    Expect(kConfirmed + AddAFee() + "row cdsMain TG002,TG030\nclose\n",
           {"TH003=0003", "TG002=20261100001 TG030=4000"});
    Expect(kSecondClient, {"TG002=20261100001 TG030=4000", "TH003=0003 TH004=F03 TH005=200"});
}

TEST_P(DriverFeeWindowTest, FeesTheServerRefusedStayUntilTheClerkSavesOrDropsThem) {
    // Another client saved the declaration since this window read it: the save of the fee is refused,
    // and the clerk sees the fee and the new total still.
    Expect(kConfirmed, {});
    ExecuteSql("UPDATE IPSTG SET FLAG = FLAG + 1 WHERE TG001 = '3301' AND TG002 = '20261100001'");
    Expect(AddAFee() +
               "expect-dialog 已被其他用户修改\n"
               "row cdsMain TG002,TG030\n",
           {"TG002=20261100001 TG030=4000"});
    // Add, refresh, another declaration, closing: each asks whether to save; Cancel keeps all as it is.
    Expect(
        "dialog 2\n"
        "click btnAdd\n"
        "expect-dialog 修改的资料尚未保存，是否保存？\n"
        "expect-status 0 浏览\n"
        "dialog 2\n"
        "click btnReFresh\n"
        "expect-dialog 修改的资料尚未保存，是否保存？\n"
        "dialog 2\n"
        "click miNext\n"
        "expect-dialog 修改的资料尚未保存，是否保存？\n"
        "dialog 2\n"
        "close-window\n"
        "row cdsMain TG002,TG030\n",
        {"close refused: ZTRQ31 stays open", "row cdsMain 1/3: TG002=20261100001 TG030=4000"});
    // Saving while the server still refuses: told again, and still kept.
    Expect(
        "dialog 6\n"
        "close-window\n"
        "expect-dialog 已被其他用户修改\n"
        "row cdsMain TG002,TG030\n",
        {"close refused: ZTRQ31 stays open", "TG002=20261100001 TG030=4000"});
    // Once the server takes it, Add saves the fee first and starts the new declaration.
    ExecuteSql("UPDATE IPSTG SET FLAG = FLAG - 1 WHERE TG001 = '3301' AND TG002 = '20261100001'");
    Expect("dialog 6\nclick btnAdd\nexpect-status 0 新增\n", {});
    Expect(kSecondClient, {"TG002=20261100001 TG030=4000", "TH003=0003 TH004=F03 TH005=200"});
}

TEST_P(DriverFeeWindowTest, FeesTheClerkDropsOnClosingAreGoneAndTheProgramCloses) {
    Expect(kConfirmed, {});
    ExecuteSql("UPDATE IPSTG SET FLAG = FLAG + 1 WHERE TG001 = '3301' AND TG002 = '20261100001'");
    Expect(AddAFee() + "dialog 7\nclose-window\n", {"修改的资料尚未保存，是否保存？", "closed ZTRQ31"});
    const AnsiString reread = Run(kSecondClient);
    EXPECT_NE(reread.find("TG002=20261100001 TG030=3800"), AnsiString::npos) << reread;
    EXPECT_EQ(reread.find("TH003=0003"), AnsiString::npos) << reread;
}

// A buyer, who reads declarations without their amounts, and an accountant, who reads them with their
// amounts: the fee window shows the fees and takes no change, and no total moves.
TEST_P(DriverFeeWindowTest, AUserWhoOnlyReadsTheDeclarationOnlyReadsItsFees) {
    for (const char* signIn : {"signin ZHAO DEMO DEMO zhao-demo\n", "signin QIAN DEMO DEMO qian-demo\n"}) {
        SCOPED_TRACE(signIn);
        const AnsiString transcript = Expect(AnsiString("close\n") + signIn +
                                                 "open ZTRQ31 0\n"
                                                 "click miFirst\n"
                                                 "row cdsMain TG002,TG030\n"
                                                 "modal\n"
                                                 "  state btnAdd,miAdd,btnRedact,miRedact\n"
                                                 "  key F5\n"
                                                 "  key F7\n"
                                                 "  expect-count cdsHand 2\n"
                                                 "  key Esc\n"
                                                 "end-modal\n"
                                                 "click btnHand\n"
                                                 "row cdsMain TG002,TG030\n",
                                             {"state btnAdd: disabled, hidden", "state miAdd: disabled",
                                              "state btnRedact: disabled", "state miRedact: disabled"});
        const std::size_t before = transcript.find("row cdsMain");
        ASSERT_NE(before, AnsiString::npos) << transcript;
        const AnsiString row = transcript.substr(before, transcript.find('\n', before) - before);
        EXPECT_NE(transcript.find(row, before + row.size()), AnsiString::npos) << "the totals as they were\n"
                                                                               << transcript;
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, DriverFeeWindowTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
