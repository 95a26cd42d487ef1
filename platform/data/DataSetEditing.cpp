// TDataSet: navigation, editing and bookmarks.
#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/data/DataSet.h"

// --- Navigation -------------------------------------------------------------------------------------------

void TDataSet::AfterNavigate(int distance, bool scrolled) {
    // Runs after every navigation, moved or not, so each BeforeScroll is matched by one
    // AfterScroll. A distance of 0 (First, Last) is reported as a whole dataset change, because
    // links cannot shift their window by a known amount; any other distance is reported as a
    // scroll by that many rows.
    if (scrolled) {
        RecordChanged();
        DataEvent(distance == 0 ? deDataSetChange : deDataSetScroll, distance);
    }
    Fire(AfterScroll);
}

void TDataSet::First() {
    // A pending edit is posted or cancelled before the cursor moves.
    CheckBrowseMode();
    Fire(BeforeScroll);
    EnsureView();
    // An empty view has no row 0, so the position becomes -1 and both Bof and Eof hold.
    SetViewPosition(view_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.empty();
    AfterNavigate(0, true);
}

void TDataSet::Last() {
    CheckBrowseMode();
    Fire(BeforeScroll);
    // Fetches every remaining batch first, so that the last row is the true last row and not the
    // last one loaded so far.
    while (FetchMore()) {
    }
    EnsureView();
    SetViewPosition(static_cast<int>(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
    AfterNavigate(0, true);
}

// Returns how far the cursor really went, which can be less than asked. Example: pos_ 3, distance
// 5, 6 rows loaded and no more to fetch: target 8 is clamped to 5, Eof is set and 2 is returned.
// When already at Eof going forward, or at Bof going back, nothing moves and only AfterScroll
// fires.
int TDataSet::MoveBy(int distance) {
    CheckBrowseMode();
    Fire(BeforeScroll);
    EnsureView();
    int moved = 0;
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        // Both flags are cleared and are set again only if the target has to be clamped at an end.
        bof_ = eof_ = false;
        int count = static_cast<int>(view_.size());
        int target = pos_ + distance;
        // Rows past the loaded ones are fetched batch by batch until the target exists or nothing
        // is left.
        while (target >= count && FetchMore()) {
            EnsureView();
            count = static_cast<int>(view_.size());
        }
        if (target >= count) {
            target = count - 1;
            eof_ = true;
        }
        // A target before the start lands on row 0, or on -1 when the view is empty.
        if (target < 0) {
            target = count > 0 ? 0 : -1;
            bof_ = true;
        }
        moved = target - pos_;
        SetViewPosition(target);
        if (count == 0) bof_ = eof_ = true;
    }
    AfterNavigate(moved, moved != 0);
    return moved;
}

bool TDataSet::IsEmpty() const {
    CheckActive();
    EnsureView();
    // A record being inserted counts as content even though the view holds no rows.
    return view_.empty() && state_ != dsInsert;
}

int TDataSet::RecNo() const {
    CheckActive();
    // The insert buffer is not a row of the view, so it has no number. An empty view (pos_ -1)
    // gives 0.
    if (state_ == dsInsert) return -1;
    EnsureView();
    return pos_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckBrowseMode();
    EnsureView();
    // Numbers outside 1..rows, or the current number, are ignored without any scroll events.
    // Example: recNo 5 with pos_ 1 moves by 3.
    if (recNo < 1 || recNo > static_cast<int>(view_.size()) || recNo == pos_ + 1) return;
    Fire(BeforeScroll);
    int distance = recNo - 1 - pos_;
    SetViewPosition(recNo - 1);
    bof_ = eof_ = false;
    AfterNavigate(distance, true);
}

int TDataSet::RecordCount() const {
    CheckActive();
    EnsureView();
    // Counts only the rows of the view; rows not fetched yet are not included until a call such as
    // Last loads them.
    return static_cast<int>(view_.size());
}

// --- Editing
// ------------------------------------------------------------------------------------------------

template <class Operation>
void TDataSet::RunOperation(const Operation& operation, const TDataSetErrorEvent& onError) {
    // Keeps running the operation until it returns. On EDatabaseError with no handler, or when the
    // handler leaves the action at daFail, the error is raised again. daAbort hands control to
    // Abort, and any other action runs the operation again.
    for (;;) {
        try {
            operation();
            return;
        } catch (EDatabaseError& e) {
            if (!onError) throw;
            TDataAction action = daFail;
            onError(this, &e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
}

void TDataSet::Edit() {
    CheckActive();
    // Already editing or inserting: nothing to do. An empty view turns Edit into Insert.
    if (state_ == dsEdit || state_ == dsInsert) return;
    EnsureView();
    if (view_.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    StartMasterEdit();
    Fire(BeforeEdit);
    RunOperation(
        [this] {
            TRecord* r = CurrentRecord();
            if (!r) DatabaseError("Cannot perform this operation on an empty dataset", this);
            editRecordId_ = r->Id;
            // The record's id and values are copied into the buffer before the state changes, so a
            // failed copy leaves the dataset browsing.
            editBuf_ = r->Values.ToVector();
        },
        OnEditError);
    // Keeps the nested stores as they are, so that Cancel can bring them back with RestoreNested.
    SnapshotNested();
    SetState(dsEdit);
    if (calcCount_ > 0) {
        CalculateFields(nullptr, calcValues_);
        calcValuesOf_ = nullptr;
    }
    DataEvent(deRecordChange);
    Fire(AfterEdit);
}

// The first half of Insert and Append. It remembers which record the new one goes before: 0 when
// appending or when there is no current row, otherwise the current record's id. Append first moves
// to the last row and sets Eof.
void TDataSet::BeginInsertAppend(bool append) {
    CheckActive();
    CheckBrowseMode();
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    StartMasterEdit();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    EnsureView();
    TRecord* cur = CurrentRecord();
    insertBeforeId_ = append || !cur ? 0 : cur->Id;
    if (append) {
        SetViewPosition(static_cast<int>(view_.size()) - 1);
        eof_ = true;
    }
    editRecordId_ = 0;
    // Every slot Null. The buffer keeps the Variants of the last post: a record sets few of its slots,
    // so only those are reset.
    const auto slots = static_cast<std::size_t>(slotCount_);
    // Shrinking first limits the reset loop to slots that stay. The resize after the loop pads
    // with Null when the buffer was shorter, such as after Cancel or Delete emptied it.
    if (editBuf_.size() > slots) editBuf_.resize(slots);
    for (Variant& v : editBuf_)
        if (v.VType() != varNull) {
            // Made anew in place: cheaper than an assignment, and nothing of the old value is wanted.
            std::destroy_at(&v);
            std::construct_at(&v, Variant::kNull);
        }
    editBuf_.resize(slots, Variant::Null());
    // Each nested field gets a fresh empty store. There is no snapshot, because a new record has
    // no original details to restore.
    editNested_.clear();
    nestedSnapshot_.clear();
    for (std::size_t i = 0; i < nestedFields_.size(); ++i)
        editNested_.push_back(std::make_shared<TRecordStore>(0, 0));
}

void TDataSet::EndInsertAppend() {
    // The state is dsInsert before InitNewRecord and OnNewRecord run, so their field writes land
    // in the edit buffer. If either throws, the insert is undone back to browsing and the error is
    // raised again.
    SetState(dsInsert);
    try {
        InitNewRecord();
        Fire(OnNewRecord);
    } catch (...) {
        editBuf_.clear();
        editNested_.clear();
        SetState(dsBrowse);
        RecordChanged();
        DataEvent(deDataSetChange);
        throw;
    }
    // Defaults set by the new-record code do not count as changes, so CheckBrowseMode cancels an
    // untouched insert instead of posting it.
    modified_ = false;
    RecordChanged();
    DataEvent(deDataSetChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
}

void TDataSet::Insert() {
    BeginInsertAppend(false);
    EndInsertAppend();
}

void TDataSet::Append() {
    BeginInsertAppend(true);
    EndInsertAppend();
}

void TDataSet::CheckRequiredFields() {
    for (TField* f : fields_->list_) {
        // Only required, writable data fields are checked. The first null or empty one gets the
        // focus and raises, inside Post's operation, so OnPostError can correct it and retry.
        if (!f->Required() || f->ReadOnly() || f->FieldKind() != fkData) continue;
        const Variant& v = editBuf_[static_cast<std::size_t>(f->slot_)];
        if (v.IsNull() || v.IsEmpty()) {
            f->FocusControl();
            DatabaseError("Field '" + f->DisplayName() + "' must have a value");
        }
    }
}

// Hook that runs once the store holds the posted record; it receives the record and whether it was
// inserted.
void TDataSet::InternalPost(TRecord* /*record*/, bool /*inserted*/) {}

void TDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) NotEditingError();
    // Control values are pulled into the buffer first, and deCheckBrowseMode lets the links flush
    // theirs.
    UpdateRecord();
    DataEvent(deCheckBrowseMode);
    Fire(BeforePost);
    // Captured before the operation, because the state changes only after it.
    bool inserted = state_ == dsInsert;
    RunOperation(
        [&] {
            CheckRequiredFields();
            // The edit buffer stays as it is until the post is done. A new record without internal
            // calculated fields takes its values from the buffer; the others from a copy.
            const bool internalCalc = OnCalcFields && slotCount_ != fieldDefs_->Count();
            std::vector<Variant> values;
            if (!inserted || internalCalc) {
                values = editBuf_;
                RunInternalCalc(values);
            }
            TRecord* posted = nullptr;
            if (inserted) {
                auto record = internalCalc ? store_->NewRecordMoving(values, false)
                                           : store_->NewRecord(std::span<const Variant>(editBuf_), false);
                // Edited detail stores are taken over; otherwise each nested slot gets an empty
                // store. Each store is then laid out with its nested dataset's slot count and
                // nested-field count.
                if (!editNested_.empty())
                    record->Nested = editNested_;
                else
                    for (auto& nested : record->Nested)
                        nested = std::make_shared<TRecordStore>(0, 0);
                for (std::size_t i = 0; i < record->Nested.size() && i < nestedFields_.size(); ++i)
                    if (nestedFields_[i]->nested_)
                        record->Nested[i]->SetLayout(
                            nestedFields_[i]->nested_->slotCount_,
                            static_cast<int>(nestedFields_[i]->nested_->nestedFields_.size()));
                // Read before Add, which changes the store version.
                bool inSync = viewVersion_ == store_->Version();
                const TRecord* before = insertBeforeId_ ? store_->FindById(insertBeforeId_) : nullptr;
                posted = store_->Add(std::move(record), before);
                // When the view was current, unsorted and unfiltered, the new record is spliced
                // into the view where the store placed it (before `before`, or at the end) and the
                // cursor moves onto it. Otherwise the stale version makes the next EnsureView
                // rebuild the view.
                if (inSync && !HasViewOrder() && !filtered_) {
                    // The plain view takes the new record where it went in the store.
                    auto at = before ? std::find(view_.begin(), view_.end(), before) : view_.end();
                    auto inserted_at = view_.insert(at, posted);
                    pos_ = static_cast<int>(inserted_at - view_.begin());
                    viewVersion_ = store_->Version();
                }
            } else {
                // Another cursor on the same rows may have deleted the record meanwhile.
                posted = store_->FindById(editRecordId_);
                if (!posted || posted->IsDeleted())
                    DatabaseError("Record not found or changed by another user", this);
                // A slot is unchanged only if both its type and its value match. An unchanged
                // record is only touched, not rewritten.
                bool same = values.size() == posted->Values.size();
                for (std::size_t i = 0; same && i < values.size(); ++i)
                    same = values[i].VType() == posted->Values.Cell(i).VType() &&
                           values[i] == posted->Values.Get(i);
                bool inSync = viewVersion_ == store_->Version();
                if (!same)
                    store_->Update(posted, std::move(values));
                else
                    store_->Touch();
                // An update leaves the record in place, so a plain view is still valid and is
                // marked current.
                if (inSync && !HasViewOrder() && !filtered_) viewVersion_ = store_->Version();
            }
            // The cursor follows the posted record even if the view is rebuilt.
            curId_ = posted->Id;
            InternalPost(posted, inserted);
        },
        OnPostError);
    // The buffer's values stay for the next insert to reuse (see BeginInsertAppend).
    editRecordId_ = 0;
    editNested_.clear();
    nestedSnapshot_.clear();
    // The master must then post rather than cancel in its own CheckBrowseMode.
    if (TDataSet* master = Master()) master->modified_ = true;
    SetState(dsBrowse);
    EnsureView();
    bof_ = eof_ = false;
    // After a rebuild the view may be empty, for example when a filter hides the new record.
    if (view_.empty()) bof_ = eof_ = true;
    RecordChanged();
    DataEvent(deDataSetChange);
    Fire(AfterPost);
}

void TDataSet::Cancel() {
    CheckActive();
    // Outside edit or insert mode there is nothing to cancel.
    if (state_ != dsEdit && state_ != dsInsert) return;
    // Details drop their own open edits with the master's.
    for (TDataSetField* f : std::vector<TDataSetField*>(nestedFields_))
        if (f->nested_ && f->nested_->Active()) f->nested_->Cancel();
    Fire(BeforeCancel);
    // Only an edit has original details to restore; an insert's nested stores were new.
    if (state_ == dsEdit) RestoreNested();
    editBuf_.clear();
    editRecordId_ = 0;
    editNested_.clear();
    nestedSnapshot_.clear();
    SetState(dsBrowse);
    EnsureView();
    // The flags are forced only for an empty view; otherwise they keep their earlier values.
    if (view_.empty()) bof_ = eof_ = true;
    RecordChanged();
    DataEvent(deDataSetChange);
    Fire(AfterCancel);
}

void TDataSet::Delete() {
    CheckActive();
    // Deleting a record that is being inserted just drops it.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    EnsureView();
    if (view_.empty()) DatabaseError("Cannot perform this operation on an empty dataset", this);
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset", this);
    StartMasterEdit();
    DataEvent(deCheckBrowseMode);
    Fire(BeforeDelete);
    Fire(BeforeScroll);
    RunOperation(
        [this] {
            TRecord* r = CurrentRecord();
            bool inSync = viewVersion_ == store_->Version();
            store_->Delete(r);
            // A current view loses just the deleted row; a stale one is rebuilt. Example: 5 rows
            // with pos_ 4: after the delete, 4 rows remain, Eof is set and the position becomes 3.
            // With pos_ 2 the position stays 2 and now shows the next row.
            if (inSync) {
                view_.erase(view_.begin() + pos_);
                viewVersion_ = store_->Version();
            } else {
                EnsureView();
            }
            eof_ = pos_ >= static_cast<int>(view_.size());
            bof_ = false;
            SetViewPosition(std::min(pos_, static_cast<int>(view_.size()) - 1));
            if (view_.empty()) bof_ = eof_ = true;
        },
        OnDeleteError);
    editBuf_.clear();
    editRecordId_ = 0;
    editNested_.clear();
    nestedSnapshot_.clear();
    if (TDataSet* master = Master()) master->modified_ = true;
    SetState(dsBrowse);
    RecordChanged();
    DataEvent(deDataSetChange);
    Fire(AfterDelete);
    Fire(AfterScroll);
}

// Called before each navigation. A pending edit is posted if anything changed after pulling
// control values, and cancelled otherwise.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        UpdateRecord();
        if (modified_) {
            Post();
        } else {
            Cancel();
        }
    }
}

void TDataSet::NotEditingError() const {
    DatabaseError("Dataset not in edit or insert mode", this);
}

void TDataSet::ClearFields() {
    // Slotless fields (slot_ < 0) and non-data fields are skipped. modified_ is left unchanged.
    if (state_ != dsEdit && state_ != dsInsert) NotEditingError();
    for (TField* f : fields_->list_)
        if (f->FieldKind() == fkData && f->slot_ >= 0)
            editBuf_[static_cast<std::size_t>(f->slot_)] = Variant::Null();
    DataEvent(deDataSetChange);
}

// Values are matched to fields by their index in the field list. Non-data fields use up an index
// without taking a value, and extra values are ignored. If SetValue throws, the dataset stays in
// insert mode.
void TDataSet::AppendRecord(const std::vector<Variant>& values) {
    Append();
    for (std::size_t i = 0; i < values.size() && i < fields_->list_.size(); ++i)
        if (fields_->list_[i]->FieldKind() == fkData) fields_->list_[i]->SetValue(values[i]);
    Post();
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) {
    Insert();
    for (std::size_t i = 0; i < values.size() && i < fields_->list_.size(); ++i)
        if (fields_->list_[i]->FieldKind() == fkData) fields_->list_[i]->SetValue(values[i]);
    Post();
}

// --- Bookmarks ------------------------------------------------------------------------------------------

namespace {
// A bookmark holds the record id in decimal. An empty, non-numeric or non-positive bookmark gives
// 0, which callers treat as no record.
std::uint64_t BookmarkId(const TBookmark& bookmark) {
    Int64 id = 0;
    if (bookmark.empty() || !TryStrToInt64(bookmark, id) || id <= 0) return 0;
    return static_cast<std::uint64_t>(id);
}
}  // namespace

TBookmark TDataSet::GetBookmark() const {
    CheckActive();
    // An empty bookmark comes back while inserting or when there is no current record.
    if (state_ == dsInsert) return TBookmark();
    const TRecord* r = CurrentRecord();
    return r ? IntToStr(static_cast<Int64>(r->Id)) : TBookmark();
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (!Active()) return false;
    std::uint64_t id = BookmarkId(bookmark);
    const TRecord* r = id ? store_->FindById(id) : nullptr;
    // The record must still exist, must not be deleted, and must be in the current view, so a
    // filtered-out record is invalid.
    if (!r || r->IsDeleted()) return false;
    EnsureView();
    return std::find(view_.begin(), view_.end(), r) != view_.end();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    // A pending edit is ended before the bookmark is checked.
    CheckBrowseMode();
    if (!BookmarkValid(bookmark)) DatabaseError("Record not found", this);
    Fire(BeforeScroll);
    const TRecord* r = store_->FindById(BookmarkId(bookmark));
    int before = pos_;
    SetCurrentRecord(r);
    bof_ = eof_ = false;
    AfterNavigate(pos_ - before, true);
}

// Orders bookmarks by their position in the current view. Invalid or absent bookmarks get -1, so
// they sort before every row, and two of them compare equal.
int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    auto position = [this](const TBookmark& bm) -> int {
        std::uint64_t id = BookmarkId(bm);
        if (!id) return -1;
        EnsureView();
        for (std::size_t i = 0; i < view_.size(); ++i)
            if (view_[i]->Id == id) return static_cast<int>(i);
        return -1;
    };
    int pa = position(a), pb = position(b);
    return pa < pb ? -1 : pa > pb ? 1 : 0;
}
