// The provider side: builds data packets from flat rows (query results), nesting the rows of detail
// queries under the head rows they belong to by key columns, a packet of head rows at a time.
//
//     TPacketSource head{headFields, headRows};
//     head.details.push_back({"Body", "IPSTI", {{"TG001", "TI001"}, {"TG002", "TI002"}}, {bodyFields,
//     bodyRows}}); TPacketBuilder builder(std::move(head)); builder.Params().Set(kPacketTableName, "IPSTG");
//     TDataPacket first = builder.Build(0, 20);  // head rows 0..19 with their body rows
//
// The structure of the packet is the source's columns followed by one dataset field per detail (in the
// order the details were given), recursively. A detail row goes under every head row whose key columns
// equal its own (compared as variants; a Null key part matches nothing, as in SQL); detail rows whose
// head row is not among the source's rows are left out (a detail query may cover more heads than one
// packet holds). Detail rows keep their order in the source.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/data/DataPacket.h"

struct TDetailSource;

// A flat result set: its columns (no dataset fields) and its rows, one value per column.
struct TPacketSource {
    TPacketFieldDefs fields;
    std::vector<std::vector<Variant>> rows;
    std::vector<TDetailSource> details;
};

// A nested dataset: the dataset field's name, the table its rows resolve to, the key mapping (master
// column, detail column) and its rows.
struct TDetailSource {
    AnsiString fieldName;
    AnsiString tableName;
    std::vector<std::pair<AnsiString, AnsiString>> keys;
    TPacketSource source;
};

class TPacketBuilder {
  public:
    // Checks the source (row widths, key columns that exist on both sides, a valid structure) and
    // indexes the detail rows by key; raises EDataPacketError naming the fault.
    explicit TPacketBuilder(TPacketSource head);
    ~TPacketBuilder();
    TPacketBuilder(TPacketBuilder&&) noexcept;
    TPacketBuilder& operator=(TPacketBuilder&&) noexcept;

    // Parameters copied into every packet (the end-of-data flag is set by Build).
    TPacketParams& Params() noexcept { return params_; }
    const TPacketFieldDefs& Fields() const noexcept;
    int RowCount() const noexcept;

    // The data packet of up to packetRecords head rows from firstRow on (-1: all the rest; 0: the
    // structure alone), with their nested rows; its end-of-data flag is true when no head row remains
    // after it.
    TDataPacket Build(int firstRow, int packetRecords) const;

  private:
    struct Node;
    std::unique_ptr<Node> root_;
    TPacketParams params_;
};
