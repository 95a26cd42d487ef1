#include "server/daemon/DaemonSignIn.h"

#include "server/app/ServerLog.h"
#include "server/app/SignIn.h"
#include "server/wire/WireSession.h"

TDaemonSignIn::TDaemonSignIn(DbConfig database) : database_(std::move(database)) {}

TWireSignInAnswer TDaemonSignIn::Check(const TWireHello& hello, const std::string& peer) {
    TWireSignInAnswer answer;
    TStoredPassword stored;
    try {
        std::lock_guard guard(lock_);
        if (!db_) db_ = OpenDatabase(database_);
        if (refusal_.empty()) refusal_ = SignInRefusedText(*db_);
        stored = FindStoredPassword(*db_, hello.user);
    } catch (const std::exception& e) {
        ServerLog("the sign-in of " + peer + " could not be checked: " + e.what());
        answer.refusal = "The server cannot check the sign-in now; try again later";
        return answer;
    }
    const TSignInCheck check = CheckPassword(stored, hello.user, hello.password, peer);
    answer.accepted = check.accepted;
    answer.pauseMs = check.pauseMs;
    if (!check.accepted) {
        answer.refusal = refusal_;
        ServerLog("a sign-in as " + WireLogText(hello.user, 20) + " from " + peer + " was refused");
    }
    return answer;
}
