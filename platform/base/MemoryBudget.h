// The memory the calls of a server may hold at once. What a call takes as it runs (the frame it came in,
// its decoded arguments, the rows it reads, the answer it builds) is charged, as it is taken, to the
// budget of everything the calls hold and to that of the call's user, and all of it is given back when the
// call ends. A charge past either budget raises EMemoryBudget with a clear message: that call fails, and
// the calls of everyone else go on within the budget. Of the calls that hold memory, the oldest is not
// refused at once: it waits a while for the younger ones to give theirs up (they are refused as they ask
// for more), so that many large calls at once still let one through. A process that sets no budget
// refuses nothing.
//
//     SetMemoryBudget(1024 << 20, 256 << 20);
//     {
//         TMemoryCharge call("CHEN");        // the call's account, on this thread
//         ChargeMemory(bytes);               // anywhere below it on the thread, as memory is taken
//     }                                      // given back
#pragma once

#include <cstddef>
#include <string>

#include "platform/base/Exceptions.h"

PLATFORM_DECLARE_EXCEPTION(EMemoryBudget, Exception);

// The budgets, in bytes, of all calls and of one user's calls (0: none).
void SetMemoryBudget(std::size_t overall, std::size_t perUser);

// The account of one call of user on this thread, from its opening to its end. Accounts nest: the
// innermost one is charged.
class TMemoryCharge {
  public:
    explicit TMemoryCharge(std::string user);
    ~TMemoryCharge();
    TMemoryCharge(const TMemoryCharge&) = delete;
    TMemoryCharge& operator=(const TMemoryCharge&) = delete;

    // What the call holds so far.
    std::size_t Charged() const noexcept { return charged_; }

  private:
    friend void ChargeMemory(std::size_t bytes);
    TMemoryCharge* outer_;
    std::string user_;
    unsigned long long age_ = 0;
    std::size_t charged_ = 0;
};

// Charges bytes to the call open on this thread (nothing when none is). Raises EMemoryBudget, charging
// nothing, when they would take the call's user or all calls past the budget.
void ChargeMemory(std::size_t bytes);
