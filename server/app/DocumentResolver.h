// Applying a client's delta of the program's document: all of it in one transaction, or nothing.
//
// The walk (platform/data/DeltaResolver.h) inserts a head before its nested rows and deletes nested rows
// before their head. Each change is written to the table its dataset path names in the program's layout
// (never to a table the client names), and only to columns the table has.
// - Insert: the values the client assigned. With automatic numbering ("SetIsSeq" true) a new head gets
//   the final number of its document type here (DocumentNumbering.h: the date part of the client's
//   proposal, the serial taken from the counters in this transaction); nested rows of an inserted head
//   take the head's key.
// - Update and delete match the key and the row's original FLAG: a row that someone else changed or
//   deleted since it was read is a conflict (EUpdateConflict), and
//   nothing of the packet is written. An update writes the changed columns and counts FLAG on by one
//   (modulo 1000) when the client did not set it.
// - One FLAG per document: a save that changes only a document's lines or fees (its head unchanged in
//   the packet) matches and counts on the head's FLAG as well, in the same transaction, so that two
//   saves of one document never both pass (one confirming it while the other adds a line): the second
//   is a conflict. The head's new FLAG goes back to the client with the rows read back.
// - Rights: every change is judged by the user's rights before it is written (UserRights.h): function
//   rights (add, edit, delete, confirm, unconfirm, void), the confirm columns, prices and amounts, and
//   the base-data limits.
// - A refusal (a conflict, a key that exists, a right, the confirmation rule) reaches the client as its
//   catalogue message in the user's language, a failure that is the server's business (a failing
//   statement) as the catalogue message with an incident number (CatalogueRefusals.h).
// - Confirm codes: a save may void and unvoid a document but never confirm or unconfirm one
//   (ConfirmColumns.h); that is the transaction manager's (TransactionManager.h).
// - Read-back: in the same transaction, every row written is read again by its (final) key; the rows
//   whose stored values differ from what the client sent (the number and key the server gave, the FLAG
//   it counted on, a column default) go back to the client, which merges them into its records.
// The first failure ends the apply: the answer is an error packet (platform/data/AppServer.h) with that
// change, the row as it now stands for a refused update or delete (for the client's raRefresh), and
// errorCount 1. Otherwise the answer is the result packet of the rows read back (an empty packet when
// none differ) and errorCount 0. A packet that breaks the delta rules raises.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/DeltaResolver.h"
#include "server/app/DocumentLayout.h"

// Applies delta, read from its bytes as it is walked; on success the session's "SEQNO" becomes the number
// of the new head saved (when one).
TDataPacket ApplyDocumentDelta(TServerSession& session, const TPacketView& delta, int& errorCount);
