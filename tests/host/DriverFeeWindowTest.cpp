// The fee window as a clerk works it in the real library, through the scripted host, both editions: the
// next fee line's serial whatever the clerk pressed before.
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

    // In the fee window: Add (F5, no maintenance switched on) a fee of the amount, and save it (F12).
    static AnsiString NewFee(const char* code, const char* amount) {
        return AnsiString("  key F5\n  row cdsHand TH003\n  set cdsHand.TH004 ") + code +
               "\n  set cdsHand.TH005 " + amount + "\n  set cdsHand.TH006 BRK01\n  key F12\n";
    }
    // The fee window opened on the declaration shown, the lines run in it, and closed (Esc).
    static AnsiString FeeWindow(const AnsiString& lines) {
        return "modal\n" + lines + "  key Esc\nend-modal\nclick btnHand\n";
    }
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

INSTANTIATE_TEST_SUITE_P(Editions, DriverFeeWindowTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
