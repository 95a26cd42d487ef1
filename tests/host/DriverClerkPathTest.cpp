// What the clerk reads on the way through the real library, in the scripted host, both editions: the
// counters of a line being entered, lines beyond the last serial refused in the clerk's words, a copied
// declaration that adds up, and voiding that leaves the lines' rules alone.
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverClerkPathTest : public drivertest::DriverEditionTest {
  protected:
    // The open declaration 3301-20261200001 (one line, one fee) in place of the new one the program
    // opened with, edited, the focus in its body grid.
    static constexpr const char* kEditTheOpenDeclaration =
        "close\n"
        "open ZTRQ31 0\n"
        "click miFirst\n"
        "click miNext\n"
        "click btnEdit\n"
        "key Ctrl+Down\n";
};

// A line being entered counts as the one after the others, in the declaration's status bar and in the
// fee window's.
TEST_P(DriverClerkPathTest, ANewLineCountsAsTheOneAfterTheOthers) {
    // The new declaration the program opened with: its first line.
    Expect(
        "append cdsBody1\n"
        "expect-status 3 1/1\n"
        "cancel cdsBody1\n"
        "expect-status 3 0/0\n",
        {});
    // The declaration with one line, edited: a second line by the arrow key.
    Expect(AnsiString(kEditTheOpenDeclaration) +
               "expect-status 3 1/1\n"
               "key Down\n"
               "expect-status 3 2/2\n"
               "cancel cdsBody1\n"
               "expect-status 3 1/1\n"
               "dialog 1\n"
               "key Esc\n"
               // The fee window of the confirmed declaration, with two fees: the third.
               "click miFirst\n"
               "modal\n"
               "  key F5\n"
               "  expect-status 3 3/3\n"
               "  cancel cdsHand\n"
               "  expect-status 3 2/2\n"
               "  key Esc\n"
               "end-modal\n"
               "click btnHand\n",
           {});
}

// The lines of a declaration and its fees numbered up to 9999: a further line is refused with the
// catalogue's words in the clerk's language, and none is made.
TEST_P(DriverClerkPathTest, ALineBeyondTheLastSerialIsRefusedInTheClerksWords) {
    ExecuteSql("UPDATE IPSTI SET TI003 = '9999' WHERE TI001 = '3301' AND TI002 = '20261200001'");
    ExecuteSql("UPDATE IPSTH SET TH003 = '9999' WHERE TH001 = '3301' AND TH002 = '20261200001'");
    const AnsiString transcript = Expect(AnsiString(kEditTheOpenDeclaration) +
                                             "key Down\n"
                                             "expect-dialog \"序号 已编到最后一个（9999），不能再新增\"\n"
                                             "expect-count cdsBody1 1\n"
                                             "modal\n"
                                             "  key F5\n"
                                             "  expect-dialog \"序号 已编到最后一个（9999），不能再新增\"\n"
                                             "  expect-count cdsHand 1\n"
                                             "  key Esc\n"
                                             "end-modal\n"
                                             "click btnHand\n",
                                         {});
    EXPECT_EQ(transcript.find("serial"), AnsiString::npos) << transcript;
}

// A copy of the confirmed declaration (fees 3,800, cost 2,752.29 spread over its two lines) has no fee
// line of its own: its fee totals, its cost and the lines' shares start at nothing, and it is saved so.
TEST_P(DriverClerkPathTest, ACopyTakesNoFeeTotalsOrCostSharesOfItsSource) {
    const char* figures =
        "row cdsMain TG030,TG031,TG032,TG033\n"
        "rows cdsBody1 TI003,TI017,TI022,TI023\n"
        "expect-count cdsHand 0\n";
    // The saved copy is to stay on the screen: keep-on-add unticked.
    const AnsiString transcript =
        Expect(AnsiString("close\n"
                          "open ZTRQ31 0\n"
                          "modal\n"
                          "  click chkKeepOnAdd\n"
                          "  click btnOK\n"
                          "end-modal\n"
                          "click miOptions\n") +
                   drivertest::kCopyTheConfirmedDeclaration + figures +
                   "click btnOK\nexpect-status 0 浏览\n" + figures,
               {"TI003=0001 TI017=2000 TI022=0 TI023=0", "TI003=0002 TI017=7500 TI022=0 TI023=0"});
    const std::size_t first = transcript.find("TG030=0 TG031=0 TG032=0 TG033=0");
    ASSERT_NE(first, AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("TG030=0 TG031=0 TG032=0 TG033=0", first + 1), AnsiString::npos) << transcript;
}

// Voiding and unvoiding carry the head's code into the lines and nothing else: the lines' own rules (the
// repeated purchase-order line, the totals made of the lines) do not run. A declaration whose second line
// repeats the first, as one saved before that rule would be, is voided and unvoided as it stands.
TEST_P(DriverClerkPathTest, VoidAndUnvoidLeaveTheLinesRulesAlone) {
    ExecuteSql(
        "INSERT INTO IPSTI (TI001, TI002, TI003, TI004, TI005, TI006, TI010, TI014, TI015, TI016, TI017, "
        "TI018, "
        "TI022, TI025, TI027, TI028, COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG) SELECT TI001, TI002, "
        "'0002', TI004, TI005, TI006, TI010, TI014, TI015, TI016, TI017, TI018, 0, TI025, TI027, TI028, "
        "COMPANY, CREATOR, USR_GROUP, CREATE_DATE, FLAG FROM IPSTI WHERE TI001 = '3301' AND TI002 = "
        "'20261200001'");
    const char* rows = "row cdsMain TG002,TG019,TG037\nrows cdsBody1 TI003,TI006,TI025\n";
    Expect(AnsiString("close\nopen ZTRQ31 0\nclick miFirst\nclick miNext\n") + rows + "click btnInvalid\n" +
               rows + "click btnInvalid\n" + rows,
           {"TG002=20261200001 TG019=1200000 TG037=N", "TG002=20261200001 TG019=1200000 TG037=V",
            "TI003=0002 TI006=0001 TI025=V", "TI003=0002 TI006=0001 TI025=N"});
    const AnsiString reread = Run(AnsiString("open ZTRQ31 0\nclick miFirst\nclick miNext\n") + rows);
    EXPECT_NE(reread.find("TG002=20261200001 TG019=1200000 TG037=N"), AnsiString::npos) << reread;
    EXPECT_EQ(reread.find("重复"), AnsiString::npos) << reread;
}

// The user's rights row refuses some controls (its component-enable list): they stay refused however the
// declaration's state would enable them, on the declaration form and in the fee window.
TEST_P(DriverClerkPathTest, ControlsTheUsersSettingsRefuseStayRefused) {
    ExecuteSql(
        "UPDATE ADMMG SET MG010 = 'btnConfirm=N;btnInvalid=N;mnuCopy=N;btnAttach=N;btnRedact=N' "
        "WHERE MG001 = '**********' AND MG002 = 'ZTRQ31' AND MG009 = 'CUS'");
    const char* refused = "state btnConfirm,btnInvalid,mnuCopy,btnAttach\n";
    const AnsiString transcript = Expect(AnsiString(kEditTheOpenDeclaration) +
                                             "modal\n"
                                             "  state btnRedact\n"
                                             "  key Esc\n"
                                             "end-modal\n"
                                             "click btnHand\n"
                                             "dialog 1\n"
                                             "key Esc\n" +
                                             refused + "click miFirst\n" + refused,
                                         {"state btnRedact: disabled"});
    EXPECT_EQ(transcript.find(": enabled"), AnsiString::npos) << transcript;
}

INSTANTIATE_TEST_SUITE_P(Editions, DriverClerkPathTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
