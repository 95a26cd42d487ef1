// Filling a record store from packet rows (RecordStoreFill.h).
#include "platform/data/RecordStoreFill.h"

#include <algorithm>
#include <type_traits>

namespace {

// A row's values in the store's slots (Null for a slot the row has no value for).
std::vector<Variant> StoredValues(const TRecordStore& store, const std::vector<Variant>& values) {
    std::vector<Variant> out(static_cast<std::size_t>(store.SlotCount()), Variant::Null());
    for (std::size_t i = 0; i < out.size() && i < values.size(); ++i)
        if (!values[i].IsEmpty()) out[i] = values[i];
    return out;
}

// Each row's values live in a block of their own: asking for a later row's block while this one is
// stored keeps the reads from waiting on memory.
constexpr std::size_t kPrefetchRows = 4;

void PrefetchValues(const std::vector<Variant>& values) {
    const char* from = reinterpret_cast<const char*>(values.data());
    const std::size_t bytes = std::min<std::size_t>(values.size() * sizeof(Variant), 512);
    for (std::size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(from + at);
}

// The rows of a packet in memory; Rows is const unless their values may be moved into the records.
template <class Rows>
class TMemoryRows {
  public:
    TMemoryRows(Rows& rows, const TPacketFieldDefs& fields) : rows_(rows), fields_(fields) {}
    std::size_t size() const noexcept { return rows_.size(); }
    const TPacketFieldDefs& Fields() const noexcept { return fields_; }
    TUpdateStatus Status(std::size_t i) const noexcept { return rows_[i].status; }
    TRecordStore::TNewRecord Record(TRecordStore& store, std::size_t i) {
        if (i + kPrefetchRows < rows_.size()) PrefetchValues(rows_[i + kPrefetchRows].values);
        if constexpr (std::is_const_v<Rows>)
            return store.NewRecord(rows_[i].values, true);
        else
            return store.NewRecordMoving(rows_[i].values, true);
    }
    const std::vector<Variant>& Values(std::size_t i) { return rows_[i].values; }
    bool HasNested(std::size_t i, std::size_t k) const noexcept { return k < rows_[i].details.size(); }
    TMemoryRows Nested(std::size_t i, std::size_t k) const {
        return TMemoryRows(rows_[i].details[k], DetailFields(fields_, k));
    }

  private:
    Rows& rows_;
    const TPacketFieldDefs& fields_;
};

// Gives a record's slots the values of a row in its bytes (Empty and Null leave a slot Null).
struct TSlotsOf {
    TRecordFill& cells;
    void operator()(std::size_t) const noexcept {}
    void operator()(std::size_t, Variant::NullTag) const noexcept {}
    void operator()(std::size_t f, double value) const noexcept { cells.Real(f, value); }
    void operator()(std::size_t f, std::string_view text) const { cells.Text(f, text); }
    void operator()(std::size_t f, Variant&& value) const { cells.Value(f, std::move(value)); }
};

// The rows of a packet in its bytes.
class TByteRows {
  public:
    explicit TByteRows(const TPacketView::TRowSet& rows) : rows_(rows) {}
    std::size_t size() const noexcept { return rows_.size(); }
    const TPacketFieldDefs& Fields() const noexcept { return rows_.Fields(); }
    TUpdateStatus Status(std::size_t i) const noexcept { return rows_.Status(i); }
    TRecordStore::TNewRecord Record(TRecordStore& store, std::size_t i) {
        return store.NewRecordFilled([&](TRecordFill& cells) { rows_.VisitValues(i, TSlotsOf{cells}); });
    }
    const std::vector<Variant>& Values(std::size_t i) {
        rows_.ReadValues(i, values_);
        return values_;
    }
    bool HasNested(std::size_t, std::size_t) const noexcept { return true; }
    TByteRows Nested(std::size_t i, std::size_t k) const { return TByteRows(rows_.Nested(i, k)); }

  private:
    TPacketView::TRowSet rows_;
    std::vector<Variant> values_;
};

template <class Rows>
void Fill(TRecordStore& store, Rows rows) {
    const TPacketFieldDefs& fields = rows.Fields();
    const int details = DetailCount(fields);
    // Rows appended to an open dataset's store keep its slots after the data fields (internal
    // calculated fields), which these rows leave null.
    if (store.SlotCount() < static_cast<int>(fields.size()) || store.NestedCount() != details)
        store.SetLayout(static_cast<int>(fields.size()), details);
    store.Reserve(rows.size());
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const TUpdateStatus status = rows.Status(at);
        TRecordStore::TNewRecord record;
        const bool paired = status != usDeleted && at + 1 < rows.size() && rows.Status(at + 1) == usModified;
        if (paired) {
            // A modified record of a change log: its original row, then its current one.
            record = rows.Record(store, at + 1);
            record->Original = StoredValues(store, rows.Values(at));
            record->HasOriginal = true;
            record->Status = usModified;
        } else if (status == usUnmodified && details == 0) {
            // A row as read, the most common kind by far.
            store.Add(rows.Record(store, at), nullptr, false);
            continue;
        } else {
            record = rows.Record(store, at);
            record->Status = status;
            if (status == usDeleted) {
                record->Original = record->Values.ToVector();
                record->HasOriginal = true;
            }
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>(details); ++k) {
            auto nested = std::make_shared<TRecordStore>(0, 0);
            if (rows.HasNested(at, k))
                Fill(*nested, rows.Nested(at, k));
            else
                nested->SetLayout(static_cast<int>(DetailFields(fields, k).size()),
                                  DetailCount(DetailFields(fields, k)));
            record->Nested[k] = std::move(nested);
        }
        if (paired) ++at;
        store.AddRestored(std::move(record));
    }
}

}  // namespace

void FillStore(TRecordStore& store, const TPacketFieldDefs& fields, const TPacketRowSet& rows) {
    Fill(store, TMemoryRows<const TPacketRowSet>(rows, fields));
}

void FillStore(TRecordStore& store, const TPacketFieldDefs& fields, TPacketRowSet& rows) {
    Fill(store, TMemoryRows<TPacketRowSet>(rows, fields));
}

void FillStore(TRecordStore& store, const TPacketView::TRowSet& rows) {
    Fill(store, TByteRows(rows));
}
