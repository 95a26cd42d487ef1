// The confirmation columns of the programs whose documents the transaction manager confirms
// (TransactionManager.h), and the rule that keeps plain saves away from them.
//
// Confirm codes: null, "" or "N" open, "Y" confirmed, "U" not approved, "V" voided. Confirming and
// unconfirming ("Y" in, "Y" out) are the transaction manager's alone. A change packet may void an open
// document and unvoid a voided one (the form does both on the confirm-code columns itself), but it never
// sets "Y" or "U", never creates a row that is not open, and never changes the code of a confirmed or
// not-approved row.
#pragma once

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

// The confirm code is open: null, blank or "N".
bool IsOpenConfirmCode(const Variant& code);

// Raises EAppServerError when a change packet's change of program's document would confirm, unconfirm
// or create a row that is not open (see above). table is the change's table in the program's layout; an
// update is judged by the code stored now (read by the row's original key in the save's transaction).
void CheckSavedConfirmCode(DbConnection& db, const AnsiString& program, const TDocumentTable& table,
                           const TDeltaChange& change);
