// Sample structures and packets shared by the data packet tests: a declaration head with nested body
// and fee datasets.
#pragma once

#include <string>
#include <vector>

#include "platform/data/DataPacket.h"

namespace packet_test {

inline TPacketFieldDef Field(const AnsiString& name, TFieldType type, int size = 0) {
    TPacketFieldDef f;
    f.name = name;
    f.dataType = type;
    f.size = size;
    return f;
}

inline TPacketFieldDef DataSetField(const AnsiString& name, const AnsiString& table,
                                    TPacketFieldDefs fields) {
    TPacketFieldDef f = Field(name, ftDataSet);
    f.tableName = table;
    f.fields = std::move(fields);
    return f;
}

// Body lines: TI001, TI002 (the head's key), TI003 (line number), TI004 (quantity).
inline TPacketFieldDefs BodyFields() {
    return {Field("TI001", ftString, 4), Field("TI002", ftString, 11), Field("TI003", ftString, 4),
            Field("TI004", ftFloat)};
}

// Fee lines: TH001, TH002, TH003, TH004 (amount).
inline TPacketFieldDefs FeeFields() {
    return {Field("TH001", ftString, 4), Field("TH002", ftString, 11), Field("TH003", ftString, 4),
            Field("TH004", ftBCD)};
}

// The head: TG001, TG002 (key), TG003 (date), then Body and Fee.
inline TPacketFieldDefs HeadFields() {
    TPacketFieldDefs fields{Field("TG001", ftString, 4), Field("TG002", ftString, 11),
                            Field("TG003", ftDateTime), DataSetField("Body", "IPSTI", BodyFields()),
                            DataSetField("Fee", "IPSTH", FeeFields())};
    fields[0].providerFlags << pfInKey;
    fields[1].providerFlags << pfInKey;
    fields[0].required = true;
    fields[2].readOnly = true;
    return fields;
}

inline TPacketRow Row(std::vector<Variant> values, TUpdateStatus status = usUnmodified,
                      std::size_t details = 0) {
    TPacketRow row;
    row.status = status;
    row.values = std::move(values);
    row.details.resize(details);
    return row;
}

inline TPacketRow HeadRow(const char* docNo, TUpdateStatus status = usUnmodified) {
    return Row({"IP01", docNo, Variant::FromDate(46000), Variant(), Variant()}, status, 2);
}

inline TPacketRow BodyRow(const char* docNo, const char* line, double qty,
                          TUpdateStatus status = usUnmodified) {
    return Row({"IP01", docNo, line, qty}, status);
}

inline TPacketRow FeeRow(const char* docNo, const char* line, double amount,
                         TUpdateStatus status = usUnmodified) {
    return Row({"IP01", docNo, line, Variant::FromCurrency(amount)}, status);
}

// A delta with every kind of change: a new declaration with a body line and a fee line, a modified
// declaration whose body line changed, an unchanged declaration whose body line was deleted and whose
// fee line was inserted, and a deleted declaration with its body line.
inline TDataPacket SampleDelta() {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = HeadFields();
    delta.params.Set(kPacketTableName, "IPSTG");

    TPacketRow inserted = HeadRow("N1", usInserted);
    inserted.details[0].push_back(BodyRow("N1", "0001", 5, usInserted));
    inserted.details[1].push_back(FeeRow("N1", "0001", 12.5, usInserted));
    delta.rows.push_back(inserted);

    TPacketRow original = HeadRow("M1");
    original.details[0].push_back(BodyRow("M1", "0001", 1));
    TPacketRow changedLine = Row({Variant(), Variant(), Variant(), 2.0}, usModified);
    original.details[0].push_back(changedLine);
    delta.rows.push_back(original);
    TPacketRow modified =
        Row({Variant(), Variant(), Variant::FromDate(46001), Variant(), Variant()}, usModified, 2);
    delta.rows.push_back(modified);

    TPacketRow carrier = HeadRow("C1");
    carrier.details[0].push_back(BodyRow("C1", "0002", 3, usDeleted));
    carrier.details[1].push_back(FeeRow("C1", "0003", 7, usInserted));
    delta.rows.push_back(carrier);

    TPacketRow deleted = HeadRow("D1", usDeleted);
    deleted.details[0].push_back(BodyRow("D1", "0001", 9, usDeleted));
    delta.rows.push_back(deleted);
    return delta;
}

// A data packet of n declarations, each with two body lines and one fee line.
inline TDataPacket SampleData(int n) {
    TDataPacket packet;
    packet.fields = HeadFields();
    packet.params.Set(kPacketTableName, "IPSTG");
    packet.params.Set(kPacketLcid, 2052);
    for (int i = 0; i < n; ++i) {
        const std::string doc = "D" + std::to_string(i);
        TPacketRow head = HeadRow(doc.c_str());
        head.details[0].push_back(BodyRow(doc.c_str(), "0001", i));
        head.details[0].push_back(BodyRow(doc.c_str(), "0002", i + 0.5));
        head.details[1].push_back(FeeRow(doc.c_str(), "0001", i * 10));
        packet.rows.push_back(head);
    }
    packet.SetEndOfData(true);
    return packet;
}

}  // namespace packet_test
