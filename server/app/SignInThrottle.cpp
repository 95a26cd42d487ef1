/*
 * Paces sign-in attempts with one TKey per user name (key prefixed "u:") and one per client
 * address (key prefixed "p:") in keys_, all guarded by lock_. Take refuses an attempt whose pause
 * is not over. It waits on changed_ in kWaitStep slices while another attempt of the same name, or
 * of an address that has failed, is being checked, and then marks both keys busy. Done counts the
 * outcome and calls Release, which clears the busy marks and wakes every waiter. Forget runs on
 * each pass of Take, so idle entries do not pile up.
 */
#include "server/app/SignInThrottle.h"

#include <algorithm>

#include "platform/base/SysUtils.h"

namespace {

using Clock = TSignInThrottle::Clock;

constexpr auto kFirstPause = std::chrono::milliseconds(500);
constexpr auto kLongestPause = std::chrono::milliseconds(16'000);
constexpr auto kForgetAfter = std::chrono::minutes(15);
constexpr auto kWaitStep = std::chrono::milliseconds(50);
// Caps the count so that failures + 1 stays bounded; a count of 6 or more already gives the
// longest pause.
constexpr int kMostFailures = 64;

bool IsPeer(const std::string& key) {
    // Only keys built this way by Take get kFreeAddressFailures free failures in NotBefore.
    return key.rfind("p:", 0) == 0;
}

}  // namespace

std::chrono::milliseconds SignInPause(int failures) {
    // Doubles from kFirstPause once for each failure beyond the first, and stops at kLongestPause
    // so large counts cost no extra passes: 3 failures give 2000 ms, and 6 or more give 16000 ms.
    if (failures <= 0) return std::chrono::milliseconds(0);
    auto pause = kFirstPause;
    for (int i = 1; i < failures && pause < kLongestPause; ++i)
        pause *= 2;
    return std::min(pause, kLongestPause);
}

Clock::time_point TSignInThrottle::NotBefore(const std::string& key) const {
    const auto found = keys_.find(key);
    // time_point::min() means no pause, so the std::max in Take picks the other key and the until
    // > now test fails.
    if (found == keys_.end()) return Clock::time_point::min();
    // An address with 2 failures gives counted 0 and no pause; with 3 failures it gives counted 1,
    // a 500 ms pause after its last failure.
    const int counted = IsPeer(key) ? found->second.failures - kFreeAddressFailures : found->second.failures;
    if (counted <= 0) return Clock::time_point::min();
    return found->second.last + SignInPause(counted);
}

bool TSignInThrottle::Busy(const std::string& key) const {
    const auto found = keys_.find(key);
    return found != keys_.end() && found->second.busy;
}

TSignInThrottle::TTurn TSignInThrottle::Take(const std::string& user, const TCheckWait& wait) {
    TTurn turn;
    if (wait.peer == kLocalPeer) {
        // This process is trusted: its database is its own user's.
        turn.outcome = TOutcome::Granted;
        return turn;
    }
    // Trimmed and upper-cased so that " alice" and "ALICE" share one count; the prefixes keep a
    // user name apart from an address that looks the same.
    turn.userKey = "u:" + UpperCase(Trim(user));
    turn.peerKey = "p:" + wait.peer;
    std::unique_lock guard(lock_);
    for (;;) {
        // Checked again on every pass, including after each wake-up, so a caller past its deadline
        // leaves with the default GivenUp outcome and sets no busy mark.
        if (wait.GivenUp()) return turn;
        const Clock::time_point now = now_();
        // Runs before NotBefore, so an entry whose last failure is older than kForgetAfter no
        // longer causes a pause.
        Forget(now);
        const Clock::time_point until = std::max(NotBefore(turn.userKey), NotBefore(turn.peerKey));
        if (until > now) {
            turn.outcome = TOutcome::TooSoon;
            // Rounded up and at least 1: 1200 ms left gives 2, and 300 ms left gives 1.
            const auto left = std::chrono::ceil<std::chrono::seconds>(until - now).count();
            turn.retryAfterSeconds = static_cast<int>(std::max<long long>(1, left));
            return turn;
        }
        // A name is checked one attempt at a time; an address once it has failed.
        const auto peer = keys_.find(turn.peerKey);
        // An address that has never failed does not wait for its other attempts, so many users
        // behind one address can be checked at the same time.
        const bool peerWaits = peer != keys_.end() && peer->second.failures > 0 && Busy(turn.peerKey);
        if (!Busy(turn.userKey) && !peerWaits) break;
        // A timed wait, so the deadline and the clock are checked again at least every 50 ms even
        // if no Release calls notify.
        changed_.wait_for(guard, kWaitStep);
    }
    // Set while still under the lock, before returning Granted; Done or Cancel must clear these
    // marks, or later attempts of the same name wait until they give up.
    keys_[turn.userKey].busy = true;
    keys_[turn.peerKey].busy = true;

    turn.outcome = TOutcome::Granted;
    return turn;
}

void TSignInThrottle::Done(const TTurn& turn, bool accepted) {
    // A turn of the local peer, or one given up before its keys were built, has an empty userKey
    // and nothing to count or release.
    if (turn.userKey.empty()) return;
    {
        std::lock_guard guard(lock_);
        const Clock::time_point now = now_();
        if (accepted) {
            // Only the name's count is cleared; the address keeps its failures.
            keys_[turn.userKey].failures = 0;
        } else {
            for (const std::string* key : {&turn.userKey, &turn.peerKey}) {
                TKey& k = keys_[*key];
                k.failures = std::min(k.failures + 1, kMostFailures);
                // The pause is measured from the most recent failure.
                k.last = now;
            }
        }
    }
    // Called after the lock_guard's scope has closed, because Release takes lock_ itself and
    // std::mutex is not recursive.
    Release(turn);
}

void TSignInThrottle::Release(const TTurn& turn) {
    std::lock_guard guard(lock_);
    for (const std::string* key : {&turn.userKey, &turn.peerKey}) {
        // Uses find rather than [] so that releasing does not create an entry that Forget has
        // already removed.
        const auto found = key->empty() ? keys_.end() : keys_.find(*key);
        if (found != keys_.end()) found->second.busy = false;
    }
    // notify_all because waiters for different keys share one condition variable.
    changed_.notify_all();
}

void TSignInThrottle::Clear() {
    std::lock_guard guard(lock_);
    // Busy entries are kept so that their turns can still be released and their waiters still see
    // them as busy; only their counts are zeroed below.
    std::erase_if(keys_, [](const auto& entry) { return !entry.second.busy; });
    for (auto& [key, state] : keys_)
        state.failures = 0;
}

void TSignInThrottle::Forget(Clock::time_point now) {
    std::erase_if(keys_, [now](const auto& entry) {
        // An entry that is not busy is dropped when it has no failures or when its last failure is
        // more than kForgetAfter old.
        return !entry.second.busy && (entry.second.failures == 0 || now - entry.second.last > kForgetAfter);
    });
}
