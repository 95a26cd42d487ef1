#include "platform/data/RecordStore.h"

#include <algorithm>

#include "platform/base/Exceptions.h"

TRecordStore::TRecordStore(int slotCount, int nestedCount)
    : slotCount_(slotCount), nestedCount_(nestedCount) {}

void TRecordStore::CopyRecords(const TRecordStore& source) {
    records_.clear();
    byId_.clear();
    slotCount_ = source.slotCount_;
    nestedCount_ = source.nestedCount_;
    logChanges_ = source.logChanges_;
    liveCount_ = source.liveCount_;
    nextId_ = source.nextId_;
    records_.reserve(source.records_.size());
    byId_.assign(source.byId_.size(), nullptr);
    for (const auto& r : source.records_) {
        auto copy = std::make_unique<TRecord>(*r);
        for (auto& nested : copy->Nested)
            nested = nested->Clone();
        byId_[copy->Id] = copy.get();
        records_.push_back(std::move(copy));
    }
    ++version_;
}

void TRecordStore::SetLayout(int slotCount, int nestedCount) {
    if (slotCount == slotCount_ && nestedCount == nestedCount_) return;
    if (!records_.empty()) throw EDatabaseError("The rows of a nested dataset do not match its fields");
    slotCount_ = slotCount;
    nestedCount_ = nestedCount;
}

void TRecordStore::ExtendSlots(int slotCount) {
    if (slotCount <= slotCount_) return;
    for (auto& r : records_) {
        r->Values.resize(static_cast<std::size_t>(slotCount), Variant::Null());
        if (r->HasOriginal) r->Original.resize(static_cast<std::size_t>(slotCount), Variant::Null());
    }
    slotCount_ = slotCount;
    ++version_;
}

void TRecordStore::MergeRecord(TRecord* record) {
    if (record->IsDeleted()) {
        byId_[record->Id] = nullptr;
        auto it = std::find_if(records_.begin(), records_.end(),
                               [record](const std::unique_ptr<TRecord>& r) { return r.get() == record; });
        if (it != records_.end()) records_.erase(it);
    } else {
        record->Status = usUnmodified;
        record->Original.clear();
        record->HasOriginal = false;
    }
    ++version_;
}

std::shared_ptr<TRecordStore> TRecordStore::Clone() const {
    auto copy = std::make_shared<TRecordStore>(slotCount_, nestedCount_);
    copy->CopyRecords(*this);
    return copy;
}

void TRecordStore::RestoreFrom(const TRecordStore& source) {
    if (&source != this) CopyRecords(source);
}

std::unique_ptr<TRecord> TRecordStore::NewRecord() const {
    auto r = std::make_unique<TRecord>();
    r->Values.assign(static_cast<std::size_t>(slotCount_), Variant::Null());
    r->Nested.reserve(static_cast<std::size_t>(nestedCount_));
    // A nested store's own slot layout is given by its dataset field when it is first opened.
    for (int i = 0; i < nestedCount_; ++i)
        r->Nested.push_back(std::make_shared<TRecordStore>(0, 0));
    return r;
}

TRecord* TRecordStore::Add(std::unique_ptr<TRecord> record, const TRecord* before, bool logged) {
    record->Id = nextId_++;
    record->Status = logged && logChanges_ ? usInserted : usUnmodified;
    record->HasOriginal = false;
    record->Original.clear();
    TRecord* raw = record.get();
    if (byId_.size() <= raw->Id) byId_.resize(raw->Id + 1, nullptr);
    byId_[raw->Id] = raw;
    if (before) {
        auto it = std::find_if(records_.begin(), records_.end(),
                               [before](const std::unique_ptr<TRecord>& r) { return r.get() == before; });
        records_.insert(it, std::move(record));
    } else {
        records_.push_back(std::move(record));
    }
    ++liveCount_;
    ++version_;
    return raw;
}

TRecord* TRecordStore::AddRestored(std::unique_ptr<TRecord> record) {
    const TUpdateStatus status = record->Status;
    std::vector<Variant> original = std::move(record->Original);
    const bool hasOriginal = record->HasOriginal && (status == usModified || status == usDeleted);
    TRecord* raw = Add(std::move(record), nullptr, false);
    raw->Status = status;
    if (hasOriginal) {
        raw->Original = std::move(original);
        raw->HasOriginal = true;
    }
    if (status == usDeleted) --liveCount_;
    return raw;
}

void TRecordStore::RefreshRecord(TRecord* record, std::vector<Variant> values) {
    if (record->IsDeleted()) ++liveCount_;
    record->Values = std::move(values);
    record->Original.clear();
    record->HasOriginal = false;
    record->Status = usUnmodified;
    ++version_;
}

void TRecordStore::Update(TRecord* record, std::vector<Variant> values) {
    if (logChanges_ && record->Status == usUnmodified) {
        record->Original = std::move(record->Values);
        record->HasOriginal = true;
        record->Status = usModified;
    }
    record->Values = std::move(values);
    ++version_;
}

void TRecordStore::Delete(TRecord* record) {
    if (record->IsDeleted()) return;
    if (!logChanges_ || record->Status == usInserted) {
        Remove(record);
        return;
    }
    if (!record->HasOriginal) {
        record->Original = record->Values;
        record->HasOriginal = true;
    }
    record->Status = usDeleted;
    --liveCount_;
    ++version_;
}

void TRecordStore::Remove(TRecord* record) {
    if (!record->IsDeleted()) --liveCount_;
    byId_[record->Id] = nullptr;
    auto it = std::find_if(records_.begin(), records_.end(),
                           [record](const std::unique_ptr<TRecord>& r) { return r.get() == record; });
    if (it != records_.end()) records_.erase(it);
    ++version_;
}

void TRecordStore::Clear() {
    records_.clear();
    byId_.clear();
    liveCount_ = 0;
    ++version_;
}

TRecord* TRecordStore::FindById(std::uint64_t id) const {
    return id < byId_.size() ? byId_[id] : nullptr;
}

int TRecordStore::ChangeCount() const {
    int n = 0;
    for (const auto& r : records_) {
        if (r->Status != usUnmodified) ++n;
        for (const auto& nested : r->Nested)
            n += nested->ChangeCount();
    }
    return n;
}

void TRecordStore::MergeChangeLog() {
    std::vector<std::unique_ptr<TRecord>> kept;
    kept.reserve(records_.size());
    for (auto& r : records_) {
        if (r->IsDeleted()) {
            byId_[r->Id] = nullptr;
            continue;
        }
        r->Status = usUnmodified;
        r->Original.clear();
        r->HasOriginal = false;
        for (auto& nested : r->Nested)
            nested->MergeChangeLog();
        kept.push_back(std::move(r));
    }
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
            ++liveCount_;
            [[fallthrough]];
        case usModified:
            if (record->HasOriginal) record->Values = std::move(record->Original);
            record->Original.clear();
            record->HasOriginal = false;
            record->Status = usUnmodified;
            ++version_;
            return true;
    }
    return false;
}

void TRecordStore::CancelUpdates() {
    std::vector<TRecord*> all;
    all.reserve(records_.size());
    for (auto& r : records_)
        all.push_back(r.get());
    for (TRecord* r : all) {
        for (auto& nested : r->Nested)
            nested->CancelUpdates();
        RevertRecord(r);
    }
    ++version_;
}
