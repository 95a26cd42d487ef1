// The provider side: data packets from flat rows with nested details matched by key.
#include "platform/data/PacketBuilder.h"

#include <algorithm>
#include <map>

namespace {

// Orders keys part by part.
struct KeyLess {
    // Compares part by part with VarCompareForSort; both keys come from the same link's column
    // lists, so they have equal length.
    bool operator()(const std::vector<Variant>& a, const std::vector<Variant>& b) const {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int c = VarCompareForSort(a[i], b[i]);
            if (c != 0) return c < 0;
        }
        return false;
    }
};

// The key of a row, or false when a part is Null (which matches nothing).
bool KeyOf(const std::vector<Variant>& row, const std::vector<std::size_t>& columns,
           std::vector<Variant>& key) {
    // Clears key first so callers can reuse one buffer across rows.
    key.clear();
    for (std::size_t c : columns) {
        if (row[c].IsNull()) return false;
        key.push_back(row[c]);
    }
    return true;
}

std::string Named(const AnsiString& owner) {
    return owner.empty() ? std::string("the head") : "dataset " + owner;
}

}  // namespace

// One dataset level: its rows, its field list (columns, then dataset fields) and one Link per
// detail, whose index maps a detail key to that detail's row numbers.
struct TPacketBuilder::Node {
    struct Link {
        std::vector<std::size_t> masterColumns;
        std::unique_ptr<Node> node;
        std::map<std::vector<Variant>, std::vector<std::size_t>, KeyLess> index;
    };

    TPacketFieldDefs fields;  // the columns, then one dataset field per link
    // Number of plain columns; fields grows past it as links append dataset fields.
    std::size_t columnCount = 0;
    std::vector<std::vector<Variant>> rows;
    std::vector<Link> links;

    // Validates before moving anything: no dataset columns, and every row exactly columnCount
    // wide. owner is empty for the head and only feeds error messages; details recurse with their
    // field name as owner.
    static std::unique_ptr<Node> Make(TPacketSource&& source, const AnsiString& owner) {
        auto node = std::make_unique<Node>();
        node->columnCount = source.fields.size();
        for (const TPacketFieldDef& f : source.fields) {
            if (f.dataType == ftDataSet) {
                throw EDataPacketError("Column " + f.name + " of " + Named(owner) +
                                       " is a dataset field: nested datasets are given as details");
            }
        }
        for (std::size_t i = 0; i < source.rows.size(); ++i) {
            if (source.rows[i].size() != node->columnCount) {
                throw EDataPacketError("Row " + std::to_string(i) + " of " + Named(owner) + " has " +
                                       std::to_string(source.rows[i].size()) + " values for " +
                                       std::to_string(node->columnCount) + " columns");
            }
        }
        node->fields = std::move(source.fields);
        node->rows = std::move(source.rows);
        for (TDetailSource& detail : source.details)
            node->AddLink(std::move(detail), owner);
        return node;
    }

    void AddLink(TDetailSource&& detail, const AnsiString& owner) {
        if (detail.keys.empty()) {
            throw EDataPacketError("Detail " + detail.fieldName + " of " + Named(owner) +
                                   " has no key columns");
        }
        Link link;
        std::vector<std::size_t> detailColumns;
        for (const auto& [master, child] : detail.keys) {
            const int m = FindPacketField(fields, master);
            // Detail columns are looked up here, before Make moves detail.source away.
            const int d = FindPacketField(detail.source.fields, child);
            // m >= columnCount rejects a master key that names an earlier detail's dataset field.
            if (m < 0 || static_cast<std::size_t>(m) >= columnCount) {
                throw EDataPacketError("Key column " + master + " of detail " + detail.fieldName +
                                       " is not a column of " + Named(owner));
            }
            if (d < 0) {
                throw EDataPacketError("Key column " + child + " is not a column of detail " +
                                       detail.fieldName);
            }
            link.masterColumns.push_back(static_cast<std::size_t>(m));
            detailColumns.push_back(static_cast<std::size_t>(d));
        }
        link.node = Make(std::move(detail.source), detail.fieldName);
        std::vector<Variant> key;
        for (std::size_t j = 0; j < link.node->rows.size(); ++j) {
            // Rows are visited in ascending order, so each key's list keeps source order. Rows
            // with a Null key part are never indexed, so they appear in no packet.
            if (KeyOf(link.node->rows[j], detailColumns, key)) link.index[key].push_back(j);
        }
        TPacketFieldDef field;
        field.name = detail.fieldName;
        field.dataType = ftDataSet;
        field.tableName = detail.tableName;
        // The dataset field carries a copy of the child's full structure, including its own nested
        // dataset fields.
        field.fields = link.node->fields;
        fields.push_back(std::move(field));
        links.push_back(std::move(link));
    }

    // Values are the row's columns followed by default Variants in the dataset-field slots.
    // details[k] holds link k's matching rows, built recursively. It stays empty when the head key
    // has a Null part or nothing matches. A detail row shared by several heads is built again
    // under each.
    TPacketRow BuildRow(std::size_t index) const {
        const std::vector<Variant>& source = rows[index];
        TPacketRow row;
        row.values.reserve(fields.size());
        row.values.assign(source.begin(), source.end());
        row.values.resize(fields.size());
        row.details.resize(links.size());
        std::vector<Variant> key;
        for (std::size_t k = 0; k < links.size(); ++k) {
            const Link& link = links[k];
            if (!KeyOf(source, link.masterColumns, key)) continue;
            const auto found = link.index.find(key);
            if (found == link.index.end()) continue;
            TPacketRowSet& nested = row.details[k];
            nested.reserve(found->second.size());
            for (std::size_t j : found->second)
                nested.push_back(link.node->BuildRow(j));
        }
        return row;
    }
};

// Only the structure is checked here, through an empty packet carrying the root fields.
TPacketBuilder::TPacketBuilder(TPacketSource head) : root_(Node::Make(std::move(head), AnsiString())) {
    // The structure rules (unique names, nesting depth) are the packet's own.
    TDataPacket empty;
    empty.fields = root_->fields;
    CheckPacket(empty);
}

TPacketBuilder::~TPacketBuilder() = default;
TPacketBuilder::TPacketBuilder(TPacketBuilder&&) noexcept = default;
TPacketBuilder& TPacketBuilder::operator=(TPacketBuilder&&) noexcept = default;

const TPacketFieldDefs& TPacketBuilder::Fields() const noexcept {
    return root_->fields;
}

int TPacketBuilder::RowCount() const noexcept {
    return static_cast<int>(root_->rows.size());
}

// firstRow past the end is clamped. With 45 rows, Build(40, 20) gives rows 40..44 with end-of-data
// true. Build(0, 0) gives no rows with end-of-data false. Build(50, 20) gives no rows with true.
TDataPacket TPacketBuilder::Build(int firstRow, int packetRecords) const {
    if (firstRow < 0) throw EDataPacketError("Invalid first row " + std::to_string(firstRow));
    if (packetRecords < -1) throw EDataPacketError("Invalid packet size " + std::to_string(packetRecords));
    const std::size_t total = root_->rows.size();
    const std::size_t first = std::min(static_cast<std::size_t>(firstRow), total);
    const std::size_t count = packetRecords == -1
                                  ? total - first
                                  : std::min(static_cast<std::size_t>(packetRecords), total - first);
    TDataPacket packet;
    packet.kind = pkData;
    packet.fields = root_->fields;
    packet.params = params_;
    packet.rows.reserve(count);
    for (std::size_t i = first; i < first + count; ++i)
        packet.rows.push_back(root_->BuildRow(i));
    packet.SetEndOfData(first + count >= total);
    return packet;
}
