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
//   deleted since it was read is a conflict ("... was changed or deleted by another user ..."), and
//   nothing of the packet is written. An update writes the changed columns and counts FLAG on by one
//   (modulo 1000) when the client did not set it.
// - Rights: a new document needs the user's add right for the program, a deleted one the delete right,
//   any other change the edit, confirm or unconfirm right.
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
#include "server/app/DocumentLayout.h"

// Applies delta; on success the session's "SEQNO" becomes the number of the new head saved (when one).
TDataPacket ApplyDocumentDelta(TServerSession& session, const TDataPacket& delta, int& errorCount);

// The message of a conflict.
AnsiString ConflictMessage(const std::string& table, const std::string& key);
