// What the clerk reads on the way through the real library, in the scripted host, both editions: the
// counters of a line being entered.
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverClerkPathTest : public drivertest::DriverEditionTest {};

// A line being entered counts as the one after the others, in the declaration's status bar and in the
// fee window's.
TEST_P(DriverClerkPathTest, ANewLineCountsAsTheOneAfterTheOthers) {
    Expect(
        // The new declaration the program opened with: its first line.
        "append cdsBody1\n"
        "expect-status 3 1/1\n"
        "cancel cdsBody1\n"
        "expect-status 3 0/0\n"
        // The declaration with one line, edited: a second line by the arrow key.
        "close\n"
        "open ZTRQ31 0\n"
        "click miFirst\n"
        "click miNext\n"
        "click btnEdit\n"
        "key Ctrl+Down\n"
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

INSTANTIATE_TEST_SUITE_P(Editions, DriverClerkPathTest, ::testing::Values(90, 7010),
                         [](const auto& info) { return "Edition" + std::to_string(info.param); });

}  // namespace
