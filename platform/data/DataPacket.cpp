// The data packet: parameters, structure helpers and the consistency rules of packets and deltas.
#include "platform/data/DataPacket.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/base/SysUtils.h"
#include "platform/data/PacketRules.h"

namespace {

// Every packet fault goes through here, so each message carries the same "Invalid data packet: "
// prefix and is raised as EDataPacketError. Being noreturn, it lets the checks below branch
// without falling through.
[[noreturn]] void Invalid(const std::string& message) {
    throw EDataPacketError("Invalid data packet: " + message);
}

// Orders names with CompareText, so a set using it treats "Id" and "ID" as one name.
struct CaseInsensitiveLess {
    bool operator()(const AnsiString& a, const AnsiString& b) const { return CompareText(a, b) < 0; }
};

// True when two of the fields share a name (in any case): the names sorted in place, none copied.
bool HasDuplicateName(const TPacketFieldDefs& fields) {
    // Holds pointers into the field list rather than copies of the names, so the list must not
    // change while this runs.
    std::vector<const AnsiString*> names;
    names.reserve(fields.size());
    for (const TPacketFieldDef& f : fields)
        names.push_back(&f.name);
    const auto less = [](const AnsiString* a, const AnsiString* b) { return CompareText(*a, *b) < 0; };
    std::sort(names.begin(), names.end(), less);
    // After sorting, two neighbours where neither sorts before the other are equal in CompareText.
    // For example, "ID" next to "Id" makes this return true.
    return std::adjacent_find(names.begin(), names.end(), [&less](const AnsiString* a, const AnsiString* b) {
               return !less(a, b);
           }) != names.end();
}

// The head's fields are checked at depth 1, and each dataset field adds one level. With
// kMaxPacketNesting at 16, a 17th level is refused. owner is the enclosing dataset field's name,
// used only to place the fault in messages.
void CheckStructure(const TPacketFieldDefs& fields, int depth, const AnsiString* owner) {
    const std::string in = owner ? " in dataset field " + *owner : std::string();
    if (depth > kMaxPacketNesting) {
        Invalid("nested datasets deeper than " + std::to_string(kMaxPacketNesting) + " levels" + in);
    }
    // The names seen so far, kept only to tell which field repeats a name when one does.
    const bool duplicates = HasDuplicateName(fields);
    std::set<AnsiString, CaseInsensitiveLess> names;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TPacketFieldDef& f = fields[i];
        if (f.name.empty()) Invalid("field " + std::to_string(i) + in + " has no name");
        // The set is filled only when a duplicate is known to exist, so a packet with unique names
        // builds no set. The first field whose insert fails is the one reported.
        if (duplicates && !names.insert(f.name).second) Invalid("duplicate field name " + f.name + in);
        const int typeCode = f.dataType;
        // ftUnknown is refused alongside any code IsValidFieldType rejects.
        if (!IsValidFieldType(typeCode) || typeCode == ftUnknown) {
            Invalid("field " + f.name + in + " has the invalid type code " + std::to_string(typeCode));
        }
        if (f.size < 0 || f.precision < 0 || f.scale < 0) {
            Invalid("field " + f.name + in + " has a negative size, precision or scale");
        }
        // Each nested dataset is checked by the same rules, with its own field named as the owner.
        if (f.dataType == ftDataSet) {
            CheckStructure(f.fields, depth + 1, &f.name);
        } else if (!f.fields.empty() || !f.tableName.empty()) {
            Invalid("field " + f.name + in + " is not a dataset field but has nested fields or a table");
        }
    }
}

// The rows of a packet in memory, as the rules read them (PacketRules.h).
struct TRowSetRules {
    // A reference to the packet's rows, so this view must not outlive them. Nested gives a view of
    // one detail set in the same way.
    const TPacketRowSet& rows;
    std::size_t size() const noexcept { return rows.size(); }
    TUpdateStatus Status(std::size_t i) const noexcept { return rows[i].status; }
    std::size_t ValueCount(std::size_t i) const noexcept { return rows[i].values.size(); }
    std::size_t DetailCount(std::size_t i) const noexcept { return rows[i].details.size(); }
    bool HasNestedRows(std::size_t i) const noexcept {
        for (const TPacketRowSet& set : rows[i].details)
            if (!set.empty()) return true;
        return false;
    }
    // No bounds check: k must be below DetailCount(i).
    TRowSetRules Nested(std::size_t i, std::size_t k) const noexcept { return {rows[i].details[k]}; }
};

}  // namespace

// ---- TPacketParams

void TPacketParams::Set(const AnsiString& name, const Variant& value) {
    // A linear, case-insensitive search. Replacing a value keeps the name's original position, and
    // its original spelling.
    for (auto& item : items_) {
        if (SameText(item.first, name)) {
            item.second = value;
            return;
        }
    }
    // A new name goes to the end, which keeps the order in which the names were first set.
    items_.emplace_back(name, value);
}

// The pointer points into items_. A later Set that appends, or any Remove, can leave it dangling.
const Variant* TPacketParams::Find(const AnsiString& name) const {
    for (const auto& item : items_)
        if (SameText(item.first, name)) return &item.second;
    return nullptr;
}

Variant TPacketParams::Get(const AnsiString& name, const Variant& def) const {
    const Variant* v = Find(name);
    return v ? *v : def;
}

bool TPacketParams::Remove(const AnsiString& name) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (SameText(it->first, name)) {
            // Set never stores a name twice, so removing the first match removes the parameter
            // entirely. The others keep their order.
            items_.erase(it);
            return true;
        }
    }
    return false;
}

bool PacketEndOfData(const TPacketParams& params) {
    const Variant* v = params.Find(kPacketEndOfData);
    // A missing or Null flag reads as false.
    return v && !v->IsNull() && v->AsBoolean();
}

// ---- structure helpers

std::string DescribeRowPath(const TPacketRowPath& path) {
    std::string text;
    // The path runs head first, so it is walked backwards to put the innermost level first. For
    // example, [{"",0},{"Body",3}] gives "row 3 of Body in row 0".
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        if (!text.empty()) text += " in ";
        text += "row " + std::to_string(it->row);
        if (!it->dataset.empty()) text += " of " + it->dataset;
    }
    return text;
}

// The first field of that name wins.
int FindPacketField(const TPacketFieldDefs& fields, const AnsiString& name) {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (SameText(fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

int DetailCount(const TPacketFieldDefs& fields) noexcept {
    int count = 0;
    for (const TPacketFieldDef& f : fields)
        if (f.dataType == ftDataSet) ++count;
    return count;
}

// Counts the dataset fields before fieldIndex. With fields [Id, Lines(ftDataSet), Name,
// Notes(ftDataSet)], index 3 gives 1, and index 2 gives -1.
int DetailIndex(const TPacketFieldDefs& fields, int fieldIndex) noexcept {
    if (fieldIndex < 0 || fieldIndex >= static_cast<int>(fields.size()) ||
        fields[static_cast<std::size_t>(fieldIndex)].dataType != ftDataSet) {
        return -1;
    }
    int index = 0;
    for (int i = 0; i < fieldIndex; ++i)
        if (fields[static_cast<std::size_t>(i)].dataType == ftDataSet) ++index;
    return index;
}

const TPacketFieldDefs& DetailFields(const TPacketFieldDefs& fields, std::size_t k) {
    std::size_t seen = 0;
    for (const TPacketFieldDef& f : fields)
        if (f.dataType == ftDataSet && seen++ == k) return f.fields;
    throw EDataPacketError("No nested dataset " + std::to_string(k));
}

TPacketRow MakeEmptyRow(const TPacketFieldDefs& fields, TUpdateStatus status) {
    TPacketRow row;
    row.status = status;
    // Each value is a default Variant. details gets one empty set per dataset field, matching what
    // DetailIndex returns.
    row.values.resize(fields.size());
    row.details.resize(static_cast<std::size_t>(DetailCount(fields)));
    return row;
}

namespace {

// True when both hold the same type and an equal value of a plain kind: the quick answer for the fields
// that did not change. False says nothing; the full comparison decides then.
bool SameScalar(const Variant& a, const Variant& b) {
    const int type = a.VType();
    if (type != b.VType()) return false;
    // Two Empty values are the same, and so are two Nulls.
    if (type == varEmpty || type == varNull) return true;
    if (type == varString) return a.AsString() == b.AsString();
    // An exact comparison. NaN never equals itself, so it falls through to the full comparison.
    if (type == varDouble || type == varSingle || type == varDate) return a.AsFloat() == b.AsFloat();
    if (type == varCurrency) return a.AsCurrencyScaled() == b.AsCurrencyScaled();
    // The numeric kinds left are the integer ones.
    return VarIsNumeric(a) && a.AsInt64() == b.AsInt64();
}

}  // namespace

TPacketRow MakeModifiedRow(const TPacketFieldDefs& fields, std::span<const Variant> oldValues,
                           std::span<const Variant> newValues) {
    if (oldValues.size() != fields.size() || newValues.size() != fields.size()) {
        throw EDataPacketError("A modified row needs one original (" + std::to_string(oldValues.size()) +
                               ") and one new value (" + std::to_string(newValues.size()) + ") per field (" +
                               std::to_string(fields.size()) + ")");
    }
    TPacketRow row = MakeEmptyRow(fields, usModified);
    for (std::size_t i = 0; i < newValues.size(); ++i) {
        // Dataset fields keep their Empty value.
        if (fields[i].dataType == ftDataSet) continue;
        const Variant& before = oldValues[i];
        const Variant& after = newValues[i];
        if (SameScalar(before, after)) continue;
        // A changed type counts as a change even if the values compare equal. For example, integer
        // 1 against double 1.0 stores the new value.
        if (VarType(before) != VarType(after) || !(before == after)) row.values[i] = after.Deref();
    }
    return row;
}

const TPacketFieldDefs& PacketFieldsAt(const TPacketFieldDefs& fields, const TPacketRowPath& path) {
    const TPacketFieldDefs* level = &fields;
    // Level 0 is the head, which names no dataset field, so the walk starts at level 1.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const int at = FindPacketField(*level, path[i].dataset);
        if (at < 0 || (*level)[static_cast<std::size_t>(at)].dataType != ftDataSet)
            throw EDataPacketError("The row path " + DescribeRowPath(path) + " names no dataset field " +
                                   path[i].dataset);
        level = &(*level)[static_cast<std::size_t>(at)].fields;
    }
    return *level;
}

// Lets the rules in PacketRules.h raise errors with the same prefix as this file.
void packet_rules::Invalid(const std::string& message) {
    ::Invalid(message);
}

void packet_rules::CheckHead(TPacketKind kind, const TPacketParams& params, const TPacketFieldDefs& fields) {
    const int kindCode = kind;
    // The kind is checked as an int, so a value cast in from outside the enum is caught.
    if (kindCode < pkData || kindCode > kLastPacketKind)
        Invalid("unknown packet kind " + std::to_string(kindCode));
    if (static_cast<std::size_t>(params.Count()) > kMaxPacketParams) {
        Invalid(std::to_string(params.Count()) + " parameters (at most " + std::to_string(kMaxPacketParams) +
                ")");
    }
    // The head's fields sit at depth 1 and have no owner, so their messages name no dataset field.
    CheckStructure(fields, 1, nullptr);
}

void CheckPacket(const TDataPacket& packet) {
    packet_rules::CheckHead(packet.kind, packet.params, packet.fields);
    // The path starts at the head level, with an empty dataset name and row 0.
    TPacketRowPath path{{AnsiString(), 0}};
    packet_rules::CheckRows(packet.kind, packet.fields, TRowSetRules{packet.rows}, usUnmodified, path);
}
