// The rules the rows of a packet keep (DataPacket.h), over any form of its rows: the rows of a TDataPacket,
// or the index of a packet still in its bytes (PacketView.h). A form of rows gives, for a row set:
//   size()                the number of rows
//   Status(i)             the update status of row i
//   ValueCount(i)         how many values it has, DetailCount(i) how many nested row sets
//   HasNestedRows(i)      whether any of its nested row sets holds a row
//   Nested(i, k)          its nested row set of the k-th dataset field, of the same form
#pragma once

#include <string>

#include "platform/data/DataPacket.h"

namespace packet_rules {

[[noreturn]] void Invalid(const std::string& message);

template <class Rows>
void CheckRows(TPacketKind kind, const TPacketFieldDefs& fields, const Rows& rows, TUpdateStatus parentStatus,
               TPacketRowPath& path) {
    const int detailCount = DetailCount(fields);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TUpdateStatus status = rows.Status(i);
        path.back().row = i;
        const auto fail = [&](const std::string& what) { Invalid(DescribeRowPath(path) + ": " + what); };
        if (rows.ValueCount(i) != fields.size()) {
            fail("the row has " + std::to_string(rows.ValueCount(i)) + " values, the structure " +
                 std::to_string(fields.size()) + " fields");
        }
        if (static_cast<int>(rows.DetailCount(i)) != detailCount) {
            fail("the row has " + std::to_string(rows.DetailCount(i)) + " nested row sets, the structure " +
                 std::to_string(detailCount) + " dataset fields");
        }
        const int statusCode = status;
        if (statusCode < usUnmodified || statusCode > usDeleted) {
            fail("invalid update status " + std::to_string(statusCode));
        }
        if (kind == pkData && status != usUnmodified) {
            fail(std::string("a data packet row has the update status ") + UpdateStatusName(status));
        }
        if (kind == pkDelta) {
            if ((parentStatus == usInserted || parentStatus == usDeleted) && status != parentStatus) {
                fail(std::string("a row nested in a row with the status ") + UpdateStatusName(parentStatus) +
                     " has the status " + UpdateStatusName(status));
            }
            const bool paired = i + 1 < rows.size() && rows.Status(i + 1) == usModified;
            if (status == usModified) {
                if (i == 0 || rows.Status(i - 1) != usUnmodified) {
                    fail("a modified row does not follow its original row");
                }
                if (rows.HasNestedRows(i))
                    fail("a modified row carries nested rows (they belong to its original)");
            }
            if (status == usUnmodified && !paired && !rows.HasNestedRows(i)) {
                fail("an unchanged row has neither a modified row nor nested changes");
            }
        }
        if (kind == pkChangeLog && status == usModified) {
            if (i == 0 || rows.Status(i - 1) != usUnmodified)
                fail("a modified row does not follow its original row");
            if (rows.HasNestedRows(i))
                fail("a modified row carries nested rows (they belong to its original)");
        }
        int k = 0;
        for (std::size_t f = 0; f < fields.size() && k < detailCount; ++f) {
            if (fields[f].dataType != ftDataSet) continue;
            path.push_back({fields[f].name, 0});
            CheckRows(kind, fields[f].fields, rows.Nested(i, static_cast<std::size_t>(k)), status, path);
            path.pop_back();
            ++k;
        }
    }
}

// Everything but the rows: the kind, the number of parameters, the structure.
void CheckHead(TPacketKind kind, const TPacketParams& params, const TPacketFieldDefs& fields);

}  // namespace packet_rules
