#include "server/app/SignIn.h"

#include <optional>

#include "platform/base/SysUtils.h"
#include "server/app/SignInThrottle.h"
#include "server/app/ValidatorMethods.h"

namespace {

TSignInThrottle& Throttle() {
    static TSignInThrottle throttle;
    return throttle;
}

// A hash of nothing anyone knows: checked in place of a missing one, so a missing user costs the same.
const std::string& StandInHash() {
    static const std::string hash = HashPassword("no user has this password, it stands in for a missing one");
    return hash;
}

}  // namespace

TStoredPassword FindStoredPassword(DbConnection& db, const AnsiString& user) {
    TStoredPassword stored;
    if (Trim(user).empty()) return stored;
    // A user who may not sign in has no password to find: the right one tells him nothing.
    const Variant id = db.QueryScalar("SELECT MF001 FROM ADMMF WHERE UPPER(MF001) = UPPER(?) AND MF007 = 'Y'",
                                      {Variant(Trim(user))});
    if (id.IsNull()) return stored;
    stored.user = VarToStr(id);
    stored.hash = StoredPasswordHash(db, stored.user);
    return stored;
}

namespace {

// The check of an attempt at the pace of its user name and address: check answers the user id as stored
// when the attempt is accepted, "" when it is refused, and std::nullopt when it was given up unchecked.
TSignInCheck Paced(const AnsiString& user, const TCheckWait& wait,
                   const std::function<std::optional<AnsiString>()>& check) {
    TSignInCheck result;
    const TSignInThrottle::TTurn turn = Throttle().Take(user, wait);
    if (turn.outcome == TSignInThrottle::TOutcome::TooSoon) {
        result.retryAfterSeconds = turn.retryAfterSeconds;
        return result;
    }
    if (turn.outcome == TSignInThrottle::TOutcome::GivenUp) {
        result.givenUp = true;
        return result;
    }
    std::optional<AnsiString> accepted;
    try {
        accepted = check();
    } catch (...) {
        Throttle().Cancel(turn);
        throw;
    }
    if (!accepted) {
        Throttle().Cancel(turn);
        result.givenUp = true;
        return result;
    }
    result.accepted = !accepted->empty();
    result.user = *accepted;
    Throttle().Done(turn, result.accepted);
    return result;
}

}  // namespace

TSignInCheck CheckPassword(const std::function<TStoredPassword()>& lookup, const AnsiString& user,
                           const std::string& password, const TCheckWait& wait) {
    return Paced(user, wait, [&]() -> std::optional<AnsiString> {
        const TStoredPassword stored = lookup();
        const bool known = !stored.user.empty() && !stored.hash.empty();
        switch (VerifyPassword(known ? stored.hash : StandInHash(), password, wait)) {
            case TVerifyResult::GivenUp:
                return std::nullopt;
            case TVerifyResult::Matches:
                return known ? stored.user : AnsiString();
            default:
                return AnsiString();
        }
    });
}

TSignInCheck CheckTicket(const std::function<AnsiString()>& lookup, const AnsiString& user,
                         const TCheckWait& wait) {
    return Paced(user, wait, [&]() -> std::optional<AnsiString> { return lookup(); });
}

TSignInCheck CheckPassword(DbConnection& db, const AnsiString& user, const std::string& password,
                           const std::string& peer) {
    TCheckWait wait;
    wait.peer = peer;
    return CheckPassword([&] { return FindStoredPassword(db, user); }, user, password, wait);
}

AnsiString SignInRefusedText(DbConnection& db) {
    const AnsiString text = CatalogueMessage(db, "E", "900001", "CHS");
    return text.empty() ? AnsiString("The user or the password is wrong") : text;
}

AnsiString SignInTooSoonFormat(DbConnection& db) {
    const AnsiString text = CatalogueMessage(db, "E", "900030", "CHS");
    return text.empty() ? AnsiString("Too many failed sign-ins: try again in %s seconds.") : text;
}

AnsiString SignInTooSoonText(const AnsiString& format, int seconds) {
    return StringReplace(format, "%s", IntToStr(seconds), {});
}

AnsiString SignInTooSoonText(DbConnection& db, int seconds) {
    return SignInTooSoonText(SignInTooSoonFormat(db), seconds);
}

void ForgetSignInFailures() {
    Throttle().Clear();
}
