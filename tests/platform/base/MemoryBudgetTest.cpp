// The memory budget of a server's calls: charged by the call open on the thread, refused past the budget
// of its user or of all calls, given back when the call ends.
#include <gtest/gtest.h>

#include "platform/base/MemoryBudget.h"

namespace {

class MemoryBudgetTest : public ::testing::Test {
  protected:
    void SetUp() override { SetMemoryBudget(100, 60); }
    void TearDown() override { SetMemoryBudget(0, 0); }
};

TEST_F(MemoryBudgetTest, ACallPastItsUsersOrEveryonesBudgetIsRefusedAndWhatEndsIsGivenBack) {
    ChargeMemory(1000);  // no call open on the thread: nothing is charged
    {
        TMemoryCharge first("CHEN");
        ChargeMemory(50);
        {
            TMemoryCharge second("CHEN");
            try {
                ChargeMemory(20);
                FAIL() << "the user's calls went past their budget";
            } catch (const EMemoryBudget& e) {
                EXPECT_NE(e.Message().find("the calls of CHEN"), std::string::npos) << e.Message();
            }
            EXPECT_EQ(second.Charged(), 0u);
            ChargeMemory(10);
        }
        TMemoryCharge other("LIN");
        ChargeMemory(40);
        EXPECT_THROW(ChargeMemory(20), EMemoryBudget) << "all calls past their budget";
    }
    // The calls ended: what they held is free again.
    TMemoryCharge later("LIN");
    ChargeMemory(60);
    EXPECT_EQ(later.Charged(), 60u);
}

}  // namespace
