// The resolver side: a delta walked in resolving order (see DeltaResolver.h).
#include "platform/data/DeltaResolver.h"

#include <memory>
#include <utility>

namespace {

// The rows of a packet in memory as the walk reads them (a view's row sets are read alike).
class TPacketRows {
  public:
    // Holds pointers only: the row set and field defs must outlive the view. Nested views the k-th
    // detail row set of row i, where k counts dataset fields only.
    TPacketRows(const TPacketRowSet& rows, const TPacketFieldDefs& fields) : rows_(&rows), fields_(&fields) {}
    std::size_t size() const noexcept { return rows_->size(); }
    const TPacketFieldDefs& Fields() const noexcept { return *fields_; }
    TUpdateStatus Status(std::size_t i) const noexcept { return (*rows_)[i].status; }
    // Copies the whole row, reusing the buffer of the caller's vector.
    void ReadValues(std::size_t i, std::vector<Variant>& values) const { values = (*rows_)[i].values; }
    TPacketRows Nested(std::size_t i, std::size_t k) const {
        return {(*rows_)[i].details[k], DetailFields(*fields_, k)};
    }

  private:
    const TPacketRowSet* rows_;
    const TPacketFieldDefs* fields_;
};

// Walks the row sets of one form (TPacketRows, or TPacketView::TRowSet).
template <class Rows>
class Walker {
  public:
    explicit Walker(IDeltaResolver& resolver) : resolver_(resolver) {}

    // Takes two passes: all deletes first, then every other row except the modified halves of
    // pairs. With statuses [unmodified, modified, deleted, inserted], the first pass deletes row
    // 2, and the second updates row 0 (reading row 1 as its new values) and then inserts row 3.
    void WalkSet(const Rows& rows, const AnsiString& table, const TDeltaChange* master) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows.Status(i) == usDeleted) Handle(rows, i, table, master);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A modified row is handled with its original, the row before it.
            if (rows.Status(i) != usDeleted && rows.Status(i) != usModified) Handle(rows, i, table, master);
        }
    }

    // Holds one entry per level; the head entry has an empty dataset name, which DataSetPath
    // skips. WalkDetails pushes and pops an entry for each nested set.
    TPacketRowPath path{{AnsiString(), 0}};

  private:
    // The change of the rows of a level (0 for the head rows): one serves every row of the level, its
    // buffers kept from row to row. A level's change stays put while the levels below it are walked.
    TDeltaChange& ChangeOfLevel(std::size_t level) {
        // unique_ptr keeps each level's change at a fixed address as deeper levels are added,
        // because nested changes hold a pointer to it as master. That master is reused for the
        // next row of its level, so it reflects the head row only during the nested calls.
        while (changes_.size() <= level)
            changes_.push_back(std::make_unique<TDeltaChange>());
        return *changes_[level];
    }

    void Handle(const Rows& rows, std::size_t i, const AnsiString& table, const TDeltaChange* master) {
        path.back().row = i;
        // The depth of the path selects the shared change of this level.
        TDeltaChange& change = ChangeOfLevel(path.size() - 1);
        change.tableName = table;
        change.path = path;
        change.fields = &rows.Fields();
        change.master = master;
        // Cleared so that only an update carries change flags.
        change.changed.clear();
        switch (rows.Status(i)) {
            case usInserted:
                change.kind = usInserted;
                change.oldValues.clear();
                rows.ReadValues(i, change.newValues);
                // Head before body: the insert is made before the nested rows are walked.
                Call(&IDeltaResolver::InsertRow, change);
                WalkDetails(rows, i, change);
                return;
            case usDeleted:
                change.kind = usDeleted;
                change.newValues.clear();
                rows.ReadValues(i, change.oldValues);
                // Body before head: nested rows are resolved before the row itself is deleted.
                WalkDetails(rows, i, change);
                path.back().row = i;
                Call(&IDeltaResolver::DeleteRow, change);
                return;
            default:
                rows.ReadValues(i, change.oldValues);
                // Carriers and updates both start from the original row.
                change.newValues = change.oldValues;
                // A row directly followed by a usModified row forms a pair. Original [1,"A",10]
                // with modified [Empty,"B",Empty] gives newValues [1,"B",10] and changed
                // [false,true,false].
                if (i + 1 < rows.size() && rows.Status(i + 1) == usModified) {
                    change.kind = usModified;
                    rows.ReadValues(i + 1, modified_);
                    change.changed.assign(modified_.size(), false);
                    for (std::size_t f = 0; f < modified_.size(); ++f) {
                        if (modified_[f].IsEmpty()) continue;
                        // Moving out is harmless, since modified_ is reread for the next pair.
                        change.newValues[f] = std::move(modified_[f]);
                        change.changed[f] = true;
                    }
                    Call(&IDeltaResolver::UpdateRow, change);
                } else {
                    // A carrier calls nothing; it only passes its own row on as master for its
                    // nested changes.
                    change.kind = usUnmodified;
                }
                WalkDetails(rows, i, change);
        }
    }

    void WalkDetails(const Rows& rows, std::size_t i, const TDeltaChange& master) {
        // k indexes the dataset fields only, matching the detail order that Nested expects.
        std::size_t k = 0;
        for (const TPacketFieldDef& field : rows.Fields()) {
            if (field.dataType != ftDataSet) continue;
            path.push_back({field.name, 0});
            WalkSet(rows.Nested(i, k++), field.tableName, &master);
            path.pop_back();
        }
    }

    void Call(void (IDeltaResolver::*method)(TDeltaChange&), TDeltaChange& change) {
        // Catch clauses match in order, so the rethrowing ones must stay ahead of the Exception
        // clause. Types not caught here propagate unwrapped.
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
    std::vector<std::unique_ptr<TDeltaChange>> changes_;
    // The values of the modified row of a pair (Empty for a field that did not change).
    std::vector<Variant> modified_;
};

// usUnmodified falls to the default, so a carrier is described as "nested changes".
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
    // With no field defs the index is -1, so the lookup raises.
    const int index = fields ? FindPacketField(*fields, name) : -1;
    if (index < 0) throw EDataPacketError("Field '" + name + "' not found in the delta of " + tableName);
    return index;
}

// A path [{"",0},{"Body",2},{"Lines",0}] gives "Body.Lines".
std::string TDeltaChange::DataSetPath() const {
    std::string text;
    for (const TPacketRowRef& ref : path) {
        if (ref.dataset.empty()) continue;
        if (!text.empty()) text += '.';
        text += ref.dataset;
    }
    return text;
}

// Copies the change's kind, table, path and values, because the walker reuses and later destroys
// the change. The fields and master pointers are not kept.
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

template <class Rows>
void Walk(TPacketKind kind, const TPacketParams& params, const Rows& rows, IDeltaResolver& resolver) {
    // Checked before any resolver call, so a wrong kind makes no change at all.
    if (kind != pkDelta) throw EDataPacketError("Only a delta packet can be resolved");
    Walker<Rows> walker(resolver);
    // The head table name comes from the packet's table-name parameter; the head rows have no
    // master.
    walker.WalkSet(rows, VarToStr(params.Get(kPacketTableName)), nullptr);
}

}  // namespace

void ResolveDelta(const TDataPacket& delta, IDeltaResolver& resolver) {
    // Only this overload checks the packet here; the view was checked when it was made.
    CheckPacket(delta);
    // The temporary TPacketRows lives until the end of this statement, so its pointers stay valid
    // throughout the walk.
    Walk(delta.kind, delta.params, TPacketRows(delta.rows, delta.fields), resolver);
}

void ResolveDelta(const TPacketView& delta, IDeltaResolver& resolver) {
    Walk(delta.Kind(), delta.Params(), delta.Rows(), resolver);
}
