// Signing in with a password (or a sign-in ticket), at the pace of SignInThrottle.h.
//
// CheckPassword answers alike for a user that does not exist, one that is not active, a user without a
// password and a wrong password, after about as long (a hash is checked in every case), so an answer
// tells nothing about which users exist, nor whether a password was right for a user who may not sign in.
// A refusal is answered as soon as the check is done, as a success is: the time an answer takes tells
// nothing either. The price of a failure is paid before the next check: an attempt that comes too soon
// after failures of its user name or address is refused unchecked (E 900030, with the seconds to wait).
#pragma once

#include <functional>
#include <string>

#include "platform/base/SysTypes.h"
#include "server/app/Passwords.h"
#include "server/db/DbConnection.h"

struct TSignInCheck {
    bool accepted = false;
    AnsiString user;            // the user id as stored, when accepted
    int retryAfterSeconds = 0;  // > 0: refused unchecked, the attempt came too soon after failures
    bool givenUp = false;       // not checked: the caller went, or its time ran out waiting for its turn
};

// A user's stored password: the user id as stored ("" when there is no such active user) and the hash (""
// when the user has no password).
struct TStoredPassword {
    AnsiString user;
    std::string hash;
};
TStoredPassword FindStoredPassword(DbConnection& db, const AnsiString& user);

// Checks password for the user the sign-in named (user: as named), from wait.peer ("local" for a caller
// in this process), waiting for its turn as wait allows. lookup finds what was stored for the user once
// the attempt has its turn (an attempt refused too soon looks nothing up); the slow part runs without it.
TSignInCheck CheckPassword(const std::function<TStoredPassword()>& lookup, const AnsiString& user,
                           const std::string& password, const TCheckWait& wait);
// The same over a connection, for a caller in this process that waits as long as its turn takes.
TSignInCheck CheckPassword(DbConnection& db, const AnsiString& user, const std::string& password,
                           const std::string& peer);
// Checks a sign-in ticket (SignInTickets.h) for the user the sign-in named, at the same pace: lookup
// answers the user id as stored for the ticket, "" when it is none of the user's.
TSignInCheck CheckTicket(const std::function<AnsiString()>& lookup, const AnsiString& user,
                         const TCheckWait& wait);

// The catalogue text of a refused sign-in (E 900001, Simplified Chinese: the user is not known yet).
AnsiString SignInRefusedText(DbConnection& db);
// The catalogue text of an attempt made too soon after failures (E 900030), with the seconds to wait.
AnsiString SignInTooSoonText(DbConnection& db, int seconds);
// The same from the catalogue's text with its "%s" (as SignInTooSoonFormat reads it).
AnsiString SignInTooSoonText(const AnsiString& format, int seconds);
AnsiString SignInTooSoonFormat(DbConnection& db);

// Forgets every failure counted so far.
void ForgetSignInFailures();
