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
#include <vector>

#include "platform/base/Variant.h"
#include "platform/data/FieldTypes.h"

class TRecordStore;

struct TRecord {
    std::uint64_t Id = 0;
    std::vector<Variant> Values;
    // The values before the first logged change (kept for modified and deleted records).
    std::vector<Variant> Original;
    bool HasOriginal = false;
    TUpdateStatus Status = usUnmodified;
    // One store per nested dataset field of the record.
    std::vector<std::shared_ptr<TRecordStore>> Nested;

    bool IsDeleted() const noexcept { return Status == usDeleted; }
};

class TRecordStore {
  public:
    TRecordStore(int slotCount, int nestedCount);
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
    const std::vector<std::unique_ptr<TRecord>>& Records() const noexcept { return records_; }
    int Count() const noexcept { return static_cast<int>(records_.size()); }
    // Records not marked deleted.
    int LiveCount() const noexcept { return liveCount_; }

    // A new record with null values and empty nested stores, not yet in the store.
    std::unique_ptr<TRecord> NewRecord() const;
    // Adds the record before `before` (at the end when null) and returns it. A logged store marks it
    // inserted; loaded rows are added with logged = false and stay unmodified.
    TRecord* Add(std::unique_ptr<TRecord> record, const TRecord* before = nullptr, bool logged = true);
    // Adds a record at the end with the change-log state it carries (Status, and Original for a modified
    // or deleted record), as a saved change log restores it.
    TRecord* AddRestored(std::unique_ptr<TRecord> record);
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

    // Bumped on every change of rows, so that cursors know to rebuild their views.
    std::uint64_t Version() const noexcept { return version_; }
    void Touch() noexcept { ++version_; }

  private:
    void Remove(TRecord* record);
    void CopyRecords(const TRecordStore& source);

    int slotCount_;
    int nestedCount_;
    bool logChanges_ = true;
    int liveCount_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t version_ = 1;
    std::vector<std::unique_ptr<TRecord>> records_;
    // The records by id (ids are given out in order, so the id is the index; a removed record leaves null).
    std::vector<TRecord*> byId_;
};
