// A data packet read from its bytes, checked and indexed (PacketView.h).
#include "platform/data/PacketView.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

#include "platform/data/PacketRules.h"
#include "platform/data/PacketStream.h"

namespace {

using namespace packet_format;

// Every refusal of the bytes goes through here, so each message starts with "Invalid data packet:
// ".
[[noreturn]] void Invalid(const std::string& message) {
    throw EDataPacketError("Invalid data packet: " + message);
}

}  // namespace

// Reads the bytes once: the structure and the parameters into the view, the rows into its index.
class TPacketView::TScanner {
  public:
    // Holds the view to fill and a reader over the bytes. gathered_ starts empty and grows per
    // nesting level as row sets are read.
    TScanner(TPacketView& view, std::string_view bytes) : view_(view), r_(bytes) {}

    // Reads in the order TPacketWriter writes: magic, version, kind, structure, parameters, rows.
    // ExpectEnd then refuses any byte after the rows.
    void Scan() {
        // At most the remaining bytes are asked for. A 2-byte input gives a 2-byte string that
        // fails the compare as a bad magic, not as a read error.
        const std::string_view magic = r_.ReadRaw(std::min<std::size_t>(4, r_.Remaining()), "the magic");
        if (magic != std::string_view(kPacketMagic, 4)) Invalid("not a data packet (bad magic)");
        const std::uint8_t version = r_.ReadByte("the format version");
        if (version != kPacketFormatVersion) {
            Invalid("unsupported format version " + std::to_string(version) + " (expected " +
                    std::to_string(kPacketFormatVersion) + ")");
        }
        const std::uint8_t kind = r_.ReadByte("the packet kind");
        // Codes above kLastPacketKind are refused before the cast to TPacketKind.
        if (kind > kLastPacketKind) Invalid("unknown packet kind " + std::to_string(kind));
        view_.kind_ = static_cast<TPacketKind>(kind);
        view_.fields_ = ReadFields(1);
        ReadParams(view_.params_);
        TPacketRowPath path{{AnsiString(), 0}};
        // head_ is the index in sets_ of the top row set, which ScanSet adds after all its nested
        // sets.
        view_.head_ = ScanSet(view_.fields_, path, 0);
        r_.ExpectEnd("the rows");
    }

  private:
    // Refuses a varuint above INT_MAX and reports the fault at the position where that varuint
    // began.
    int ReadInt(const char* what) {
        const std::size_t at = r_.Position();
        const std::uint64_t value = r_.ReadVarUInt(what);
        if (value > static_cast<std::uint64_t>(INT_MAX)) {
            r_.FailAt(at, std::string("Invalid ") + what + " " + std::to_string(value));
        }
        return static_cast<int>(value);
    }

    // The top structure is depth 1. A list deeper than kMaxPacketNesting is refused before it is
    // read, which bounds the recursion.
    TPacketFieldDefs ReadFields(int depth) {
        if (depth > kMaxPacketNesting) {
            r_.Fail("Nested datasets deeper than " + std::to_string(kMaxPacketNesting) + " levels");
        }
        // The second argument is the fewest bytes one field can take. The count is checked with it
        // against the remaining input before the vector is made.
        TPacketFieldDefs fields(r_.ReadCount("field count", kMinFieldBytes));
        for (TPacketFieldDef& f : fields) {
            f.name = r_.ReadBytes("a field name");
            const std::size_t typeAt = r_.Position();
            const std::uint64_t type = r_.ReadVarUInt("a field type");
            // A code above INT_MAX becomes -1 so the cast cannot wrap into a valid code. ftUnknown
            // is refused even if IsValidFieldType accepts it.
            if (type == ftUnknown || !IsValidFieldType(type > INT_MAX ? -1 : static_cast<int>(type))) {
                r_.FailAt(typeAt, "Unknown field type code " + std::to_string(type) + " of field " + f.name);
            }
            f.dataType = static_cast<TFieldType>(type);
            f.size = ReadInt("field size");
            f.precision = ReadInt("field precision");
            f.scale = ReadInt("field scale");
            const std::uint8_t attrs = r_.ReadByte("the field attributes");
            // Any bit beyond the two attribute bits is refused; for example 0x04 fails.
            if (attrs & ~(kAttrRequired | kAttrReadOnly)) r_.Fail("Invalid attributes of field " + f.name);
            f.required = (attrs & kAttrRequired) != 0;
            f.readOnly = (attrs & kAttrReadOnly) != 0;
            const std::uint8_t flags = r_.ReadByte("the provider flags");
            // Any bit beyond 0x0F is refused.
            if (flags & ~kKnownProviderFlags) r_.Fail("Invalid provider flags of field " + f.name);
            f.providerFlags = TProviderFlags::FromBits(flags);
            if (f.dataType == ftDataSet) {
                f.tableName = r_.ReadBytes("a table name");
                f.fields = ReadFields(depth + 1);
            }
        }
        return fields;
    }

    // Each parameter takes at least 2 bytes, a name length and a value. The count is capped at
    // kMaxPacketParams, and a name already set is refused.
    void ReadParams(TPacketParams& params) {
        const std::size_t count = r_.ReadCount("parameter count", 2);
        if (count > kMaxPacketParams) {
            r_.Fail("Too many parameters (" + std::to_string(count) + ", at most " +
                    std::to_string(kMaxPacketParams) + ")");
        }
        for (std::size_t i = 0; i < count; ++i) {
            AnsiString name = r_.ReadBytes("a parameter name");
            if (params.Has(name)) r_.Fail("Duplicate parameter " + name);
            params.Set(name, ReadVariant(r_));
        }
    }

    // Reads past a row set, each row checked and noted; the set's index in sets_. The rows of a set are
    // gathered apart while its nested sets are read, and then added together.
    std::size_t ScanSet(const TPacketFieldDefs& fields, TPacketRowPath& path, std::size_t depth) {
        // A row takes at least its status, its field count and a byte per field.
        const std::size_t count = r_.ReadCount("row count", 2 + fields.size());
        // The number of dataset fields fixes how many nested_ entries each row takes.
        const std::size_t detailCount = static_cast<std::size_t>(DetailCount(fields));
        // base is where this set's rows begin in its level's list. The rows above base are this
        // set's, and they are moved out at the end.
        if (gathered_.size() <= depth) gathered_.resize(depth + 1);
        const std::size_t base = gathered_[depth].size();
        for (std::size_t i = 0; i < count; ++i) {
            path.back().row = i;
            // f stays at fields.size() until values are read, so a fault in the status or field
            // count names no field.
            std::size_t f = fields.size();  // no field yet: the fault is in the row's header
            try {
                TRow row;
                const std::uint8_t status = r_.ReadByte("the row status");
                // Refuses any status code above usDeleted.
                if (status > usDeleted) r_.Fail("Invalid update status " + std::to_string(status));
                row.status = static_cast<TUpdateStatus>(status);
                const std::uint64_t fieldCount = r_.ReadVarUInt("the field count of a row");
                if (fieldCount != fields.size()) {
                    r_.Fail("The row has " + std::to_string(fieldCount) + " fields, the structure " +
                            std::to_string(fields.size()));
                }
                // ReadValues and VisitValues later start decoding from this offset.
                row.at = r_.Position();
                if (detailCount == 0) {
                    for (f = 0; f < fields.size(); ++f)
                        SkipVariant(r_);
                } else {
                    // Each dataset field of a row takes a byte at least (its row count): there are fewer
                    // entries than bytes.
                    row.nested = static_cast<std::uint32_t>(view_.nested_.size());
                    // row.nested is this row's first entry. The next detailCount entries receive,
                    // in field order, the set index of each dataset field.
                    view_.nested_.resize(view_.nested_.size() + detailCount);
                    std::size_t k = 0;
                    for (f = 0; f < fields.size(); ++f) {
                        if (fields[f].dataType != ftDataSet) {
                            SkipVariant(r_);
                            continue;
                        }
                        path.push_back({fields[f].name, 0});
                        // The nested set is read in place and added to sets_ and rows_ before this
                        // row's set, so a set's rows stay together in rows_.
                        const std::size_t set = ScanSet(fields[f].fields, path, depth + 1);
                        path.pop_back();
                        view_.nested_[row.nested + k++] = set;
                    }
                }
                gathered_[depth].push_back(row);
            } catch (const EVariantReadError& e) {
                const std::string field = f < fields.size() ? ", field " + fields[f].name : std::string();
                Invalid(e.Message() + " (" + DescribeRowPath(path) + field + ")");
            }
        }
        std::vector<TRow>& rows = gathered_[depth];
        // end is the offset right after the set's last row. Readers of a parent row jump there to
        // pass over the nested set.
        view_.sets_.push_back({view_.rows_.size(), count, r_.Position()});
        // The set's gathered rows go to rows_ as one run, and resize(base) drops them from the
        // level's list.
        view_.rows_.insert(view_.rows_.end(), rows.begin() + static_cast<std::ptrdiff_t>(base), rows.end());
        rows.resize(base);
        return view_.sets_.size() - 1;
    }

    TPacketView& view_;
    TByteReader r_;
    // Per nesting level, the rows of the sets being read.
    std::vector<std::vector<TRow>> gathered_;
};

// After the scan, CheckHead and CheckRows run over the index, not over decoded rows. This gives
// the rules of PacketRules.h with the same messages as LoadPacket.
TPacketView::TPacketView(std::string_view bytes) : bytes_(bytes) {
    // Offsets of nested entries are kept in 32 bits: fewer than the bytes.
    if (bytes.size() > UINT32_MAX) Invalid("a packet of more than 4 GiB");
    try {
        TScanner(*this, bytes).Scan();
    } catch (const EVariantReadError& e) {
        Invalid(e.Message());
    }
    packet_rules::CheckHead(kind_, params_, fields_);
    TPacketRowPath path{{AnsiString(), 0}};
    packet_rules::CheckRows(kind_, fields_, Rows(), usUnmodified, path);
}

// Holds pointers into the view, its set entry and the structure. details_ is the number of dataset
// fields, computed once per set.
TPacketView::TRowSet::TRowSet(const TPacketView& view, std::size_t set, const TPacketFieldDefs& fields)
    : view_(&view),
      set_(&view.sets_[set]),
      fields_(&fields),
      details_(static_cast<std::size_t>(::DetailCount(fields))) {}

// The nested set is the k-th nested_ entry of row i. Its structure is the k-th dataset field's
// field list.
TPacketView::TRowSet TPacketView::TRowSet::Nested(std::size_t i, std::size_t k) const {
    return TRowSet(*view_, NestedSet(i, k), DetailFields(*fields_, k));
}

// With no dataset fields, details_ is 0 and nested_ is not read. row.nested is never set for such
// rows.
bool TPacketView::TRowSet::HasNestedRows(std::size_t i) const noexcept {
    for (std::size_t k = 0; k < details_; ++k)
        if (view_->sets_[NestedSet(i, k)].count > 0) return true;
    return false;
}

// Without dataset fields, the values lie back to back. Otherwise a nested set's bytes lie between
// values, so each dataset field gets Empty and the read position jumps to that set's end.
void TPacketView::TRowSet::ReadValues(std::size_t i, std::vector<Variant>& values) const {
    values.resize(fields_->size());
    // The values were checked when the view was made.
    const std::string_view bytes = view_->bytes_;
    std::size_t at = Row(i).at;
    if (details_ == 0) {
        for (Variant& value : values)
            at = ReadCheckedVariantInto(bytes, at, value);
        return;
    }
    std::size_t k = 0;
    for (std::size_t f = 0; f < fields_->size(); ++f) {
        if ((*fields_)[f].dataType == ftDataSet) {
            values[f] = Variant();
            // For fields A (integer), B (dataset) and C (string): A is read, B becomes Empty, at
            // jumps to the end of B's set, then C is read.
            at = view_->sets_[NestedSet(i, k++)].end;
        } else {
            at = ReadCheckedVariantInto(bytes, at, values[f]);
        }
    }
}

namespace {

// Rebuilds TPacketRows from the view: values through VisitValues, then each nested set by
// recursion.
void DecodeRows(const TPacketView::TRowSet& set, TPacketRowSet& rows) {
    const std::size_t details = static_cast<std::size_t>(DetailCount(set.Fields()));
    rows.resize(set.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
        TPacketRow& row = rows[i];
        row.status = set.Status(i);
        row.values.reserve(set.Fields().size());
        // visit gets only the fields that are not dataset fields. The loop fills skipped indexes
        // with Empty, and a string_view becomes an AnsiString that owns its bytes.
        set.VisitValues(i, [&row, &set](std::size_t f, auto&&... value) {
            // The dataset fields before this one hold Empty.
            while (row.values.size() < f)
                row.values.emplace_back();
            if constexpr ((std::is_same_v<std::decay_t<decltype(value)>, std::string_view> || ...))
                row.values.emplace_back(AnsiString(value...));
            else
                row.values.emplace_back(std::forward<decltype(value)>(value)...);
        });
        // Trailing dataset fields that visit never reached are filled with Empty here; for
        // example, when the last field is a dataset.
        row.values.resize(set.Fields().size());
        row.details.resize(details);
        for (std::size_t k = 0; k < details; ++k)
            DecodeRows(set.Nested(i, k), row.details[k]);
    }
}

}  // namespace

// The rows are decoded before fields_ is moved out, because the row sets read the structure
// through fields_.
TDataPacket TPacketView::ToPacket() && {
    TDataPacket packet;
    packet.kind = kind_;
    DecodeRows(Rows(), packet.rows);
    packet.fields = std::move(fields_);
    packet.params = std::move(params_);
    return packet;
}
