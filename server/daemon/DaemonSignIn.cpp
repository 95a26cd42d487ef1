/*
 * Checks a hello's password or sign-in ticket against the database before the connection is
 * accepted. Every look-up goes through WithDb, which opens one shared connection on first use,
 * holds its mutex while the look-up runs, and caches the refusal texts. CheckTicket or
 * CheckPassword receives the look-up as a callback. The outcome becomes a TWireSignInAnswer and a
 * log line, and any exception turns into the fixed "cannot check" refusal.
 */
#include "server/daemon/DaemonSignIn.h"

#include "server/app/ServerLog.h"
#include "server/app/SignIn.h"
#include "server/app/SignInTickets.h"
#include "server/wire/WireSession.h"

namespace {

constexpr const char* kCannotCheck = "The server cannot check the sign-in now; try again later";

}  // namespace

TDaemonSignIn::TDaemonSignIn(DbConfig database) : database_(std::move(database)) {}

template <class F>
auto TDaemonSignIn::WithDb(F f) {
    std::lock_guard guard(lock_);
    // If opening throws, db_ stays null and the next check tries again. Each text is read again on
    // every call for as long as it is still empty.
    if (!db_) db_ = OpenDatabase(database_);
    if (refusal_.empty()) refusal_ = SignInRefusedText(*db_);
    if (tooSoon_.empty()) tooSoon_ = SignInTooSoonFormat(*db_);
    return f(*db_);
}

TWireSignInAnswer TDaemonSignIn::Check(const TWireHello& hello, const TWireHelloContext& context) {
    TWireSignInAnswer answer;
    TCheckWait wait;
    wait.peer = context.peer;
    wait.deadline = context.deadline;
    wait.abandoned = context.abandoned;
    TSignInCheck check;
    try {
        // The texts of the answers are read before the first check, so that no refusal waits for them.
        WithDb([](DbConnection&) { return 0; });
        if (!hello.ticket.empty()) {
            check = CheckTicket(
                [&] {
                    return WithDb([&](DbConnection& db) { return TicketUser(db, hello.user, hello.ticket); });
                },
                hello.user, wait);
        } else {
            check = CheckPassword(
                [&] { return WithDb([&](DbConnection& db) { return FindStoredPassword(db, hello.user); }); },
                hello.user, hello.password, wait);
        }
    } catch (const std::exception& e) {
        // The exception text goes only to the log; the client gets the fixed kCannotCheck text.
        ServerLog("the sign-in of " + context.peer + " could not be checked: " + e.what());
        answer.refusal = kCannotCheck;
        return answer;
    }
    answer.accepted = check.accepted;
    if (check.accepted) return answer;
    const std::string who = WireLogText(hello.user, 20) + " from " + context.peer;
    // A wait before retrying takes priority over givenUp. The stored refusal text is used only
    // when neither applies.
    if (check.retryAfterSeconds > 0) {
        answer.refusal = SignInTooSoonText(tooSoon_, check.retryAfterSeconds);
        ServerLog("a sign-in as " + who + " came too soon after failures: refused unchecked");
    } else if (check.givenUp) {
        answer.refusal = "The server is busy checking other sign-ins; try again";
        ServerLog("a sign-in as " + who + " was given up before it was checked");
    } else {
        answer.refusal = refusal_;
        ServerLog("a sign-in as " + who + " was refused");
    }
    return answer;
}
