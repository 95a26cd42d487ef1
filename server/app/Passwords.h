// Users' passwords: stored as Argon2id hashes (libsodium's crypto_pwhash_str: a salt of its own for each
// hash, the cost written into the hash text) in SYS_USER_PASSWORD, which no client statement may read.
//
// Checking a password costs about 64 MiB of memory and a tenth of a second, on purpose: a fixed few checks
// run at once in the process (kConcurrentChecks), so that their memory is bounded however many clients
// sign in. The others wait their turn, and the turns go round the clients' addresses: one address's
// checks queue behind each other, never in front of another address's next one. A check that waits may be
// given up (its client went, its time ran out) and is then not made.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/base/SysTypes.h"
#include "server/db/DbConnection.h"

inline constexpr int kConcurrentChecks = 2;
// The peer of a check asked for in this process.
inline constexpr const char* kLocalPeer = "local";

// Whom a check waits for and how long: the client's address ("local" in this process), the time after
// which it is given up, and a test that gives it up at once (nullptr: never).
struct TCheckWait {
    std::string peer = kLocalPeer;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    std::function<bool()> abandoned;

    // True once the check is to be given up.
    bool GivenUp() const;
};

// A new hash of password (interactive cost).
std::string HashPassword(const std::string& password);

enum class TVerifyResult { Matches, DoesNotMatch, GivenUp };
// Whether password is the one hash was made from (DoesNotMatch as well for a hash that is not one), once
// the check's turn came; GivenUp when wait gave it up before.
TVerifyResult VerifyPassword(const std::string& hash, const std::string& password, const TCheckWait& wait);
// The same, waiting as long as it takes.
bool VerifyPassword(const std::string& hash, const std::string& password);

// Sets or replaces the password of an existing user (SYS_USER_PASSWORD). Raises EAppServerError when
// the user does not exist or the password is empty.
void SetUserPassword(DbConnection& db, const AnsiString& user, const std::string& password);

// The stored hash of the user's password ("" when the user has none). user is matched without case.
std::string StoredPasswordHash(DbConnection& db, const AnsiString& user);
