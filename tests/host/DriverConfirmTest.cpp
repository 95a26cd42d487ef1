// The scripted host confirms, unconfirms, voids and unvoids a saved declaration in the real library's
// customs declaration form, as a clerk does, and a second client reads each state back from the server:
// the confirm-date dialog (today with SYS025 "1", else the declaration's confirm date), the stamp, the
// commands that follow the confirm code, the lines taking the head's code, and a confirmation refused
// because another client changed the declaration. Both editions.
#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverConfirmTest : public drivertest::DriverEditionTest {
  protected:
    // Closes the new declaration the program opened with and shows the declarations, the open 3301
    // 20261200001 current.
    static constexpr const char* kBrowseTheOpenDeclaration =
        "close\n"
        "open ZTRQ31 0\n"
        "click miFirst\n"
        "click miNext\n";
    // A second client's window on the same declaration: what it reads from the server. The commands go
    // back to the first window after it.
    static constexpr const char* kSecondClient =
        "open ZTRQ31 0\n"
        "click miFirst\n"
        "click miNext\n"
        "row cdsMain TG002,TG037,TG041,TG042,FLAG\n"
        "rows cdsBody1 TI003,TI025\n"
        "state ImgConfirm\n"
        "close\n";
    static constexpr const char* kRows =
        "row cdsMain TG002,TG037,TG041,TG042,FLAG\nrows cdsBody1 TI003,TI025\n";
    static constexpr const char* kCommands =
        "state btnConfirm,btnUnConfirm,btnInvalid,miInvalid,btnEdit,btnDelete,btnHand,ImgConfirm\n";
};

TEST_P(DriverConfirmTest, ConfirmUnconfirmVoidAndUnvoidASavedDeclaration) {
    // Other clerks' changes have counted the declaration's FLAG up to 999.
    ExecuteSql("UPDATE IPSTG SET FLAG = 999 WHERE TG001 = '3301' AND TG002 = '20261200001'");
    const AnsiString today = FormatDateTime("yyyy/mm/dd", Date());
    Expect(AnsiString(kBrowseTheOpenDeclaration) + kRows + kCommands,
           {"TG002=20261200001 TG037=N TG041=2026/12/05 TG042= FLAG=999", "state btnConfirm: enabled",
            "state ImgConfirm: enabled, hidden"});

    // Confirm: the dialog proposes today (SYS025 is "1"). Head and line confirmed, the stamp shown, Edit
    // and Delete off, the fee button on; the second client reads the same.
    const AnsiString confirmed = "TG002=20261200001 TG037=Y TG041=" + today + " TG042=CHEN FLAG=1";
    Expect(AnsiString("modal\n"
                      "  state edDate01\n"
                      "  click btnOK\n"
                      "end-modal\n"
                      "click btnConfirm\n") +
               kRows + kCommands,
           {"state edDate01: enabled, text \"" + today + "\"", confirmed, "TI003=0001 TI025=Y",
            "state btnConfirm: disabled", "state btnUnConfirm: enabled", "state btnInvalid: disabled",
            "state btnEdit: disabled", "state btnDelete: disabled", "state btnHand: enabled",
            "state ImgConfirm: enabled\n"});
    Expect(kSecondClient, {confirmed, "TI003=0001 TI025=Y", "state ImgConfirm: enabled\n"});

    // Unconfirm: open again, no stamp, Edit back on.
    Expect(AnsiString("click btnUnConfirm\n") + kRows + kCommands,
           {"TG037=N TG041=" + today + " TG042= FLAG=2", "TI003=0001 TI025=N", "state btnConfirm: enabled",
            "state btnEdit: enabled", "state btnHand: disabled", "state ImgConfirm: enabled, hidden"});
    Expect(kSecondClient, {"TG037=N TG041=" + today + " TG042= FLAG=2", "TI003=0001 TI025=N"});

    // Meanwhile other clerks count the FLAG up to 999 again; the clerk refreshes and voids, asked first:
    // head and line "V", the stamp, the void command checked (it unvoids now), Edit off; edition 9.0 counts
    // FLAG on from 999 to 1, edition 7.0.10 leaves it as it was.
    ExecuteSql("UPDATE IPSTG SET FLAG = 999 WHERE TG001 = '3301' AND TG002 = '20261200001'");
    const bool edition90 = GetParam() == 90;
    Expect(AnsiString("click btnReFresh\n"
                      "click btnInvalid\n"
                      "expect-dialog 作废\n") +
               kRows + kCommands,
           {"TG037=V TG041=" + today + " TG042= FLAG=" + (edition90 ? "1" : "999"), "TI003=0001 TI025=V",
            "state miInvalid: enabled, checked", "state btnInvalid: enabled", "state btnEdit: disabled",
            "state btnConfirm: disabled", "state ImgConfirm: enabled\n"});
    Expect(kSecondClient, {"TG037=V", "TI003=0001 TI025=V", "state ImgConfirm: enabled\n"});

    // Unvoid, asked as such: "N" in head and line, the void command plain again.
    Expect(AnsiString("click btnInvalid\nexpect-dialog 确定要取消作废此单据吗？\n") + kRows + kCommands,
           {"TG037=N TG041=" + today + " TG042= FLAG=" + (edition90 ? "2" : "999"), "TI003=0001 TI025=N",
            "state miInvalid: enabled\n", "state ImgConfirm: enabled, hidden"});
    Expect(kSecondClient, {"TG037=N", "TI003=0001 TI025=N"});
}

TEST_P(DriverConfirmTest, AConfirmationOfADeclarationAnotherClientChangedIsRefused) {
    // Two windows on the declaration; the second confirms it and closes, the first (which read it
    // before) then tries: refused, and the server keeps the second client's confirmation.
    Expect(AnsiString(kBrowseTheOpenDeclaration) +
               "open ZTRQ31 0\n"
               "click miFirst\n"
               "click miNext\n"
               "modal\n"
               "  click btnOK\n"
               "end-modal\n"
               "click btnConfirm\n"
               "close\n"
               "row cdsMain TG002,TG037,FLAG\n"
               "modal\n"
               "  click btnOK\n"
               "end-modal\n"
               "click btnConfirm\n"
               "expect-dialog 已被其他用户修改\n",
           {"TG002=20261200001 TG037=N FLAG=1",
            "单据 3301-20261200001 已被其他用户修改（读取时标识 1，现为 2）"});
    Expect(kSecondClient, {"TG037=Y", "TG042=CHEN FLAG=2"});
}

TEST_P(DriverConfirmTest, WithoutSys025TheDialogProposesTheConfirmDate) {
    ExecuteSql("UPDATE SYS_PARAM SET PARAM_VALUE = '0' WHERE PARAM_CODE = 'SYS025'");
    // Cancelled: nothing is confirmed.
    Expect(AnsiString(kBrowseTheOpenDeclaration) +
               "modal\n"
               "  state edDate01\n"
               "  click btnCancel\n"
               "end-modal\n"
               "click btnConfirm\n"
               "row cdsMain TG002,TG037\n",
           {"state edDate01: enabled, text \"2026/12/05\"", "TG002=20261200001 TG037=N"});
}

TEST_P(DriverConfirmTest, ADeclarationEnteredSavedConfirmedAndVoidedAndAStaleEditRefused) {
    // Entered in the new declaration the program opened with, and saved (the saved one stays on screen).
    Expect(
        "modal\n"
        "  click chkKeepOnAdd\n"
        "  click btnOK\n"
        "end-modal\n"
        "click miOptions\n"
        "set cdsMain.TG001 3301\n"
        "set cdsMain.TG003 20261210\n"
        "set cdsMain.TG005 F01\n"
        "set cdsMain.TG006 S001\n"
        "set cdsMain.TG007 BL-7010\n"
        "append cdsBody1\n"
        "set cdsBody1.TI004 3101\n"
        "set cdsBody1.TI005 20261100001\n"
        "set cdsBody1.TI006 0001\n"
        "post cdsBody1\n"
        "click btnOK\n"
        "expect-status 0 浏览\n"
        "row cdsMain TG002,TG007,TG037\n"
        "rows cdsBody1 TI003,TI004,TI005,TI006,TI025\n",
        {"TG002=20261200002 TG007=BL-7010 TG037=N", "TI003=0001 TI004=3101 TI005=20261100001 TI006=0001"});
    // Confirmed, and unconfirmed again.
    Expect(
        "modal\n"
        "  click btnOK\n"
        "end-modal\n"
        "click btnConfirm\n"
        "row cdsMain TG002,TG037,TG042\n"
        "click btnUnConfirm\n"
        "row cdsMain TG002,TG037\n",
        {"TG002=20261200002 TG037=Y TG042=CHEN", "TG002=20261200002 TG037=N"});
    // A second client voids it while this window still shows it open; this window's edit, made on what it
    // read before the void, is refused, and the void stands.
    Expect(
        "open ZTRQ31 0\n"
        "click miFirst\n"
        "click miNext\n"
        "click miNext\n"
        "row cdsMain TG002,TG037\n"
        "click btnInvalid\n"
        "expect-dialog 作废\n"
        "row cdsMain TG002,TG037\n"
        "close\n",
        {"TG002=20261200002 TG037=N", "TG002=20261200002 TG037=V"});
    const AnsiString stale =
        Run("click btnEdit\n"
            "set cdsMain.TG007 BL-LATE\n"
            "click btnOK\n"
            "row cdsMain TG002,TG007,TG037\n");
    // Refused with the server's reason (another user's change, or the void that keeps the document's head
    // as it stands, whichever the server meets first); the clerk's change stays on the screen, unsaved.
    EXPECT_TRUE(stale.find("在读取后已被其他用户修改或删除") != AnsiString::npos ||
                stale.find("的审核码为 V，保存不能更改") != AnsiString::npos)
        << stale;
    EXPECT_EQ(stale.find("error"), AnsiString::npos) << stale;
    Expect(AnsiString("dialog 1\n"
                      "key Esc\n"
                      "open ZTRQ31 0\n"
                      "click miFirst\n"
                      "click miNext\n"
                      "click miNext\n"
                      "row cdsMain TG002,TG007,TG037\n"
                      "rows cdsBody1 TI003,TI025\n"
                      "close\n"),
           {"TG002=20261200002 TG007=BL-7010 TG037=V", "TI003=0001 TI025=V"});
}

INSTANTIATE_TEST_SUITE_P(Editions, DriverConfirmTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
