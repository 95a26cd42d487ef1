// The confirmation columns of the programs whose documents the transaction manager confirms
// (TransactionManager.h), and the one rule that keeps plain saves away from them.
//
// Confirm codes: null, "" or "N" open, "Y" confirmed, "U" not approved, "V" voided. Confirming and
// unconfirming are the transaction manager's alone, which checks the confirm or unconfirm right on the
// server. A change packet (a plain save):
// - may void an open row and unvoid a voided one (the form does both on the confirm-code columns of the
//   head and its lines itself); who may is the rights' business (UserRights.h: the void right);
// - never sets "Y", "U" or a code of its own, never changes the code of a row stored confirmed or not
//   approved, and never creates a row that is not open;
// - never writes the confirmer (only the transaction manager does), and leaves the confirm date of a
//   document stored confirmed or not approved as it was confirmed; the date of an open or voided
//   document is the proposal for its next confirmation, which the form sets as any other field.
// Codes are judged by what is stored (read in the save's transaction by the row's original key), not by
// what the client says it read, and every field of the packet that writes a confirmation column is
// judged.
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/DeltaResolver.h"
#include "server/app/DocumentLayout.h"

struct TConfirmColumns {
    const char* program;
    const char* code;      // the head's confirm code
    const char* date;      // the head's confirm date, "YYYYMMDD"
    const char* user;      // the head's confirmer
    const char* bodyCode;  // each body line's confirm code
};

// The columns of a program (any case); nullptr when the transaction manager does not confirm its
// documents.
const TConfirmColumns* FindConfirmColumns(const AnsiString& program);

// The confirm-code column of table in the program's document (the head's, the body's); nullptr for a
// table without one or a program the transaction manager does not confirm.
const char* ConfirmCodeColumn(const AnsiString& program, const TDocumentTable& table);

// The confirm code is open: null, blank or "N".
bool IsOpenConfirmCode(const Variant& code);

// What a change of a plain save does to the confirmation of its row.
enum class TSavedConfirmation { kNone, kVoids, kUnvoids };

// Where the confirmation columns of a table of program's document sit among a change's fields (stored: per
// field, the column it writes, "" for none): worked out once for the rows of one table and field list.
struct TConfirmFields {
    const char* code = nullptr;  // the table's confirm-code column; nullptr when it has none
    const char* date = nullptr;  // the head's confirm date and confirmer (nullptr for the lines)
    const char* user = nullptr;
    std::vector<std::size_t> codeFields, dateFields, userFields;
};
TConfirmFields ConfirmFieldsOf(const AnsiString& program, const TDocumentTable& table,
                               const std::vector<std::string>& stored);

// Judges a change packet's change of the program's document by the rule above: raises EConfirmationRefused
// (CatalogueRefusals.h) for what no save may do, else tells whether the change voids or unvoids its row.
// table is the change's table in the program's layout; fields: ConfirmFieldsOf the program, the table and
// the change's fields.
TSavedConfirmation JudgeSavedConfirmation(DbConnection& db, const TDocumentTable& table,
                                          const TDeltaChange& change, const TConfirmFields& fields);
