// Filling a record store from the rows of a data packet or a change log, checked before: from a packet
// in memory (its values copied, or moved out of a packet the caller gives up), or from a packet's bytes
// (PacketView.h), each value going from the bytes straight into its record's slot. Room for the rows is
// made first. A record of a change log keeps its state: a modified one its original values, a deleted one
// its values as original; nested rows fill the records' nested stores.
#pragma once

#include "platform/data/DataPacket.h"
#include "platform/data/PacketView.h"
#include "platform/data/RecordStore.h"

void FillStore(TRecordStore& store, const TPacketFieldDefs& fields, const TPacketRowSet& rows);
void FillStore(TRecordStore& store, const TPacketFieldDefs& fields, TPacketRowSet& rows);
void FillStore(TRecordStore& store, const TPacketView::TRowSet& rows);
