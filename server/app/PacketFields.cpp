/*
 * Turns database result columns into packet field definitions and packs a whole result into one
 * data packet. ResultPacket maps each column through PacketField, copies every row in order and
 * writes the provider's name into the packet's parameters.
 */
#include "server/app/PacketFields.h"

#include "platform/data/PacketBuilder.h"

TPacketFieldDef PacketField(const DbColumn& column) {
    TPacketFieldDef f;
    f.name = column.name;
    switch (column.type) {
        case DbFieldType::Integer:
            f.dataType = ftInteger;
            break;
        case DbFieldType::Text:
            // A size of 0 or less marks text with no declared length, which travels as a memo; the
            // size is copied in both cases.
            f.dataType = column.size > 0 ? ftString : ftMemo;
            f.size = column.size;
            break;
        case DbFieldType::Blob:
            f.dataType = ftBlob;
            break;
        default:
            f.dataType = ftFloat;
            break;
    }
    return f;
}

TDataPacket ResultPacket(const DbResult& result, const char* providerName) {
    TPacketSource source;
    for (const auto& c : result.Columns())
        source.fields.push_back(PacketField(c));
    for (std::size_t i = 0; i < result.RowCount(); ++i)
        source.rows.push_back(result.Row(i));
    TPacketBuilder builder(std::move(source));
    builder.Params().Set(kPacketProviderName, providerName);
    return builder.Build(0, -1);
}
