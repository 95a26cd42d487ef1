// The in-memory rows of a dataset, shared by every cursor on them (clones, and the nested dataset of a
// master record).
//
// A record holds one value per stored slot (the data fields and the internal calculated fields), its
// change-log state and, for each nested dataset field, the store of its detail rows. Records keep their
// store order (the order of appending and inserting); cursors build their own views on it (filters,
// indexes, master ranges).
//
// The change log lives in the records: with LogChanges on, a posted edit keeps the record's values from
// before the first change (Original) and marks it modified; a new record is marked inserted; a deleted
// record stays, marked deleted and hidden from every view, until the log is merged or cancelled. With
// LogChanges off the store changes in place and forgets.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/RecordCell.h"

class TRecordStore;

// The values of a record: one cell per slot, held by its store (see TRecordStore).
class TRecordValues {
  public:
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    Variant Get(std::size_t i) const { return data_[i].Get(); }
    const TRecordCell& Cell(std::size_t i) const noexcept { return data_[i]; }
    void Set(std::size_t i, const Variant& value) { data_[i].Set(value); }
    void Set(std::size_t i, Variant&& value) { data_[i].Set(std::move(value)); }
    std::vector<Variant> ToVector() const;

  private:
    friend class TRecordStore;
    TRecordCell* data_ = nullptr;
    std::size_t size_ = 0;
};

struct TRecord {
    std::uint64_t Id = 0;
    TRecordValues Values;
    // The values before the first logged change (kept for modified and deleted records).
    std::vector<Variant> Original;
    bool HasOriginal = false;
    TUpdateStatus Status = usUnmodified;
    // One store per nested dataset field of the record.
    std::vector<std::shared_ptr<TRecordStore>> Nested;

    bool IsDeleted() const noexcept { return Status == usDeleted; }
};

class TRecordStore {
    struct Releaser {
        TRecordStore* store;
        void operator()(TRecord* record) const noexcept {
            --store->pending_;
            store->Release(record);
        }
    };

  public:
    // A record taken from the store's pool and not yet added; it goes back to the pool unless added.
    using TNewRecord = std::unique_ptr<TRecord, Releaser>;

    TRecordStore(int slotCount, int nestedCount);
    ~TRecordStore();
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    // A copy of every record (nested stores copied too); ids are kept, so bookmarks stay valid.
    std::shared_ptr<TRecordStore> Clone() const;
    // Makes this store hold the same records as source (a copy of them).
    void RestoreFrom(const TRecordStore& source);

    int SlotCount() const noexcept { return slotCount_; }
    // Gives an empty store its layout (a nested store gets it from the dataset that first opens it);
    // raises EDatabaseError when the store holds records of another layout.
    void SetLayout(int slotCount, int nestedCount);
    // Adds null slots at the end of every record (never removes any).
    void ExtendSlots(int slotCount);
    int NestedCount() const noexcept { return nestedCount_; }
    bool LogChanges() const noexcept { return logChanges_; }
    void SetLogChanges(bool on) noexcept { logChanges_ = on; }

    // Every record in store order, deleted ones included.
    const std::vector<TRecord*>& Records() const noexcept { return records_; }
    int Count() const noexcept { return static_cast<int>(records_.size()); }
    // Records not marked deleted.
    int LiveCount() const noexcept { return liveCount_; }

    // A new record with null values and empty nested stores, not yet in the store.
    TNewRecord NewRecord();
    // A new record with the given values in its slots (Null for the slots past them, and for an Empty
    // value when emptyAsNull) and its nested stores left null for the caller to give; not yet in the
    // store.
    TNewRecord NewRecord(std::span<const Variant> values, bool emptyAsNull);
    // The same, moving the values.
    TNewRecord NewRecordMoving(std::span<Variant> values, bool emptyAsNull);
    // Adds the record before `before` (at the end when null) and returns it. A logged store marks it
    // inserted; loaded rows are added with logged = false and stay unmodified.
    TRecord* Add(TNewRecord record, const TRecord* before = nullptr, bool logged = true);
    // Adds a record at the end with the change-log state it carries (Status, and Original for a modified
    // or deleted record), as a saved change log restores it.
    TRecord* AddRestored(TNewRecord record);
    // Writes a posted edit into the record, keeping the original values when logging.
    void Update(TRecord* record, std::vector<Variant> values);
    // Deletes the record: marked deleted when logging (unless it was inserted since the last merge),
    // removed otherwise.
    void Delete(TRecord* record);
    // Removes every record.
    void Clear();

    TRecord* FindById(std::uint64_t id) const;

    // Records changed since the last merge, nested changes included.
    int ChangeCount() const;
    // Forgets the change log: deleted records go, the others become unmodified (nested stores too).
    void MergeChangeLog();
    // Undoes every logged change (nested stores too).
    void CancelUpdates();
    // Undoes the logged changes of one record; false when it has none. A record inserted since the
    // merge is removed.
    bool RevertRecord(TRecord* record);
    // Forgets the logged changes of one record as applied (a deleted record goes).
    void MergeRecord(TRecord* record);
    // Takes values as the record's values as read and drops its logged change (a deleted record comes
    // back); its nested stores are left as they are.
    void RefreshRecord(TRecord* record, std::vector<Variant> values);
    // Removes the record, its logged change and its nested records (a row that no longer exists).
    void Discard(TRecord* record) { Remove(record); }

    // Makes room for that many more records.
    void Reserve(std::size_t more);

    // Bumped on every change of rows, so that cursors know to rebuild their views.
    std::uint64_t Version() const noexcept { return version_; }
    void Touch() noexcept { ++version_; }

  private:
    // Records live in chunks of the pool, each record with its slots in the chunk's value block, so that
    // a record costs no allocation of its own. A removed record goes back to the pool; records never
    // move, so pointers to them stay valid while they are in the store.
    struct Chunk {
        std::unique_ptr<TRecord[]> records;
        std::unique_ptr<TRecordCell[]> values;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    TRecord* Allocate();
    template <class Values>
    TNewRecord NewRecordFrom(Values values, bool emptyAsNull);
    void Release(TRecord* record) noexcept;
    void ReleaseAll() noexcept;
    // Moves values into the record's slots (Null for the slots past them).
    void Assign(TRecord* record, std::vector<Variant>&& values);
    void Remove(TRecord* record);
    void CopyRecords(const TRecordStore& source);

    int slotCount_;
    int nestedCount_;
    bool logChanges_ = true;
    int liveCount_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t version_ = 1;
    std::vector<TRecord*> records_;
    // The records by id (ids are given out in order, so the id is the index; a removed record leaves null).
    std::vector<TRecord*> byId_;
    std::vector<Chunk> chunks_;
    std::vector<TRecord*> free_;
    // Records handed out by NewRecord and not yet added or given back.
    std::size_t pending_ = 0;
};
