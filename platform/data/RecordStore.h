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
    void Set(std::size_t i, const Variant& value) {
        data_[i].Set(value);
        owns_ = owns_ || data_[i].Owns();
    }
    void Set(std::size_t i, Variant&& value) {
        data_[i].Set(std::move(value));
        owns_ = owns_ || data_[i].Owns();
    }
    std::vector<Variant> ToVector() const;

  private:
    friend class TRecordStore;
    TRecordCell* data_ = nullptr;
    std::uint32_t size_ = 0;
    // Whether a cell may own memory: the cells of a record that owns none need no destroying.
    bool owns_ = false;
};

// A vector that takes one pointer in its owner while it is empty: what most records leave empty (the
// original values of an unchanged record, the nested stores of a dataset without dataset fields).
template <class T>
class TLazyVector {
  public:
    TLazyVector() noexcept = default;
    TLazyVector(const TLazyVector& other)
        : items_(other.empty() ? nullptr : new std::vector<T>(*other.items_)) {}
    TLazyVector(TLazyVector&& other) noexcept = default;
    TLazyVector& operator=(const TLazyVector& other) {
        if (this != &other) *this = other.ToVector();
        return *this;
    }
    TLazyVector& operator=(TLazyVector&& other) noexcept = default;
    TLazyVector& operator=(const std::vector<T>& items) { return *this = std::vector<T>(items); }
    TLazyVector& operator=(std::vector<T>&& items) {
        if (items.empty())
            items_.reset();
        else if (items_)
            *items_ = std::move(items);
        else
            items_ = std::make_unique<std::vector<T>>(std::move(items));
        return *this;
    }

    std::size_t size() const noexcept { return items_ ? items_->size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    T& operator[](std::size_t i) { return (*items_)[i]; }
    const T& operator[](std::size_t i) const { return (*items_)[i]; }
    T* begin() noexcept { return items_ ? items_->data() : nullptr; }
    T* end() noexcept { return begin() + size(); }
    const T* begin() const noexcept { return items_ ? items_->data() : nullptr; }
    const T* end() const noexcept { return begin() + size(); }
    operator std::span<const T>() const noexcept { return {begin(), size()}; }

    void clear() noexcept { items_.reset(); }
    void push_back(T item) { Items().push_back(std::move(item)); }
    void reserve(std::size_t n) {
        if (n > 0) Items().reserve(n);
    }
    void resize(std::size_t n) {
        if (n != size()) Items().resize(n);
    }
    void resize(std::size_t n, const T& value) {
        if (n != size()) Items().resize(n, value);
    }
    std::vector<T> ToVector() const { return items_ ? *items_ : std::vector<T>(); }
    // The items, leaving this empty.
    std::vector<T> Take() noexcept {
        std::vector<T> items;
        if (items_) items.swap(*items_);
        items_.reset();
        return items;
    }

  private:
    std::vector<T>& Items() {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        return *items_;
    }

    std::unique_ptr<std::vector<T>> items_;
};

struct TRecord {
    std::uint64_t Id = 0;
    TRecordValues Values;
    // The values before the first logged change (kept for modified and deleted records).
    TLazyVector<Variant> Original;
    bool HasOriginal = false;
    TUpdateStatus Status = usUnmodified;
    // One store per nested dataset field of the record.
    TLazyVector<std::shared_ptr<TRecordStore>> Nested;

    bool IsDeleted() const noexcept { return Status == usDeleted; }
};

// The slots of a record being made (TRecordStore::NewRecordFilled), each Null until given its value.
class TRecordFill {
  public:
    std::size_t size() const noexcept { return size_; }
    void Text(std::size_t i, std::string_view text) {
        cells_[i].InitText(text);
        owns_ = owns_ || cells_[i].Owns();
    }
    void Real(std::size_t i, double value) noexcept { cells_[i].InitReal(value); }
    void Value(std::size_t i, Variant&& value) {
        if (value.VType() == varNull) return;
        cells_[i].Init(std::move(value));
        owns_ = owns_ || cells_[i].Owns();
    }

  private:
    friend class TRecordStore;
    TRecordFill(TRecordCell* cells, std::size_t size) noexcept : cells_(cells), size_(size) {}
    TRecordCell* cells_;
    std::size_t size_;
    bool owns_ = false;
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
    // The same, with the values fill(TRecordFill&) gives the slots (the others stay Null).
    template <class Fill>
    TNewRecord NewRecordFilled(Fill&& fill) {
        TNewRecord r(Allocate(), Releaser{this});
        ++pending_;
        // The cells of a record taken from the pool are null and own nothing.
        TRecordFill cells(r->Values.data_, r->Values.size());
        fill(cells);
        r->Values.owns_ = cells.owns_;
        r->Nested.resize(static_cast<std::size_t>(nestedCount_));
        return r;
    }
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
    class Chunk {
      public:
        // Room for capacity records of that many slots each, in one block; the records and their slots
        // are made as they are taken, so room never taken costs nothing but its address space.
        Chunk(std::size_t capacity, std::size_t slots);
        Chunk(Chunk&& other) noexcept;
        Chunk(const Chunk&) = delete;
        Chunk& operator=(const Chunk&) = delete;
        Chunk& operator=(Chunk&&) = delete;
        ~Chunk();
        std::size_t Capacity() const noexcept { return capacity_; }
        std::size_t Room() const noexcept { return capacity_ - used_; }
        // The next record, with null slots; the chunk must have room.
        TRecord* Take();
        // Gives every record taken that many slots (more than it has), the new ones null.
        void ExtendSlots(std::size_t slots);

      private:
        void DestroyBlockCells() noexcept;

        std::unique_ptr<std::byte[]> block_;
        TRecord* records_ = nullptr;
        // The slots: in the block, or in extended_ once ExtendSlots has moved them.
        TRecordCell* values_ = nullptr;
        std::unique_ptr<TRecordCell[]> extended_;
        std::size_t capacity_ = 0;
        std::size_t slots_ = 0;
        std::size_t used_ = 0;
    };

    // A record from the pool: its slots null, owning nothing.
    TRecord* Allocate();
    void AddChunk(std::size_t capacity);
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
