// TClientDataSet: data packets, the delta, files and applying the change log.
#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>
#include <unordered_map>

#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/PacketStream.h"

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

std::vector<Variant> RowValues(const TRecordValues& values, const TPacketFieldDefs& fields) {
    std::vector<Variant> out;
    out.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].dataType == ftDataSet || i >= values.size())
            out.emplace_back();
        else if (values.Cell(i).IsNull())
            // Most cells of a row: made here, where the compiler sees the whole of it.
            out.emplace_back(Variant::kNull);
        else
            out.emplace_back(CellValue{values.Cell(i)});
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

const TPacketFieldDefs& DetailFields(const TPacketFieldDefs& fields, int detail) {
    int seen = 0;
    for (const TPacketFieldDef& f : fields)
        if (f.dataType == ftDataSet && seen++ == detail) return f.fields;
    throw EDataPacketError("No such nested dataset");
}

void DataRows(const TRecordStore& store, const TPacketFieldDefs& fields, TPacketRowSet& out) {
    out.reserve(out.size() + static_cast<std::size_t>(store.LiveCount()));
    for (const TRecord* r : store.Records()) {
        if (r->IsDeleted()) continue;
        TPacketRow row;
        row.values = RowValues(r->Values, fields);
        for (std::size_t k = 0; k < r->Nested.size(); ++k) {
            row.details.emplace_back();
            DataRows(*r->Nested[k], DetailFields(fields, static_cast<int>(k)), row.details.back());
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
            LogRows(*r->Nested[k], DetailFields(fields, static_cast<int>(k)), row.details[k]);
        out.push_back(std::move(row));
        if (paired) {
            TPacketRow current = MakeEmptyRow(fields, usModified);
            current.values = RowValues(r->Values, fields);
            out.push_back(std::move(current));
        }
    }
}

// A row's values in the store's slots (Null for a slot the row has no value for).
std::vector<Variant> StoredValues(const TRecordStore& store, const std::vector<Variant>& values) {
    std::vector<Variant> out(static_cast<std::size_t>(store.SlotCount()), Variant::Null());
    for (std::size_t i = 0; i < out.size() && i < values.size(); ++i)
        if (!values[i].IsEmpty()) out[i] = values[i];
    return out;
}

// A record holding a packet row's values: copied from a packet the caller keeps, moved from one it
// gives up.
template <class Row>
TRecordStore::TNewRecord RecordOf(TRecordStore& store, Row& row) {
    if constexpr (std::is_const_v<Row>)
        return store.NewRecord(row.values, true);
    else
        return store.NewRecordMoving(row.values, true);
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

// Fills the store from the rows of a data packet or a change log (checked by CheckPacket); Rows is
// const unless the rows' values may be moved.
template <class Rows>
void FillStore(TRecordStore& store, const TPacketFieldDefs& fields, Rows& rows) {
    int details = DetailCount(fields);
    // Rows appended to an open dataset's store keep its slots after the data fields (internal
    // calculated fields), which these rows leave null.
    if (store.SlotCount() < static_cast<int>(fields.size()) || store.NestedCount() != details)
        store.SetLayout(static_cast<int>(fields.size()), details);
    store.Reserve(rows.size());
    for (std::size_t at = 0; at < rows.size(); ++at) {
        auto& row = rows[at];
        if (at + kPrefetchRows < rows.size()) PrefetchValues(rows[at + kPrefetchRows].values);
        TRecordStore::TNewRecord record;
        const bool paired =
            row.status != usDeleted && at + 1 < rows.size() && rows[at + 1].status == usModified;
        if (paired) {
            // A modified record of a change log: its original row, then its current one.
            record = RecordOf(store, rows[at + 1]);
            record->Original = StoredValues(store, row.values);
            record->HasOriginal = true;
            record->Status = usModified;
        } else if (row.status == usUnmodified && details == 0) {
            // A row as read, the most common kind by far.
            store.Add(RecordOf(store, row), nullptr, false);
            continue;
        } else {
            record = RecordOf(store, row);
            record->Status = row.status;
            if (row.status == usDeleted) {
                record->Original = record->Values.ToVector();
                record->HasOriginal = true;
            }
        }
        for (int k = 0; k < details; ++k) {
            auto nested = std::make_shared<TRecordStore>(0, 0);
            if (static_cast<std::size_t>(k) < row.details.size())
                FillStore(*nested, DetailFields(fields, k), row.details[static_cast<std::size_t>(k)]);
            else
                nested->SetLayout(static_cast<int>(DetailFields(fields, k).size()),
                                  DetailCount(DetailFields(fields, k)));
            record->Nested[static_cast<std::size_t>(k)] = std::move(nested);
        }
        if (paired) ++at;
        store.AddRestored(std::move(record));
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

// Adds the changes of the store to out, a row set of the delta (set: its index in the map's sets).
void AddDelta(TRecordStore& store, const TPacketFieldDefs& fields, DeltaMode mode, TPacketRowSet& out,
              TDeltaMap* map, std::size_t set) {
    const auto detailCount = static_cast<std::size_t>(DetailCount(fields));
    auto note = [&](TRecord* r) -> std::size_t {
        if (!map) return 0;
        std::size_t details = 0;
        if (detailCount > 0) {
            details = map->sets.size();
            map->sets.resize(details + detailCount);
        }
        std::vector<TDeltaMap::Row>& rows = map->sets[set];
        const std::size_t at = out.size();
        if (rows.size() <= at) rows.resize(at + 1);
        rows[at] = {&store, r, details};
        return details;
    };
    auto details = [&](TRecord* r, DeltaMode childMode, TPacketRow& row, std::size_t sets) {
        row.details.resize(detailCount);
        for (std::size_t k = 0; k < r->Nested.size() && k < row.details.size(); ++k)
            AddDelta(*r->Nested[k], DetailFields(fields, static_cast<int>(k)), childMode, row.details[k], map,
                     sets + k);
    };
    if (mode == DeltaMode::Changes) {
        // Room for the rows of the records' own changes (a modified record takes two).
        std::size_t rows = 0;
        for (const TRecord* r : store.Records())
            rows += r->Status == usModified ? 2 : r->Status != usUnmodified ? 1 : 0;
        out.reserve(out.size() + rows);
    } else {
        out.reserve(out.size() + store.Records().size());
    }
    if (map) map->sets[set].reserve(out.capacity());
    for (TRecord* r : store.Records()) {
        TUpdateStatus status = r->Status;
        if (mode == DeltaMode::AllInserted) {
            if (r->IsDeleted()) continue;
            status = usInserted;
        } else if (mode == DeltaMode::AllDeleted) {
            if (status == usInserted) continue;
            status = usDeleted;
        }
        switch (status) {
            case usInserted: {
                TPacketRow row{usInserted, RowValues(r->Values, fields), {}};
                details(r, DeltaMode::AllInserted, row, note(r));
                out.push_back(std::move(row));
                break;
            }
            case usDeleted: {
                TPacketRow row{usDeleted, OriginalRowValues(*r, fields), {}};
                details(r, DeltaMode::AllDeleted, row, note(r));
                out.push_back(std::move(row));
                break;
            }
            case usModified: {
                TPacketRow row{usUnmodified, OriginalRowValues(*r, fields), {}};
                details(r, DeltaMode::Changes, row, note(r));
                TPacketRow changed = ModifiedRow(fields, row.values, r->Values);
                out.push_back(std::move(row));
                out.push_back(std::move(changed));
                break;
            }
            case usUnmodified: {
                bool nestedChanges = false;
                for (const auto& n : r->Nested)
                    nestedChanges = nestedChanges || n->ChangeCount() > 0;
                if (!nestedChanges) break;
                TPacketRow row{usUnmodified, RowValues(r->Values, fields), {}};
                details(r, DeltaMode::Changes, row, note(r));
                out.push_back(std::move(row));
                break;
            }
        }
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

void TClientDataSet::LoadPacket(const TDataPacket& packet, bool append, bool checked,
                                TPacketRowSet* movable) {
    if (!checked) CheckPacket(packet);
    if (packet.kind == pkDelta) DatabaseError("A delta cannot be loaded as data", this);
    if (append) {
        if (packet.kind != pkData) DatabaseError("A change log cannot be appended as data", this);
        if (static_cast<int>(packet.fields.size()) != FieldDefs()->Count())
            DatabaseError("The packet does not match the dataset's fields", this);
        // Rows fetched later do not count as changes.
        bool log = Store()->LogChanges();
        if (movable)
            FillStore(*Store(), packet.fields, *movable);
        else
            FillStore(*Store(), packet.fields, packet.rows);
        Store()->SetLogChanges(log);
        return;
    }
    DefsFromPacket(FieldDefs(), packet.fields);
    auto store =
        std::make_shared<TRecordStore>(static_cast<int>(packet.fields.size()), DetailCount(packet.fields));
    if (movable)
        FillStore(*store, packet.fields, *movable);
    else
        FillStore(*store, packet.fields, packet.rows);
    AttachStore(std::move(store));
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

TDataPacket TClientDataSet::Delta() const {
    return BuildDelta(nullptr);
}

TDataPacket TClientDataSet::BuildDelta(DeltaMap* map) const {
    if (!Store()) DatabaseError("Cannot perform this operation on a closed dataset", this);
    TDataPacket delta;
    delta.kind = pkDelta;
    delta.fields = PacketFields(FieldDefs());
    AddDelta(*Store(), delta.fields, DeltaMode::Changes, delta.rows, map, 0);
    if (!providerName_.empty()) delta.params.Set(kPacketProviderName, providerName_);
    return delta;
}

void TClientDataSet::SaveToFile(const AnsiString& fileName) const {
    SavePacketToFile(ChangeCount() > 0 ? ChangeLog() : Data(), fileName);
}

void TClientDataSet::LoadFromFile(const AnsiString& fileName) {
    SetData(LoadPacketFromFile(fileName));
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
    DeltaMap map;
    const TDataPacket delta = BuildDelta(&map);

    int errorCount = 0;
    Variant ownerData;
    const TApplyResult result = ReadApplyResultPacket(
        server->AS_ApplyUpdates(providerName_, delta, maxErrors, errorCount, ownerData));
    if (errorCount == 0 && result.errors.empty()) {
        // Everything was written: take the values the server assigned, then the changes as the new state.
        // A row the client cannot match does not undo the save; it is reported after the merge.
        AnsiString fault;
        for (const TAppliedRow& row : result.applied) {
            try {
                const DeltaMap::Row* at = map.Find(row.path, delta.fields);
                if (!at || at->record->IsDeleted())
                    throw EDataPacketError("no changed row at " + DescribeRowPath(row.path));
                TakeServerValues(at->record->Values, PacketFieldsAt(delta.fields, row.path), row.values);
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
    Reconcile(result.errors, map, delta.fields);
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
