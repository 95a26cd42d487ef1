// The sign-off flow of the application server: the job queue the master-detail forms send documents to,
// and the approver's side of it. Named server functions (ServerFunctions.h):
//
//   "INSERTVLJOB"    the broker's send-document job (kind 1): [[company, program, key values joined by
//                    "||", user, job record, "N", "", Null, Null, "", code page, (image bytes, image
//                    sizes,) job kind]] (edition 7.0.10: the inner array itself, without the job kind).
//                    The job record: 0 user, 1 company, 2 program, 3 key condition, 4 field values, 5 flow,
//                    6 action ("0" confirm, "1" unconfirm, "2" void, "3" unvoid), 7 program text, 8 status,
//                    9 key values, 10 and 11 the transaction manager information, 12 urgency, 13 related
//                    person, 14 print format(, 15 tables, 16 field descriptions). Answers 0 once the job is
//                    queued and the document's sign-off status is "S"; 1 when the document type has no
//                    sign-off flow (E 200128); 2 when nobody may approve (E 200129). The company and user
//                    must be the session's, the user needs the add or edit right of the program, and the
//                    document must exist within the user's base data, have no open job, and be in a state
//                    the action applies to (confirm: open and pending, returned or without sign-off;
//                    unconfirm: confirmed and pending, approved or without; void: as confirm; unvoid:
//                    voided and pending or without); anything else raises EAppServerError.
//   "SignOffJobs"    [] -> the open jobs of the session's company, oldest first, after taking the queued
//                    ones into approval (job "1"; the document "1", "4", "5" or "6" by the action; an
//                    approval step received now): rows [job, program, key values, action, state, sender,
//                    sent, urgency, related person, field values, page image sizes joined by ";"]; Empty
//                    when none.
//   "SignOffDecide"  [job, decision "3" approve or "2" return, comment] -> "". A confirm job leaves the
//                    document approved ("3") or returned ("2"); an approved unconfirm, void or unvoid is
//                    carried out on the confirm codes of head and lines and leaves the document pending
//                    ("0"), a returned one leaves it as it was sent.
// The approver's right is the confirm right of the approval program VLSQ01 (a super user has it).
// Every write counts the head's FLAG on, in one transaction with the job.
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

inline constexpr const char* kSignOffApprovalProgram = "VLSQ01";

Variant InsertSignOffJob(TServerSession& session, const Variant& params);
Variant ListSignOffJobs(TServerSession& session, const Variant& params);
Variant DecideSignOffJob(TServerSession& session, const Variant& params);

// The time of a sign-off event, "YYYY-MM-DD hh:mm:ss" (through the injectable clock).
AnsiString SignOffTimeText();
