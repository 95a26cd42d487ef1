// The data packet: the structure, the rows and the metadata of a dataset, nested datasets included, as
// one value that travels between the application server and the client datasets (and into files).
// PacketStream.h turns a packet into bytes and back.
//
// Structure. A packet's fields are TPacketFieldDefs; a field of type ftDataSet is a nested dataset and
// carries its own fields (recursively) and the table its rows resolve to.
//
// Rows. A row holds one value per field, in field order (the value of a dataset field is unused and kept
// Empty), and one row set per dataset field, in the order of the dataset fields ("details"; DetailIndex
// maps a field index to its position there). Null is the null value of a field; Empty means "no value"
// and appears in data rows only where a value was never assigned.
//
// Kinds. A data packet (pkData) holds rows as they stand: every row, nested ones too, is usUnmodified.
// A delta (pkDelta) holds the changes of a client dataset, each row with its update status:
// - An inserted row (usInserted) stands alone with its values; its nested rows are all inserted too.
// - A deleted row (usDeleted) stands alone with its original values; its nested rows are all deleted.
// - A modified row is a pair: first the original row (usUnmodified) with the values as read, then the
//   changed row (usModified) in which every field that did not change is Empty and every changed field
//   holds its new value (Null when it was cleared). The resolver matches the original values in its
//   WHERE clause and writes only the changed fields.
// - Nested changes live inside the head row they belong to, always on the first row of its unit: the
//   inserted or deleted row, or the original (usUnmodified) row of a modified pair; the usModified row
//   never has nested rows. A head row that did not change itself but has nested changes appears as a
//   lone usUnmodified row (a "carrier"); a lone usUnmodified row without nested changes is not allowed.
// A change log (pkChangeLog) holds every record of a client dataset in store order with its state, as a
// file keeps the data and the pending changes together:
// - An unchanged row (usUnmodified) stands alone; an inserted row (usInserted) holds its values; a
//   deleted row (usDeleted) holds its original values.
// - A modified record is a pair: its original row (usUnmodified) and then its current row (usModified)
//   with every value (not only the changed ones); the nested rows live on the original row.
// - Nested rows keep their own states (a nested record may be unchanged under a deleted head).
// CheckPacket enforces these rules; SavePacket and LoadPacket call it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/data/FieldTypes.h"

// A malformed, truncated or inconsistent data packet, or a packet that cannot be built.
PLATFORM_DECLARE_EXCEPTION(EDataPacketError, EDatabaseError);

struct TPacketFieldDef;
using TPacketFieldDefs = std::vector<TPacketFieldDef>;

struct TPacketFieldDef {
    AnsiString name;
    TFieldType dataType = ftUnknown;
    // Characters of a string field, bytes of a bytes field, decimals of a BCD field.
    int size = 0;
    // Digits of a BCD or FMTBcd field, and the digits after the point.
    int precision = 0;
    int scale = 0;
    bool required = false;
    bool readOnly = false;
    TProviderFlags providerFlags = kDefaultProviderFlags;
    // A dataset field (ftDataSet): the table its rows resolve to and its fields.
    AnsiString tableName;
    TPacketFieldDefs fields;
};

struct TPacketRow;
using TPacketRowSet = std::vector<TPacketRow>;

struct TPacketRow {
    TUpdateStatus status = usUnmodified;
    // One per field.
    std::vector<Variant> values;
    // One per dataset field, in field order.
    std::vector<TPacketRowSet> details;
};

// The metadata of a packet: named values in the order they were set. Names are case-insensitive.
class TPacketParams {
  public:
    // Sets a value, replacing one of the same name.
    void Set(const AnsiString& name, const Variant& value);
    // The value, or nullptr when the packet has no such parameter.
    const Variant* Find(const AnsiString& name) const;
    Variant Get(const AnsiString& name, const Variant& def = Variant()) const;
    bool Has(const AnsiString& name) const { return Find(name) != nullptr; }
    bool Remove(const AnsiString& name);
    int Count() const noexcept { return static_cast<int>(items_.size()); }
    const AnsiString& Name(int index) const { return items_.at(static_cast<std::size_t>(index)).first; }
    const Variant& Value(int index) const { return items_.at(static_cast<std::size_t>(index)).second; }

  private:
    std::vector<std::pair<AnsiString, Variant>> items_;
};

// Parameters with a fixed meaning.
inline constexpr const char* kPacketTableName = "TABLE_NAME";        // the head's table (resolver)
inline constexpr const char* kPacketProviderName = "PROVIDER_NAME";  // the provider that built it
inline constexpr const char* kPacketEndOfData = "DATASET_EOF";       // True: no more rows to fetch
inline constexpr const char* kPacketLcid = "LCID";                   // the locale of the texts

// The end-of-data flag of a packet's parameters (false when the parameter is missing).
bool PacketEndOfData(const TPacketParams& params);

enum TPacketKind : int { pkData, pkDelta, pkChangeLog };
inline constexpr TPacketKind kLastPacketKind = pkChangeLog;

struct TDataPacket {
    TPacketKind kind = pkData;
    TPacketFieldDefs fields;
    TPacketParams params;
    TPacketRowSet rows;

    // The end-of-data flag (false when the parameter is missing).
    bool EndOfData() const { return PacketEndOfData(params); }
    void SetEndOfData(bool value) { params.Set(kPacketEndOfData, value); }
};

// Where a row lies in a packet: per level, from the head down, the dataset field that holds the row set
// (empty for the head rows) and the row's index in it (0-based).
struct TPacketRowRef {
    AnsiString dataset;
    std::size_t row = 0;
};
using TPacketRowPath = std::vector<TPacketRowRef>;
// "row 3 of Body in row 0" (innermost first).
std::string DescribeRowPath(const TPacketRowPath& path);

// The index of the field of that name (case-insensitive), or -1.
int FindPacketField(const TPacketFieldDefs& fields, const AnsiString& name);
// The number of dataset fields.
int DetailCount(const TPacketFieldDefs& fields) noexcept;
// The position of a dataset field among the row's details, or -1 for another field.
int DetailIndex(const TPacketFieldDefs& fields, int fieldIndex) noexcept;
// The fields of the k-th dataset field (0-based, in field order); raises EDataPacketError when there is
// none.
const TPacketFieldDefs& DetailFields(const TPacketFieldDefs& fields, std::size_t k);
// An empty row of the structure: every value Empty, every nested row set empty.
TPacketRow MakeEmptyRow(const TPacketFieldDefs& fields, TUpdateStatus status = usUnmodified);
// The usModified row of a modified pair in a delta: the new value of each field that differs from the
// original (another type counts as a change), Empty for the others and for the dataset fields, and one
// empty nested row set per dataset field. Both value lists have one value per field; raises
// EDataPacketError otherwise.
TPacketRow MakeModifiedRow(const TPacketFieldDefs& fields, std::span<const Variant> oldValues,
                           std::span<const Variant> newValues);
inline TPacketRow MakeModifiedRow(const TPacketFieldDefs& fields, const std::vector<Variant>& oldValues,
                                  const std::vector<Variant>& newValues) {
    return MakeModifiedRow(fields, std::span<const Variant>(oldValues), std::span<const Variant>(newValues));
}
// The fields of the dataset a row path leads to (the dataset fields named on its levels); raises
// EDataPacketError for a path naming no dataset field.
const TPacketFieldDefs& PacketFieldsAt(const TPacketFieldDefs& fields, const TPacketRowPath& path);

// Nested datasets deeper than this are refused.
inline constexpr int kMaxPacketNesting = 16;
// A packet carries at most this many parameters (they are metadata: a handful in practice; the bound
// keeps the duplicate check of a hostile packet cheap).
inline constexpr std::size_t kMaxPacketParams = 1024;

// Checks the structure (names present and unique on each level, valid types, nesting within the limit,
// at most kMaxPacketParams parameters)
// and the rows (value and detail counts, the update statuses the kind allows, the delta rules above).
// Raises EDataPacketError naming the fault and where it is ("row 3 of Body in row 1: ...").
void CheckPacket(const TDataPacket& packet);
