// What a plain save may still change of a document that is confirmed, not approved or voided, by its
// head's confirm code (ConfirmColumns.h) as stored when the save began; the client offers no more
// either (the form edits and deletes open documents only).
//
// - Confirmed ("Y") or not approved ("U"): the fee lines, added, changed or deleted, and what the fee
//   window carries from them into the document: the head's fee and cost totals and the total of the
//   lines' cost shares (TG030, TG032, TG033) and each line's share of the cost (TI022).
// - Voided ("V"): its confirm codes, to unvoid it (whether it may is the confirmation rule's and the
//   void right's business: ConfirmColumns.h, UserRights.h).
// - Any of them: the sign-off status (TG047, which the sign-off rules decide: SignOffColumns.h) and
//   the stamps of a change (FLAG, MODIFIER, MODI_DATE).
// Everything else of the head and the lines is frozen: a column changed to another value raises
// EDocumentFrozen (E 900025: the document, its code, the column), a row added or deleted, the document
// deleted among them, E 900026 (the document, its code, the table). A document that the save creates is
// open; an open one is not judged here, nor one changed since the client read it (its FLAG differs:
// the resolver refuses that save as another user's change, DocumentResolver.h).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/data/DeltaResolver.h"
#include "server/app/CatalogueRefusals.h"
#include "server/app/DocumentLayout.h"

PLATFORM_DECLARE_EXCEPTION(EDocumentFrozen, ECatalogueRefusal);

class TConfirmedDocuments {
  public:
    TConfirmedDocuments(DbConnection& db, const AnsiString& program);

    // Raises EDocumentFrozen when change, of table in the document whose head table is head, changes what
    // the rule above keeps. stored: per field of the change, the column it writes ("" for none). The
    // head's code is read once per document and save, through the save's connection.
    void Check(const TDeltaChange& change, const TDocumentTable& table, const TDocumentTable& head,
               const std::vector<std::string>& stored);

  private:
    // The head's confirm code as stored when the save began ("" for a new document).
    AnsiString StoredCode(const TDeltaChange& headChange, const TDocumentTable& head);
    // The columns of table that a save may change on a document of code.
    bool MayChange(const AnsiString& code, const TDocumentTable& table, const std::string& column) const;
    bool MayChangeRows(const AnsiString& code, const TDocumentTable& table) const;

    DbConnection& db_;
    AnsiString program_;
    // By the head's row in the packet.
    std::map<std::size_t, AnsiString> codes_;
};
