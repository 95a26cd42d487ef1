// The budget of the memory calls hold (see MemoryBudget.h).
#include "platform/base/MemoryBudget.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
// The longest the oldest call waits for the younger ones to give memory back.
constexpr auto kLongestWait = std::chrono::seconds(10);

struct TBudget {
    std::mutex lock;
    std::condition_variable released;
    std::size_t overall = 0;
    std::size_t perUser = 0;
    std::size_t held = 0;
    std::map<std::string, std::size_t> heldBy;
    // The calls that hold memory, by age (the order they were opened in): call -> user.
    std::map<unsigned long long, std::string> holders;
    unsigned long long opened = 0;
};

TBudget& Budget() {
    static TBudget budget;
    return budget;
}

thread_local TMemoryCharge* current = nullptr;

std::string MiB(std::size_t bytes) {
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MB";
}

}  // namespace

void SetMemoryBudget(std::size_t overall, std::size_t perUser) {
    TBudget& b = Budget();
    std::lock_guard guard(b.lock);
    b.overall = overall;
    b.perUser = perUser;
}

TMemoryCharge::TMemoryCharge(std::string user) : outer_(current), user_(std::move(user)) {
    TBudget& b = Budget();
    std::lock_guard guard(b.lock);
    age_ = ++b.opened;
    current = this;
}

TMemoryCharge::~TMemoryCharge() {
    current = outer_;
    if (charged_ == 0) return;
    TBudget& b = Budget();
    std::lock_guard guard(b.lock);
    b.held -= charged_;
    const auto mine = b.heldBy.find(user_);
    if (mine != b.heldBy.end() && (mine->second -= charged_) == 0) b.heldBy.erase(mine);
    b.holders.erase(age_);
    b.released.notify_all();
}

void ChargeMemory(std::size_t bytes) {
    TMemoryCharge* call = current;
    if (!call || bytes == 0) return;
    TBudget& b = Budget();
    std::unique_lock guard(b.lock);
    const auto userFull = [&] {
        const auto mine = b.heldBy.find(call->user_);
        return b.perUser > 0 && (mine == b.heldBy.end() ? 0 : mine->second) + bytes > b.perUser;
    };
    const auto allFull = [&] { return b.overall > 0 && b.held + bytes > b.overall; };
    // The oldest call that holds memory waits for the younger ones, which give theirs up as they ask for
    // more, so that a crowd of large calls still lets one through.
    const auto oldest = [&](bool ofUser) {
        for (const auto& [age, user] : b.holders)
            if (!ofUser || user == call->user_) return age >= call->age_;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    while (userFull() || allFull()) {
        const bool mayWait = userFull() ? oldest(true) : oldest(false);
        if (!mayWait || b.released.wait_until(guard, deadline) == std::cv_status::timeout) {
            const auto mine = b.heldBy.find(call->user_);
            const std::size_t held = mine == b.heldBy.end() ? 0 : mine->second;
            if (userFull()) {
                throw EMemoryBudget("The server is short of memory for the calls of " + call->user_ +
                                    ": they hold " + MiB(held) + " and this one needs more, past the " +
                                    MiB(b.perUser) +
                                    " one user's calls may hold at once; try again when the others are done, "
                                    "or ask for less (a narrower condition, fewer columns)");
            }
            throw EMemoryBudget("The server is short of memory: the calls under way hold " + MiB(b.held) +
                                ", and this one needs more, past the " + MiB(b.overall) +
                                " they may hold at once; try again in a moment, or ask for less");
        }
    }
    b.heldBy[call->user_] += bytes;
    b.held += bytes;
    b.holders.emplace(call->age_, call->user_);
    call->charged_ += bytes;
}
