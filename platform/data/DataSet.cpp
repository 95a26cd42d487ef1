// TDataSet: opening and closing, fields and their values, data events.
#include "platform/data/DataSet.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/DataSource.h"

namespace {

// Stored kinds have a slot in each record's Values: data columns, then internal calculated
// columns. Every other kind is kept in calcValues_ and recomputed for each record.
bool IsStoredKind(TFieldKind kind) {
    return kind == fkData || kind == fkInternalCalc;
}

// Moves the value into a slot of the edit buffer. A text goes straight into place (a variant's own move
// passes it through a temporary first).
void MoveInto(Variant& slot, Variant&& value) noexcept {
    // For a text value, the slot's old variant is destroyed and a new one is built in place from
    // the moved string, so the text moves once. Any other type uses the variant's move assignment.
    if (value.VType() == varString) {
        // The value is the caller's to give away: its text is taken, not copied.
        auto& text = const_cast<AnsiString&>(*value.StoredString());
        std::destroy_at(&slot);
        std::construct_at(&slot, std::move(text));
        return;
    }
    slot = std::move(value);
}

// Restores a value when the scope ends (the temporary states of calculation and filtering).
template <class T>
struct ScopedValue {
    // ref is the variable to restore, and saved is its value at construction. The destructor
    // writes saved back, even while an exception from an event handler unwinds.
    T& ref;
    T saved;
    ScopedValue(T& r, T value) : ref(r), saved(r) { ref = value; }
    ~ScopedValue() { ref = saved; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
};

}  // namespace

// Registers the streamed properties and events by name. Each Default matches the member's initial
// value: Active false (the state starts as dsInactive), AutoCalcFields true, Filtered false,
// ReadOnly false.
ZTRQ_PUBLISHED(TDataSet) {
    c.Property("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
    c.Property("AutoCalcFields", &TDataSet::AutoCalcFields, &TDataSet::SetAutoCalcFields).Default(true);
    c.Property("FieldDefs", &TDataSet::FieldDefs);
    c.Property("Filter", &TDataSet::Filter, &TDataSet::SetFilter);
    c.Property("Filtered", &TDataSet::Filtered, &TDataSet::SetFiltered).Default(false);
    c.Property("FilterOptions", &TDataSet::FilterOptions, &TDataSet::SetFilterOptions);
    c.Property("ReadOnly", &TDataSet::ReadOnly, &TDataSet::SetReadOnly).Default(false);
    c.Event("BeforeOpen", &TDataSet::BeforeOpen);
    c.Event("AfterOpen", &TDataSet::AfterOpen);
    c.Event("BeforeClose", &TDataSet::BeforeClose);
    c.Event("AfterClose", &TDataSet::AfterClose);
    c.Event("BeforeInsert", &TDataSet::BeforeInsert);
    c.Event("AfterInsert", &TDataSet::AfterInsert);
    c.Event("BeforeEdit", &TDataSet::BeforeEdit);
    c.Event("AfterEdit", &TDataSet::AfterEdit);
    c.Event("BeforePost", &TDataSet::BeforePost);
    c.Event("AfterPost", &TDataSet::AfterPost);
    c.Event("BeforeCancel", &TDataSet::BeforeCancel);
    c.Event("AfterCancel", &TDataSet::AfterCancel);
    c.Event("BeforeDelete", &TDataSet::BeforeDelete);
    c.Event("AfterDelete", &TDataSet::AfterDelete);
    c.Event("BeforeScroll", &TDataSet::BeforeScroll);
    c.Event("AfterScroll", &TDataSet::AfterScroll);
    c.Event("OnNewRecord", &TDataSet::OnNewRecord);
    c.Event("OnCalcFields", &TDataSet::OnCalcFields);
    c.Event("OnFilterRecord", &TDataSet::OnFilterRecord);
    c.Event("OnPostError", &TDataSet::OnPostError);
    c.Event("OnEditError", &TDataSet::OnEditError);
    c.Event("OnDeleteError", &TDataSet::OnDeleteError);
}

// fieldDefs_ is a raw pointer the dataset owns and deletes in its destructor.
TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner), fieldDefs_(new TFieldDefs(this)), fields_(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() {
    // Closed without events: the handlers' objects may be gone already.
    if (Active()) {
        for (TDataSetField* f : nestedFields_)
            if (f->nested_ && f->nested_->Active()) f->nested_->Close();
        state_ = dsInactive;
        store_.reset();
    }
    // A copy of the list is walked, so the calls may change dataSources_ meanwhile.
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->SetDataSet(nullptr);
    if (dataSetField_) dataSetField_->nested_ = nullptr;
    // Automatic fields are deleted. Persistent fields survive but lose their back pointer, and the
    // list is emptied without freeing them.
    DestroyDefaultFields();
    for (TField* f : fields_->list_)
        f->dataSet_ = nullptr;
    fields_->list_.clear();
    delete fieldDefs_;
}

void TDataSet::ClosedError() const {
    DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

// --- Opening and closing ---------------------------------------------------------------------------

void TDataSet::SetActive(bool active) {
    // While streaming, the wanted state is only remembered. Loaded opens the dataset after every
    // property (fields, filter) has been read.
    if (ComponentState().Contains(csLoading)) {
        streamedActive_ = active;
        return;
    }
    // Asking for the current state does nothing, so no event fires twice.
    if (active == Active()) return;
    if (active) {
        Fire(BeforeOpen);
        // dsOpening already counts as Active, so a descendant's OpenCursor passes CheckActive
        // checks.
        SetState(dsOpening);
        try {
            OpenCursor();
            CompileFilter();
        } catch (...) {
            state_ = dsInactive;
            store_.reset();
            DestroyDefaultFields();
            throw;
        }
        // Resetting the version makes EnsureView rebuild from the newly opened store.
        viewVersion_ = 0;
        EnsureView();
        // The cursor starts on the first visible record. With three visible rows: pos_ 0, curId_
        // of that row, bof_ true, eof_ false. With none: pos_ -1, curId_ 0, eof_ true.
        pos_ = view_.empty() ? -1 : 0;
        curId_ = pos_ >= 0 ? view_[0]->Id : 0;
        bof_ = true;
        eof_ = view_.empty();
        SetState(dsBrowse);
        // Calculated fields and nested datasets are brought up to date before the data links hear
        // of the change.
        RecordChanged();
        DataEvent(deDataSetChange);
        Fire(AfterOpen);
        if (!view_.empty()) Fire(AfterScroll);
    } else {
        Fire(BeforeClose);
        // An open edit or insert is dropped here without Cancel or its events.
        editBuf_.clear();
        editNested_.clear();
        nestedSnapshot_.clear();
        SetState(dsInactive);
        CloseCursor();
        Fire(AfterClose);
    }
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (streamedActive_) {
        // The flag is cleared before opening so it is acted on once.
        streamedActive_ = false;
        Open();
    }
}

void TDataSet::CreateDataSet() {
    CheckInactive();
    if (fieldDefs_->Count() == 0 && fields_->Count() == 0)
        DatabaseError("No fields defined. Cannot create dataset", this);
    // Dropping an attached store makes OpenCursor start on a fresh empty one.
    store_.reset();
    Open();
}

void TDataSet::OpenCursor() {
    // A nested dataset needs an active master. It takes its definitions from the master's child
    // definitions when it has none of its own.
    if (dataSetField_) {
        TDataSet* master = Master();
        if (!master) DatabaseError("The nested dataset field has no dataset", this);
        master->CheckActive();
        TFieldDef* def = master->FieldDefs()->Find(dataSetField_->FieldName());
        if (fieldDefs_->Count() == 0 && def->HasChildDefs()) fieldDefs_->Assign(def->ChildDefs());
    }
    // With no definitions, they are built from the persistent data fields; with neither, opening
    // fails.
    if (fieldDefs_->Count() == 0) {
        if (fields_->Count() == 0) DatabaseError("Missing data provider or data packet", this);
        CreateDefsFromFields();
    }
    if (dataSetField_) {
        TFieldDef* def = Master()->FieldDefs()->Find(dataSetField_->FieldName());
        // The master's definition gets this dataset's structure when it had no child definitions
        // yet.
        if (!def->HasChildDefs()) def->ChildDefs()->Assign(fieldDefs_);
    }
    // Persistent data fields replace the automatic ones; persistent fields of other kinds (an internal
    // calculated column, a lookup) sit beside the automatic data fields.
    if (!HasPersistentDataFields()) CreateFieldsFromDefs();
    // Slots must be assigned before the store's layout is chosen, since slotCount_ comes from
    // BindFields.
    BindFields();
    int nestedCount = static_cast<int>(nestedFields_.size());
    if (dataSetField_) {
        // A nested dataset shows the rows of the master's current record, laid out for this
        // dataset's slots.
        store_ = Master()->NestedStore(dataSetField_);
        store_->SetLayout(slotCount_, nestedCount);
    } else if (store_ && store_->NestedCount() == nestedCount && store_->SlotCount() < slotCount_ &&
               store_->SlotCount() == fieldDefs_->Count()) {
        store_->ExtendSlots(slotCount_);  // rows read from a packet get the internal calculated fields
    } else if (!store_ || store_->SlotCount() != slotCount_ || store_->NestedCount() != nestedCount) {
        store_ = std::make_shared<TRecordStore>(slotCount_, nestedCount);
    }
    // One lazily filled empty-store entry per dataset field, used by NestedStore while there is no
    // current record.
    emptyNested_.assign(nestedFields_.size(), nullptr);
}

void TDataSet::AttachStore(std::shared_ptr<TRecordStore> store) {
    store_ = std::move(store);
    // Forces the view to be rebuilt from the new rows.
    viewVersion_ = 0;
}

void TDataSet::CloseCursor() {
    // Nested datasets close first, since their rows belong to this dataset's records.
    for (TDataSetField* f : nestedFields_)
        if (f->nested_ && f->nested_->Active()) f->nested_->Close();
    // A top-level dataset keeps its store, so reopening finds the same rows; a nested one gives
    // back the master's rows.
    if (dataSetField_) store_.reset();
    view_.clear();
    pos_ = -1;
    curId_ = 0;
    calcValuesOf_ = nullptr;
    calcVersion_ = 0;
    emptyNested_.clear();
    nestedFields_.clear();
    filterExpr_.reset();
    filterFields_.clear();
    DestroyDefaultFields();
    // Persistent fields stay but are unbound. A slot of -1 makes reads return Null and writes
    // raise.
    for (TField* f : fields_->list_) {
        f->slot_ = -1;
        f->fieldNo_ = 0;
    }
}

// --- Structure ----------------------------------------------------------------------------------------

void TDataSet::CreateDefsFromFields() {
    fieldDefs_->Clear();
    for (TField* f : fields_->list_) {
        // Only data fields become definitions; calculated and lookup kinds have no column.
        if (f->FieldKind() != fkData) continue;
        TFieldDef* def = fieldDefs_->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
        if (auto* ds = dynamic_cast<TDataSetField*>(f); ds && ds->nested_) {
            TDataSet* nested = ds->nested_;
            // A nested dataset's definitions are built from its own fields first, so they can
            // become this definition's children.
            if (nested->fieldDefs_->Count() == 0 && nested->fields_->Count() > 0)
                nested->CreateDefsFromFields();
            def->ChildDefs()->Assign(nested->fieldDefs_);
        }
    }
}

bool TDataSet::HasPersistentDataFields() const {
    // True when any persistent field has kind data.
    return std::any_of(fields_->list_.begin(), fields_->list_.end(),
                       [](const TField* f) { return f->FieldKind() == fkData; });
}

void TDataSet::CreateFieldsFromDefs() {
    defaultFields_ = true;
    for (int i = 0; i < fieldDefs_->Count(); ++i) {
        TFieldDef* def = fieldDefs_->Items(i);
        TClass cls = def->FieldClass();
        if (!cls) DatabaseError("Unknown field type for field '" + def->Name() + "'", this);
        // A persistent field of another kind may not take the name of a column the data brings.
        if (fields_->FindField(def->Name()))
            DatabaseError("Duplicate field name '" + def->Name() + "'", this);
        auto* field = static_cast<TField*>(cls->CreateComponent(this));
        field->fieldName_ = def->Name();
        // Size is copied when positive, and for strings even when it is 0.
        if (def->Size() > 0 || def->DataType() == ftString) field->size_ = def->Size();
        field->required_ = def->Required();
        field->dataSet_ = this;
        fields_->Add(field);
        // Recorded so DestroyDefaultFields deletes exactly these fields.
        autoFields_.push_back(field);
    }
}

void TDataSet::DestroyDefaultFields() {
    defaultFields_ = false;
    // Only the fields made at opening go; persistent fields stay, whoever owns them.
    std::vector<TField*> made;
    // Swapping first leaves autoFields_ empty while the fields are deleted, so removals during
    // their destruction do not touch the vector being walked.
    made.swap(autoFields_);
    for (TField* f : made) {
        fields_->Remove(f);
        f->dataSet_ = nullptr;
        delete f;
    }
}

// Slots are assigned by kind. A data field takes its definition's index; an internal calculated
// field comes after all definitions; any other kind indexes calcValues_. Example: definitions A,
// B, C and fields A, I (internal), K (calculated), B give A 0, I 3, K 0, B 1, slotCount_ 4 and
// calcCount_ 1.
void TDataSet::BindFields() {
    int defCount = fieldDefs_->Count();
    int internalCalc = 0;
    calcCount_ = 0;
    nestedFields_.clear();
    for (TField* f : fields_->list_) {
        f->slot_ = -1;
        f->fieldNo_ = 0;
        switch (f->FieldKind()) {
            case fkData: {
                int i = fieldDefs_->IndexOf(f->FieldName());
                if (i < 0) DatabaseError("Field '" + f->FieldName() + "' not found", this);
                TClass defClass = fieldDefs_->Items(i)->FieldClass();
                TClass fieldClass = f->ClassType();
                // Classes may differ only along one inheritance line, in either direction. A
                // definition without a class skips the check.
                if (defClass && !fieldClass->InheritsFrom(defClass) && !defClass->InheritsFrom(fieldClass))
                    DatabaseError("Type mismatch for field '" + f->FieldName() +
                                      "', expecting: " + FieldTypeName(fieldDefs_->Items(i)->DataType()) +
                                      " actual: " + FieldTypeName(f->DataType()),
                                  this);
                f->slot_ = i;
                f->fieldNo_ = i + 1;
                // Dataset fields are numbered in list order, and that index selects the record's
                // Nested store.
                if (auto* ds = dynamic_cast<TDataSetField*>(f)) {
                    ds->nestedSlot_ = static_cast<int>(nestedFields_.size());
                    nestedFields_.push_back(ds);
                }
                break;
            }
            case fkInternalCalc:
                f->slot_ = defCount + internalCalc++;
                f->fieldNo_ = f->slot_ + 1;
                break;
            default:
                // Slot numbers here overlap the data slots; their meaning depends on the field's
                // kind.
                f->slot_ = calcCount_++;
                break;
        }
    }
    slotCount_ = defCount + internalCalc;
}

void TDataSet::AddField(TField* field) {
    fields_->Add(field);
    field->dataSet_ = this;
    if (Active() && !ComponentState().Contains(csDestroying)) DataEvent(deFieldListChange);
}

void TDataSet::RemoveField(TField* field) {
    fields_->Remove(field);
    // A persistent field is not in autoFields_, so this erase finds nothing for it.
    std::erase(autoFields_, field);
    field->dataSet_ = nullptr;
    // Compared by address: a field leaves from ~TField, when it is no longer a TDataSetField.
    auto it = std::find_if(nestedFields_.begin(), nestedFields_.end(),
                           [field](TDataSetField* f) { return static_cast<TField*>(f) == field; });
    if (it != nestedFields_.end()) nestedFields_.erase(it);
    // Fields leave while the dataset or its owner is being freed too: no one is told then.
    if (Active() && !ComponentState().Contains(csDestroying)) DataEvent(deFieldListChange);
}

void TDataSet::SetDataSetField(TDataSetField* field) {
    if (field == dataSetField_) return;
    CheckInactive();
    // A field may carry only one nested dataset. Setting the same link again returns early above.
    if (field && field->nested_ && field->nested_ != this)
        DatabaseError("Field '" + field->FieldName() + "' already has a nested dataset", this);
    if (dataSetField_) {
        dataSetField_->nested_ = nullptr;
        // The free notification lets Notification clear the link when the field is destroyed
        // first.
        dataSetField_->RemoveFreeNotification(this);
    }
    dataSetField_ = field;
    if (field) {
        field->nested_ = this;
        field->FreeNotification(this);
    }
}

TDataSetField::~TDataSetField() {
    if (nested_) {
        TDataSet* nested = nested_;
        // The link is cleared before closing, so nothing refers back to this field while it is
        // being destroyed.
        nested_ = nullptr;
        if (nested->Active()) nested->Close();
        nested->dataSetField_ = nullptr;
    }
}

std::vector<TComponent*> TDataSet::GetChildren(TComponent* root) const {
    // Only fields owned by root are returned, so a field owned elsewhere is not streamed with this
    // dataset.
    std::vector<TComponent*> children;
    for (TField* f : fields_->list_)
        if (f->Owner() == root) children.push_back(f);
    return children;
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // When the master's field disappears, the nested dataset closes and forgets it.
    if (operation == opRemove && component == dataSetField_) {
        if (Active()) Close();
        dataSetField_ = nullptr;
    }
}

bool TDataSet::CanModify() const {
    return !readOnly_;
}

void TDataSet::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // Data links are told so controls can update their read-only look.
    if (Active()) DataEvent(deLayoutChange);
}

// --- State ------------------------------------------------------------------------------------------

// --- Views ------------------------------------------------------------------------------------------

void TDataSet::RebuildView() const {
    // Fast path: with no filter and no deleted records the whole record vector is copied.
    // Otherwise deleted records and records RecordVisible rejects are skipped.
    const std::vector<TRecord*>& records = store_->Records();
    if (ShowsEveryRecord() && store_->LiveCount() == store_->Count()) {
        view_.assign(records.begin(), records.end());
    } else {
        view_.clear();
        view_.reserve(static_cast<std::size_t>(store_->LiveCount()));
        for (TRecord* r : records)
            if (!r->IsDeleted() && RecordVisible(*r)) view_.push_back(r);
    }
    if (HasViewOrder()) SortView(view_);
    viewVersion_ = store_->Version();
    int found = -1;
    // The current record is kept by id when it is still in the view.
    for (std::size_t i = 0; curId_ && i < view_.size(); ++i)
        if (view_[i]->Id == curId_) {
            found = static_cast<int>(i);
            break;
        }
    // Otherwise the old position is clamped. Example: pos_ 5 with 3 visible rows gives 2; an empty
    // view gives -1 and curId_ 0.
    if (found < 0) found = std::min(std::max(pos_, 0), static_cast<int>(view_.size()) - 1);
    pos_ = found;
    curId_ = pos_ >= 0 ? view_[static_cast<std::size_t>(pos_)]->Id : 0;
}

void TDataSet::RowsAppended() {
    EnsureView();
    // Eof clears only when rows now follow the cursor.
    if (!view_.empty() && pos_ < static_cast<int>(view_.size()) - 1) eof_ = false;
}

void TDataSet::RefreshView() {
    if (!store_) return;
    viewVersion_ = 0;
    EnsureView();
    // Bof and eof are left alone unless the view became empty.
    if (view_.empty()) bof_ = eof_ = true;
    RecordChanged();
    DataEvent(deDataSetChange);
}

bool TDataSet::RecordVisible(const TRecord& record) const {
    // Base visibility is just the filter; descendants add ranges.
    return FilterAccepts(record);
}

// Called only when HasViewOrder is true, which the base never is.
void TDataSet::SortView(std::vector<TRecord*>&) const {}

int TDataSet::ViewCount() const {
    EnsureView();
    return static_cast<int>(view_.size());
}

bool TDataSet::SetCurrentRecord(const TRecord* record) {
    EnsureView();
    // Records are compared by address, and no scroll events fire.
    auto it = std::find(view_.begin(), view_.end(), record);
    if (it == view_.end()) return false;
    SetViewPosition(static_cast<int>(it - view_.begin()));
    return true;
}

const TRecord* TDataSet::ReadRecord() const {
    EnsureView();
    // A data link's display row wins over the cursor; an index outside the view yields no record.
    int p = displayPos_ >= 0 ? displayPos_ : pos_;
    if (p < 0 || p >= static_cast<int>(view_.size())) return nullptr;
    return view_[static_cast<std::size_t>(p)];
}

// --- Field values -------------------------------------------------------------------------------------

Variant TDataSet::StoredValue(const TRecord* record, const TField* field) const {
    // Null for no record, an unbound field, or a slot past the record's values.
    if (!record || field->slot_ < 0 || field->slot_ >= static_cast<int>(record->Values.size()))
        return Variant::Null();
    return record->Values.Get(static_cast<std::size_t>(field->slot_));
}

Variant TDataSet::ValueOf(const TRecord* record, const TField* field) const {
    if (IsStoredKind(field->FieldKind())) return StoredValue(record, field);
    if (!record || field->slot_ < 0) return Variant::Null();
    // Calculated values are cached for one record and one store version. Alternating between two
    // rows recomputes on each switch.
    if (calcValuesOf_ != record || calcVersion_ != store_->Version()) {
        CalculateFields(const_cast<TRecord*>(record), calcValues_);
        calcValuesOf_ = record;
        calcVersion_ = store_->Version();
    }
    return calcValues_[static_cast<std::size_t>(field->slot_)];
}

Variant TDataSet::GetFieldValue(const TField* field) const {
    CheckActive();
    if (field->slot_ < 0) return Variant::Null();
    std::size_t slot = static_cast<std::size_t>(field->slot_);
    bool stored = IsStoredKind(field->FieldKind());
    switch (state_) {
        // With no record being calculated, the handler is calculating the edit buffer, so stored
        // values come from editBuf_.
        case dsCalcFields:
        case dsFilter:
            if (stored) return calcRecord_ ? StoredValue(calcRecord_, field) : editBuf_[slot];
            return calcTarget_ && slot < calcTarget_->size() ? (*calcTarget_)[slot] : Variant::Null();
        case dsInternalCalc:
            // Internal calculation fills a row's value vector, so only stored values can be read;
            // calculated fields read as Null.
            if (stored) return (*calcTarget_)[slot];
            return Variant::Null();
        case dsEdit:
        case dsInsert:
            // A row shown apart from the record being edited; the inserted record has no row.
            if (displayPos_ >= 0 && (displayPos_ != pos_ || state_ == dsInsert))
                return ValueOf(ReadRecord(), field);
            if (stored) return editBuf_[slot];
            return slot < calcValues_.size() ? calcValues_[slot] : Variant::Null();
        default:
            return ValueOf(ReadRecord(), field);
    }
}

Variant TDataSet::GetOldFieldValue(const TField* field) const {
    CheckActive();
    // Calculated kinds, insert state and inserted records have no old value.
    if (!IsStoredKind(field->FieldKind()) || state_ == dsInsert) return Variant::Null();
    const TRecord* r = CurrentRecord();
    if (!r || r->Status == usInserted) return Variant::Null();
    // Original holds the values before the first logged change; without it the current value is
    // the old one.
    if (r->HasOriginal) return r->Original[static_cast<std::size_t>(field->slot_)];
    return StoredValue(r, field);
}

void TDataSet::SetFieldValue(TField* field, Variant&& value) {
    CheckActive();
    if (field->slot_ < 0) DatabaseError("Field '" + field->DisplayName() + "' cannot be modified");
    std::size_t slot = static_cast<std::size_t>(field->slot_);
    TFieldKind kind = field->FieldKind();
    switch (state_) {
        case dsCalcFields:
        case dsInternalCalc: {
            // One OnCalcFields handler fills both kinds of calculated field, each kind in its own state:
            // a write to the other kind is ignored, not refused.
            bool wanted = state_ == dsInternalCalc ? kind == fkInternalCalc : !IsStoredKind(kind);
            if (wanted) {
                field->Coerce(value);
                (*calcTarget_)[slot] = std::move(value);
            } else if (kind == fkData)
                DatabaseError("Field '" + field->DisplayName() + "' cannot be modified");
            return;
        }
        case dsEdit:
        case dsInsert: {
            if (!IsStoredKind(kind) || field->ReadOnly())
                DatabaseError("Field '" + field->DisplayName() + "' cannot be modified");
            // Coercion and validation run before the move, so a rejected value leaves the buffer
            // unchanged.
            field->Coerce(value);
            field->Validate(value);
            MoveInto(editBuf_[slot], std::move(value));
            // FieldChanged marks the edit modified, recalculates and runs the field's Change
            // before the data sources hear of it.
            DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field));
            return;
        }
        default:
            NotEditingError();
    }
}

// --- Calculated fields ----------------------------------------------------------------------------------

void TDataSet::CalculateFields(TRecord* record, std::vector<Variant>& calcValues) const {
    // Every calculated value starts as Null; with no handler they stay Null.
    calcValues.assign(static_cast<std::size_t>(calcCount_), Variant::Null());
    if (!OnCalcFields) return;
    auto* self = const_cast<TDataSet*>(this);
    // The state is switched directly, so no deUpdateState fires and modified_ is untouched. The
    // scopes restore state, record and target in reverse order.
    ScopedValue<TDataSetState> state(self->state_, dsCalcFields);
    ScopedValue<const TRecord*> rec(calcRecord_, record);
    ScopedValue<std::vector<Variant>*> target(calcTarget_, &calcValues);
    OnCalcFields(self);
}

void TDataSet::RunInternalCalc(std::vector<Variant>& values) {
    // Skipped when there are no internal calculated slots, that is when slotCount_ equals the
    // number of definitions.
    if (!OnCalcFields || slotCount_ == fieldDefs_->Count()) return;
    ScopedValue<TDataSetState> state(state_, dsInternalCalc);
    ScopedValue<std::vector<Variant>*> target(calcTarget_, &values);
    OnCalcFields(this);
}

void TDataSet::RecordChanged() {
    if (calcCount_ > 0) {
        // In edit states the buffer is calculated, and the cache is marked as holding no record,
        // so later reads of records recompute.
        if (state_ == dsEdit || state_ == dsInsert) {
            CalculateFields(nullptr, calcValues_);
            calcValuesOf_ = nullptr;
        } else if (const TRecord* r = CurrentRecord()) {
            CalculateFields(const_cast<TRecord*>(r), calcValues_);
            calcValuesOf_ = r;
            calcVersion_ = store_->Version();
        }
    }
    NotifyNested(deParentScroll);
}

// --- Data events -------------------------------------------------------------------------------------------

void TDataSet::CalculateEditFields() {
    CalculateFields(nullptr, calcValues_);
    // Same as the edit branch of RecordChanged, without telling nested datasets.
    calcValuesOf_ = nullptr;
}

void TDataSet::TellDataSources(TDataEvent event, std::intptr_t info) {
    // A copy is walked so handlers may add or remove sources.
    for (TDataSource* ds : std::vector<TDataSource*>(dataSources_))
        ds->DataEvent(event, info);
}

void TDataSet::DisableControls() {
    // Calls nest; only the first saves the state.
    if (disableCount_++ == 0) {
        disableState_ = state_;
        pendingDataChange_ = false;
    }
}

void TDataSet::EnableControls() {
    // Unmatched calls are ignored, and only the last matching call acts. Disable twice then Enable
    // once leaves controls disabled.
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    if (disableState_ != state_) DataEvent(deUpdateState);
    // The swallowed events become one deDataSetChange, only if the dataset was open before and is
    // open now.
    if (pendingDataChange_ && disableState_ != dsInactive && state_ != dsInactive) DataEvent(deDataSetChange);
    pendingDataChange_ = false;
}

// --- Nested datasets
// ----------------------------------------------------------------------------------------

std::shared_ptr<TRecordStore> TDataSet::NestedStore(const TDataSetField* field) {
    CheckActive();
    auto k = static_cast<std::size_t>(field->nestedSlot_);
    if (field->nestedSlot_ < 0 || k >= nestedFields_.size())
        DatabaseError("Field '" + field->FieldName() + "' is not a dataset field of this dataset", this);
    // While editing, the detail rows are the live stores captured by SnapshotNested.
    if ((state_ == dsEdit || state_ == dsInsert) && k < editNested_.size()) return editNested_[k];
    if (TRecord* r = CurrentRecord()) return r->Nested[k];
    if (k >= emptyNested_.size()) emptyNested_.resize(nestedFields_.size());
    // An empty master shares one empty store per field, created on first use.
    if (!emptyNested_[k]) emptyNested_[k] = std::make_shared<TRecordStore>(0, 0);
    return emptyNested_[k];
}

void TDataSet::NotifyNested(TDataEvent event) {
    if (nestedFields_.empty()) return;
    // A copy is walked since nested datasets may close or move during the calls.
    for (TDataSetField* f : std::vector<TDataSetField*>(nestedFields_)) {
        TDataSet* nested = f->nested_;
        if (!nested || !nested->Active()) continue;
        if (event == deCheckBrowseMode) {
            nested->CheckBrowseMode();
        } else if (event == deParentScroll) {
            nested->NestedParentScrolled();
        }
    }
}

void TDataSet::NestedParentScrolled() {
    TDataSet* master = Master();
    if (!master) return;
    // A pending detail edit is dropped without Cancel events.
    if (state_ == dsEdit || state_ == dsInsert) {
        editBuf_.clear();
        editNested_.clear();
        SetState(dsBrowse);
    }
    std::shared_ptr<TRecordStore> store = master->NestedStore(dataSetField_);
    // The master's store is given this dataset's layout each time, since it may be new.
    store->SetLayout(slotCount_, static_cast<int>(nestedFields_.size()));
    if (store == store_) {
        // Still the same rows (the master posted or cancelled on its record): keep the place.
        RefreshView();
        return;
    }
    store_ = std::move(store);
    curId_ = 0;
    pos_ = -1;
    viewVersion_ = 0;
    EnsureView();
    // New rows put the cursor on the first record, like opening.
    SetViewPosition(view_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.empty();
    RecordChanged();
    DataEvent(deDataSetChange);
    Fire(AfterScroll);
}

void TDataSet::SnapshotNested() {
    nestedSnapshot_.clear();
    editNested_.clear();
    TRecord* r = CurrentRecord();
    if (!r) return;
    for (auto& nested : r->Nested) {
        // editNested_ shares the live stores; the clones are kept for Cancel.
        editNested_.push_back(nested);
        nestedSnapshot_.push_back(nested->Clone());
    }
}

void TDataSet::RestoreNested() {
    for (std::size_t i = 0; i < nestedSnapshot_.size() && i < editNested_.size(); ++i)
        editNested_[i]->RestoreFrom(*nestedSnapshot_[i]);
    nestedSnapshot_.clear();
}

void TDataSet::StartMasterEdit() {
    TDataSet* master = Master();
    // The master is put into edit only from browse; other states are left alone.
    if (master && master->State() == dsBrowse) master->Edit();
}

AnsiString JoinFieldNames(const std::vector<TField*>& fields) {
    AnsiString s;
    // Example: fields A, B, C give "A;B;C"; no fields give an empty string.
    for (std::size_t i = 0; i < fields.size(); ++i)
        s += (i ? ";" : "") + fields[i]->FieldName();
    return s;
}
