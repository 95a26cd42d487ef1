/*
 * Implements the record pool and the change log behind a dataset's rows. Each chunk holds its
 * TRecord objects followed by their cells. Allocate reuses released records first, then takes from
 * the last chunk, adding chunks that double in size up to 4096. New records go out as TNewRecord
 * and are counted in pending_ until Add takes them or the Releaser returns them to the pool. The
 * edit methods keep Status, Original and liveCount_ consistent and bump version_; ChangeCount,
 * MergeChangeLog and CancelUpdates recurse into nested stores.
 */
#include "platform/data/RecordStore.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "platform/base/Exceptions.h"

namespace {

// Records per chunk of the pool: small stores (the lines of one nested record) stay small, large ones
// grow in large steps.
constexpr std::size_t kFirstChunk = 8;
// Starting from 8, chunk capacities run 8, 16, 32 and so on up to 4096, then stay at 4096.
constexpr std::size_t kLargestChunk = 4096;

}  // namespace

std::vector<Variant> TRecordValues::ToVector() const {
    std::vector<Variant> values;
    values.reserve(size_);
    for (std::size_t i = 0; i < size_; ++i)
        values.push_back(data_[i].Get());
    return values;
}

TRecordStore::TRecordStore(int slotCount, int nestedCount)
    : slotCount_(slotCount), nestedCount_(nestedCount) {}

TRecordStore::~TRecordStore() = default;

// --- The pool ------------------------------------------------------------------------------------------

TRecordStore::Chunk::Chunk(std::size_t capacity, std::size_t slots)
    : block_(new std::byte[capacity * sizeof(TRecord) + capacity * slots * sizeof(TRecordCell)]),
      capacity_(capacity),
      slots_(slots) {
    // Cells start right after capacity records, so the record size must keep them aligned. The
    // block comes from plain new, hence the bound on TRecord's alignment.
    static_assert(sizeof(TRecord) % alignof(TRecordCell) == 0);
    static_assert(alignof(TRecord) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    records_ = reinterpret_cast<TRecord*>(block_.get());
    // Example: capacity 8 with 3 slots gives 8 records followed by 24 cells, and record i uses
    // cells 3i to 3i+2.
    values_ = reinterpret_cast<TRecordCell*>(block_.get() + capacity * sizeof(TRecord));
}

TRecordStore::Chunk::Chunk(Chunk&& other) noexcept
    : block_(std::move(other.block_)),
      records_(other.records_),
      values_(other.values_),
      extended_(std::move(other.extended_)),
      capacity_(other.capacity_),
      slots_(other.slots_),
      used_(other.used_) {
    // A moved-from chunk has a null block, so its destructor returns at once. Reallocating chunks_
    // moves block pointers, never the records themselves.
    other.used_ = 0;
}

TRecordStore::Chunk::~Chunk() {
    if (!block_) return;
    for (std::size_t i = 0; i < used_; ++i) {
        // Only the first used_ records were constructed. Block cells are destroyed only for
        // records flagged as owning, since the others hold inline values with nothing to free.
        if (!extended_ && records_[i].Values.owns_) std::destroy_n(values_ + i * slots_, slots_);
        records_[i].~TRecord();
    }
}

void TRecordStore::Chunk::DestroyBlockCells() noexcept {
    // Once extended, the cells belong to extended_'s array, which destroys them itself.
    if (extended_) return;
    for (std::size_t i = 0; i < used_; ++i)
        if (records_[i].Values.owns_) std::destroy_n(values_ + i * slots_, slots_);
}

TRecord* TRecordStore::Chunk::Take() {
    TRecord* r = new (records_ + used_) TRecord();
    TRecordCell* cells = values_ + used_ * slots_;
    for (std::size_t i = 0; i < slots_; ++i) {
        // The block's cells are made here (the extended ones were made with their array).
        if (!extended_) new (cells + i) TRecordCell();
        // Every slot starts Null rather than Empty; NewRecordFrom and NewRecordFilled rely on
        // this.
        cells[i].InitNull();
    }
    r->Values.data_ = cells;
    r->Values.size_ = static_cast<std::uint32_t>(slots_);
    ++used_;
    return r;
}

void TRecordStore::Chunk::ExtendSlots(std::size_t slots) {
    // The array covers the whole capacity, so records taken later find their wider slots already
    // made.
    auto values = std::make_unique<TRecordCell[]>(capacity_ * slots);
    for (std::size_t i = 0; i < used_; ++i) {
        TRecord& r = records_[i];
        TRecordCell* to = values.get() + i * slots;
        // Move assignment leaves the old cells Empty, so DestroyBlockCells below frees nothing
        // they handed over.
        std::move(values_ + i * slots_, values_ + (i + 1) * slots_, to);
        for (std::size_t k = slots_; k < slots; ++k)
            to[k].Set(Variant::Null());
        r.Values.data_ = to;
        r.Values.size_ = static_cast<std::uint32_t>(slots);
        // Keeps a logged record's Original as wide as its values, with the new slots Null.
        if (r.HasOriginal) r.Original.resize(slots, Variant::Null());
    }
    DestroyBlockCells();
    extended_ = std::move(values);
    values_ = extended_.get();
    slots_ = slots;
}

TRecord* TRecordStore::Allocate() {
    // Released records come first; Release has already left their cells Null.
    if (!free_.empty()) {
        TRecord* r = free_.back();
        free_.pop_back();
        return r;
    }
    if (chunks_.empty() || chunks_.back().Room() == 0)
        AddChunk(chunks_.empty() ? kFirstChunk : std::min(chunks_.back().Capacity() * 2, kLargestChunk));
    return chunks_.back().Take();
}

void TRecordStore::AddChunk(std::size_t capacity) {
    // Chunks take the current slot count, which is why SetLayout and CopyRecords drop the pool
    // before changing it.
    chunks_.emplace_back(capacity, static_cast<std::size_t>(slotCount_));
}

void TRecordStore::Release(TRecord* record) noexcept {
    for (std::size_t i = 0; i < record->Values.size(); ++i) {
        // Assigning an empty cell frees any block or box. For a record that owns nothing this is
        // skipped, since its cells hold only inline values.
        if (record->Values.owns_) record->Values.data_[i] = TRecordCell();
        record->Values.data_[i].InitNull();
    }
    record->Values.owns_ = false;
    record->Original.clear();
    record->Nested.clear();
    record->HasOriginal = false;
    record->Status = usUnmodified;
    record->Id = 0;
    // The record stays constructed in its chunk until Allocate hands it out again.
    free_.push_back(record);
}

void TRecordStore::ReleaseAll() noexcept {
    // With nothing pending, dropping the chunks destroys every record at once. Otherwise each
    // record is released one by one, so the pending record's chunk survives.
    if (pending_ == 0) {
        chunks_.clear();
        free_.clear();
    } else {
        // A record handed out and not yet added keeps its chunk.
        for (TRecord* r : records_)
            Release(r);
    }
    records_.clear();
    byId_.clear();
    liveCount_ = 0;
}

void TRecordStore::Assign(TRecord* record, std::vector<Variant>&& values) {
    // Example: with 5 slots and 3 values, slots 0 to 2 take the values and slots 3 and 4 become
    // Null; any extra values are ignored.
    const std::size_t n = std::min(values.size(), record->Values.size());
    for (std::size_t i = 0; i < n; ++i)
        record->Values.Set(i, std::move(values[i]));
    for (std::size_t i = n; i < record->Values.size(); ++i)
        record->Values.Set(i, Variant::Null());
}

TRecordStore::TNewRecord TRecordStore::NewRecord() {
    TNewRecord r(Allocate(), Releaser{this});
    // Counted until Add or the Releaser settles it; the layout changes check this count.
    ++pending_;
    r->Nested.reserve(static_cast<std::size_t>(nestedCount_));
    // A nested store's own slot layout is given by its dataset field when it is first opened.
    for (int i = 0; i < nestedCount_; ++i)
        r->Nested.push_back(std::make_shared<TRecordStore>(0, 0));
    return r;
}

template <class Values>
TRecordStore::TNewRecord TRecordStore::NewRecordFrom(Values values, bool emptyAsNull) {
    TNewRecord r(Allocate(), Releaser{this});
    ++pending_;
    // The cells of a record taken from the pool are null and own nothing: a null value leaves its cell
    // as it is, any other is given without a Set's freeing, and the record learns once whether any of
    // them owns memory.
    TRecordCell* cells = r->Values.data_;
    const std::size_t n = std::min(values.size(), r->Values.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The pooled cell is already Null, so a null value needs no write.
        if (values[i].VType() == varNull || (emptyAsNull && values[i].IsEmpty())) continue;
        // Const values must be copied; a mutable span lets the cells take the values over.
        if constexpr (std::is_const_v<typename Values::element_type>)
            cells[i].Init(values[i]);
        else
            cells[i].Init(std::move(values[i]));
        if (cells[i].Owns()) r->Values.owns_ = true;
    }
    // These are null store pointers, unlike the empty stores NewRecord() makes.
    r->Nested.resize(static_cast<std::size_t>(nestedCount_));
    return r;
}

TRecordStore::TNewRecord TRecordStore::NewRecord(std::span<const Variant> values, bool emptyAsNull) {
    return NewRecordFrom(values, emptyAsNull);
}

TRecordStore::TNewRecord TRecordStore::NewRecordMoving(std::span<Variant> values, bool emptyAsNull) {
    return NewRecordFrom(values, emptyAsNull);
}

// --- Layout --------------------------------------------------------------------------------------------

void TRecordStore::CopyRecords(const TRecordStore& source) {
    // A pending record's cells have the old width, so the slot count cannot change under it.
    if (slotCount_ != source.slotCount_ && pending_ != 0)
        throw EDatabaseError("The layout of rows cannot change while a record is being added");
    // With nothing pending, this drops every chunk, so the copies get chunks of the source's slot
    // count.
    ReleaseAll();
    slotCount_ = source.slotCount_;
    nestedCount_ = source.nestedCount_;
    logChanges_ = source.logChanges_;
    liveCount_ = source.liveCount_;
    nextId_ = source.nextId_;
    records_.reserve(source.records_.size());
    // Ids are kept, so byId_ takes the source's size and each copy lands at its own id; removed
    // ids stay null.
    byId_.assign(source.byId_.size(), nullptr);
    for (const TRecord* r : source.records_) {
        TRecord* copy = Allocate();
        copy->Id = r->Id;
        // Copy assignment duplicates owned blocks and boxes, so the two stores share no cell
        // memory.
        std::copy(r->Values.data_, r->Values.data_ + r->Values.size_, copy->Values.data_);
        copy->Values.owns_ = r->Values.owns_;
        copy->Original = r->Original;
        copy->HasOriginal = r->HasOriginal;
        copy->Status = r->Status;
        copy->Nested.reserve(r->Nested.size());
        for (const auto& nested : r->Nested)
            copy->Nested.push_back(nested->Clone());
        byId_[copy->Id] = copy;
        records_.push_back(copy);
    }
    ++version_;
}

void TRecordStore::SetLayout(int slotCount, int nestedCount) {
    if (slotCount == slotCount_ && nestedCount == nestedCount_) return;
    if (!records_.empty()) throw EDatabaseError("The rows of a nested dataset do not match its fields");
    // With nothing pending, the pool is dropped so later chunks use the new slot count. While a
    // record is pending, only the nested count may change.
    if (pending_ == 0) {
        chunks_.clear();
        free_.clear();
    } else if (slotCount != slotCount_) {
        throw EDatabaseError("The layout of rows cannot change while a record is being added");
    }
    slotCount_ = slotCount;
    nestedCount_ = nestedCount;
}

void TRecordStore::ExtendSlots(int slotCount) {
    // Slots are only ever added; a count that is not larger does nothing.
    if (slotCount <= slotCount_) return;
    const auto slots = static_cast<std::size_t>(slotCount);
    // Every chunk is widened, including the free records in it, so reused records match the new
    // count.
    for (Chunk& chunk : chunks_)
        chunk.ExtendSlots(slots);
    slotCount_ = slotCount;
    ++version_;
}

std::shared_ptr<TRecordStore> TRecordStore::Clone() const {
    auto copy = std::make_shared<TRecordStore>(slotCount_, nestedCount_);
    copy->CopyRecords(*this);
    return copy;
}

void TRecordStore::RestoreFrom(const TRecordStore& source) {
    // CopyRecords releases this store first, so copying from itself would empty the source.
    if (&source != this) CopyRecords(source);
}

// --- Records -------------------------------------------------------------------------------------------

TRecord* TRecordStore::Add(TNewRecord record, const TRecord* before, bool logged) {
    // Taken out of the TNewRecord so its Releaser does not return the record to the pool.
    TRecord* raw = record.release();
    --pending_;
    // Ids start at 1 and only grow, so a removed id is never handed out again.
    raw->Id = nextId_++;
    raw->Status = logged && logChanges_ ? usInserted : usUnmodified;
    raw->HasOriginal = false;
    raw->Original.clear();
    // Example: id 1 finds byId_ empty, so byId_ is resized to 2 with slot 0 left null; id 2 then
    // finds size 2 and is pushed.
    if (byId_.size() == raw->Id)
        byId_.push_back(raw);
    else {
        if (byId_.size() < raw->Id) byId_.resize(raw->Id + 1, nullptr);
        byId_[raw->Id] = raw;
    }
    if (before) {
        // If before is not in the store, the search ends at end() and the record is appended.
        auto it = std::find(records_.begin(), records_.end(), before);
        records_.insert(it, raw);
    } else {
        records_.push_back(raw);
    }
    ++liveCount_;
    ++version_;
    return raw;
}

TRecord* TRecordStore::AddRestored(TNewRecord record) {
    const TUpdateStatus status = record->Status;
    // Read before Add, because Add clears Original.
    std::vector<Variant> original = record->Original.Take();
    const bool hasOriginal = record->HasOriginal && (status == usModified || status == usDeleted);
    TRecord* raw = Add(std::move(record), nullptr, false);
    raw->Status = status;
    if (hasOriginal) {
        raw->Original = std::move(original);
        raw->HasOriginal = true;
    }
    // Add counted the record as live, but a deleted record is not.
    if (status == usDeleted) --liveCount_;
    return raw;
}

void TRecordStore::MergeRecord(TRecord* record) {
    // A merged deletion removes the record for good; liveCount_ already left it out.
    if (record->IsDeleted()) {
        byId_[record->Id] = nullptr;
        auto it = std::find(records_.begin(), records_.end(), record);
        if (it != records_.end()) {
            records_.erase(it);
            Release(record);
        }
    } else {
        record->Status = usUnmodified;
        record->Original.clear();
        record->HasOriginal = false;
    }
    ++version_;
}

void TRecordStore::RefreshRecord(TRecord* record, std::vector<Variant> values) {
    // A deleted record comes back, so it counts as live again.
    if (record->IsDeleted()) ++liveCount_;
    Assign(record, std::move(values));
    record->Original.clear();
    record->HasOriginal = false;
    record->Status = usUnmodified;
    ++version_;
}

void TRecordStore::Update(TRecord* record, std::vector<Variant> values) {
    // Only the first logged change captures Original. Later edits, and inserted records, keep what
    // they have.
    if (logChanges_ && record->Status == usUnmodified) {
        record->Original = record->Values.ToVector();
        record->HasOriginal = true;
        record->Status = usModified;
    }
    Assign(record, std::move(values));
    ++version_;
}

void TRecordStore::Delete(TRecord* record) {
    if (record->IsDeleted()) return;
    // Without logging, or for a record inserted since the merge, there is nothing to keep, so the
    // record goes at once.
    if (!logChanges_ || record->Status == usInserted) {
        Remove(record);
        return;
    }
    // A modified record already holds its values from before the edit, and those are the ones to
    // keep.
    if (!record->HasOriginal) {
        record->Original = record->Values.ToVector();
        record->HasOriginal = true;
    }
    record->Status = usDeleted;
    --liveCount_;
    ++version_;
}

void TRecordStore::Remove(TRecord* record) {
    // A record already marked deleted left liveCount_ when it was marked.
    if (!record->IsDeleted()) --liveCount_;
    byId_[record->Id] = nullptr;
    auto it = std::find(records_.begin(), records_.end(), record);
    if (it != records_.end()) {
        records_.erase(it);
        Release(record);
    }
    ++version_;
}

void TRecordStore::Clear() {
    ReleaseAll();
    ++version_;
}

void TRecordStore::Reserve(std::size_t more) {
    records_.reserve(records_.size() + more);
    // Ids index byId_, so the next ids need nextId_ plus more entries.
    byId_.reserve(static_cast<std::size_t>(nextId_) + more);
    // The pool takes the records in one chunk of their own when its free records and the room left in
    // its last chunk are too few (that room is then left unused).
    const std::size_t room = chunks_.empty() ? 0 : chunks_.back().Room();
    // Example: 10 free records, 5 of room and more = 5000. 5000 exceeds 15 and 4990 exceeds 4096,
    // so one chunk of 4990 is added. With more = 100, 90 fits within a normal chunk and nothing is
    // added.
    if (more <= free_.size() + room || more - free_.size() <= kLargestChunk) return;
    AddChunk(more - free_.size());
}

TRecord* TRecordStore::FindById(std::uint64_t id) const {
    // Ids past the last one handed out, and removed ids, give null.
    return id < byId_.size() ? byId_[id] : nullptr;
}

int TRecordStore::ChangeCount() const {
    int n = 0;
    for (const TRecord* r : records_) {
        // Deleted records count too, since their status is not unmodified.
        if (r->Status != usUnmodified) ++n;
        for (const auto& nested : r->Nested)
            n += nested->ChangeCount();
    }
    return n;
}

void TRecordStore::MergeChangeLog() {
    std::vector<TRecord*> kept;
    kept.reserve(records_.size());
    for (TRecord* r : records_) {
        // Release also clears the record's nested stores, so they need no merge.
        if (r->IsDeleted()) {
            byId_[r->Id] = nullptr;
            Release(r);
            continue;
        }
        r->Status = usUnmodified;
        r->Original.clear();
        r->HasOriginal = false;
        for (auto& nested : r->Nested)
            nested->MergeChangeLog();
        kept.push_back(r);
    }
    // Rebuilding the list keeps store order without erasing one record at a time.
    records_ = std::move(kept);
    ++version_;
}

bool TRecordStore::RevertRecord(TRecord* record) {
    switch (record->Status) {
        case usUnmodified:
            return false;
        case usInserted:
            Remove(record);
            return true;
        case usDeleted:
            // An undeleted record is live again, then gets its original values back just as a
            // modified one does.
            ++liveCount_;
            [[fallthrough]];
        case usModified:
            // Take moves the originals out, and Assign sets to Null any slots past them.
            if (record->HasOriginal) Assign(record, record->Original.Take());
            record->Original.clear();
            record->HasOriginal = false;
            record->Status = usUnmodified;
            ++version_;
            return true;
    }
    return false;
}

void TRecordStore::CancelUpdates() {
    // A copy, because reverting an inserted record removes it from records_ during the loop.
    const std::vector<TRecord*> all = records_;
    for (TRecord* r : all) {
        // Nested changes are cancelled before their own record is reverted.
        for (auto& nested : r->Nested)
            nested->CancelUpdates();
        RevertRecord(r);
    }
    ++version_;
}
