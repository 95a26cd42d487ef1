// TClientDataSet: data packets, the delta, files and applying the change log.
#include <algorithm>
#include <span>
#include <type_traits>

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

namespace {

// The records of the rows of one row set of a delta, by row (none for the second row of a modified
// pair), each with the same for its nested row sets.
struct TDeltaNode {
    TRecordStore* store = nullptr;
    TRecord* record = nullptr;
    std::vector<std::vector<TDeltaNode>> details;
};
using TDeltaNodes = std::vector<TDeltaNode>;

}  // namespace

// Where each row of a delta came from.
struct TClientDataSet::DeltaMap {
    TDeltaNodes rows;

    // The node of the row at the path of a delta of these fields, or nullptr when there is none.
    const TDeltaNode* Find(const TPacketRowPath& path, const TPacketFieldDefs& fields) const {
        const TDeltaNodes* nodes = &rows;
        const TPacketFieldDefs* level = &fields;
        const TDeltaNode* node = nullptr;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (i > 0) {
                const int f = FindPacketField(*level, path[i].dataset);
                const int k = f < 0 ? -1 : DetailIndex(*level, f);
                if (k < 0 || static_cast<std::size_t>(k) >= node->details.size()) return nullptr;
                nodes = &node->details[static_cast<std::size_t>(k)];
                level = &(*level)[static_cast<std::size_t>(f)].fields;
            }
            if (path[i].row >= nodes->size() || !(*nodes)[path[i].row].record) return nullptr;
            node = &(*nodes)[path[i].row];
        }
        return node;
    }
};

namespace {

enum class DeltaMode { Changes, AllInserted, AllDeleted };

void AddDelta(TRecordStore& store, const TPacketFieldDefs& fields, DeltaMode mode, TPacketRowSet& out,
              TPacketRowPath& path, TDeltaNodes* nodes) {
    std::vector<const TPacketFieldDef*> detailDefs;
    for (const TPacketFieldDef& f : fields)
        if (f.dataType == ftDataSet) detailDefs.push_back(&f);
    // Notes the record of the row at the path; the nodes of its nested row sets, when noting.
    auto note = [&](TRecord* r) -> std::vector<TDeltaNodes>* {
        if (!nodes) return nullptr;
        const std::size_t at = path.back().row;
        if (nodes->size() <= at) nodes->resize(at + 1);
        TDeltaNode& node = (*nodes)[at];
        node.store = &store;
        node.record = r;
        node.details.resize(detailDefs.size());
        return &node.details;
    };
    auto details = [&](TRecord* r, DeltaMode childMode, TPacketRow& row,
                       std::vector<TDeltaNodes>* childNodes) {
        row.details.resize(detailDefs.size());
        for (std::size_t k = 0; k < r->Nested.size() && k < row.details.size(); ++k) {
            path.push_back({detailDefs[k]->name, 0});
            AddDelta(*r->Nested[k], detailDefs[k]->fields, childMode, row.details[k], path,
                     childNodes ? &(*childNodes)[k] : nullptr);
            path.pop_back();
        }
    };
    if (mode == DeltaMode::Changes) {
        // Room for the rows of the records' own changes (a modified record takes two).
        std::size_t rows = 0;
        for (const TRecord* r : store.Records())
            rows += r->Status == usModified ? 2 : r->Status != usUnmodified ? 1 : 0;
        out.reserve(out.size() + rows);
    }
    for (TRecord* r : store.Records()) {
        TUpdateStatus status = r->Status;
        if (mode == DeltaMode::AllInserted) {
            if (r->IsDeleted()) continue;
            status = usInserted;
        } else if (mode == DeltaMode::AllDeleted) {
            if (status == usInserted) continue;
            status = usDeleted;
        }
        path.back().row = out.size();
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
    TPacketRowPath path{{AnsiString(), 0}};
    AddDelta(*Store(), delta.fields, DeltaMode::Changes, delta.rows, path, map ? &map->rows : nullptr);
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
                const TDeltaNode* node = map.Find(row.path, delta.fields);
                if (!node || node->record->IsDeleted())
                    throw EDataPacketError("no changed row at " + DescribeRowPath(row.path));
                TakeServerValues(node->record->Values, PacketFieldsAt(delta.fields, row.path), row.values);
                node->store->Touch();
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
        const TDeltaNode* node = map.Find(e.path, fields);
        TRecordStore* store = node ? node->store : nullptr;
        TRecord* record = node ? node->record : nullptr;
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
