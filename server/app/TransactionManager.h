// The transaction manager's server side: confirming ("DO") and unconfirming ("UNDO") a program's document
// in one database transaction. The transaction manager object of the clients ("TronvaskC.Class1",
// host/core/TransactionManagerObject.h) relays its calls here as the named server function
// "TransactionManager" (ServerFunctions.h):
//
//   [call, request, information] -> [succeeded, return sequence, error code, result description,
//                                     error description]
//   call         "DoIt2" runs the transaction; "DoCheck" runs its checks and changes nothing
//   request      0 "TXN" + the transaction program, 1 company, 2 "S", 3 user, 4 "", 5 the parameter
//                array, 6 and 7 the client's code pages, 8 the program's confirm flag, 9 empty
//   parameters   with n head keys, n + 7 elements: 0 "", 1 "N", 2 "DO" or "UNDO", 3 .. n + 2 the head
//                key values, n + 3 the head's FLAG as the client read it, n + 4 "", n + 5 the confirm date
//                "YYYYMMDD" (DO), n + 6 the document's program code
//   information  [object name, transaction program]
//
// The company and user of the request must be the session's own, and the user needs the confirm (DO) or
// unconfirm (UNDO) right of the document's program on the server; a request of the wrong shape raises
// EBadRequest. In one transaction the head must exist, be within the user's base-data limits (a head out
// of reach is no document of the user's; a body line out of reach refuses the transaction: UserRights.h),
// carry the request's FLAG (anyone else's change since the client read it is refused), have a confirm
// code that allows the action (DO: open or "U"; UNDO: "Y" or "U"), not be in sign-off, and for DO the
// confirm date must be a real date and a document whose type signs off confirmations must be approved
// (SignOffColumns.h). DO then sets the head's confirm code "Y", confirm date and confirmer, every line's
// confirm code "Y"; UNDO sets the codes back to "N" and clears the confirmer (the date stays, the next
// confirmation's proposal). Head and lines are stamped MODIFIER and MODI_DATE and their FLAG counted on
// (999 wraps to 1).
//
// Success answers [true, "", 0, Empty, ""]. A refusal answers false, an error code (1 unknown transaction
// program, 2 no right, 3 no such document, 4 changed by another user, 5 confirm code, 6 confirm date,
// 7 sign-off),
// the catalogue reference [kind, code, [arguments]] and its text in the user's language; nothing is
// written then. Confirming and unconfirming are nobody else's: a plain save never does either
// (ConfirmColumns.h).
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant RunTransactionManager(TServerSession& session, const Variant& params);
