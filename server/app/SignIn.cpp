#include "server/app/SignIn.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

#include "platform/base/SysUtils.h"
#include "server/app/Passwords.h"
#include "server/app/ValidatorMethods.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFirstPauseMs = 500;
constexpr int kLongestPauseMs = 16'000;
constexpr auto kForgetAfter = std::chrono::minutes(15);

struct TFailures {
    int count = 0;
    Clock::time_point last;
};

// Failures by user name (upper case, prefixed "u:") and by peer address ("p:").
class TFailureBook {
  public:
    int Count(const std::string& key) {
        std::lock_guard guard(lock_);
        Expire();
        const auto found = book_.find(key);
        return found == book_.end() ? 0 : found->second.count;
    }
    void Fail(const std::string& key) {
        std::lock_guard guard(lock_);
        TFailures& f = book_[key];
        f.count = std::min(f.count + 1, 64);
        f.last = Clock::now();
    }
    void Clear(const std::string& key) {
        std::lock_guard guard(lock_);
        book_.erase(key);
    }
    void ClearAll() {
        std::lock_guard guard(lock_);
        book_.clear();
    }

  private:
    void Expire() {
        const auto now = Clock::now();
        std::erase_if(book_, [&](const auto& entry) { return now - entry.second.last > kForgetAfter; });
    }
    std::mutex lock_;
    std::map<std::string, TFailures> book_;
};

TFailureBook& Book() {
    static TFailureBook book;
    return book;
}

// A hash of nothing anyone knows: checked in place of a missing one, so a missing user costs the same.
const std::string& StandInHash() {
    static const std::string hash = HashPassword("no user has this password, it stands in for a missing one");
    return hash;
}

int PauseFor(int failures) {
    if (failures <= 0) return 0;
    long long pause = kFirstPauseMs;
    for (int i = 1; i < failures && pause < kLongestPauseMs; ++i)
        pause *= 2;
    return static_cast<int>(std::min<long long>(pause, kLongestPauseMs));
}

}  // namespace

TStoredPassword FindStoredPassword(DbConnection& db, const AnsiString& user) {
    TStoredPassword stored;
    if (Trim(user).empty()) return stored;
    const Variant id =
        db.QueryScalar("SELECT MF001 FROM ADMMF WHERE UPPER(MF001) = UPPER(?)", {Variant(Trim(user))});
    if (id.IsNull()) return stored;
    stored.user = VarToStr(id);
    stored.hash = StoredPasswordHash(db, stored.user);
    return stored;
}

TSignInCheck CheckPassword(const TStoredPassword& stored, const AnsiString& user, const std::string& password,
                           const std::string& peer) {
    const std::string userKey = "u:" + UpperCase(Trim(user));
    const std::string peerKey = "p:" + peer;
    TSignInCheck check;
    const bool known = !stored.user.empty() && !stored.hash.empty();
    const bool matches = VerifyPassword(known ? stored.hash : StandInHash(), password);
    if (known && matches) {
        Book().Clear(userKey);
        check.accepted = true;
        check.user = stored.user;
        return check;
    }
    Book().Fail(userKey);
    Book().Fail(peerKey);
    check.pauseMs = PauseFor(std::max(Book().Count(userKey), Book().Count(peerKey)));
    return check;
}

TSignInCheck CheckPassword(DbConnection& db, const AnsiString& user, const std::string& password,
                           const std::string& peer) {
    return CheckPassword(FindStoredPassword(db, user), user, password, peer);
}

AnsiString SignInRefusedText(DbConnection& db) {
    const AnsiString text = CatalogueMessage(db, "E", "900001", "CHS");
    return text.empty() ? AnsiString("The user or the password is wrong") : text;
}

void ForgetSignInFailures() {
    Book().ClearAll();
}
