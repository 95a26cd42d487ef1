#include "server/app/Passwords.h"

#include <sodium.h>

#include <semaphore>

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"

namespace {

// Checks running at once (each takes the hash's memory cost).
std::counting_semaphore<>& Checks() {
    static std::counting_semaphore<> checks(4);
    return checks;
}

void StartSodium() {
    if (sodium_init() < 0) throw EAppServerError("The password library could not be started");
}

}  // namespace

std::string HashPassword(const std::string& password) {
    StartSodium();
    char hash[crypto_pwhash_STRBYTES];
    Checks().acquire();
    const int rc = crypto_pwhash_str(hash, password.data(), password.size(),
                                     crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    Checks().release();
    if (rc != 0) throw EAppServerError("A password could not be hashed (out of memory)");
    return hash;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
    StartSodium();
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    Checks().acquire();
    const int rc = crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size());
    Checks().release();
    return rc == 0;
}

void SetUserPassword(DbConnection& db, const AnsiString& user, const std::string& password) {
    if (password.empty()) throw EAppServerError("A password must not be empty");
    const Variant id =
        db.QueryScalar("SELECT MF001 FROM ADMMF WHERE UPPER(MF001) = UPPER(?)", {Variant(Trim(user))});
    if (id.IsNull()) throw EAppServerError("The user '" + user + "' does not exist");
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
