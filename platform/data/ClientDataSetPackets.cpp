// TClientDataSet: data packets, the delta, files and applying the change log.
#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <unordered_map>

#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/PacketStream.h"
#include "platform/data/PacketView.h"
#include "platform/data/RecordStoreFill.h"

namespace {

TPacketFieldDefs PacketFields(TFieldDefs* defs) {
    TPacketFieldDefs fields;
    for (int i = 0; i < defs->Count(); ++i) {
        TFieldDef* def = defs->Items(i);
        TPacketFieldDef f;
        f.name = def->Name();
        f.dataType = def->DataType();
        f.size = def->Size();
        f.precision = def->Precision();
        f.required = def->Required();
        if (def->DataType() == ftDataSet && def->HasChildDefs()) f.fields = PacketFields(def->ChildDefs());
        fields.push_back(std::move(f));
    }
    return fields;
}

void DefsFromPacket(TFieldDefs* defs, const TPacketFieldDefs& fields) {
    defs->Clear();
    for (const TPacketFieldDef& f : fields) {
        TFieldDef* def = defs->Add(f.name, f.dataType, f.size, f.required);
        def->SetPrecision(f.precision);
        if (f.dataType == ftDataSet) DefsFromPacket(def->ChildDefs(), f.fields);
    }
}

// The values of a record as a packet row holds them: one per field, Empty for the dataset fields.
std::vector<Variant> RowValues(std::span<const Variant> values, const TPacketFieldDefs& fields) {
    std::vector<Variant> out;
    out.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i)
        out.push_back(fields[i].dataType == ftDataSet || i >= values.size() ? Variant() : values[i]);
    return out;
}

// A cell's value, made in place where a Variant is constructed from it.
struct CellValue {
    const TRecordCell& cell;
    operator Variant() const { return cell.Get(); }
};

void PushCell(std::vector<Variant>& out, const TRecordCell& cell) {
    if (cell.IsNull())
        // Most cells of a row: made here, where the compiler sees the whole of it.
        out.emplace_back(Variant::kNull);
    else
        out.emplace_back(CellValue{cell});
}

std::vector<Variant> RowValues(const TRecordValues& values, const TPacketFieldDefs& fields) {
    std::vector<Variant> out;
    out.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].dataType == ftDataSet || i >= values.size())
            out.emplace_back();
        else
            PushCell(out, values.Cell(i));
    }
    return out;
}

// The usModified row of a record whose values as read are original (MakeModifiedRow, without making a
// variant of each value that did not change).
TPacketRow ModifiedRow(const TPacketFieldDefs& fields, const std::vector<Variant>& original,
                       const TRecordValues& values) {
    if (values.size() < fields.size()) return MakeModifiedRow(fields, original, RowValues(values, fields));
    TPacketRow row = MakeEmptyRow(fields, usModified);
    for (std::size_t i = 0; i < fields.size() && i < original.size(); ++i) {
        if (fields[i].dataType == ftDataSet || values.Cell(i).Holds(original[i])) continue;
        const Variant after = values.Get(i);
        if (VarType(original[i]) != VarType(after) || !(original[i] == after)) row.values[i] = after.Deref();
    }
    return row;
}

// The values as read: the original ones of a changed record.
std::vector<Variant> OriginalRowValues(const TRecord& r, const TPacketFieldDefs& fields) {
    return r.HasOriginal ? RowValues(r.Original, fields) : RowValues(r.Values, fields);
}

void DataRows(const TRecordStore& store, const TPacketFieldDefs& fields, TPacketRowSet& out) {
    out.reserve(out.size() + static_cast<std::size_t>(store.LiveCount()));
    for (const TRecord* r : store.Records()) {
        if (r->IsDeleted()) continue;
        TPacketRow row;
        row.values = RowValues(r->Values, fields);
        for (std::size_t k = 0; k < r->Nested.size(); ++k) {
            row.details.emplace_back();
            DataRows(*r->Nested[k], DetailFields(fields, k), row.details.back());
        }
        row.details.resize(static_cast<std::size_t>(DetailCount(fields)));
        out.push_back(std::move(row));
    }
}

// Every record of the store in store order with its change-log state (DataPacket.h, pkChangeLog).
void LogRows(const TRecordStore& store, const TPacketFieldDefs& fields, TPacketRowSet& out) {
    for (const TRecord* r : store.Records()) {
        const bool paired = r->Status == usModified;
        const bool original = paired || r->Status == usDeleted;
        TPacketRow row;
        row.status = paired ? usUnmodified : r->Status;
        row.values = original ? OriginalRowValues(*r, fields) : RowValues(r->Values, fields);
        row.details.resize(static_cast<std::size_t>(DetailCount(fields)));
        for (std::size_t k = 0; k < r->Nested.size() && k < row.details.size(); ++k)
            LogRows(*r->Nested[k], DetailFields(fields, k), row.details[k]);
        out.push_back(std::move(row));
        if (paired) {
            TPacketRow current = MakeEmptyRow(fields, usModified);
            current.values = RowValues(r->Values, fields);
            out.push_back(std::move(current));
        }
    }
}

// Puts the server's values of the data fields into the values (Empty: none given; the fields the server
// does not store keep theirs).
void Put(std::vector<Variant>& values, std::size_t i, const Variant& value) {
    values[i] = value;
}

void Put(TRecordValues& values, std::size_t i, const Variant& value) {
    values.Set(i, value);
}

template <class Values>
void TakeServerValues(Values& values, const TPacketFieldDefs& fields, const std::vector<Variant>& server) {
    if (server.size() != fields.size()) {
        throw EDataPacketError("The server gave " + std::to_string(server.size()) + " values for a row of " +
                               std::to_string(fields.size()) + " fields");
    }
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i)
        if (fields[i].dataType != ftDataSet && !server[i].IsEmpty()) Put(values, i, server[i]);
}

}  // namespace

// Where each row of a delta came from: per row set of the delta (the head rows first), the record of
// each row by its row number, and for a row with nested rows where its row sets are. Built with the
// delta, so a row path is followed level by level without a key made per row.
struct TClientDataSet::DeltaMap {
    struct Row {
        TRecordStore* store = nullptr;
        TRecord* record = nullptr;
        // The row sets of the row's dataset fields (in field order) start here in sets; 0 for none.
        std::size_t details = 0;
    };
    std::vector<std::vector<Row>> sets{1};

    // The row a path of the delta leads to (fields: the delta's), or nullptr when the delta has none.
    const Row* Find(const TPacketRowPath& path, const TPacketFieldDefs& fields) const {
        const TPacketFieldDefs* level = &fields;
        const Row* row = nullptr;
        for (std::size_t i = 0; i < path.size(); ++i) {
            std::size_t set = 0;
            if (i == 0) {
                if (!path[0].dataset.empty()) return nullptr;
            } else {
                const int field = DatasetFieldNamed(*level, path[i].dataset);
                if (field < 0 || row->details == 0) return nullptr;
                set = row->details + static_cast<std::size_t>(DetailIndex(*level, field));
                level = &(*level)[static_cast<std::size_t>(field)].fields;
            }
            if (set >= sets.size() || path[i].row >= sets[set].size()) return nullptr;
            row = &sets[set][path[i].row];
            if (!row->record) return nullptr;
        }
        return row;
    }

  private:
    // The dataset field of that name (as the delta wrote it), or -1.
    static int DatasetFieldNamed(const TPacketFieldDefs& fields, const AnsiString& name) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].dataType == ftDataSet && fields[i].name == name) return static_cast<int>(i);
        return -1;
    }
};

namespace {

enum class DeltaMode { Changes, AllInserted, AllDeleted };

using TDeltaMap = TClientDataSet::DeltaMap;

// Where AddDelta puts the delta: the rows of a TDataPacket...
class TDeltaRows {
  public:
    explicit TDeltaRows(TPacketRowSet& rows) : rows_(&rows) {}
    void RowSet(std::size_t count) { rows_->reserve(rows_->size() + count); }
    void Row(TUpdateStatus status, std::size_t fieldCount, std::size_t detailCount) {
        row_ = &rows_->emplace_back();
        row_->status = status;
        row_->values.reserve(fieldCount);
        row_->details.resize(detailCount);
    }
    void Cell(const TRecordCell& cell) { PushCell(row_->values, cell); }
    void Value(Variant&& value) { row_->values.push_back(std::move(value)); }
    // A whole row of values (no dataset field among them).
    void Row(TUpdateStatus status, std::vector<Variant>&& values, const TPacketFieldDefs&, TPacketRowPath&) {
        rows_->push_back({status, std::move(values), {}});
    }
    // The row set of the row's dataset field k (whose own value is Empty).
    TDeltaRows Detail(std::size_t k) {
        row_->values.emplace_back();
        return TDeltaRows(row_->details[k]);
    }

  private:
    TPacketRowSet* rows_;
    TPacketRow* row_ = nullptr;
};

// ... or the bytes of one, written as the rows are made.
class TDeltaBytes {
  public:
    explicit TDeltaBytes(TPacketWriter& writer) : writer_(&writer) {}
    void RowSet(std::size_t count) { writer_->RowSet(count); }
    void Row(TUpdateStatus status, std::size_t fieldCount, std::size_t) { writer_->Row(status, fieldCount); }
    void Cell(const TRecordCell& cell) { cell.WriteTo(writer_->Writer()); }
    void Value(Variant&& value) { writer_->Value(value); }
    void Row(TUpdateStatus status, std::vector<Variant>&& values, const TPacketFieldDefs& fields,
             TPacketRowPath& path) {
        writer_->Row(status, values, fields, path);
    }
    // The nested row set is written in the field's place.
    TDeltaBytes Detail(std::size_t) { return *this; }

  private:
    TPacketWriter* writer_;
};

// The rows a record gives the delta: 2 for a modified one (as read, then its changes), 1 for an inserted
// or deleted one and for an unchanged one with nested changes (it carries them), else none.
std::size_t DeltaRowCount(const TRecord& r, DeltaMode mode) {
    switch (mode) {
        case DeltaMode::AllInserted:
            return r.IsDeleted() ? 0 : 1;
        case DeltaMode::AllDeleted:
            return r.Status == usInserted ? 0 : 1;
        case DeltaMode::Changes:
            break;
    }
    switch (r.Status) {
        case usModified:
            return 2;
        case usUnmodified:
            for (const auto& n : r.Nested)
                if (n->ChangeCount() > 0) return 1;
            return 0;
        default:
            return 1;
    }
}

template <class Sink>
void AddDelta(TRecordStore& store, const TPacketFieldDefs& fields, DeltaMode mode, Sink sink, TDeltaMap* map,
              std::size_t set, TPacketRowPath& path);

// One row of the delta: per field in order its value (put(f) gives it to the sink) or, for a dataset
// field, the changes of the record's nested store there in childMode (none without a record: the
// changes row of a modified record). sets: where the row's nested row sets are in the map.
template <class Sink, class Put>
void AddRow(Sink& sink, TUpdateStatus status, const TPacketFieldDefs& fields, std::size_t detailCount,
            Put put, TRecord* r, DeltaMode childMode, TDeltaMap* map, std::size_t sets,
            TPacketRowPath& path) {
    sink.Row(status, fields.size(), detailCount);
    std::size_t f = 0;
    try {
        if (detailCount == 0) {
            // A row of values only, the most common kind.
            for (; f < fields.size(); ++f)
                put(f);
            return;
        }
        for (std::size_t k = 0; f < fields.size(); ++f) {
            if (fields[f].dataType != ftDataSet) {
                put(f);
                continue;
            }
            Sink nested = sink.Detail(k);
            if (r && k < r->Nested.size()) {
                path.push_back({fields[f].name, 0});
                AddDelta(*r->Nested[k], fields[f].fields, childMode, nested, map, sets + k, path);
                path.pop_back();
            } else {
                nested.RowSet(0);
            }
            ++k;
        }
    } catch (const EVariantWriteError& e) {
        CannotSavePacketValue(e.Message(), path, fields[f].name);
    }
}

// A row of the delta whose values are made already (Empty for the dataset fields): moved whole into the
// sink when there is no dataset field among them.
template <class Sink>
void AddRow(Sink& sink, TUpdateStatus status, const TPacketFieldDefs& fields, std::size_t detailCount,
            std::vector<Variant>&& values, TRecord* r, DeltaMode childMode, TDeltaMap* map, std::size_t sets,
            TPacketRowPath& path) {
    if (detailCount == 0 && values.size() == fields.size()) {
        sink.Row(status, std::move(values), fields, path);
        return;
    }
    AddRow(
        sink, status, fields, detailCount, [&](std::size_t f) { sink.Value(std::move(values[f])); }, r,
        childMode, map, sets, path);
}

// Adds the changes of the store to the sink, a row set of the delta (set: its index in the map's sets).
template <class Sink>
void AddDelta(TRecordStore& store, const TPacketFieldDefs& fields, DeltaMode mode, Sink sink, TDeltaMap* map,
              std::size_t set, TPacketRowPath& path) {
    const auto detailCount = static_cast<std::size_t>(DetailCount(fields));
    const std::vector<TRecord*>& records = store.Records();
    // The rows of each record, counted first: a row set starts with its count.
    std::vector<std::uint8_t> counts(records.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
        total += counts[i] = static_cast<std::uint8_t>(DeltaRowCount(*records[i], mode));
    sink.RowSet(total);
    if (map) map->sets[set].reserve(total);
    std::size_t at = 0;  // the row number in the row set
    // Notes where the record's row lies and where its nested row sets start.
    auto note = [&](TRecord* r) -> std::size_t {
        path.back().row = at;
        if (!map) return 0;
        std::size_t details = 0;
        if (detailCount > 0) {
            details = map->sets.size();
            map->sets.resize(details + detailCount);
        }
        std::vector<TDeltaMap::Row>& rows = map->sets[set];
        if (rows.size() <= at) rows.resize(at + 1);
        rows[at] = {&store, r, details};
        return details;
    };
    auto cells = [&](const TRecordValues& values) {
        return [&sink, &values](std::size_t f) {
            if (f < values.size())
                sink.Cell(values.Cell(f));
            else
                sink.Value(Variant());
        };
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (counts[i] == 0) continue;
        TRecord* r = records[i];
        const TUpdateStatus status = mode == DeltaMode::AllInserted  ? usInserted
                                     : mode == DeltaMode::AllDeleted ? usDeleted
                                                                     : r->Status;
        const std::size_t sets = note(r);
        switch (status) {
            case usInserted:
                AddRow(sink, usInserted, fields, detailCount, cells(r->Values), r, DeltaMode::AllInserted,
                       map, sets, path);
                break;
            case usDeleted:
                AddRow(sink, usDeleted, fields, detailCount, OriginalRowValues(*r, fields), r,
                       DeltaMode::AllDeleted, map, sets, path);
                break;
            case usModified: {
                std::vector<Variant> original = OriginalRowValues(*r, fields);
                TPacketRow changed = ModifiedRow(fields, original, r->Values);
                AddRow(sink, usUnmodified, fields, detailCount, std::move(original), r, DeltaMode::Changes,
                       map, sets, path);
                ++at;
                path.back().row = at;
                AddRow(sink, usModified, fields, detailCount, std::move(changed.values), nullptr,
                       DeltaMode::Changes, map, sets, path);
                break;
            }
            case usUnmodified:
                AddRow(sink, usUnmodified, fields, detailCount, cells(r->Values), r, DeltaMode::Changes, map,
                       sets, path);
                break;
        }
        ++at;
    }
}

}  // namespace

TDataPacket TClientDataSet::Data() const {
    if (!Store()) DatabaseError("Cannot perform this operation on a closed dataset", this);
    TDataPacket packet;
    packet.kind = pkData;
    packet.fields = PacketFields(FieldDefs());
    DataRows(*Store(), packet.fields, packet.rows);
    packet.SetEndOfData(true);
    return packet;
}

TDataPacket TClientDataSet::ChangeLog() const {
    if (!Store()) DatabaseError("Cannot perform this operation on a closed dataset", this);
    TDataPacket packet;
    packet.kind = pkChangeLog;
    packet.fields = PacketFields(FieldDefs());
    LogRows(*Store(), packet.fields, packet.rows);
    packet.SetEndOfData(true);
    return packet;
}

template <class Fill>
void TClientDataSet::LoadRows(TPacketKind kind, const TPacketFieldDefs& fields, bool append, Fill&& fill) {
    if (kind == pkDelta) DatabaseError("A delta cannot be loaded as data", this);
    if (append) {
        if (kind != pkData) DatabaseError("A change log cannot be appended as data", this);
        if (static_cast<int>(fields.size()) != FieldDefs()->Count())
            DatabaseError("The packet does not match the dataset's fields", this);
        // Rows fetched later do not count as changes.
        bool log = Store()->LogChanges();
        fill(*Store());
        Store()->SetLogChanges(log);
        return;
    }
    DefsFromPacket(FieldDefs(), fields);
    auto store = std::make_shared<TRecordStore>(static_cast<int>(fields.size()), DetailCount(fields));
    fill(*store);
    AttachStore(std::move(store));
}

void TClientDataSet::LoadPacket(const TDataPacket& packet, bool append, bool checked,
                                TPacketRowSet* movable) {
    if (!checked) CheckPacket(packet);
    LoadRows(packet.kind, packet.fields, append, [&](TRecordStore& store) {
        if (movable)
            FillStore(store, packet.fields, *movable);
        else
            FillStore(store, packet.fields, packet.rows);
    });
}

void TClientDataSet::LoadPacket(const TPacketView& packet, bool append) {
    LoadRows(packet.Kind(), packet.Fields(), append,
             [&](TRecordStore& store) { FillStore(store, packet.Rows()); });
}

void TClientDataSet::SetData(const TDataPacket& packet) {
    CheckPacket(packet);
    bool wasActive = Active();
    if (wasActive) Close();
    LoadPacket(packet, false, true);
    haveData_ = true;
    endOfData_ = packet.EndOfData();
    if (wasActive || !DataSetField()) Open();
}

void TClientDataSet::SetData(TDataPacket&& packet) {
    CheckPacket(packet);
    bool wasActive = Active();
    if (wasActive) Close();
    LoadPacket(packet, false, true, &packet.rows);
    haveData_ = true;
    endOfData_ = packet.EndOfData();
    if (wasActive || !DataSetField()) Open();
}

void TClientDataSet::SetData(const TPacketView& packet) {
    bool wasActive = Active();
    if (wasActive) Close();
    LoadPacket(packet, false);
    haveData_ = true;
    endOfData_ = PacketEndOfData(packet.Params());
    if (wasActive || !DataSetField()) Open();
}

TDataPacket TClientDataSet::Delta() const {
    if (!Store()) DatabaseError("Cannot perform this operation on a closed dataset", this);
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = PacketFields(FieldDefs());
    TPacketRowPath path{{AnsiString(), 0}};
    AddDelta(*Store(), delta.fields, DeltaMode::Changes, TDeltaRows(delta.rows), nullptr, 0, path);
    delta.params = DeltaParams();
    return delta;
}

TPacketParams TClientDataSet::DeltaParams() const {
    TPacketParams params;
    if (!providerName_.empty()) params.Set(kPacketProviderName, providerName_);
    return params;
}

std::string TClientDataSet::EncodeDelta(const TPacketFieldDefs& fields, DeltaMap& map) const {
    TPacketWriter writer(pkDelta, fields, DeltaParams());
    TPacketRowPath path{{AnsiString(), 0}};
    AddDelta(*Store(), fields, DeltaMode::Changes, TDeltaBytes(writer), &map, 0, path);
    return writer.Take();
}

void TClientDataSet::SaveToFile(const AnsiString& fileName) const {
    SavePacketToFile(ChangeCount() > 0 ? ChangeLog() : Data(), fileName);
}

void TClientDataSet::LoadFromFile(const AnsiString& fileName) {
    const std::string bytes = ReadPacketFile(fileName);
    std::unique_ptr<TPacketView> packet;
    try {
        packet = std::make_unique<TPacketView>(bytes);
    } catch (EDataPacketError& e) {
        e.SetMessage(e.Message() + " in file " + fileName);
        throw;
    }
    SetData(*packet);
}

// --- Applying
// ------------------------------------------------------------------------------------------------

int TClientDataSet::ApplyUpdates(int maxErrors) {
    CheckActive();
    // A nested dataset's changes belong to its master's delta.
    if (TDataSetField* field = DataSetField())
        if (auto* master = dynamic_cast<TClientDataSet*>(field->DataSet()))
            return master->ApplyUpdates(maxErrors);
    CheckBrowseMode();
    if (ChangeCount() == 0) return 0;
    std::shared_ptr<IAppServer> server = AppServer();
    // The delta goes to the server as bytes written straight from the records; what stays here is where
    // each of its rows came from.
    DeltaMap map;
    const TPacketFieldDefs fields = PacketFields(FieldDefs());
    Variant delta(EncodeDelta(fields, map));

    int errorCount = 0;
    Variant ownerData;
    const TApplyResult result = ReadApplyResultPacket(
        server->ApplyEncodedDelta(providerName_, std::move(delta), maxErrors, errorCount, ownerData));
    if (errorCount == 0 && result.errors.empty()) {
        // Everything was written: take the values the server assigned, then the changes as the new state.
        // A row the client cannot match does not undo the save; it is reported after the merge.
        AnsiString fault;
        for (const TAppliedRow& row : result.applied) {
            try {
                const DeltaMap::Row* at = map.Find(row.path, fields);
                if (!at || at->record->IsDeleted())
                    throw EDataPacketError("no changed row at " + DescribeRowPath(row.path));
                TakeServerValues(at->record->Values, PacketFieldsAt(fields, row.path), row.values);
                at->store->Touch();
            } catch (const EDataPacketError& e) {
                if (fault.empty()) fault = e.Message();
            }
        }
        Store()->MergeChangeLog();
        RefreshView();
        if (!fault.empty())
            DatabaseError("The changes were saved, but a value the server assigned was not taken: " + fault,
                          this);
        return 0;
    }
    Reconcile(result.errors, map, fields);
    RefreshView();
    return std::max(errorCount, static_cast<int>(result.errors.size()));
}

void TClientDataSet::Reconcile(const std::vector<TUpdateErrorInfo>& errors, const DeltaMap& map,
                               const TPacketFieldDefs& fields) {
    int previous = 0;
    for (const TUpdateErrorInfo& e : errors) {
        const DeltaMap::Row* at = map.Find(e.path, fields);
        TRecordStore* store = at ? at->store : nullptr;
        TRecord* record = at ? at->record : nullptr;
        EReconcileError error(e.message, e.context, e.errorCode, e.errorClass, previous);
        previous = e.errorCode;
        TUpdateKind kind = e.updateKind == usInserted  ? ukInsert
                           : e.updateKind == usDeleted ? ukDelete
                                                       : ukModify;
        TReconcileAction action = raSkip;
        if (OnReconcileError) {
            // The handler finds a head record's values under the cursor.
            if (record && store == Store().get()) SetCurrentRecord(record);
            OnReconcileError(this, &error, kind, action);
        }
        if (action == raAbort) return;
        if (!record) continue;
        switch (action) {
            case raMerge:
                store->MergeRecord(record);
                break;
            case raCancel:
                store->RevertRecord(record);
                break;
            case raRefresh:
                // The server's row as it stands replaces the record and the change is dropped. Without
                // the server's row (an insert, or a row deleted since) there is nothing to take: the change
                // stays, as with raSkip.
                if (!e.currentValues.empty()) {
                    std::vector<Variant> read =
                        record->HasOriginal ? record->Original.ToVector() : record->Values.ToVector();
                    TakeServerValues(read, PacketFieldsAt(fields, e.path), e.currentValues);
                    store->RefreshRecord(record, std::move(read));
                }
                break;
            default:
                // raSkip leaves the change in the log; so does raCorrect, with the values the handler gave
                // the record (by editing it), which the next ApplyUpdates sends.
                break;
        }
    }
}
