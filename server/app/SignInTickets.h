// Sign-in tickets. A host that signed in with the user's password asks the application server for a
// ticket ("SignInTicket") and hands it to the programs it opens (the session array); their connections to
// the daemon present it in their hello in place of the password. A ticket is 256 random bits (64
// hexadecimal digits), good for its user only, until kTicketLifetime after it was issued. The database
// keeps a hash of each (SYS_SIGNIN_TICKET, which no client query may read), never the ticket itself.
#pragma once

#include <string>

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

// A working day and then some: a host signed in in the morning opens programs until the evening.
inline constexpr int kTicketLifetimeSeconds = 12 * 3600;

// A new ticket of user (the user id as stored); tickets expired by now are forgotten.
std::string IssueSignInTicket(DbConnection& db, const AnsiString& user);
// The user id as stored when ticket is a ticket of user (named without case) that has not expired, and
// the user may still sign in (is active); "" otherwise.
AnsiString TicketUser(DbConnection& db, const AnsiString& user, const std::string& ticket);
