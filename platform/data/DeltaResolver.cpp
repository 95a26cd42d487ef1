// The resolver side: a delta walked in resolving order (see DeltaResolver.h).
#include "platform/data/DeltaResolver.h"

#include <memory>
#include <utility>

namespace {

class Walker {
  public:
    // consume: the rows' values may be moved into the changes (the walk owns the packet).
    Walker(IDeltaResolver& resolver, bool consume) : resolver_(resolver), consume_(consume) {}

    void WalkSet(const TPacketFieldDefs& fields, const TPacketRowSet& rows, const AnsiString& table,
                 const TDeltaChange* master) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].status == usDeleted) Handle(fields, rows, i, table, master);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A modified row is handled with its original, the row before it.
            if (rows[i].status != usDeleted && rows[i].status != usModified)
                Handle(fields, rows, i, table, master);
        }
    }

    TPacketRowPath path{{AnsiString(), 0}};

  private:
    // The values of a row for a change: exchanged with the packet's when the walk owns it (the packet
    // keeps the change's previous values, to be freed with it), else copied.
    void Take(const std::vector<Variant>& values, std::vector<Variant>& into) const {
        if (consume_)
            into.swap(const_cast<std::vector<Variant>&>(values));
        else
            into = values;
    }

    // The change of the rows of a level (0 for the head rows): one serves every row of the level, its
    // buffers kept from row to row. A level's change stays put while the levels below it are walked.
    TDeltaChange& ChangeOfLevel(std::size_t level) {
        while (changes_.size() <= level)
            changes_.push_back(std::make_unique<TDeltaChange>());
        return *changes_[level];
    }

    void Handle(const TPacketFieldDefs& fields, const TPacketRowSet& rows, std::size_t i,
                const AnsiString& table, const TDeltaChange* master) {
        const TPacketRow& row = rows[i];
        path.back().row = i;
        TDeltaChange& change = ChangeOfLevel(path.size() - 1);
        change.kind = usUnmodified;
        change.tableName = table;
        change.path = path;
        change.fields = &fields;
        change.master = master;
        change.changed.clear();
        switch (row.status) {
            case usInserted:
                change.kind = usInserted;
                change.oldValues.clear();
                Take(row.values, change.newValues);
                Call(&IDeltaResolver::InsertRow, change);
                WalkDetails(fields, row, change);
                return;
            case usDeleted:
                change.kind = usDeleted;
                change.newValues.clear();
                Take(row.values, change.oldValues);
                WalkDetails(fields, row, change);
                path.back().row = i;
                Call(&IDeltaResolver::DeleteRow, change);
                return;
            default:
                change.oldValues = row.values;
                change.newValues = row.values;
                if (i + 1 < rows.size() && rows[i + 1].status == usModified) {
                    change.kind = usModified;
                    const std::vector<Variant>& changes = rows[i + 1].values;
                    change.changed.assign(changes.size(), false);
                    for (std::size_t f = 0; f < changes.size(); ++f) {
                        if (changes[f].IsEmpty()) continue;
                        change.newValues[f] = changes[f];
                        change.changed[f] = true;
                    }
                    Call(&IDeltaResolver::UpdateRow, change);
                } else {
                    change.kind = usUnmodified;
                }
                WalkDetails(fields, row, change);
        }
    }

    void WalkDetails(const TPacketFieldDefs& fields, const TPacketRow& row, const TDeltaChange& master) {
        // A row of a dataset without dataset fields (CheckPacket holds them to one another) has none.
        if (row.details.empty()) return;
        std::size_t k = 0;
        for (const TPacketFieldDef& field : fields) {
            if (field.dataType != ftDataSet) continue;
            path.push_back({field.name, 0});
            WalkSet(field.fields, row.details[k++], field.tableName, &master);
            path.pop_back();
        }
    }

    void Call(void (IDeltaResolver::*method)(TDeltaChange&), TDeltaChange& change) {
        try {
            (resolver_.*method)(change);
        } catch (const EAbort&) {
            throw;
        } catch (const EDeltaResolveError&) {
            throw;
        } catch (const Exception& e) {
            throw EDeltaResolveError(e.Message(), e.ClassName(), change, std::current_exception());
        } catch (const std::exception& e) {
            throw EDeltaResolveError(e.what(), ExceptionClassName(e), change, std::current_exception());
        }
    }

    IDeltaResolver& resolver_;
    bool consume_;
    std::vector<std::unique_ptr<TDeltaChange>> changes_;
};

const char* ChangeName(TUpdateStatus kind) {
    switch (kind) {
        case usInserted:
            return "insert";
        case usModified:
            return "update";
        case usDeleted:
            return "delete";
        default:
            return "nested changes";
    }
}

}  // namespace

int TDeltaChange::FieldIndex(const AnsiString& name) const {
    const int index = fields ? FindPacketField(*fields, name) : -1;
    if (index < 0) throw EDataPacketError("Field '" + name + "' not found in the delta of " + tableName);
    return index;
}

std::string TDeltaChange::DataSetPath() const {
    std::string text;
    for (const TPacketRowRef& ref : path) {
        if (ref.dataset.empty()) continue;
        if (!text.empty()) text += '.';
        text += ref.dataset;
    }
    return text;
}

EDeltaResolveError::EDeltaResolveError(const AnsiString& message, AnsiString errorClass,
                                       const TDeltaChange& change, std::exception_ptr cause)
    : EDatabaseError(message),
      errorClass_(std::move(errorClass)),
      cause_(std::move(cause)),
      kind_(change.kind),
      tableName_(change.tableName),
      path_(change.path),
      oldValues_(change.oldValues),
      newValues_(change.newValues) {}

std::string EDeltaResolveError::Where() const {
    return std::string(ChangeName(kind_)) + " of " + DescribeRowPath(path_) + " (table " + tableName_ + ")";
}

namespace {

void Resolve(const TDataPacket& delta, IDeltaResolver& resolver, bool consume, TDeltaCheck check) {
    if (delta.kind != pkDelta) throw EDataPacketError("Only a delta packet can be resolved");
    if (check == TDeltaCheck::Check) CheckPacket(delta);
    Walker walker(resolver, consume);
    walker.WalkSet(delta.fields, delta.rows, VarToStr(delta.params.Get(kPacketTableName)), nullptr);
}

}  // namespace

void ResolveDelta(const TDataPacket& delta, IDeltaResolver& resolver, TDeltaCheck check) {
    Resolve(delta, resolver, false, check);
}

void ResolveDelta(TDataPacket&& delta, IDeltaResolver& resolver, TDeltaCheck check) {
    // The packet is the caller's to give up: const only for the walk's sake.
    Resolve(delta, resolver, true, check);
}
