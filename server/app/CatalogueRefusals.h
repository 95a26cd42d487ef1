// Refusals that the user reads as catalogue messages: a kind, a code and arguments, the text taken from
// the message catalogue (SYS_MESSAGE) in the user's language (CHS, CHT, ENG) with the arguments in
// place, the way the client shows its own messages.
//
// A save that the server refuses for a reason that is the clerk's business raises an
// ECatalogueRefusal: another user's change since the rows were read (EUpdateConflict), a key that
// exists already (EDuplicateRow), a right the user lacks (ERightsRefused, UserRights.h), the rule of
// the confirmation columns (EConfirmationRefused, ConfirmColumns.h), a document that a save may no
// longer change (ConfirmedDocuments.h). The apply answers its text once the save's transaction has
// rolled back (SaveRefusalText), so the catalogue is read on a connection that works whatever the
// failing statement left behind. The codes are the migration's that adds them (server/schema).
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/DeltaResolver.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerSession.h"

class ECatalogueRefusal : public EAppServerError {
  public:
    // Kind E, the code and its arguments; the message names them for the server's own use.
    ECatalogueRefusal(const char* code, std::vector<AnsiString> args);
    // A refusal of no catalogue message (outside the saves): its text is told as it stands.
    explicit ECatalogueRefusal(const AnsiString& text);
    const char* ClassName() const noexcept override { return "ECatalogueRefusal"; }

    const AnsiString& Kind() const noexcept { return kind_; }
    const AnsiString& Code() const noexcept { return code_; }
    const std::vector<AnsiString>& Args() const noexcept { return args_; }

  private:
    AnsiString kind_ = "E";
    AnsiString code_;
    std::vector<AnsiString> args_;
};

// The refusals of a save, by what refused it (the class name travels to the client with the text).
PLATFORM_DECLARE_EXCEPTION(EUpdateConflict, ECatalogueRefusal);
PLATFORM_DECLARE_EXCEPTION(EDuplicateRow, ECatalogueRefusal);
PLATFORM_DECLARE_EXCEPTION(ERightsRefused, ECatalogueRefusal);
PLATFORM_DECLARE_EXCEPTION(EConfirmationRefused, ECatalogueRefusal);

// The catalogue text of kind and code in language (Simplified Chinese when the language has none) with
// up to ten arguments in place; "kind code: arguments" when the catalogue has no such message, and the
// text as it stands when it is no format for them.
AnsiString CatalogueText(DbConnection& db, const AnsiString& language, const AnsiString& kind,
                         const AnsiString& code, const std::vector<AnsiString>& args);

// The text of refusal in the language of the session's user.
AnsiString RefusalText(TServerSession& session, const ECatalogueRefusal& refusal);

// What the client is told of the change a save failed on, after the save's transaction rolled back: the
// catalogue text of a refusal; for a failure that is the server's business (a failing statement) the
// catalogue message with an incident number, the details in the server's log (ServerLog.h); any other
// refusal's message as it stands.
AnsiString SaveRefusalText(TServerSession& session, const EDeltaResolveError& error);

// The refusals of one save, raised with their codes.
[[noreturn]] void RefuseConflict(const std::string& table, const std::string& key);
[[noreturn]] void RefuseDuplicateRow(const std::string& table, const std::string& key);
