// Packet fields for query results: the field type and size a result column travels as.
#pragma once

#include <vector>

#include "platform/data/DataPacket.h"
#include "server/db/DbTypes.h"

// Integer -> ftInteger; text with a declared length -> ftString of that size, without one -> ftMemo;
// blob -> ftBlob; a float, or a computed column whose type the database does not declare -> ftFloat.
TPacketFieldDef PacketField(const DbColumn& column);

// A data packet of every row of a result (read-only fields), end of data set.
TDataPacket ResultPacket(const DbResult& result, const char* providerName);
