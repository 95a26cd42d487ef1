// The sign-off status of a program's documents and what it allows, as the server enforces it whatever
// the client shows (SignOffJobs.h writes the status):
//   "0" pending, "N" no sign-off   a new document starts with one of them (or none)
//   "S" queued, "1" "4" "5" "6"     in sign-off (confirm, unconfirm, void, unvoid): the document is
//                                   neither changed nor deleted by a save, nor confirmed or unconfirmed
//   "2" returned, "3" approved      set by the approver's decision
// The status is judged as stored (read in the save's transaction by the row's original key), and a
// plain save never writes the status but to leave it as stored, or to take an approved document back
// to pending ("3" -> "0"). A document type whose settings send confirmations to sign-off (ADMMQ, or
// VLSMC when the company's SYS174 is "Y": "Y", "C" or "y") is confirmed by the transaction manager only
// once approved ("3").
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/data/DeltaResolver.h"
#include "server/app/DocumentLayout.h"
#include "server/db/DbConnection.h"

// The head's sign-off status column of a program (any case); nullptr when its documents have none.
const char* SignOffStatusColumn(const AnsiString& program);

// The status keeps the document in sign-off: "S", "1", "4", "5" or "6".
bool IsInSignOff(const AnsiString& status);

// The status stored for the head with the given key values ("" when the row or the column is missing).
AnsiString StoredSignOffStatus(DbConnection& db, const AnsiString& program, const TDocumentTable& head,
                               const DbParams& keys);

// The document type's setting of sign-off on confirm ("Y", "C", "y", else "" or another letter): ""
// while the company's SYS060 is not "Y" (no sign-off at all); VLSMC's when its SYS174 is "Y", else
// ADMMQ's; the type's own row, else the '****' row.
AnsiString ConfirmSignOffSetting(DbConnection& db, const AnsiString& company, const AnsiString& program,
                                 const AnsiString& type);

// Raises EAppServerError for a change of a save that the rule above refuses: change of table in the
// program's document whose head table is head (change.master null for a head change), stored per field
// the column it writes.
void JudgeSavedSignOff(DbConnection& db, const AnsiString& program, const TDocumentTable& head,
                       const TDeltaChange& change, const std::vector<std::string>& stored);

// Writes the head's sign-off status as the sign-off flow does: stamped MODIFIER and MODI_DATE by user,
// FLAG counted on (999 wraps to 1). Raises EAppServerError when the head is missing.
void WriteSignOffStatus(DbConnection& db, const AnsiString& program, const TDocumentTable& head,
                        const DbParams& keys, const AnsiString& status, const AnsiString& user);
