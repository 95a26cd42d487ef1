// Users' passwords: stored as Argon2id hashes (libsodium's crypto_pwhash_str: a salt of its own for each
// hash, the cost written into the hash text) in SYS_USER_PASSWORD, which no client statement may read.
//
// Checking a password costs about 64 MiB of memory and a tenth of a second, on purpose: at most a few
// checks run at once in the process, the others wait their turn.
#pragma once

#include <string>

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

// A new hash of password (interactive cost).
std::string HashPassword(const std::string& password);
// True when password is the one hash was made from; false as well for a hash that is not one.
bool VerifyPassword(const std::string& hash, const std::string& password);

// Sets or replaces the password of an existing user (SYS_USER_PASSWORD). Raises EAppServerError when
// the user does not exist or the password is empty.
void SetUserPassword(DbConnection& db, const AnsiString& user, const std::string& password);

// The stored hash of the user's password ("" when the user has none). user is matched without case.
std::string StoredPasswordHash(DbConnection& db, const AnsiString& user);
