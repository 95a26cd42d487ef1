/*
 * Turns save refusals into the user's words. An ECatalogueRefusal carries a catalogue code and its
 * arguments. RefusalText and CatalogueText look the code up in the user's language and fill in its
 * arguments. SaveRefusalText unwraps the cause of a failed delta resolve, and hands database
 * failures to ReportInternalFailure rather than showing their words.
 */
#include "server/app/CatalogueRefusals.h"

#include <array>

#include "platform/base/SysUtils.h"
#include "server/app/ServerLog.h"
#include "server/app/ValidatorMethods.h"

namespace {

// Format always receives ten arguments: extra ones are dropped, missing ones are blank.
constexpr std::size_t kMaxArgs = 10;

// The codes of this unit's refusals (server/schema/0050_save_refusals.sql).
constexpr const char* kConflict = "900010";
constexpr const char* kDuplicateRow = "900011";

AnsiString Joined(const std::vector<AnsiString>& args) {
    AnsiString text;
    for (const AnsiString& a : args)
        text += (text.empty() ? "" : ", ") + a;
    return text;
}

}  // namespace

// The message reads "E code: args", so it stays readable without the catalogue.
ECatalogueRefusal::ECatalogueRefusal(const char* code, std::vector<AnsiString> args)
    : EAppServerError("E " + AnsiString(code) + ": " + Joined(args)), code_(code), args_(std::move(args)) {}

AnsiString CatalogueText(DbConnection& db, const AnsiString& language, const AnsiString& kind,
                         const AnsiString& code, const std::vector<AnsiString>& args) {
    // A session without a language reads the CHS catalogue.
    const AnsiString text = CatalogueMessage(db, kind, code, language.empty() ? AnsiString("CHS") : language);
    // Without catalogue text the answer is "kind code: args", for instance "E 900011: K1, ORDERS".
    if (text.empty()) return kind + " " + code + ": " + Joined(args);
    std::array<AnsiString, kMaxArgs> a;
    for (std::size_t i = 0; i < args.size() && i < a.size(); ++i)
        a[i] = args[i];
    try {
        return Format(text, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]});
    } catch (const EConvertError&) {
        return text;  // a catalogue text that is no format is shown as it stands
    }
}

// Leaves the code empty, which RefusalText takes as a message to show as it stands.
ECatalogueRefusal::ECatalogueRefusal(const AnsiString& text) : EAppServerError(text) {}

AnsiString RefusalText(TServerSession& session, const ECatalogueRefusal& refusal) {
    if (refusal.Code().empty()) return refusal.Message();
    return CatalogueText(session.Db(), session.Identity().language, refusal.Kind(), refusal.Code(),
                         refusal.Args());
}

AnsiString SaveRefusalText(TServerSession& session, const EDeltaResolveError& error) {
    // The cause is rethrown only to sort it by type; any other type falls through to the
    // class-name test.
    if (error.Cause()) {
        try {
            std::rethrow_exception(error.Cause());
        } catch (const ECatalogueRefusal& refusal) {
            return RefusalText(session, refusal);
        } catch (...) {
            // Told below by its class.
        }
    }
    const AnsiString& kind = error.ErrorClassName();
    // Database-engine failures and plain std::exception go to ReportInternalFailure, which keeps
    // their details in the log; any other error shows its own message.
    if (kind == "EDBEngineError" || kind == "EDatabaseError" || kind == "std::exception") {
        // A failing statement: its SQL and the database's words stay in the server's log.
        return ReportInternalFailure(&session.Db(), session.Identity().language,
                                     "a save (" + error.Where() + ")", error);
    }
    return error.Message();
}

void RefuseConflict(const std::string& table, const std::string& key) {
    // The arguments are the key, then the table, the order the catalogue text is formatted with.
    throw EUpdateConflict(kConflict, {key, table});
}

void RefuseDuplicateRow(const std::string& table, const std::string& key) {
    throw EDuplicateRow(kDuplicateRow, {key, table});
}
