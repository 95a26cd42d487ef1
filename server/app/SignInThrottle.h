// The pace of password checks, kept per user name and per client address across every connection, so
// that hanging up and trying again gains a guesser nothing:
// - a user name is checked one attempt at a time, and after a failure not again before a pause that
//   doubles with each failure (0.5 s, 1 s, ... 16 s): at most two guesses a second at one account,
//   however many connections and addresses try it;
// - an address may fail kFreeAddressFailures times before its attempts pause too (a few mistyped
//   passwords in an office behind one address hold nobody up), and once it has failed, its attempts are
//   checked one at a time;
// - an attempt that comes before its pause is over is refused at once, unchecked (TooSoon, with the seconds
//   left): the pause costs the guesser before the next check, and nobody is held waiting it out; an attempt
//   that waits for another of the same name or address to be checked waits within its own deadline and
//   may be given up (TCheckWait).
// A success clears the count of its user name, not of its address; a count is forgotten 15 minutes after
// its last failure. Attempts made in this process (kLocalPeer: the host of the server objects in process,
// over a database file of its own user) are not paced.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "server/app/Passwords.h"

class TSignInThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kFreeAddressFailures = 2;

    // now: the clock (tests give their own).
    explicit TSignInThrottle(std::function<Clock::time_point()> now = Clock::now) : now_(std::move(now)) {}

    enum class TOutcome { Granted, TooSoon, GivenUp };
    struct TTurn {
        TOutcome outcome = TOutcome::GivenUp;
        int retryAfterSeconds = 0;  // TooSoon: how long until the pause is over (rounded up)
        std::string userKey, peerKey;
    };

    // The turn of an attempt to sign in as user from wait.peer. A granted turn must be ended by Done.
    TTurn Take(const std::string& user, const TCheckWait& wait);
    // Ends a granted turn: the attempt was checked and accepted, or refused (a failure of both keys).
    void Done(const TTurn& turn, bool accepted);
    // Ends a granted turn whose attempt was not checked.
    void Cancel(const TTurn& turn) { Release(turn); }
    // Forgets every failure counted so far.
    void Clear();

  private:
    struct TKey {
        int failures = 0;
        Clock::time_point last;
        bool busy = false;
    };
    // Under lock_: when the key's next attempt may be checked.
    Clock::time_point NotBefore(const std::string& key) const;
    bool Busy(const std::string& key) const;
    void Release(const TTurn& turn);
    void Forget(Clock::time_point now);

    std::function<Clock::time_point()> now_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::string, TKey> keys_;
};

// The pause after failures (0 for none): 0.5 s, doubling to 16 s.
std::chrono::milliseconds SignInPause(int failures);
