// Change packets of the program's document for the server's tests: new declarations with their lines,
// and changes of a head that was read.
#pragma once

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/base/Variant.h"
#include "platform/data/DataPacket.h"

namespace declpackets {

using TValues = std::map<std::string, Variant>;

inline TPacketRow NewRow(const TPacketFieldDefs& fields, const TValues& values) {
    TPacketRow row = MakeEmptyRow(fields, usInserted);
    for (const auto& [name, value] : values) {
        const int at = FindPacketField(fields, name.c_str());
        if (at < 0) throw std::runtime_error("no field " + name);
        row.values.at(static_cast<std::size_t>(at)) = value;
    }
    return row;
}

inline std::string LineNumber(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", i);
    return text;
}

inline const TPacketFieldDefs& Nested(const TPacketFieldDefs& fields, const char* name) {
    return fields.at(static_cast<std::size_t>(FindPacketField(fields, name))).fields;
}

// The pair of an update in rows: the row as read (without its nested rows) and the same row with values
// changed.
inline void AddModified(TPacketRowSet& rows, const TPacketFieldDefs& fields, const TPacketRow& read,
                        const TValues& values) {
    TPacketRow original = read;
    for (auto& set : original.details)
        set.clear();
    std::vector<Variant> now = read.values;
    for (const auto& [name, value] : values)
        now.at(static_cast<std::size_t>(FindPacketField(fields, name.c_str()))) = value;
    TPacketRow modified = MakeModifiedRow(fields, read.values, now);
    rows.push_back(std::move(original));
    rows.push_back(std::move(modified));
}

// A delta that changes values of the first head row read (FLAG stays as read unless values set it).
inline TDataPacket ChangeHead(const TDataPacket& read, const TValues& values) {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = read.fields;
    AddModified(delta.rows, read.fields, read.rows.at(0), values);
    return delta;
}

// A delta that changes values of the first body line of the first head row read (the head unchanged).
inline TDataPacket ChangeLine(const TDataPacket& read, const TValues& values) {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = read.fields;
    TPacketRow head = read.rows.at(0);
    for (auto& set : head.details)
        set.clear();
    AddModified(head.details.at(0), Nested(read.fields, "qryBody"), read.rows.at(0).details.at(0).at(0),
                values);
    delta.rows.push_back(std::move(head));
    return delta;
}

// A delta with one new declaration of type 3301 under the proposed number: bodyLines body lines and
// feeLines fee lines.
inline TDataPacket NewDeclaration(const TPacketFieldDefs& fields, const std::string& number, int bodyLines,
                                  int feeLines) {
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = fields;
    TPacketRow head = NewRow(fields, {{"TG001", Variant("3301")},
                                      {"TG002", Variant(number)},
                                      {"TG003", Variant("20261205")},
                                      {"TG006", Variant("S001")},
                                      {"TG017", Variant("USD")},
                                      {"TG018", Variant(7.08)},
                                      {"COMPANY", Variant("DEMO")},
                                      {"CREATOR", Variant("CHEN")},
                                      {"FLAG", Variant(1)}});
    const TPacketFieldDefs& body = Nested(fields, "qryBody");
    const TPacketFieldDefs& fees = Nested(fields, "qryHand");
    for (int i = 1; i <= bodyLines; ++i) {
        head.details[0].push_back(NewRow(body, {{"TI001", Variant("3301")},
                                                {"TI002", Variant(number)},
                                                {"TI003", Variant(LineNumber(i))},
                                                {"TI010", Variant("M0003")},
                                                {"TI014", Variant(10 + i)},
                                                {"TI017", Variant(2.5 * i)},
                                                {"FLAG", Variant(1)}}));
    }
    for (int i = 1; i <= feeLines; ++i) {
        head.details[1].push_back(NewRow(fees, {{"TH001", Variant("3301")},
                                                {"TH002", Variant(number)},
                                                {"TH003", Variant(LineNumber(i))},
                                                {"TH004", Variant("F02")},
                                                {"TH005", Variant(100 * i)},
                                                {"FLAG", Variant(1)}}));
    }
    delta.rows.push_back(std::move(head));
    return delta;
}

}  // namespace declpackets
