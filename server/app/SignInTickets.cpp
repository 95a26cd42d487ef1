/*
 * Issues and checks sign-in tickets. A ticket is random bytes written as lowercase hexadecimal,
 * and the database row keeps only the ticket's hash, its user and its expiry in whole seconds.
 * Both functions hash the presented text the same way, so a ticket matches the row written when it
 * was issued.
 */
#include "server/app/SignInTickets.h"

#include <sodium.h>

#include <cmath>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"

namespace {

constexpr std::size_t kTicketBytes = 32;

// Writes two lowercase digits per byte, high nibble first: byte 0xA7 gives "a7", so 32 bytes give
// 64 characters.
std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string HashOf(const std::string& ticket) {
    unsigned char hash[crypto_generichash_BYTES];
    // An unkeyed generic hash of the default length.
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(ticket.data()),
                       ticket.size(), nullptr, 0);
    return Hex(hash, sizeof hash);
}

// The server's clock in seconds since 1970.
Int64 Seconds() {
    // Now() counts in days; the offset and the factor turn that into seconds, and floor keeps a
    // whole number.
    return static_cast<Int64>(std::floor((Now() - 25569.0) * 86400.0));
}

}  // namespace

std::string IssueSignInTicket(DbConnection& db, const AnsiString& user) {
    if (sodium_init() < 0) throw EAppServerError("The password library could not be started");
    unsigned char bytes[kTicketBytes];
    randombytes_buf(bytes, sizeof bytes);
    const std::string ticket = Hex(bytes, sizeof bytes);
    const Int64 now = Seconds();
    DbTransaction transaction(db);
    // Expired rows are pruned on each issue, in the same transaction as the insert.
    db.Execute("DELETE FROM SYS_SIGNIN_TICKET WHERE EXPIRES <= ?", {Variant(now)});
    db.Execute("INSERT INTO SYS_SIGNIN_TICKET (TICKET_HASH, USER_ID, EXPIRES) VALUES (?, ?, ?)",
               {Variant(AnsiString(HashOf(ticket))), Variant(user), Variant(now + kTicketLifetimeSeconds)});
    transaction.Commit();
    return ticket;
}

AnsiString TicketUser(DbConnection& db, const AnsiString& user, const std::string& ticket) {
    // A text of the wrong length, or a blank user, is refused before any query. The match also
    // requires the user's MF007 to be 'Y', compares names without case and returns the stored
    // MF001.
    if (ticket.size() != 2 * kTicketBytes || Trim(user).empty() || sodium_init() < 0) return "";
    return VarToStr(
        db.QueryScalar("SELECT U.MF001 FROM SYS_SIGNIN_TICKET T JOIN ADMMF U ON U.MF001 = T.USER_ID WHERE "
                       "T.TICKET_HASH = ? AND "
                       "T.EXPIRES > ? AND UPPER(U.MF001) = UPPER(?) AND U.MF007 = 'Y'",
                       {Variant(AnsiString(HashOf(ticket))), Variant(Seconds()), Variant(Trim(user))}));
}
