// Signing in with a password, and the pause after a wrong one.
//
// CheckPassword answers alike for a user that does not exist, a user without a password and a wrong
// password, after about as long (a hash is checked in every case), so an answer tells nothing about which
// users exist. Each failure makes the next refusal for the same user name, and for the same peer
// address, wait longer: 0.5 s after the first failure, doubling up to 16 s. A success clears the user's
// count; a count is forgotten after 15 minutes without a failure. The caller waits the pause before it
// answers a refusal (the daemon without holding up anything else).
#pragma once

#include <string>

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

struct TSignInCheck {
    bool accepted = false;
    AnsiString user;  // the user id as stored, when accepted
    int pauseMs = 0;  // how long to wait before answering a refusal
};

// A user's stored password: the user id as stored ("" when there is no such user) and the hash ("" when
// the user has no password).
struct TStoredPassword {
    AnsiString user;
    std::string hash;
};
TStoredPassword FindStoredPassword(DbConnection& db, const AnsiString& user);

// Checks password against what was stored for the user the sign-in named (user: as named). peer: who
// asks ("127.0.0.1", or "local" for a caller in this process). Needs no database: the slow part runs
// without holding one.
TSignInCheck CheckPassword(const TStoredPassword& stored, const AnsiString& user, const std::string& password,
                           const std::string& peer);
// FindStoredPassword and CheckPassword in one.
TSignInCheck CheckPassword(DbConnection& db, const AnsiString& user, const std::string& password,
                           const std::string& peer);

// The catalogue text of a refused sign-in (E 900001, Simplified Chinese: the user is not known yet).
AnsiString SignInRefusedText(DbConnection& db);

// Forgets every failure counted so far.
void ForgetSignInFailures();
