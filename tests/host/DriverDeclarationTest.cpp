// The scripted host works the real library's customs declaration form by keyboard, as a clerk does: a new
// declaration whose header comes from the lookup windows (document type, date picker, factory, supplier,
// currency and rate), two purchase-order lines taken at once in the body, a third line repeating one of
// them refused, the fee window with a tax-included fee and an untaxed one, and the save, which spreads
// the bill-of-lading cost over the lines and reports the server's number. A second client reads the
// declaration back from the server. Both editions.
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverDeclarationTest : public drivertest::DriverEditionTest {
  protected:
    // The declared quantity of the supplier's first order line leaves 60,000 of it open.
    void SetUp() override {
        DriverEditionTest::SetUp();
        ExecuteSql(
            "UPDATE PURTD SET TD015 = 40000 WHERE TD001 = '3101' AND TD002 = '20261100001' AND "
            "TD003 = '0001'");
    }
};

TEST_P(DriverDeclarationTest, ANewDeclarationByKeyboardWithLinesFeesAndTheCostSpread) {
    AnsiString transcript =
        Run("form\n"
            "expect-status 0 新增\n"
            // The saved declaration is to stay on the screen: the clerk unticks keep-on-add.
            "modal\n"
            "  click chkKeepOnAdd\n"
            "  click btnOK\n"
            "end-modal\n"
            "click miOptions\n"
            // The header from the lookup windows.
            "focus edTG001\n"
            "pick-rows F2GetData 3301\n"
            "key F2\n"
            "expect cdsMain.TG001 3301\n"
            "focus edTG003\n"
            "pick ShowInputDay 20261210\n"
            "key F2\n"
            "focus edTG005\n"
            "pick-rows F2GetData F01\n"
            "key F2\n"
            "focus edTG006\n"
            "pick-rows F2GetData S001\n"
            "key F2\n"
            // The currency and rate are on the redemption page.
            "key Ctrl+Tab\n"
            "focus edTG017\n"
            "pick-rows F2GetData USD\n"
            "key F2\n"
            "focus edTG018\n"
            "pick-rows F2GetData 7.08\n"
            "key F2\n"
            "focus edTG045\n"
            "type 东方之光\n"
            "key Tab\n"
            "expect cdsMain.TG045 东方之光\n"
            "row cdsMain TG001,TG001C1,TG002,TG003,TG005,TG005C1,TG006,TG006C1,TG016,TG017,TG018,TG043\n"
            // Into the body: two purchase-order lines at once.
            "key Ctrl+Down\n"
            "key Tab\n"
            "pick-rows F2GetData 3101,20261100001,0001 3101,20261100001,0003\n"
            "key F2\n"
            // A third line repeating the first is refused; the clerk drops it with Escape, answering no to
            // giving up the whole declaration (which the form asks first).
            "type 3101\n"
            "key Tab\n"
            "type 20261100001\n"
            "key Tab\n"
            "type 0001\n"
            "key Tab\n"
            "key Up\n"
            "expect-dialog 采购单别+采购单号+采购序号\n"
            "dialog 2\n"
            "key Esc\n"
            "rows cdsBody1 TI003,TI004,TI005,TI006,TI010,TI014,TI006C1,TI017\n"
            // The fees: ocean freight with its tax included, port charges without tax.
            "modal\n"
            "  form\n"
            // Maintenance is on already: the declaration is being added and has no fees.
            "  state btnRedact\n"
            "  key F5\n"
            "  key Tab\n"
            "  type F02\n"
            "  key Tab\n"
            "  key Tab\n"
            "  type 100\n"
            "  key Tab\n"
            "  type SHP01\n"
            "  key Tab\n"
            "  key Tab\n"
            "  key Tab\n"
            "  key Tab\n"
            "  key Tab\n"
            "  type 1\n"
            "  key F12\n"
            "  key F5\n"
            "  key Tab\n"
            "  type F05\n"
            "  key Tab\n"
            "  key Tab\n"
            "  type 50\n"
            "  key Tab\n"
            "  type BRK01\n"
            "  key Tab\n"
            "  key Tab\n"
            "  key Tab\n"
            "  key Tab\n"
            "  key Tab\n"
            "  type 2\n"
            "  key F12\n"
            "  rows cdsHand TH003,TH004,TH005,TH006,TH007,TH010\n"
            "  key Esc\n"
            "end-modal\n"
            "click btnHand\n"
            "row cdsMain TG019,TG030,TG032\n");
    // Meanwhile other clerks have saved declarations of the month.
    ExecuteSql(
        "UPDATE SYS_COUNTER SET CT_LAST = 5 WHERE CT_TABLE = 'IPSTG' AND CT_TYPE = '3301' AND "
        "CT_PREFIX = '202612'");
    transcript +=
        Run("click btnOK\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG001,TG002,TG019,TG020,TG021,TG022,TG023,TG024,TG030,TG031,TG032,TG033,TG040\n"
            "rows cdsBody1 TI003,TI017,TI022\n"
            // A second client reads it from the server.
            "open ZTRQ31 0\n"
            "click miFirst\n"
            "click miNext\n"
            "click miNext\n"
            "row cdsMain TG001,TG002,TG019,TG020,TG021,TG022,TG023,TG024,TG030,TG031,TG032,TG033,TG040\n"
            "rows cdsBody1 TI003,TI017,TI022\n"
            "rows cdsHand TH003,TH004,TH005,TH006,TH007\n");
    const auto has = [&transcript](const char* line) { return transcript.find(line) != AnsiString::npos; };
    EXPECT_FALSE(has("error")) << transcript;
    // The header from the lookups: names, the negotiation date after the declaration date, the supplier's
    // currency and terms, the number proposed for the type and month.
    EXPECT_TRUE(
        has("TG001=3301 TG001C1=进口报关 TG002=20261200002 TG003=2026/12/10 TG005=F01 TG005C1=上海工厂 "
            "TG006=S001 TG006C1=远航电子 TG016=2026/12/10 TG017=USD TG018=7.08 TG043=LC90"))
        << transcript;
    // Both purchase-order lines with their items, open quantities, prices and amounts; the repeat refused.
    EXPECT_TRUE(
        has("TI003=0001 TI004=3101 TI005=20261100001 TI006=0001 TI010=M0001 TI014=60000 TI006C1=0.02 "
            "TI017=1200"))
        << transcript;
    EXPECT_TRUE(
        has("TI003=0002 TI004=3101 TI005=20261100001 TI006=0003 TI010=M0003 TI014=2000 TI006C1=3.2 "
            "TI017=6400"))
        << transcript;
    EXPECT_TRUE(has("采购单别+采购单号+采购序号 重复或无效")) << transcript;
    // The fees: 150 in all; the cost is the freight without its 9 % tax (91.74) and the port charges.
    EXPECT_TRUE(has("TG019=7600 TG030=150 TG032=141.74")) << transcript;
    // The save: the server's number, the cost spread by amount with the rest on the last line.
    EXPECT_TRUE(has("报关单号 已变更为 20261200006")) << transcript;
    const char* saved[] = {
        "TG001=3301 TG002=20261200006 TG019=7600 TG020=53808 TG021=0 TG022=0 TG023=7600 TG024=53808 "
        "TG030=150 TG031=0 TG032=141.74 TG033=141.74 TG040=4049.76",
        "TI003=0001 TI017=1200 TI022=22.38", "TI003=0002 TI017=6400 TI022=119.36"};
    const char* fees[] = {"TH003=0001 TH004=F02 TH005=100 TH006=SHP01 TH007=1",
                          "TH003=0002 TH004=F05 TH005=50 TH006=BRK01 TH007=2"};
    // The second client reads the same from the server.
    const std::size_t reopened = transcript.find("opened ZTRQ31", transcript.find("已变更"));
    ASSERT_NE(reopened, AnsiString::npos) << transcript;
    for (const char* line : saved) {
        const std::size_t first = transcript.find(line);
        EXPECT_LT(first, reopened) << line << "\n" << transcript;
        EXPECT_NE(transcript.find(line, reopened), AnsiString::npos) << line << "\n" << transcript;
    }
    for (const char* line : fees)
        EXPECT_NE(transcript.find(line, reopened), AnsiString::npos) << line << "\n" << transcript;
}

TEST_P(DriverDeclarationTest, TheScriptCanDoOnlyWhatTheClerkCan) {
    Run("expect-status 0 新增\n");
    // A new declaration cannot be deleted, nor its records walked while it is being entered.
    EXPECT_THROW(driver_->Run("click btnDelete\n"), EHostDriverError);
    EXPECT_THROW(driver_->Run("rows cdsMain TG001\n"), EHostDriverError);
    // A purchasing clerk, who may only query and print, is shown the declarations rather than a new one.
    Run("dialog 7\n"
        "close\n"
        "signin ZHAO DEMO DEMO zhao-demo\n"
        "open ZTRQ31\n"
        "expect-status 0 浏览\n");
}

TEST_P(DriverDeclarationTest, TheWheelOverTheBrowseGridMovesThroughTheDeclarations) {
    const AnsiString transcript =
        Run("dialog 7\n"
            "close\n"
            "open ZTRQ31 0\n"
            "click miFirst\n"
            "wheel gdHead -1\n"
            "row cdsMain TG002\n"
            "wheel gdHead 5\n"
            "row cdsMain TG002\n");
    const std::size_t second = transcript.find("row cdsMain 2/");
    EXPECT_NE(second, AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("row cdsMain 1/", second), AnsiString::npos) << transcript;
    EXPECT_EQ(transcript.find("error"), AnsiString::npos) << transcript;
    // A turn of nothing is no command.
    EXPECT_THROW(driver_->Run("wheel gdHead 0\n"), EHostDriverError);
}

// A purchase-order type half typed, then looked up with F2: the line takes the picked order line, the
// cell cursor moves on, and going back over the type's cell writes nothing again (its rule would empty
// the order number and line).
TEST_P(DriverDeclarationTest, ALookupOverATypedCellKeepsItsLineWhenTheClerkMovesOn) {
    Run("focus edTG001\n"
        "pick-rows F2GetData 3301\n"
        "key F2\n"
        "focus edTG006\n"
        "pick-rows F2GetData S001\n"
        "key F2\n"
        "key Ctrl+Down\n"
        "key Tab\n"
        "type 31\n"
        "pick-rows F2GetData 3101,20261100001,0003\n"
        "key F2\n"
        "expect cdsBody1.TI006 0003\n"
        "key Shift+Tab\n"
        "key Tab\n"
        "key Shift+Tab\n"
        "key Enter\n"
        "expect cdsBody1.TI004 3101\n"
        "expect cdsBody1.TI005 20261100001\n"
        "expect cdsBody1.TI006 0003\n"
        "expect cdsBody1.TI017 6400\n");
}

INSTANTIATE_TEST_SUITE_P(Editions, DriverDeclarationTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
