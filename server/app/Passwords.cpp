/*
 * Hashes and checks users' passwords with libsodium and keeps their hash rows in
 * SYS_USER_PASSWORD. Every hash and check runs inside a TTurn scope. A TTurn takes a turn from the
 * one process-wide TCheckTurns queue when it is built, and gives it back when it ends, but only if
 * it got one. The queue holds its waiters in a list under one mutex: Take queues the caller, Grant
 * hands out free turns, and Give returns one. StartSodium runs before each libsodium call.
 */
#include "server/app/Passwords.h"

#include <sodium.h>

#include <condition_variable>
#include <list>
#include <map>
#include <mutex>

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"

namespace {

// How often a waiting check looks whether it is given up.
constexpr auto kWaitStep = std::chrono::milliseconds(50);

// The turns of the checks: at most kConcurrentChecks at once; of those waiting, the first of the address
// whose turn came longest ago (an address not served yet first).
class TCheckTurns {
  public:
    // True once the turn is the caller's; false when wait gave it up first.
    bool Take(const TCheckWait& wait) {
        std::unique_lock guard(lock_);
        // waiting_ is a std::list, so this iterator stays valid while other waiters are inserted
        // or erased; the waiter erases its own entry on both ways out.
        auto me = waiting_.insert(waiting_.end(), TWaiter{wait.peer, false});
        Grant();
        while (!me->granted) {
            if (wait.GivenUp()) {
                waiting_.erase(me);
                return false;
            }
            // The timed wait checks GivenUp every kWaitStep even when no notify comes, because a
            // deadline passing or the abandoned test turning true sends no signal.
            changed_.wait_for(guard, kWaitStep);
        }
        waiting_.erase(me);
        return true;
    }
    void Give() {
        std::lock_guard guard(lock_);
        --running_;
        Grant();
    }

  private:
    struct TWaiter {
        std::string peer;
        bool granted;
    };
    // Under lock_: hands the free turns out.
    void Grant() {
        while (running_ < kConcurrentChecks) {
            TWaiter* next = nullptr;
            unsigned long long nextServed = 0;
            for (TWaiter& w : waiting_) {
                if (w.granted) continue;
                const auto found = served_.find(w.peer);
                const unsigned long long served = found == served_.end() ? 0 : found->second;
                // The strict less-than keeps the earliest-queued waiter among those with equal
                // stamps, and an address missing from served_ counts 0. Example: waiters A (stamp
                // 5), B (not in served_), A again: B is granted before either A.
                if (!next || served < nextServed) {
                    next = &w;
                    nextServed = served;
                }
            }
            if (!next) break;
            next->granted = true;
            ++running_;
            // turns_ only grows, so the newest grant has the largest stamp and puts its address at
            // the back of the round.
            served_[next->peer] = ++turns_;
            changed_.notify_all();
        }
        // Only the addresses still waiting are remembered.
        std::erase_if(served_, [this](const auto& entry) {
            for (const TWaiter& w : waiting_)
                if (!w.granted && w.peer == entry.first) return false;
            return true;
        });
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::list<TWaiter> waiting_;
    std::map<std::string, unsigned long long> served_;
    unsigned long long turns_ = 0;
    int running_ = 0;
};

TCheckTurns& Turns() {
    static TCheckTurns turns;
    return turns;
}

// A turn taken, given back as the scope ends.
class TTurn {
  public:
    explicit TTurn(const TCheckWait& wait) : taken_(Turns().Take(wait)) {}
    ~TTurn() {
        if (taken_) Turns().Give();
    }
    TTurn(const TTurn&) = delete;
    TTurn& operator=(const TTurn&) = delete;
    bool Taken() const noexcept { return taken_; }

  private:
    bool taken_;
};

void StartSodium() {
    if (sodium_init() < 0) throw EAppServerError("The password library could not be started");
}

}  // namespace

bool TCheckWait::GivenUp() const {
    return std::chrono::steady_clock::now() >= deadline || (abandoned && abandoned());
}

std::string HashPassword(const std::string& password) {
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    int rc = 0;
    {
        // The default TCheckWait has no deadline and no abandoned test, so hashing waits for its
        // turn however long it takes.
        const TTurn turn{TCheckWait()};
        rc = crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                               crypto_pwhash_MEMLIMIT_INTERACTIVE);
    }
    if (rc != 0) throw EAppServerError("A password could not be hashed (out of memory)");
    return hash;
}

TVerifyResult VerifyPassword(const std::string& hash, const std::string& password, const TCheckWait& wait) {
    StartSodium();
    const TTurn turn(wait);
    if (!turn.Taken()) return TVerifyResult::GivenUp;
    // An empty hash, or one too long to fit libsodium's string buffer, cannot be a stored hash
    // string and counts as a mismatch without calling the library.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return TVerifyResult::DoesNotMatch;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0
               ? TVerifyResult::Matches
               : TVerifyResult::DoesNotMatch;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    return VerifyPassword(hash, password, TCheckWait()) == TVerifyResult::Matches;
}

void SetUserPassword(DbConnection& db, const AnsiString& user, const std::string& password) {
    if (password.empty()) throw EAppServerError("A password must not be empty");
    const Variant id =
        db.QueryScalar("SELECT MF001 FROM ADMMF WHERE UPPER(MF001) = UPPER(?)", {Variant(Trim(user))});
    if (id.IsNull()) throw EAppServerError("The user '" + user + "' does not exist");
    // The hash is made before the transaction opens, so the wait for a turn and the hashing both
    // happen outside it.
    const std::string hash = HashPassword(password);
    DbTransaction transaction(db);
    db.Execute("DELETE FROM SYS_USER_PASSWORD WHERE USER_ID = ?", {id});
    db.Execute("INSERT INTO SYS_USER_PASSWORD (USER_ID, PASSWORD_HASH) VALUES (?, ?)",
               {id, Variant(AnsiString(hash))});
    transaction.Commit();
}

std::string StoredPasswordHash(DbConnection& db, const AnsiString& user) {
    return VarToStr(db.QueryScalar(
        "SELECT P.PASSWORD_HASH FROM SYS_USER_PASSWORD P JOIN ADMMF U ON U.MF001 = P.USER_ID WHERE "
        "UPPER(U.MF001) = UPPER(?)",
        {Variant(Trim(user))}));
}
