/*
 * A data-aware grid that shows a window of dataset records as rows and a collection of columns
 * bound to fields by name, with its properties published for streaming. A TGridDataLink sends the
 * dataset's notifications to LinkActive, LayoutChanged, DataChanged and FieldChanged. These
 * rebuild columns, size the link's buffer to the rows that fit, and move the grid's current row to
 * the dataset's current record. SelectCell, the keys and the scroll bar work the other way, moving
 * the dataset with MoveBy or Next/Prior. A record being inserted is drawn as an extra row outside
 * the link's buffer, and RecordOfRow maps grid rows to buffer records around it. Per-dataset
 * control-type lists turn cells into check boxes or into a form control moved into the grid, whose
 * original parent is kept and restored when the grid is destroyed.
 */
#include "platform/ui/DBGrids.h"

#include <algorithm>
#include <map>
#include <optional>

#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"

// Registers the properties a column title publishes by name, each with its getter and setter pair.
ZTRQ_PUBLISHED(TColumnTitle) {
    c.Property("Alignment", &TColumnTitle::Alignment, &TColumnTitle::SetAlignment).Default(taLeftJustify);
    c.Property("Caption", &TColumnTitle::Caption, &TColumnTitle::SetCaption);
    c.Property("Color", &TColumnTitle::Color, &TColumnTitle::SetColor);
    c.Property("Font", &TColumnTitle::Font, &TColumnTitle::SetFont);
}

ZTRQ_PUBLISHED(TColumn) {
    c.Property("Alignment", &TColumn::Alignment, &TColumn::SetAlignment).Default(taLeftJustify);
    c.Property("Color", &TColumn::Color, &TColumn::SetColor);
    c.Property("FieldName", &TColumn::FieldName, &TColumn::SetFieldName);
    c.Property("ReadOnly", &TColumn::ReadOnly, &TColumn::SetReadOnly).Default(false);
    c.Property("Title", &TColumn::Title, &TColumn::SetTitle);
    c.Property("Visible", &TColumn::Visible, &TColumn::SetVisible).Default(true);
    c.Property("Width", &TColumn::Width, &TColumn::SetWidth);
}
ZTRQ_PUBLISHED(TDBGridColumns) {}

// The grid's Options property streams DBOptions, and both option sets carry explicit type names
// for their set types.
ZTRQ_PUBLISHED(TDBGrid) {
    c.Property("Columns", &TDBGrid::Columns, &TDBGrid::SetColumns);
    c.Property("DataSource", &TDBGrid::DataSource, &TDBGrid::SetDataSource);
    c.Property("KeyOptions", &TDBGrid::KeyOptions, &TDBGrid::SetKeyOptions).TypeName("TDBGridKeyOptions");
    c.Property("Options", &TDBGrid::DBOptions, &TDBGrid::SetDBOptions).TypeName("TDBGridOptions");
    c.Property("ReadOnly", &TDBGrid::ReadOnly, &TDBGrid::SetReadOnly).Default(false);
    c.Property("TitleButtons", &TDBGrid::TitleButtons, &TDBGrid::SetTitleButtons).Default(false);
    c.Property("TitleImageList", &TDBGrid::TitleImageList, &TDBGrid::SetTitleImageList);
    c.Event("OnCalcCellColors", &TDBGrid::OnCalcCellColors);
    c.Event("OnCalcTitleAttributes", &TDBGrid::OnCalcTitleAttributes);
    c.Event("OnCalcTitleImage", &TDBGrid::OnCalcTitleImage);
    c.Event("OnColEnter", &TDBGrid::OnColEnter);
    c.Event("OnDrawDataCell", &TDBGrid::OnDrawDataCell);
    c.Event("OnTitleButtonClick", &TDBGrid::OnTitleButtonClick);
}

// --- Control types kept per dataset ----------------------------------------------------------------------

namespace {
// Forgets a dataset's list when the dataset is freed.
class TControlTypeKeeper : public TComponent {
  public:
    TControlTypeKeeper() : TComponent(nullptr) {}
    // One string list per dataset, created on first request by ControlTypeList. Each line is
    // parsed by ControlType as ';'-separated parts: field name, control type, then parameters.
    std::map<TDataSet*, std::unique_ptr<TStringList>> lists;
    // The keeper is registered for free notification of each dataset that has a list, so removing
    // the dataset drops its list. The pointer serves only as a map key, and erasing a key that
    // isn't there does nothing.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove) lists.erase(static_cast<TDataSet*>(component));
    }
};

TControlTypeKeeper& Keeper() {
    // A function-local static, so the keeper is built the first time any grid asks for a list.
    static TControlTypeKeeper* keeper = new TControlTypeKeeper;  // lives as long as the process
    return *keeper;
}
}  // namespace

// Null gives null. On the first request for a dataset, an empty list is created and the keeper
// subscribes to that dataset being freed. Every grid on the same dataset shares the one list.
TStringList* ControlTypeList(TDataSet* dataSet) {
    if (!dataSet) return nullptr;
    // operator[] inserts an empty slot for a new dataset, and the check below fills it.
    auto& slot = Keeper().lists[dataSet];
    if (!slot) {
        slot = std::make_unique<TStringList>();
        dataSet->FreeNotification(&Keeper());
    }
    return slot.get();
}

// --- Data link -------------------------------------------------------------------------------------------

class TDBGrid::TGridDataLink : public TDataLink {
  public:
    explicit TGridDataLink(TDBGrid* grid) : grid_(grid) {}

  protected:
    void ActiveChanged() override { grid_->LinkActive(); }
    void LayoutChanged() override { grid_->LayoutChanged(); }
    void DataSetChanged() override { grid_->DataChanged(); }
    // A scroll of any distance is handled like any other data change: the grid recomputes its rows
    // from the buffer.
    void DataSetScrolled(int) override { grid_->DataChanged(); }
    void RecordChanged(TField* field) override {
        grid_->Invalidate();
        grid_->FieldChanged(field);
    }
    void EditingChanged() override { grid_->Invalidate(); }
    void UpdateData() override {
        if (grid_->EditorMode()) grid_->SetEditorMode(false);
    }

  private:
    TDBGrid* grid_;
};

// --- Titles and columns ----------------------------------------------------------------------------------

TColumnTitle::TColumnTitle() : font_(new TFont) {}

TColumnTitle::~TColumnTitle() {
    delete font_;
}

// Copies caption, alignment, colour and font from another title; any other source goes to
// inherited::Assign.
void TColumnTitle::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TColumnTitle*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    caption_ = other->caption_;
    alignment_ = other->alignment_;
    color_ = other->color_;
    // The font is copied into this title's own font object, which the title keeps owning and
    // deletes in its destructor.
    font_->Assign(other->font_);
}

TColumn::TColumn(TCollection* collection) : TCollectionItem(collection), title_(new TColumnTitle) {}

TColumn::~TColumn() {
    delete title_;
}

// A column reaches its grid through its collection's owner. A column outside a collection, or in
// one owned by something other than a TDBGrid, has no grid.
TDBGrid* TColumn::Grid() const {
    return Collection() ? dynamic_cast<TDBGrid*>(Collection()->GetOwner()) : nullptr;
}

// Changed() reaches TDBGridColumns::Update, which marks the columns customised and recounts the
// grid unless layoutLock_ is set; SetWidth and SetVisible work the same way.
void TColumn::SetFieldName(const AnsiString& name) {
    fieldName_ = name;
    Changed();
}

// Resolved by name on every call, so it follows a reopened or replaced dataset. An empty name, no
// grid, no source, no dataset or an unknown field gives null.
TField* TColumn::Field() const {
    TDBGrid* grid = Grid();
    TDataSet* ds = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    return ds && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

// Preference order: the title's own caption, then the field's display label, then the bare field
// name when the field can't be found.
AnsiString TColumn::TitleCaption() const {
    if (!title_->Caption().empty()) return title_->Caption();
    if (TField* field = Field()) return field->DisplayLabel();
    return fieldName_;
}

void TColumn::SetWidth(int width) {
    width_ = width;
    Changed();
}

void TColumn::SetVisible(bool value) {
    visible_ = value;
    Changed();
}

// Copies every stored setting and then calls Changed() once, so an assigned column counts as a
// customisation just like a hand edit.
void TColumn::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TColumn*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    fieldName_ = other->fieldName_;
    title_->Assign(other->title_);
    width_ = other->width_;
    visible_ = other->visible_;
    readOnly_ = other->readOnly_;
    alignment_ = other->alignment_;
    color_ = other->color_;
    Changed();
}

TDBGridColumns::TDBGridColumns(TDBGrid* grid) : TOwnedCollection(grid, TColumn::StaticClass()) {}

// Any item change outside LayoutChanged's own rebuild, which holds layoutLock_, switches off
// automatic columns. From then on LayoutChanged keeps these columns and only recounts rows and
// widths.
void TDBGridColumns::Update(TCollectionItem*) {
    auto* grid = dynamic_cast<TDBGrid*>(GetOwner());
    if (!grid || grid->layoutLock_) return;
    customized_ = true;
    grid->UpdateRowCount();
}

// --- Bookmarks -------------------------------------------------------------------------------------------

const TBookmark& TBookmarkList::Items(int index) const {
    // An index outside 0..Count()-1 throws EListError naming the index.
    if (index < 0 || index >= Count()) {
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }
    return list_[static_cast<std::size_t>(index)];
}

// Compares each stored bookmark with the current record's through the dataset, so the cost grows
// with the selection. Gives -1 with no active, non-empty dataset or when the record isn't
// selected.
int TBookmarkList::IndexOfCurrent() const {
    TDataSet* ds = grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty()) return -1;
    const TBookmark current = ds->GetBookmark();
    for (int i = 0; i < Count(); ++i) {
        if (ds->CompareBookmarks(list_[static_cast<std::size_t>(i)], current) == 0) return i;
    }
    return -1;
}

bool TBookmarkList::CurrentRowSelected() const {
    return IndexOfCurrent() >= 0;
}

// The bookmark is added or removed only when membership changes, so selecting twice stores no
// duplicate. The whole grid repaints to show the highlight.
void TBookmarkList::SetCurrentRowSelected(bool value) {
    TDataSet* ds = grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    int index = IndexOfCurrent();
    if (value && index < 0) list_.push_back(ds->GetBookmark());
    if (!value && index >= 0) list_.erase(list_.begin() + index);
    grid_->Invalidate();
}

// Drops bookmarks the dataset no longer accepts as valid; with no dataset at all the list is
// emptied.
void TBookmarkList::Refresh() {
    TDataSet* ds = grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!ds) {
        list_.clear();
        return;
    }
    list_.erase(std::remove_if(list_.begin(), list_.end(),
                               [ds](const TBookmark& b) { return !ds->BookmarkValid(b); }),
                list_.end());
}

// --- TDBGrid: set-up -------------------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomGrid(owner),
      link_(std::make_unique<TGridDataLink>(this)),
      columns_(new TDBGridColumns(this)),
      selectedRows_(this) {
    // Initial size until a data source arrives; UpdateRowCount then sets the counts from the
    // columns and records.
    SetColCount(2);
    SetRowCount(2);
    SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goTabs});
}

TDBGrid::~TDBGrid() {
    // The link goes first, so no dataset notification reaches the grid while it is torn down and
    // DataSource() returns null. The lock keeps the columns' Update from recounting during their
    // deletion.
    link_.reset();
    layoutLock_ = true;
    delete columns_;
    // The form's controls that edited cells go back where the form put them.
    for (auto& [control, home] : moved_) {
        // Entries nulled by Notification belong to controls already freed. A control whose home
        // was freed, or that was moved elsewhere since, stays where it is.
        if (!control) continue;
        control->SetKeyHost(nullptr);
        if (home && control->Parent() == this) control->SetParent(home);
    }
}

TDataSource* TDBGrid::DataSource() const {
    // Null once the destructor has released the link.
    return link_ ? link_->DataSource() : nullptr;
}

// Setting the same source does nothing. Otherwise the free notification moves from the old source
// to the new one, and LinkActive clears the selection and rebuilds the columns.
void TDBGrid::SetDataSource(TDataSource* source) {
    if (source == DataSource()) return;
    if (DataSource()) DataSource()->RemoveFreeNotification(this);
    link_->SetDataSource(source);
    if (source) source->FreeNotification(this);
    LinkActive();
}

void TDBGrid::SetColumns(TDBGridColumns* columns) {
    // Copies the given columns into the grid's own collection, which the grid keeps owning; null
    // leaves them as they are.
    if (columns) columns_->Assign(columns);
}

void TDBGrid::SetTitleImageList(TImageList* images) {
    if (titleImageList_) titleImageList_->RemoveFreeNotification(this);
    titleImageList_ = images;
    if (images) images->FreeNotification(this);
}

// Clears every reference to a component being removed: the data source, detached through
// SetDataSource, the title images, the shown editor control, and any control or home in moved_.
// Those entries stay in moved_ as null, so the destructor skips them.
void TDBGrid::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation != opRemove) return;
    if (link_ && component == link_->DataSource()) SetDataSource(nullptr);
    if (component == titleImageList_) titleImageList_ = nullptr;
    if (component == embedded_) embedded_ = nullptr;
    for (auto& [control, home] : moved_) {
        if (component == control) control = nullptr;
        if (component == home) home = nullptr;
    }
}

// Mirrors each db option onto its base-grid option and leaves the other grid options as they are;
// for example, dgTabs off removes goTabs. Rows and columns are then recounted.
void TDBGrid::SetDBOptions(TDBGridOptions options) {
    dbOptions_ = options;
    TGridOptions grid = Options();
    auto set = [&grid](TGridOption o, bool on) {
        if (on) {
            grid.Include(o);
        } else {
            grid.Exclude(o);
        }
    };
    set(goEditing, options.Contains(dgEditing));
    set(goAlwaysShowEditor, options.Contains(dgAlwaysShowEditor));
    set(goTabs, options.Contains(dgTabs));
    set(goRowSelect, options.Contains(dgRowSelect));
    set(goVertLine, options.Contains(dgColLines));
    set(goHorzLine, options.Contains(dgRowLines));
    SetOptions(grid);
    UpdateRowCount();
}

void TDBGrid::LinkActive() {
    // Bookmarks from the previous dataset or state mean nothing now, so the selection is cleared
    // before the layout is rebuilt.
    selectedRows_.Clear();
    LayoutChanged();
}

void TDBGrid::LayoutChanged() {
    // Only automatic columns are rebuilt; customised columns are kept and only recounted.
    if (!columns_->Customized()) {
        // Columns from the visible fields, each as wide as its title and the values it shows.
        layoutLock_ = true;
        try {
            columns_->Clear();
            TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
            if (ds) {
                // The buffer is sized first, so FittedWidth measures the records the window will
                // actually show.
                link_->SetBufferCount(WindowRows());
                for (int i = 0; i < ds->FieldCount(); ++i) {
                    TField* field = ds->Fields()->Fields(i);
                    if (!field->Visible()) continue;
                    TColumn* column = columns_->Add();
                    column->SetFieldName(field->FieldName());
                    column->SetWidth(FittedWidth(column));
                }
            }
        } catch (...) {
            layoutLock_ = false;
            throw;
        }
        layoutLock_ = false;
    }
    UpdateRowCount();
}

// The width is the larger of the title text and each buffered record's display text, every value
// capped at 40 zero-widths, plus 8. For example, with a 7 px digit, a 30 px title and values of 50
// and 400 px, the cap is 280, so the result is 280 + 8 = 288.
int TDBGrid::FittedWidth(TColumn* column) {
    TFontMetrics& metrics = FontMetrics();
    // At least 1, so the cap never becomes zero under a font that reports zero width.
    const int digit = std::max(metrics.TextWidth(*Font(), "0"), 1);
    // A long text is cut at about 40 characters rather than stretching its column across the grid.
    const int most = 40 * digit;
    int width = metrics.TextWidth(*column->Title()->Font(), column->TitleCaption());
    TField* field = column->Field();
    if (field && link_->RecordCount() > 0) {
        const bool checkBox = ControlType(field) == "CheckBox";
        for (int record = 0; record < link_->RecordCount(); ++record) {
            // The scope makes this buffered record the active one while its field text is read.
            TActiveRecordScope row(*link_, record);
            width = std::max(
                width, checkBox ? 19 : std::min(metrics.TextWidth(*Font(), field->DisplayText()), most));
        }
    } else if (field) {
        // No values yet: room for the field's display width.
        width = std::max(width, std::min(field->DisplayWidth() * digit, most));
    }
    // The text's margins: 2 pixels from the cell's left edge, a little more on the right.
    return width + 8;
}

// Gives the grid-data row of the record being inserted: after the last buffered row when appending
// at Eof, otherwise at the active record's position, and -1 when nothing is being inserted. For
// example, appending with 5 buffered records gives 5.
int TDBGrid::InsertRow() const {
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds || ds->State() != dsInsert) return -1;
    return ds->Eof() ? link_->RecordCount() : link_->ActiveRecord();
}

int TDBGrid::CurrentRow() const {
    int insert = InsertRow();
    return insert >= 0 ? insert : link_->ActiveRecord();
}

// Maps a grid data row to a buffer record around the inserted row. With the insert at row 2, rows
// 0 and 1 map to 0 and 1, row 2 gives -1 (the inserted record itself), and row 3 maps to 2.
int TDBGrid::RecordOfRow(int record) const {
    int insert = InsertRow();
    if (insert < 0) return record;
    if (record == insert) return -1;
    return record > insert ? record - 1 : record;
}

// Buffer records plus the inserted row, and at least 1, so there is always a data row below the
// titles. For example, 3 records while inserting gives 4.
int TDBGrid::FilledRows() const {
    return std::max(link_->RecordCount() + (InsertRow() >= 0 ? 1 : 0), 1);
}

// The order matters. Column widths come first so that FillClientWidth measures them, then the
// buffer size, then the rows from FilledRows, which depends on that buffer. At least one column
// stays even when none is visible.
void TDBGrid::UpdateRowCount() {
    const int columns = std::max(VisibleColumnCount(), 1);
    SetColCount(columns + IndicatorOffset());
    SetFixedCols(IndicatorOffset());
    for (int i = 0; i < VisibleColumnCount(); ++i)
        SetColWidths(GridColOf(i), VisibleColumn(i)->Width());
    if (IndicatorOffset()) SetColWidths(0, 11);
    FillClientWidth();
    link_->SetBufferCount(WindowRows());
    SetRowCount(FilledRows() + TitleOffset());
    SetFixedRows(TitleOffset());
    DataChanged();
}

int TDBGrid::WindowRows() const {
    // Rows: enough for the client height, the window of the data link as large.
    return RowsFor(ClientHeight());
}

int TDBGrid::RowsFor(int height) const {
    // Each row takes DefaultRowHeight plus a 1-pixel line. For example, height 200, one title row
    // and row height 18 give (200 - 18) / 19 = 9 rows; the result is never less than 1.
    return std::max((height - TitleOffset() * DefaultRowHeight()) / (DefaultRowHeight() + 1), 1);
}

// Counts the dataset's records, not the buffer's, plus the inserted row; a negative count is taken
// as 0.
int TDBGrid::BarRecords() const {
    TDataSet* ds = link_ && link_->Active() ? link_->DataSet() : nullptr;
    if (!ds) return 0;
    return std::max(ds->RecordCount(), 0) + (InsertRow() >= 0 ? 1 : 0);
}

bool TDBGrid::RowsOverflow(int height) const {
    if (!link_ || !link_->Active()) return inherited::RowsOverflow(height);
    // The bar is needed when there are more records than rows fit, however few the buffer holds.
    return BarRecords() > RowsFor(height);
}

// With 50 records and no insert, Max is 49 and the thumb sits at RecNo - 1, clamped into 0..49. An
// appended record puts it at Max.
TGridScrollInfo TDBGrid::ScrollRange(bool vertical) const {
    if (!vertical || !link_ || !link_->Active()) return inherited::ScrollRange(vertical);
    TGridScrollInfo info;
    info.Max = std::max(BarRecords() - 1, 0);
    // The thumb sits at the current record, every record a position of its own (the bar's page is one
    // record, so that its far end is the last record).
    const int current =
        InsertRow() >= 0 && link_->DataSet()->Eof() ? info.Max : link_->DataSet()->RecNo() - 1;
    info.Position = std::clamp(current, 0, info.Max);
    return info;
}

void TDBGrid::ScrollLines(bool vertical, int lines) {
    if (!vertical || !link_->Active()) {
        inherited::ScrollLines(vertical, lines);
        return;
    }
    // Vertical line scrolling moves the dataset through WheelRows rather than scrolling grid rows.
    WheelRows(lines);
}

// Turns the thumb position into a record distance from the current position; for example, current
// 10 and thumb dropped at 25 give WheelRows(15). Tracking moves records only with goThumbTracking.
void TDBGrid::ScrollThumb(bool vertical, TGridScrollCode code, int position) {
    if (!vertical || !link_->Active()) {
        inherited::ScrollThumb(vertical, code, position);
        return;
    }
    if (code == scTrack && !Options().Contains(goThumbTracking)) return;
    const int moved = std::clamp(position, 0, std::max(BarRecords() - 1, 0)) - ScrollRange(true).Position;
    if (moved != 0) WheelRows(moved);
}

// Applies only to automatic columns in a client-aligned grid. It widens the last column so that
// columns plus lines fill the client width. For example, a client width of 500 with 420 used adds
// 80. The last column is measured from its stored Width, so repeated calls don't keep growing it.
void TDBGrid::FillClientWidth() {
    const int count = VisibleColumnCount();
    if (count == 0 || columns_->Customized() || Align() != alClient) return;
    const int last = GridColOf(count - 1);
    int used = 0;
    for (int c = 0; c < ColCount(); ++c)
        used += (c == last ? VisibleColumn(count - 1)->Width() : ColWidths(c)) + GridLineWidth();
    // Remembers whether the bar was shown, so DataChanged can refill when the bar appears or goes.
    filledWithBar_ = VertScrollBarVisible();
    SetColWidths(last, VisibleColumn(count - 1)->Width() + std::max(ClientWidth() - used, 0));
}

void TDBGrid::Resize() {
    inherited::Resize();
    // layoutLock_ is also set during destruction, where the columns are already being deleted.
    if (link_ && !layoutLock_) FillClientWidth();
    // A taller (shorter) grid shows more (fewer) records: the data link's window follows, around the
    // current record, and the rows follow the window.
    if (!link_ || layoutLock_) return;
    const int rows = WindowRows();
    // Same number of rows: the buffer and rows are left as they are.
    if (rows == link_->BufferCount()) return;
    link_->SetBufferCount(rows);
    DataChanged();
}

void TDBGrid::DataChanged() {
    if (!link_->Active()) {
        Invalidate();
        return;
    }
    if (!layoutLock_) {
        // A bar that came or went changed the client area: the last column fills the width again and
        // the window of records takes the height.
        if (VertScrollBarVisible() != filledWithBar_) FillClientWidth();
        const int rows = WindowRows();
        if (rows != link_->BufferCount()) {
            link_->SetBufferCount(rows);
            return;  // the data link reported the change, which came back here
        }
    }
    const int filled = FilledRows();
    if (RowCount() != filled + TitleOffset()) SetRowCount(filled + TitleOffset());
    // The current row follows the dataset's current record.
    const int row = CurrentRow() + TitleOffset();
    // The RowCount check skips a row the grid doesn't have. scrolling_ stops SelectCell from
    // moving the dataset back while the grid only follows it.
    if (row != Row() && row < RowCount()) {
        scrolling_ = true;
        // The column is at least IndicatorOffset, so the focus never lands on the indicator
        // column.
        FocusCell(std::max(Col(), IndicatorOffset()), row);
        scrolling_ = false;
    }
    // An open editor shows the record the grid shows now, over its cell (a change the clerk made is the
    // record's already: the dataset took it before it moved).
    if (EditorMode() && InplaceEditor() && !writing_ && !InplaceEditor()->Changed())
        InplaceEditor()->UpdateContents(Col(), Row());
    // The shown form control follows its cell as the current row moves.
    if (embedded_) embedded_->SetBoundsRect(CellRect(Col(), Row()));
    Invalidate();
}

// --- Columns and cells -------------------------------------------------------------------------------------

int TDBGrid::VisibleColumnCount() const {
    // Counted on every call. The collection also holds hidden columns, so visible indexes differ
    // from collection indexes.
    int n = 0;
    for (int i = 0; i < columns_->Count(); ++i)
        n += columns_->Items(i)->Visible() ? 1 : 0;
    return n;
}

// Gives the index-th visible column; for example, with A hidden and B, C visible, index 1 gives C.
// An index past the visible columns throws EListError.
TColumn* TDBGrid::VisibleColumn(int index) const {
    int n = 0;
    for (int i = 0; i < columns_->Count(); ++i) {
        TColumn* c = columns_->Items(i);
        if (!c->Visible()) continue;
        if (n++ == index) return c;
    }
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

TField* TDBGrid::FieldOfCol(int gridCol) const {
    // Null for the indicator column, for a column beyond the visible ones, or for a column whose
    // field isn't found.
    int index = ColumnIndexOf(gridCol);
    if (index < 0 || index >= VisibleColumnCount()) return nullptr;
    return VisibleColumn(index)->Field();
}

int TDBGrid::SelectedIndex() const {
    return VisibleColumnCount() ? ColumnIndexOf(Col()) : -1;
}

void TDBGrid::SetSelectedIndex(int index) {
    // An index outside the visible columns is ignored; the row stays.
    if (index >= 0 && index < VisibleColumnCount()) FocusCell(GridColOf(index), Row());
}

TField* TDBGrid::SelectedField() const {
    return FieldOfCol(Col());
}

// Picks the first visible column bound to field, and a field with no column changes nothing. Null
// matches the first column whose field is unresolved.
void TDBGrid::SetSelectedField(TField* field) {
    for (int i = 0; i < VisibleColumnCount(); ++i) {
        if (VisibleColumn(i)->Field() == field) {
            SetSelectedIndex(i);
            return;
        }
    }
}

// Title rows give the caption, and data rows read the field at that row's record. The inserted row
// (record -1) reads the field as it stands, without changing the active record.
AnsiString TDBGrid::CellText(int gridCol, int gridRow) {
    const int index = ColumnIndexOf(gridCol);
    if (index < 0 || index >= VisibleColumnCount()) return {};
    TColumn* column = VisibleColumn(index);
    if (gridRow < TitleOffset()) return column->TitleCaption();
    TField* field = column->Field();
    const int row = gridRow - TitleOffset();
    if (!field || !link_->Active() || row >= FilledRows()) return {};
    const int record = RecordOfRow(row);
    if (record < 0) return field->DisplayText();
    TActiveRecordScope shown(*link_, record);
    return field->DisplayText();
}

// Returns the second part of the first line whose first ';'-separated part names the field,
// case-insensitively; the remaining parts go to params. For example, "Paid;CheckBox;Y;N" gives
// CheckBox with params Y and N. Lines with fewer than two parts are skipped, and no match, no
// field or no dataset gives an empty string.
AnsiString TDBGrid::ControlType(const TField* field, std::vector<AnsiString>* params) const {
    TDataSet* ds = link_->DataSet();
    if (!field || !ds) return {};
    TStringList* list = ControlTypeList(ds);
    for (int i = 0; i < list->Count(); ++i) {
        const AnsiString& line = list->Strings(i);
        std::vector<AnsiString> parts;
        std::size_t start = 0;
        while (true) {
            // Empty parts are kept: "a;;b" gives three parts, and a trailing ';' adds an empty
            // last part.
            auto semi = line.find(';', start);
            parts.push_back(line.substr(start, semi == AnsiString::npos ? AnsiString::npos : semi - start));
            if (semi == AnsiString::npos) break;
            start = semi + 1;
        }
        if (parts.size() < 2 || !SameText(parts[0], field->FieldName())) continue;
        if (params) params->assign(parts.begin() + 2, parts.end());
        return parts[1];
    }
    return {};
}

TWinControl* TDBGrid::EmbeddedControl(const TField* field) const {
    std::vector<AnsiString> params;
    // Only "CustomEdit" lines with at least one parameter qualify. That parameter names a
    // component of the grid's owner, which must be a windowed control; anything else gives null.
    if (!SameText(ControlType(field, &params), "CustomEdit") || params.empty()) return nullptr;
    TComponent* root = Owner();
    return root ? dynamic_cast<TWinControl*>(root->FindComponent(params[0])) : nullptr;
}

bool TDBGrid::CanEditModify() const {
    // Every condition must hold: an active link, a grid not read-only, dgEditing, a selected field
    // that can change, and a link that isn't read-only.
    TField* field = SelectedField();
    return link_->Active() && !readOnly_ && dbOptions_.Contains(dgEditing) && field && field->CanModify() &&
           !link_->ReadOnly();
}

bool TDBGrid::CanInsertRecord() const {
    // Unlike CanEditModify, this ignores the selected field but needs dgAllowInsert and a dataset
    // that can change.
    return link_->Active() && !readOnly_ && dbOptions_.Contains(dgEditing) &&
           keyOptions_.Contains(dgAllowInsert) && !link_->ReadOnly() && link_->DataSet()->CanModify();
}

bool TDBGrid::CanEditShow() const {
    // There is no in-place editor in row-select mode, on a read-only column, or on a check-box
    // cell, which toggles with Space in KeyPress instead.
    if (!CanEditModify() || dbOptions_.Contains(dgRowSelect)) return false;
    const int index = SelectedIndex();
    if (index >= 0 && VisibleColumn(index)->ReadOnly()) return false;
    return !SameText(ControlType(SelectedField()), "CheckBox");
}

// --- Moving and editing ------------------------------------------------------------------------------------

bool TDBGrid::SelectCell(int col, int row) {
    if (!inherited::SelectCell(col, row)) return false;
    // While the grid follows the dataset itself, or without active data, the cell change is
    // accepted as it is.
    if (scrolling_ || !link_->Active()) return true;
    const int target = row - TitleOffset();
    if (target != CurrentRow()) {
        const int targetRecord = RecordOfRow(target);
        // Moving onto the inserted row needs no move (delta 0). Otherwise, for example, active
        // record 2 and target record 5 give MoveBy(3).
        const int delta = targetRecord < 0 ? 0 : targetRecord - link_->ActiveRecord();
        TDataSet* ds = link_->DataSet();
        // Brings the dataset back to browse mode before the move, so a pending edit or insert is
        // settled first.
        ds->CheckBrowseMode();
        scrolling_ = true;
        try {
            ds->MoveBy(delta);
        } catch (...) {
            scrolling_ = false;
            throw;
        }
        // Lowered on an exception as well, so a failed move doesn't leave the grid ignoring later
        // cell changes.
        scrolling_ = false;
        // The grid follows the record the dataset reached.
        const int reached = CurrentRow() + TitleOffset();
        // The dataset may stop short of the target, for example at either end or after the
        // inserted row goes away. The grid then focuses the row it reached and refuses the
        // requested one.
        if (reached != row) {
            FocusCell(col, reached);
            return false;
        }
    }
    return true;
}

void TDBGrid::CellChanged() {
    if (OnColEnter) OnColEnter(this);
}

AnsiString TDBGrid::GetEditText(int col, int) {
    // The editor shows the field's Text rather than DisplayText. The row argument isn't used,
    // because the field reads the active record.
    TField* field = FieldOfCol(col);
    return field ? field->Text() : AnsiString();
}

void TDBGrid::SetEditText(int col, int, const AnsiString& value) {
    TField* field = FieldOfCol(col);
    // Nothing is written when the text is unchanged and the dataset is browsing, so opening and
    // closing the editor doesn't start an edit. writing_ stops FieldChanged and DataChanged from
    // reloading the editor with the change it just made, and it is lowered on an exception too.
    if (!field || !CanEditModify()) return;
    if (field->Text() == value && link_->DataSet()->State() == dsBrowse) return;
    if (!link_->Edit()) return;
    writing_ = true;
    try {
        field->SetText(value);
    } catch (...) {
        writing_ = false;
        throw;
    }
    writing_ = false;
}

bool TDBGrid::BeginEditModify() {
    return CanEditModify() && link_->Edit();
}

TWinControl* TDBGrid::CellEditor() const {
    // While a form control edits the cell, that control counts as the cell's editor.
    return embedded_ ? embedded_ : inherited::CellEditor();
}

bool TDBGrid::OpenEditor(char typed) {
    // A field mapped to a form control opens that control instead of the in-place editor. A typed
    // character first selects an edit's whole text, so the key replaces it, and then goes to the
    // control.
    if (!embedded_ && !EditorMode() && EmbeddedControl(SelectedField())) {
        if (!CanEditModify() || !ShowEmbedded()) return false;
        if (typed != 0) {
            if (auto* edit = dynamic_cast<TCustomEdit*>(embedded_)) edit->SelectAll();
            embedded_->KeyPress(typed);
        }
        return true;
    }
    return inherited::OpenEditor(typed);
}

void TDBGrid::CommitEditor() {
    // Closing the shown control moves the focus back, which lets the control write its text to the
    // field.
    if (embedded_) {
        HideEmbedded(false);
        return;
    }
    inherited::CommitEditor();
}

bool TDBGrid::ShowEmbedded() {
    TWinControl* control = EmbeddedControl(SelectedField());
    if (!control) return false;
    // On first use the control's original parent is recorded once in moved_, and the grid
    // subscribes to both the control and that parent being freed; later shows reuse the entry.
    if (control->Parent() != this) {
        auto known = std::find_if(moved_.begin(), moved_.end(),
                                  [control](const auto& m) { return m.first == control; });
        if (known == moved_.end()) {
            control->FreeNotification(this);
            if (control->Parent()) control->Parent()->FreeNotification(this);
            moved_.emplace_back(control, control->Parent());
        }
        control->SetParent(this);
    }
    // A data control edits the field the cell shows, through the grid's data source.
    if (IsPublishedProp(control, "DataSource") && IsPublishedProp(control, "DataField")) {
        // Properties are set only when they differ, so an already bound control isn't rebound.
        if (GetObjectProp(control, "DataSource") != DataSource())
            SetObjectProp(control, "DataSource", DataSource());
        if (!SameText(GetStrProp(control, "DataField"), SelectedField()->FieldName()))
            SetStrProp(control, "DataField", SelectedField()->FieldName());
    }
    // Makes the grid the control's key host; the Host methods below act only while this control is
    // embedded_.
    control->SetKeyHost(this);
    control->FreeNotification(this);
    // Placed exactly over the current cell; DataChanged keeps it there as rows move.
    control->SetBoundsRect(CellRect(Col(), Row()));
    embedded_ = control;
    control->Show();
    if (control->CanFocus()) control->SetFocus();
    Invalidate();
    return true;
}

void TDBGrid::HideEmbedded(bool takeBack) {
    TWinControl* control = embedded_;
    if (!control) return;
    // Escape takes the control's edit back as it does in the control itself.
    if (takeBack) {
        char escape = 27;
        control->KeyPress(escape);
    }
    // The focus comes back to the grid: the control writes its text to the field as it loses it (a refused
    // text keeps it there, and the control stays).
    TCustomForm* form = GetParentForm(this);
    // The focus is taken only when it sits inside the control and the form isn't already moving it
    // elsewhere.
    if (form && control->ContainsControl(form->ActiveControl()) && !form->FocusLeaving() && CanFocus())
        SetFocus();
    embedded_ = nullptr;
    control->SetKeyHost(nullptr);
    control->Hide();
    Invalidate();
}

void TDBGrid::FieldChanged(TField* field) {
    // The editor shows a field that code changed (a lookup's result); the grid's own write is already
    // there.
    if (writing_ || !EditorMode() || !InplaceEditor()) return;
    // A null field means the whole record changed, so the editor is always refreshed then.
    if (field && field != SelectedField()) return;
    InplaceEditor()->UpdateContents(Col(), Row());
}

void TDBGrid::KeyDown(Word& key, TShiftState shift) {
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds) {
        inherited::KeyDown(key, shift);
        return;
    }
    switch (key) {
        case VK_DOWN:
            // Past the last row of the window the dataset scrolls; past its last record a new one is
            // appended when the grid may insert (not a second one while the new one is untouched).
            if (link_->ActiveRecord() + 1 >= link_->RecordCount()) {
                if (EditorMode()) SetEditorMode(false);
                ds->Next();
                // Whether the grid may add records (whichever column is current: a read-only one too).
                if (ds->Eof() && CanInsertRecord() && !(ds->State() == dsInsert && !ds->Modified())) {
                    ds->Append();
                }
                DataChanged();
                key = 0;
                return;
            }
            break;
        case VK_UP:
            // Up from an untouched new record cancels it instead of moving.
            if (ds->State() == dsInsert && !ds->Modified()) {
                ds->Cancel();
                key = 0;
                return;
            }
            // On the top buffered row, the dataset moves back and the window scrolls with it.
            if (link_->ActiveRecord() == 0) {
                ds->Prior();
                DataChanged();
                key = 0;
                return;
            }
            break;
        case VK_ESCAPE:
            // With no editor open, Escape cancels the record's pending edit or insert.
            if (!EditorMode() && (ds->State() == dsEdit || ds->State() == dsInsert)) {
                ds->Cancel();
                key = 0;
                return;
            }
            break;
        case VK_RETURN:
            // Enter as Tab: the edit is written and the next column taken.
            if (keyOptions_.Contains(dgEnterToTab)) {
                key = VK_TAB;
                inherited::KeyDown(key, shift);
                // key is cleared afterwards, so the caller sees Enter as handled.
                key = 0;
                return;
            }
            break;
        case VK_DELETE:
            // Ctrl+Delete deletes the current record directly, without any prompt in this code.
            if (shift.Contains(ssCtrl) && keyOptions_.Contains(dgAllowDelete) && !readOnly_ &&
                !ds->IsEmpty()) {
                ds->Delete();
                key = 0;
                return;
            }
            break;
        case VK_SPACE:
            if (shift.Contains(ssCtrl) && dbOptions_.Contains(dgMultiSelect)) {
                selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
                key = 0;
                return;
            }
            break;
        default:
            break;
    }
    inherited::KeyDown(key, shift);
}

// Moves the dataset by rows records, negative meaning up. An untouched new record is cancelled
// instead of moved past.
void TDBGrid::WheelRows(int rows) {
    TDataSet* ds = link_->Active() ? link_->DataSet() : nullptr;
    if (!ds) {
        inherited::WheelRows(rows);
        return;
    }
    if (EditorMode()) SetEditorMode(false);
    if (ds->State() == dsInsert && !ds->Modified()) {
        ds->Cancel();
    } else {
        ds->MoveBy(rows);
    }
    DataChanged();
}

void TDBGrid::KeyPress(char& key) {
    // Enter's character is dropped when Enter acts as Tab, since KeyDown already moved to the next
    // column.
    if (key == '\r' && keyOptions_.Contains(dgEnterToTab)) {
        key = 0;
        return;
    }
    // A check-box cell toggles with Space.
    std::vector<AnsiString> params;
    if (key == ' ' && SameText(ControlType(SelectedField(), &params), "CheckBox") && CanEditModify() &&
        params.size() >= 2 && link_->Edit()) {
        TField* field = SelectedField();
        // A value equal to the first parameter becomes the second, and any other value becomes the
        // first; for example, with params Y and N, 'Y' becomes 'N', while 'N' or empty becomes
        // 'Y'.
        field->SetText(SameText(field->AsString(), params[0]) ? params[1] : params[0]);
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

void TDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGridCoord cell = MouseCoord(x, y);
    // Clicks on title cells never reach the base grid, so they neither select nor move. With
    // TitleButtons the handler gets the column's field name, taken from the column when its field
    // is missing.
    if (button == mbLeft && cell.Y >= 0 && cell.Y < TitleOffset() && cell.X >= IndicatorOffset()) {
        TField* field = FieldOfCol(cell.X);
        if (titleButtons_ && OnTitleButtonClick) {
            OnTitleButtonClick(
                this, field ? field->FieldName() : VisibleColumn(ColumnIndexOf(cell.X))->FieldName());
        }
        return;
    }
    inherited::MouseDown(button, shift, x, y);
    // Ctrl+click toggles the selection after the base grid has moved to the clicked record.
    if (button == mbLeft && shift.Contains(ssCtrl) && dbOptions_.Contains(dgMultiSelect)) {
        selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
    }
}

void TDBGrid::DoExit() {
    // Unlike HideEmbedded, the focus isn't taken back here, since it has already gone outside the
    // grid.
    if (EditorMode()) SetEditorMode(false);
    // The focus left the form's control that edited the cell for a control outside the grid.
    if (embedded_) {
        embedded_->SetKeyHost(nullptr);
        embedded_->Hide();
        embedded_ = nullptr;
    }
    inherited::DoExit();
}

void TDBGrid::HostExit(TWinControl* control) {
    // Only the control currently shown is handled here; any other goes to the base grid.
    if (!control || control != embedded_) {
        inherited::HostExit(control);
        return;
    }
    embedded_ = nullptr;
    control->SetKeyHost(nullptr);
    control->Hide();
    Invalidate();
}

int TDBGrid::HostDialogCode(const TWinControl* control) const {
    if (control != embedded_) return inherited::HostDialogCode(control);
    // The shown control asks for all keys, Tab and arrows, so the form doesn't use them for dialog
    // navigation and they reach HostKeyDown.
    return DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

// Navigation keys close the control, whose text goes to the field as the focus returns, and then
// run as grid keys, so Down moves to the next record. Escape closes with the edit taken back and
// goes no further. Alt+Tab and every other key stay with the control (false).
bool TDBGrid::HostKeyDown(TWinControl* control, Word& key, TShiftState shift) {
    if (!control || control != embedded_) return inherited::HostKeyDown(control, key, shift);
    // A combo box's open list keeps its keys.
    if (auto* combo = dynamic_cast<TCustomComboBox*>(control); combo && combo->DroppedDown()) return false;
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_RETURN:
            HideEmbedded(false);
            break;
        case VK_TAB:
            if (shift.Contains(ssAlt)) return false;
            HideEmbedded(false);
            break;
        case VK_ESCAPE:
            HideEmbedded(true);
            return true;
        default:
            return false;
    }
    KeyDown(key, shift);
    return true;
}

// --- Painting ----------------------------------------------------------------------------------------------

void TDBGrid::DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                               TBrush* brush) {
    if (OnCalcCellColors) OnCalcCellColors(this, field, state, highlight, font, brush);
}

void TDBGrid::DoCalcTitleAttributes(TField* field, TFont* font, TBrush* brush) {
    if (OnCalcTitleAttributes) OnCalcTitleAttributes(this, field, font, brush);
}

void TDBGrid::DrawCheckBox(const TRect& rect, bool checked) {
    TCanvas* canvas = Canvas();
    canvas->FillRect(rect);
    // The box is at most 13 pixels and never larger than the cell, centred in it; the tick is two
    // line segments.
    const int size = std::min({rect.Width(), rect.Height(), 13});
    TRect box =
        Bounds(rect.Left + (rect.Width() - size) / 2, rect.Top + (rect.Height() - size) / 2, size, size);
    canvas->Rectangle(box);
    if (checked) {
        canvas->MoveTo(box.Left + 2, box.Top + size / 2);
        canvas->LineTo(box.Left + size / 2, box.Bottom - 3);
        canvas->LineTo(box.Right - 2, box.Top + 2);
    }
}

void TDBGrid::DrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
    if (OnDrawDataCell) OnDrawDataCell(this, rect, field, state);
}

void TDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas* canvas = Canvas();
    const int index = ColumnIndexOf(col);
    const bool hasColumn = index >= 0 && index < VisibleColumnCount();
    if (row < TitleOffset()) {
        TField* field = hasColumn ? VisibleColumn(index)->Field() : nullptr;
        if (hasColumn) {
            canvas->SetFont(VisibleColumn(index)->Title()->Font());
            canvas->Brush()->SetColor(VisibleColumn(index)->Title()->Color());
        }
        // The handler sees the column's title font and colour and may change them before the
        // caption is drawn.
        DoCalcTitleAttributes(field, canvas->Font(), canvas->Brush());
        int image = -1;
        // image stays -1 unless the handler sets it, and an index outside the list draws nothing.
        if (field && OnCalcTitleImage) OnCalcTitleImage(this, field, image);
        TRect text = rect;
        canvas->TextRect(rect, rect.Left + 2, rect.Top + 2,
                         hasColumn ? VisibleColumn(index)->TitleCaption() : "");
        if (image >= 0 && titleImageList_ && image < titleImageList_->Count()) {
            // The image sits at the title cell's right edge, 2 pixels in.
            titleImageList_->Draw(canvas, text.Right - titleImageList_->Width() - 2, text.Top + 2, image);
        }
        return;
    }
    const int gridRecord = row - TitleOffset();
    if (col < IndicatorOffset()) {
        canvas->FillRect(rect);
        // '>' marks the current record and '*' the inserted one; other indicator cells are only
        // filled.
        if (link_->Active() && gridRecord == CurrentRow()) {
            canvas->TextOut(rect.Left + 1, rect.Top + 2, InsertRow() == gridRecord ? "*" : ">");
        }
        return;
    }
    // Unbound, inactive or surplus cells are only filled. An empty dataset still draws the
    // inserted row.
    if (!hasColumn || !link_->Active() || gridRecord >= FilledRows() ||
        (link_->RecordCount() == 0 && InsertRow() < 0)) {
        canvas->FillRect(rect);
        return;
    }
    // The inserted record is no row of the window: the fields show it as they stand.
    const int record = RecordOfRow(gridRecord);
    // No scope for the inserted row, because the fields already hold it.
    std::optional<TActiveRecordScope> shown;
    if (record >= 0) shown.emplace(*link_, record);
    {
        TField* field = VisibleColumn(index)->Field();
        const bool current = gridRecord == CurrentRow();
        const bool highlight = state.Contains(gdSelected) ||
                               (dbOptions_.Contains(dgMultiSelect) && selectedRows_.CurrentRowSelected());
        canvas->Brush()->SetColor(highlight ? clHighlight : VisibleColumn(index)->Color());
        canvas->Font()->SetColor(highlight ? clHighlightText : Font()->Color());
        DoCalcCellColors(field, state, highlight, canvas->Font(), canvas->Brush());
        std::vector<AnsiString> params;
        const AnsiString type = ControlType(field, &params);
        // A mapped check box is checked when the value equals the first parameter. An unmapped
        // Boolean field uses its value, with null drawn unchecked.
        if (field && (SameText(type, "CheckBox") || field->DataType() == ftBoolean)) {
            bool checked = SameText(type, "CheckBox") && !params.empty()
                               ? SameText(field->AsString(), params[0])
                               : !field->IsNull() && field->AsBoolean();
            DrawCheckBox(rect, checked);
        } else {
            AnsiString text = field ? field->DisplayText() : AnsiString();
            int x = rect.Left + 2;
            if (VisibleColumn(index)->Alignment() == taRightJustify)
                x = rect.Right - canvas->TextWidth(text) - 2;
            if (VisibleColumn(index)->Alignment() == taCenter)
                x = rect.Left + (rect.Width() - canvas->TextWidth(text)) / 2;
            canvas->TextRect(rect, x, rect.Top + 2, text);
        }
        // Only the current cell of a focused grid gets the focus rectangle.
        if (current && state.Contains(gdFocused) && Focused()) canvas->DrawFocusRect(rect);
        // OnDrawDataCell runs last, over the standard drawing.
        DrawDataCell(rect, field, state);
    }
}
