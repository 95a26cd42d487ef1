/*
 * Connects one dataset to many TDataLink objects. The dataset calls DataEvent on each source in
 * its dataSources_ list, and the source passes the event on to its links and raises OnDataChange
 * or OnUpdateData. The source keeps its own copy of the dataset state, which is dsInactive while
 * disabled or detached, and only deUpdateState recomputes it; each link derives its active and
 * editing flags from that copy. Each link keeps a window of bufferCount_ rows, starting at
 * firstRecord_, that follows the dataset's view position, and TFieldDataLink ties a link to one
 * field by name. Both registrations go two ways, and the destructors undo them.
 */
#include "platform/data/DataSource.h"

#include <algorithm>

#include "platform/classes/ClassBuilder.h"
#include "platform/data/DataSet.h"

// --- TDataSource --------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TDataSource) {
    c.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    // Enabled and AutoEdit both default to true.
    c.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
    c.Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
    c.Event("OnStateChange", &TDataSource::OnStateChange);
    c.Event("OnDataChange", &TDataSource::OnDataChange);
    c.Event("OnUpdateData", &TDataSource::OnUpdateData);
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource() {
    // Walks a copy, because SetDataSource(nullptr) removes each link from links_.
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        link->SetDataSource(nullptr);
    if (dataSet_) {
        auto& list = dataSet_->dataSources_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Leaves the old dataset's source list and free notifications, joins the new one's, then
// recomputes the state so the links react.
void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) {
        auto& list = dataSet_->dataSources_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        dataSet_->RemoveFreeNotification(this);
    }
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->dataSources_.push_back(this);
        dataSet_->FreeNotification(this);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateState();
}

void TDataSource::Edit() {
    // Only a browsing source starts an edit; an editing or inactive one does nothing.
    if (autoEdit_ && dataSet_ && state_ == dsBrowse) dataSet_->Edit();
}

bool TDataSource::IsLinkedTo(const TDataSet* dataSet) const {
    return dataSet && dataSet_ == dataSet;
}

void TDataSource::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // When the dataset is freed the source detaches, so it keeps no dangling pointer.
    if (operation == opRemove && component == dataSet_) SetDataSet(nullptr);
}

void TDataSource::UpdateState() {
    TDataSetState state = enabled_ && dataSet_ ? dataSet_->State() : dsInactive;
    // Links are told only when the state really changes.
    if (state == state_) return;
    state_ = state;
    NotifyLinks(deUpdateState, 0);
    if (OnStateChange) OnStateChange(this);
}

void TDataSource::NotifyLinks(TDataEvent event, std::intptr_t info) {
    // Walks a copy and checks membership again, so a link removed by an earlier link's handler
    // gets no event, and a link added during the pass waits for the next event.
    for (TDataLink* link : std::vector<TDataLink*>(links_))
        if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, info);
}

void TDataSource::DataEvent(TDataEvent event, std::intptr_t info) {
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    // An inactive source drops every event except deUpdateState.
    if (state_ == dsInactive) return;
    NotifyLinks(event, info);
    switch (event) {
        case deFieldChange:
        case deRecordChange:
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            if (OnDataChange)
                OnDataChange(this, event == deFieldChange ? reinterpret_cast<TField*>(info) : nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData) OnUpdateData(this);
            break;
        default:
            break;
    }
}

void TDataSource::AddLink(TDataLink* link) {
    // No duplicate check.
    links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// --- TDataLink --------------------------------------------------------------------------------------------

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    if (dataSource_) dataSource_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* dataSource) {
    if (dataSource == dataSource_) return;
    // Moves the link between the two sources' lists, then recomputes its active and editing flags.
    if (dataSource_) dataSource_->RemoveLink(this);
    dataSource_ = dataSource;
    if (dataSource_) dataSource_->AddLink(this);
    UpdateActive();
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool on) {
    if (on == readOnly_) return;
    readOnly_ = on;
    UpdateEditing();
}

void TDataLink::UpdateActive() {
    // A dataset that is still opening has no fields yet: its links become active once it browses.
    bool active = dataSource_ && dataSource_->State() != dsInactive && dataSource_->State() != dsOpening;
    if (active != active_) {
        active_ = active;
        // The window restarts at row 0 on every activation change.
        firstRecord_ = 0;
        if (active_) AdjustWindow();
        ActiveChanged();
    }
    UpdateEditing();
}

void TDataLink::UpdateEditing() {
    // Editing needs an active, writable link and a source in edit or insert state.
    bool editing = active_ && !readOnly_ && dataSource_ &&
                   (dataSource_->State() == dsEdit || dataSource_->State() == dsInsert);
    if (editing == editing_) return;
    editing_ = editing;
    EditingChanged();
}

void TDataLink::SetBufferCount(int count) {
    // The window holds at least one row.
    bufferCount_ = std::max(1, count);
    if (active_) {
        AdjustWindow();
        DataSetChanged();
    }
}

// Shifts the window just enough to keep the current position inside it, then keeps the window
// within the row count, and returns the shift. Example: buffer 5, firstRecord_ 0, pos 7, 10 rows:
// first becomes 3 and 3 is returned. With 3 rows and pos 0, first becomes max(0, -2) = 0.
int TDataLink::AdjustWindow() {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) return 0;
    int before = firstRecord_;
    int pos = std::max(ds->ViewPosition(), 0);
    int count = ds->ViewCount();
    if (pos < firstRecord_) firstRecord_ = pos;
    if (pos >= firstRecord_ + bufferCount_) firstRecord_ = pos - bufferCount_ + 1;
    if (firstRecord_ + bufferCount_ > count) firstRecord_ = std::max(0, count - bufferCount_);
    if (firstRecord_ > pos) firstRecord_ = pos;
    return firstRecord_ - before;
}

int TDataLink::ActiveRecord() const {
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return 0;
    // The current row's index within the window.
    return std::max(ds->ViewPosition() - firstRecord_, 0);
}

void TDataLink::SetActiveRecord(int row) {
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return;
    int pos = firstRecord_ + row;
    // While a record is inserted the edit buffer is no row of the window: the current position's row
    // shows its stored record too.
    ds->SetDisplayPosition(pos == ds->ViewPosition() && ds->State() != dsInsert ? -1 : pos);
}

// Shows a chosen window row for the lifetime of the scope, then restores the previous display
// position. Does nothing for an inactive link.
TActiveRecordScope::TActiveRecordScope(TDataLink& link, int row)
    : dataSet_(link.Active() ? link.DataSet() : nullptr) {
    if (!dataSet_) return;
    saved_ = dataSet_->DisplayPosition();
    link.SetActiveRecord(row);
}

TActiveRecordScope::~TActiveRecordScope() {
    if (dataSet_) dataSet_->SetDisplayPosition(saved_);
}

int TDataLink::RecordCount() const {
    TDataSet* ds = DataSet();
    if (!active_ || !ds) return 0;
    int count = ds->ViewCount() - firstRecord_;
    // Example: 10 rows, firstRecord_ 8, buffer 5 gives 2.
    return std::clamp(count, 0, bufferCount_);
}

bool TDataLink::Bof() const {
    TDataSet* ds = DataSet();
    // A detached or closed dataset reads as being at both ends.
    return !ds || !ds->Active() || ds->Bof();
}

bool TDataLink::Eof() const {
    TDataSet* ds = DataSet();
    return !ds || !ds->Active() || ds->Eof();
}

bool TDataLink::Edit() {
    // Returns the flag as it stands after the attempt; it is true only if the dataset's state
    // change has reached this link.
    if (!editing_ && !readOnly_ && dataSource_) dataSource_->Edit();
    return editing_;
}

void TDataLink::UpdateRecord() {
    // updating_ blocks re-entry, and it also keeps RecordChanged from running while the data is
    // being written. It is reset before an error is passed on.
    if (updating_) return;
    updating_ = true;
    try {
        UpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void TDataLink::DataEvent(TDataEvent event, std::intptr_t info) {
    if (event == deUpdateState) {
        UpdateActive();
        return;
    }
    if (!active_) return;
    switch (event) {
        case deFieldChange:
        case deRecordChange:
            // Record changes caused by this link's own UpdateData are not reported back to it.
            if (!updating_) RecordChanged(reinterpret_cast<TField*>(info));
            break;
        case deDataSetChange:
            AdjustWindow();
            DataSetChanged();
            break;
        case deDataSetScroll:
            DataSetScrolled(AdjustWindow());
            break;
        case deLayoutChange:
        case deFieldListChange:
            AdjustWindow();
            LayoutChanged();
            break;
        case deUpdateRecord:
            UpdateRecord();
            break;
        case deCheckBrowseMode:
            CheckBrowseMode();
            break;
        case deFocusControl:
            FocusControl(reinterpret_cast<TField**>(info));
            break;
        default:
            break;
    }
}

// --- TFieldDataLink
// -------------------------------------------------------------------------------------------

void TFieldDataLink::SetFieldName(const AnsiString& name) {
    if (name == fieldName_) return;
    fieldName_ = name;
    UpdateField();
}

void TFieldDataLink::UpdateField() {
    TDataSet* ds = DataSet();
    // Looks the field up with FieldByName, where LayoutChanged uses FindField. Clears the pending
    // change and tells the control.
    field_ = Active() && ds && !fieldName_.empty() ? ds->FieldByName(fieldName_) : nullptr;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::Reset() {
    RecordChanged(nullptr);
}

bool TFieldDataLink::CanModify() const {
    // Needs a writable link and a field that can be modified.
    return !ReadOnly() && field_ && field_->CanModify();
}

void TFieldDataLink::ActiveChanged() {
    UpdateField();
    if (OnActiveChange) OnActiveChange();
}

void TFieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
}

void TFieldDataLink::LayoutChanged() {
    // The field list changed under the link: a field that went is no longer shown (no error here; the
    // link's own settings are checked when they are made).
    TDataSet* ds = DataSet();
    field_ = Active() && ds && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::RecordChanged(TField* field) {
    // A change to another field is ignored. A null field means the whole record changed.
    if (field && field != field_) return;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void TFieldDataLink::UpdateData() {
    if (!modified_) return;
    // The field is taking a value already (its rule moved the focus away from the control while it runs):
    // the control shows that value, and writing it again would run the rule a second time.
    if (field_ && field_->ValidatingValue()) {
        modified_ = false;
        return;
    }
    // Writes the control's value only when a field is bound and OnUpdateData is set; the pending
    // flag is cleared either way.
    if (field_ && OnUpdateData) OnUpdateData();
    modified_ = false;
}

void TFieldDataLink::FocusControl(TField** field) {
    if (!field || !*field || *field != field_ || !OnFocusControl) return;
    // A handler that takes the focus clears *field, so the caller knows the focus was handled.
    if (OnFocusControl()) *field = nullptr;
}
