// TDataSource and the data links: how controls, grids and detail datasets follow a dataset.
//
// A data source connects one dataset to any number of data links. The dataset tells its data sources of
// every change (TDataEvent); a data source passes it to its links (unless it is disabled) and raises its
// own events: OnStateChange when the dataset's state changes, OnDataChange when the record or a field
// changed (the field, or nullptr for the whole record), OnUpdateData when the dataset is about to post.
//
// A data link sees a window of BufferCount records around the current one (a grid's visible rows):
// ActiveRecord is the current record's row in that window, RecordCount the rows filled. Setting
// ActiveRecord makes fields read that row, for painting; set it back when done.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/data/DataSetTypes.h"

class TDataSet;
class TDataLink;
class TField;

ZTRQ_EVENT(TDataChangeEvent, void(TObject* Sender, TField* Field));

class TDataSource : public TComponent {
    ZTRQ_CLASS(TDataSource, TComponent)
  public:
    explicit TDataSource(TComponent* owner);
    ~TDataSource() override;

    TDataSet* DataSet() const noexcept { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool enabled);
    // When true, a control's edit of a browsing dataset puts it into edit state.
    bool AutoEdit() const noexcept { return autoEdit_; }
    void SetAutoEdit(bool on) { autoEdit_ = on; }
    // The dataset's state, dsInactive without a dataset or while disabled.
    TDataSetState State() const noexcept { return state_; }
    // Puts the dataset into edit state when AutoEdit allows it and it is browsing.
    void Edit();
    bool IsLinkedTo(const TDataSet* dataSet) const;

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    void Notification(TComponent* component, TOperation operation) override;

  private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, std::intptr_t info);
    void NotifyLinks(TDataEvent event, std::intptr_t info);
    void UpdateState();
    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    TDataSetState state_ = dsInactive;
    std::vector<TDataLink*> links_;
};

class TDataLink {
  public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const noexcept { return dataSource_; }
    void SetDataSource(TDataSource* dataSource);
    TDataSet* DataSet() const;
    // True when linked to an enabled data source whose dataset is open.
    bool Active() const noexcept { return active_; }
    // True while the dataset is in edit or insert state (through this link or another).
    bool Editing() const noexcept { return editing_; }
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool on);

    // The window of records the link shows.
    int BufferCount() const noexcept { return bufferCount_; }
    void SetBufferCount(int count);
    int ActiveRecord() const;
    void SetActiveRecord(int row);
    // The rows of the window that hold records.
    int RecordCount() const;
    bool Bof() const;
    bool Eof() const;

    // Puts the dataset into edit state (through the data source's AutoEdit); false when it cannot be.
    bool Edit();
    // Writes the link's pending edit into the fields (UpdateData), unless it is already doing so.
    void UpdateRecord();

  protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int /*distance*/) { DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** /*field*/) {}
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* /*field*/) {}
    virtual void UpdateData() {}

  private:
    friend class TDataSource;
    void DataEvent(TDataEvent event, std::intptr_t info);
    void UpdateActive();
    void UpdateEditing();
    // Keeps the current record inside the window; returns how far the window moved.
    int AdjustWindow();

    TDataSource* dataSource_ = nullptr;
    bool active_ = false;
    bool editing_ = false;
    bool readOnly_ = false;
    bool updating_ = false;
    int bufferCount_ = 1;
    int firstRecord_ = 0;
};

// The fields read a row of the link's window while the scope lives, and what they read before once it ends
// (the record being inserted included, which no row of the window holds).
class TActiveRecordScope {
  public:
    TActiveRecordScope(TDataLink& link, int row);
    ~TActiveRecordScope();
    TActiveRecordScope(const TActiveRecordScope&) = delete;
    TActiveRecordScope& operator=(const TActiveRecordScope&) = delete;

  private:
    TDataSet* dataSet_;
    int saved_ = -1;
};

// The link of a control bound to one field: it tells the control when to show the field again, when
// editing starts or stops, when to write its text back, and when to take the focus.
class TFieldDataLink : public TDataLink {
  public:
    TFieldDataLink() = default;

    const AnsiString& FieldName() const noexcept { return fieldName_; }
    void SetFieldName(const AnsiString& name);
    // The field of the linked dataset with FieldName (nullptr when there is none or the link is inactive).
    TField* Field() const noexcept { return field_; }
    // The control the link serves (the one that gets the focus for its field).
    TComponent* Control() const noexcept { return control_; }
    void SetControl(TComponent* control) { control_ = control; }
    // True when the control holds an edit not yet written into the field.
    bool Modified() const noexcept { return modified_; }
    void SetModified() { modified_ = true; }
    void Reset();
    bool CanModify() const;

    // The control's reactions (all optional).
    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;
    // Gives the control the focus; false when it cannot take it (hidden or disabled).
    std::function<bool()> OnFocusControl;

  protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* field) override;
    void UpdateData() override;

  private:
    void UpdateField();

    AnsiString fieldName_;
    TField* field_ = nullptr;
    TComponent* control_ = nullptr;
    bool modified_ = false;
};
