// TDataSet: the in-memory dataset with the classic states, navigation, editing and events.
//
// Records live in a TRecordStore that cursors share; the dataset shows a view of it (its filter and, in
// descendants, its index and master range) with one current record. Editing copies the current record
// into an edit buffer that Post writes back (Cancel forgets it); Insert and Append make a new buffer that
// Post adds to the store, before the current record or at the end.
//
// Events, in the classic order (each is a TDataSetNotifyEvent unless said):
//   Open:    BeforeOpen, AfterOpen, AfterScroll (when not empty)       Close: BeforeClose, AfterClose
//   Scroll:  [post or cancel an open edit] BeforeScroll, AfterScroll (even when the cursor cannot move)
//   Insert / Append: [post or cancel] BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit:    BeforeEdit, AfterEdit (Edit of an empty dataset inserts)
//   Post:    BeforePost, [required fields checked], AfterPost
//   Cancel:  BeforeCancel, AfterCancel
//   Delete:  BeforeDelete, BeforeScroll, AfterDelete, AfterScroll (Delete in insert state cancels)
//   OnCalcFields whenever the current record changes and, with AutoCalcFields, after a data field
//   changes in edit or insert state.
// An exception in a Before event (a silent abort included) stops the operation and leaves the state as
// it was. An exception in OnNewRecord cancels the insert.
//
// Data links hear of every change through TDataSource (DataSource.h); DisableControls stops that until
// the matching EnableControls, which then tells them once that the data changed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/data/DataSetTypes.h"
#include "platform/data/Fields.h"
#include "platform/data/Filter.h"
#include "platform/data/RecordStore.h"

class TDataSource;
class TDataLink;

class TDataSet : public TComponent {
    ZTRQ_CLASS(TDataSet, TComponent)
  public:
    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;

    // --- Opening -------------------------------------------------------------------------------------
    bool Active() const noexcept { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const noexcept { return state_; }
    // Makes an empty dataset from FieldDefs (or, when they are empty, from the persistent fields) and
    // opens it.
    virtual void CreateDataSet();
    // Raises EDatabaseError "Name: Cannot perform this operation on a closed dataset".
    void CheckActive() const {
        if (!Active()) ClosedError();
    }
    void CheckInactive() const;

    // --- Structure -----------------------------------------------------------------------------------
    TFieldDefs* FieldDefs() const noexcept { return fieldDefs_; }
    TFields* Fields() const noexcept { return fields_.get(); }
    int FieldCount() const noexcept { return fields_->Count(); }
    TField* FindField(const AnsiString& name) const { return fields_->FindField(name); }
    TField* FieldByName(const AnsiString& name) const { return fields_->FieldByName(name); }
    // True when the dataset made its data fields itself: it had no persistent field of kind data (persistent
    // fields of other kinds then stand before the automatic ones).
    bool DefaultFields() const noexcept { return defaultFields_; }
    // The master's field whose rows this dataset shows (a nested dataset), or nullptr.
    TDataSetField* DataSetField() const noexcept { return dataSetField_; }
    void SetDataSetField(TDataSetField* field);

    // --- Navigation ----------------------------------------------------------------------------------
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves the cursor; returns how far it moved.
    int MoveBy(int distance);
    bool Bof() const noexcept { return bof_; }
    bool Eof() const noexcept { return eof_; }
    bool IsEmpty() const;
    // 1-based position of the current record in the view (0 when empty, -1 while inserting).
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;

    // --- Editing -------------------------------------------------------------------------------------
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified edit, cancels an unmodified one.
    void CheckBrowseMode();
    bool Modified() const noexcept { return modified_; }
    // Asks the data links to write their pending edits into the fields.
    void UpdateRecord() {
        if (state_ != dsEdit && state_ != dsInsert) NotEditingError();
        DataEvent(deUpdateRecord);
    }
    void AppendRecord(const std::vector<Variant>& values);
    void InsertRecord(const std::vector<Variant>& values);
    // Sets every field of the edit buffer to null.
    void ClearFields();
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool readOnly);
    virtual bool CanModify() const;
    bool AutoCalcFields() const noexcept { return autoCalcFields_; }
    void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

    // --- Bookmarks -----------------------------------------------------------------------------------
    TBookmark GetBookmark() const;
    TBookmark Bookmark() const { return GetBookmark(); }
    void SetBookmark(const TBookmark& bookmark) { GotoBookmark(bookmark); }
    // Raises EDatabaseError "Record not found" for a bookmark of a record that is gone.
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark&) {}
    bool BookmarkValid(const TBookmark& bookmark) const;
    // <0, 0, >0 by the records' positions in the view (an empty bookmark first).
    int CompareBookmarks(const TBookmark& a, const TBookmark& b) const;

    // --- Searching -----------------------------------------------------------------------------------
    // Finds the first record whose fields (";"-separated names) hold the values (one value, or an array
    // with one element per field) and makes it current; false (cursor unchanged) when there is none.
    bool Locate(const AnsiString& keyFields, const Variant& keyValues, TLocateOptions options = {});
    // The result fields' values (an array for several) of the first matching record, Null when none;
    // the cursor does not move.
    Variant Lookup(const AnsiString& keyFields, const Variant& keyValues, const AnsiString& resultFields);

    // --- Filtering -----------------------------------------------------------------------------------
    const AnsiString& Filter() const noexcept { return filterText_; }
    void SetFilter(const AnsiString& filter);
    bool Filtered() const noexcept { return filtered_; }
    void SetFiltered(bool filtered);
    TFilterOptions FilterOptions() const noexcept { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);

    // --- Data links ----------------------------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const noexcept { return disableCount_ > 0; }
    // Tells the data sources (and their links) of a change; used by fields and by the dataset itself.
    void DataEvent(TDataEvent event, std::intptr_t info = 0) {
        if (event == deFieldChange)
            FieldChanged(reinterpret_cast<TField*>(info));
        else if (event == deCheckBrowseMode && !nestedFields_.empty())
            NotifyNested(deCheckBrowseMode);
        if (disableCount_ > 0) {
            pendingDataChange_ = true;
            return;
        }
        if (!dataSources_.empty()) TellDataSources(event, info);
    }
    // The record that field values are read from in browse state is the current one unless a data link
    // asks for another row of its window (an index into the view; -1 for the current record).
    void SetDisplayPosition(int viewIndex) { displayPos_ = viewIndex; }
    int DisplayPosition() const noexcept { return displayPos_; }
    int ViewPosition() const noexcept { return pos_; }
    int ViewCount() const;

    // --- Events --------------------------------------------------------------------------------------
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

    // --- Used by fields ------------------------------------------------------------------------------
    Variant GetFieldValue(const TField* field) const;
    // Takes the value over (the field's conversion works on it in place).
    void SetFieldValue(TField* field, Variant&& value);
    // The original value of the current record (its value before the first logged change).
    Variant GetOldFieldValue(const TField* field) const;
    // The detail rows of the active record for a dataset field (created on first use).
    std::shared_ptr<TRecordStore> NestedStore(const TDataSetField* field);
    // Fields join and leave the list.
    void AddField(TField* field);
    void RemoveField(TField* field);

    // --- Resources -----------------------------------------------------------------------------------
    std::vector<TComponent*> GetChildren(TComponent* root) const override;
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

  protected:
    // Rows arrived past the end (a further packet): a cursor that stood at the end is no longer there,
    // so the next Next moves onto them.
    void RowsAppended();
    // --- For descendants -----------------------------------------------------------------------------
    // The shared rows (null while closed).
    const std::shared_ptr<TRecordStore>& Store() const noexcept { return store_; }
    // Opens on these rows (the dataset's layout must match).
    void AttachStore(std::shared_ptr<TRecordStore> store);
    // Called by SetActive(true) after BeforeOpen: makes the fields and gets the rows. The default opens
    // on the rows already attached, or on an empty store.
    virtual void OpenCursor();
    virtual void CloseCursor();
    // Views: whether a record shows, and the order of the shown records.
    virtual bool RecordVisible(const TRecord& record) const;
    // True when RecordVisible holds for every record (no filter, no range): the view is then every live
    // record, taken without asking record by record.
    virtual bool ShowsEveryRecord() const { return !filtered_; }
    virtual bool HasViewOrder() const { return false; }
    virtual void SortView(std::vector<TRecord*>& view) const;
    // Rebuilds the view (keeping the current record when it still shows) and tells the data links.
    void RefreshView();
    // The slot of each stored field, set when the dataset opens.
    int SlotCount() const noexcept { return slotCount_; }
    TRecord* CurrentRecord() const {
        EnsureView();
        if (pos_ < 0 || pos_ >= static_cast<int>(view_.size())) return nullptr;
        return view_[static_cast<std::size_t>(pos_)];
    }
    // Makes the record current without events (false when it is not in the view).
    bool SetCurrentRecord(const TRecord* record);
    // Called when the cursor reaches the end of the rows: a descendant that fetches rows on demand gets
    // more and returns true.
    virtual bool FetchMore() { return false; }
    // Called in insert state before OnNewRecord (a detail fills its link fields here).
    virtual void InitNewRecord() {}
    // The value of a field in a record of the view (calculated fields are calculated for it).
    Variant RecordValue(const TRecord* record, const TField* field) const { return ValueOf(record, field); }
    // After a post or delete: descendants add checks (constraints) or bookkeeping.
    virtual void InternalPost(TRecord* record, bool inserted);
    virtual void CheckRequiredFields();
    // The master of a nested dataset posts or cancels with its details; a detail's change puts the
    // master into edit state.
    void StartMasterEdit();
    // Runs the Before/After event when assigned.
    void Fire(const TDataSetNotifyEvent& event) {
        if (event) event(this);
    }
    // Called when the record under the cursor changed (scroll, post, cancel): recomputes the calculated
    // fields and moves the nested datasets to the new record's rows.
    virtual void RecordChanged();

  private:
    friend class TField;
    friend class TDataSetField;

    bool HasPersistentDataFields() const;
    void CreateFieldsFromDefs();
    void CreateDefsFromFields();
    void BindFields();
    void DestroyDefaultFields();
    void EnsureView() const {
        if (store_ && viewVersion_ != store_->Version()) RebuildView();
    }
    void RebuildView() const;
    void SetState(TDataSetState state) {
        if (state == state_) return;
        state_ = state;
        modified_ = false;
        DataEvent(deUpdateState);
    }
    void BeginInsertAppend(bool append);
    void EndInsertAppend();
    void CalculateFields(TRecord* record, std::vector<Variant>& calcValues) const;
    void RunInternalCalc(std::vector<Variant>& values);
    void CompileFilter();
    bool FilterAccepts(const TRecord& record) const;
    const TRecord* ReadRecord() const;
    std::vector<TField*> ParseFieldList(const AnsiString& names) const;
    int FindRecord(const std::vector<TField*>& fields, const Variant& values, TLocateOptions options) const;
    void NestedParentScrolled();
    void SnapshotNested();
    void RestoreNested();
    void NotifyNested(TDataEvent event);
    // Runs the operation, again while the error event asks for a retry.
    template <class Operation>
    void RunOperation(const Operation& operation, const TDataSetErrorEvent& onError);
    [[noreturn]] void ClosedError() const;
    [[noreturn]] void NotEditingError() const;
    // What a field change does in the dataset itself, before the data sources hear of it.
    void FieldChanged(TField* field) {
        const TFieldKind kind = field->FieldKind();
        if (kind == fkData || kind == fkInternalCalc) modified_ = true;
        if (state_ == dsSetKey) return;
        if (autoCalcFields_ && calcCount_ > 0 && kind == fkData) CalculateEditFields();
        field->Change();
    }
    // Calculates the calculated fields of the edit buffer.
    void CalculateEditFields();
    void TellDataSources(TDataEvent event, std::intptr_t info);
    Variant StoredValue(const TRecord* record, const TField* field) const;
    Variant ValueOf(const TRecord* record, const TField* field) const;
    void SetViewPosition(int pos) {
        pos_ = pos;
        curId_ =
            pos >= 0 && pos < static_cast<int>(view_.size()) ? view_[static_cast<std::size_t>(pos)]->Id : 0;
    }
    void AfterNavigate(int distance, bool scrolled);
    TDataSet* Master() const { return dataSetField_ ? dataSetField_->DataSet() : nullptr; }

    TDataSetState state_ = dsInactive;
    TFieldDefs* fieldDefs_;
    std::unique_ptr<TFields> fields_;
    bool defaultFields_ = false;
    std::vector<TField*> autoFields_;  // the fields made at opening, destroyed at closing
    TDataSetField* dataSetField_ = nullptr;

    std::shared_ptr<TRecordStore> store_;
    int slotCount_ = 0;
    int calcCount_ = 0;
    std::vector<TDataSetField*> nestedFields_;

    mutable std::vector<TRecord*> view_;
    mutable std::uint64_t viewVersion_ = 0;
    mutable int pos_ = -1;
    mutable std::uint64_t curId_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    int displayPos_ = -1;

    std::vector<Variant> editBuf_;
    std::uint64_t editRecordId_ = 0;
    std::uint64_t insertBeforeId_ = 0;
    bool modified_ = false;
    // The record being calculated (dsCalcFields) or the values being calculated (dsInternalCalc).
    mutable const TRecord* calcRecord_ = nullptr;
    mutable std::vector<Variant>* calcTarget_ = nullptr;
    mutable std::vector<Variant> calcValues_;
    mutable const TRecord* calcValuesOf_ = nullptr;
    mutable std::uint64_t calcVersion_ = 0;
    // The state before a calculated state or an old-value read.
    mutable TDataSetState savedState_ = dsInactive;

    // The detail rows of the record being edited or inserted, and as they were when the edit began
    // (restored by Cancel); the rows shown for each dataset field while the dataset is empty.
    std::vector<std::shared_ptr<TRecordStore>> editNested_;
    std::vector<std::shared_ptr<TRecordStore>> nestedSnapshot_;
    std::vector<std::shared_ptr<TRecordStore>> emptyNested_;
    bool streamedActive_ = false;
    TDataSetState disableState_ = dsInactive;

    AnsiString filterText_;
    bool filtered_ = false;
    TFilterOptions filterOptions_;
    std::unique_ptr<TFilterExpression> filterExpr_;
    std::vector<TField*> filterFields_;

    bool readOnly_ = false;
    bool autoCalcFields_ = true;
    int disableCount_ = 0;
    bool pendingDataChange_ = false;

    std::vector<TDataSource*> dataSources_;
    friend class TDataSource;
};

// The text of a field list for messages and keys: "A;B".
AnsiString JoinFieldNames(const std::vector<TField*>& fields);
