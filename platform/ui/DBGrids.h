// The data grid: one row per record of its data source's dataset, one column per field.
//
// Columns: without persistent columns the grid shows the dataset's visible fields, rebuilt whenever the
// fields change (or the dataset opens), each as wide as its title and the values it shows, the last one
// widened to fill a client-aligned grid; Columns can also be set up by hand (FieldName, title, width). Row 0
// holds the titles (dgTitles); column 0 is the indicator (dgIndicator). The current row is the dataset's
// current record: moving between rows scrolls the dataset; Down on the last record appends one when the grid
// may insert (dgEditing and dgAllowInsert), and Up (or Escape) on an untouched appended record cancels it.
// The wheel scrolls the dataset a record a notch (never appending); it too cancels an untouched appended
// record.
//
// Cell text: the field's display text for the record of that row (CellText). Editing: with dgEditing
// and not ReadOnly the in-place editor edits the selected field's edit text; the clerk's first change puts
// the dataset into edit state, and the text goes into the field (its rules run then) when the editor
// closes or the record posts, only when the clerk changed it. A field changed by code while the editor is
// open (a lookup's result) shows in the editor at once. Moving to another record posts. With
// dgEnterToTab Enter moves to the next column as Tab does, the edit written first.
//
// Per-field control types are held for each dataset (ControlTypeList): lines such as
// "TI024;CheckBox;Y;N" (a check box, checked for "Y", unchecked for "N") and
// "TG037;CustomEdit;cboTG037G" (the form's control cboTG037G edits the field inside the cell: it stands in
// for the in-place editor, moved into the grid over the cell while it edits it, and the grid takes the
// keys that move between cells from it).
//
// Multi-select (dgMultiSelect): Ctrl+click or Ctrl+Space marks or unmarks the current record; the marks
// are bookmarks (SelectedRows).
//
// The hooks a grid that extends this one overrides: DoCalcCellColors and DoCalcTitleAttributes (colours
// and fonts), DrawCheckBox (boolean cells), DrawDataCell (after a data cell is drawn), Paint and
// MouseDown.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Collection.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Grids.h"

class TDBGrid;
class TImageList;

ZTRQ_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
          dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete, dgCancelOnExit,
          dgMultiSelect, dgWordWrap);
using TDBGridOptions = TSet<TDBGridOption>;
ZTRQ_ENUM(TDBGridKeyOption, dgEnterToTab, dgAllowDelete, dgAllowInsert);
using TDBGridKeyOptions = TSet<TDBGridKeyOption>;

// The per-field control types of a dataset (kept for the dataset's life).
TStringList* ControlTypeList(TDataSet* dataSet);

class TColumnTitle : public TPersistent {
    ZTRQ_CLASS(TColumnTitle, TPersistent)
  public:
    TColumnTitle();
    ~TColumnTitle() override;
    // The field's display label unless set.
    const AnsiString& Caption() const noexcept { return caption_; }
    void SetCaption(const AnsiString& caption) { caption_ = caption; }
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TFont* Font() const noexcept { return font_; }
    void SetFont(TFont* font) { font_->Assign(font); }
    void Assign(TPersistent* source) override;

  private:
    AnsiString caption_;
    TAlignment alignment_ = taLeftJustify;
    TColor color_ = clBtnFace;
    TFont* font_;
};

class TColumn : public TCollectionItem {
    ZTRQ_CLASS(TColumn, TCollectionItem)
  public:
    explicit TColumn(TCollection* collection);
    ~TColumn() override;
    const AnsiString& FieldName() const noexcept { return fieldName_; }
    void SetFieldName(const AnsiString& name);
    // The dataset's field of that name (nullptr when none).
    TField* Field() const;
    TColumnTitle* Title() const noexcept { return title_; }
    void SetTitle(TColumnTitle* title) { title_->Assign(title); }
    // The title caption: Title's, else the field's display label, else the field name.
    AnsiString TitleCaption() const;
    int Width() const noexcept { return width_; }
    void SetWidth(int width);
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool value);
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    TColor Color() const noexcept { return color_; }
    void SetColor(TColor color) { color_ = color; }
    AnsiString DisplayName() const override { return fieldName_; }
    void Assign(TPersistent* source) override;
    TDBGrid* Grid() const;

  private:
    AnsiString fieldName_;
    TColumnTitle* title_;
    int width_ = 64;
    bool visible_ = true;
    bool readOnly_ = false;
    TAlignment alignment_ = taLeftJustify;
    TColor color_ = clWindow;
};

class TDBGridColumns : public TOwnedCollection {
    ZTRQ_CLASS(TDBGridColumns, TOwnedCollection)
  public:
    explicit TDBGridColumns(TDBGrid* grid);
    TColumn* Items(int index) const { return static_cast<TColumn*>(TCollection::Items(index)); }
    TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
    // True when the columns were set up by hand (not rebuilt from the fields).
    bool Customized() const noexcept { return customized_; }
    void SetCustomized(bool value) { customized_ = value; }

  protected:
    void Update(TCollectionItem* item) override;

  private:
    bool customized_ = false;
};

// Bookmarks of the marked records.
class TBookmarkList {
  public:
    explicit TBookmarkList(TDBGrid* grid) : grid_(grid) {}
    int Count() const noexcept { return static_cast<int>(list_.size()); }
    const TBookmark& Items(int index) const;
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    void Clear() { list_.clear(); }
    // Drops the bookmarks whose records are gone.
    void Refresh();

  private:
    int IndexOfCurrent() const;
    TDBGrid* grid_;
    std::vector<TBookmark> list_;
};

ZTRQ_EVENT(TDBGridCalcCellColorsEvent, void(TObject* Sender, TField* Field, TGridDrawState State,
                                            bool Highlight, TFont* AFont, TBrush* ABrush));
ZTRQ_EVENT(TCalcTitleAttributesEvent, void(TObject* Sender, TField* Field, TFont* AFont, TBrush* ABrush));
ZTRQ_EVENT(TTitleButtonClickEvent, void(TObject* Sender, AnsiString FieldName));
ZTRQ_EVENT(TCalcTitleImageEvent, void(TObject* Sender, TField* Field, int& ImageIndex));
ZTRQ_EVENT(TDrawDataCellEvent, void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State));

class TDBGrid : public TCustomGrid {
    ZTRQ_CLASS(TDBGrid, TCustomGrid)
  public:
    explicit TDBGrid(TComponent* owner);
    ~TDBGrid() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TDBGridColumns* Columns() const noexcept { return columns_; }
    void SetColumns(TDBGridColumns* columns);
    TDBGridOptions DBOptions() const noexcept { return dbOptions_; }
    void SetDBOptions(TDBGridOptions options);
    TDBGridKeyOptions KeyOptions() const noexcept { return keyOptions_; }
    void SetKeyOptions(TDBGridKeyOptions options) { keyOptions_ = options; }
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool TitleButtons() const noexcept { return titleButtons_; }
    void SetTitleButtons(bool value) { titleButtons_ = value; }
    TImageList* TitleImageList() const noexcept { return titleImageList_; }
    void SetTitleImageList(TImageList* images);

    // --- Columns and rows --------------------------------------------------------------------------------
    // The visible columns, left to right.
    int VisibleColumnCount() const;
    TColumn* VisibleColumn(int index) const;
    // The column of the current cell among the visible columns (-1 without columns).
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    TField* SelectedField() const;
    void SetSelectedField(TField* field);
    // The grid column of a visible column and back.
    int GridColOf(int columnIndex) const { return columnIndex + IndicatorOffset(); }
    int ColumnIndexOf(int gridCol) const { return gridCol - IndicatorOffset(); }
    int IndicatorOffset() const { return dbOptions_.Contains(dgIndicator) ? 1 : 0; }
    int TitleOffset() const { return dbOptions_.Contains(dgTitles) ? 1 : 0; }
    // The text of any cell: titles, or the display text of the field for the row's record.
    AnsiString CellText(int gridCol, int gridRow);
    // The control type of a field ("CheckBox", "CustomEdit", "" for none) and its parameters.
    AnsiString ControlType(const TField* field, std::vector<AnsiString>* params = nullptr) const;
    // The form's control that edits the field inside the cell (CustomEdit), nullptr when none.
    TWinControl* EmbeddedControl(const TField* field) const;

    TBookmarkList& SelectedRows() noexcept { return selectedRows_; }
    // Whether the selected field's cell may change, and whether the grid may add a record.
    bool CanEditModify() const;
    bool CanInsertRecord() const;

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoExit() override;
    void Notification(TComponent* component, TOperation operation) override;
    int HostDialogCode(const TWinControl* control) const override;
    bool HostKeyDown(TWinControl* control, Word& key, TShiftState shift) override;
    // The form's control that edited the cell lost the focus (it wrote its text): it closes.
    void HostExit(TWinControl* control) override;
    // The form's control that edits the current cell now (nullptr when none shows).
    TWinControl* ShownEmbedded() const noexcept { return embedded_; }

    TDBGridCalcCellColorsEvent OnCalcCellColors;
    TCalcTitleAttributesEvent OnCalcTitleAttributes;
    TTitleButtonClickEvent OnTitleButtonClick;
    TCalcTitleImageEvent OnCalcTitleImage;
    TDrawDataCellEvent OnDrawDataCell;
    TNotifyEvent OnColEnter;

  protected:
    // --- Hooks
    // ----------------------------------------------------------------------------------------------
    virtual void DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                                  TBrush* brush);
    virtual void DoCalcTitleAttributes(TField* field, TFont* font, TBrush* brush);
    virtual void DrawCheckBox(const TRect& rect, bool checked);
    virtual void DrawDataCell(const TRect& rect, TField* field, TGridDrawState state);
    // The width a column made from a field takes: its title's and its values' (those the grid holds;
    // the field's display width while it has none), each cut at about 40 characters, and the margins.
    virtual int FittedWidth(TColumn* column);

    bool SelectCell(int col, int row) override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    AnsiString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const AnsiString& value) override;
    bool CanEditShow() const override;
    bool BeginEditModify() override;
    bool OpenEditor(char typed) override;
    void CommitEditor() override;
    TWinControl* CellEditor() const override;
    void CellChanged() override;
    void Resize() override;
    void WheelRows(int rows) override;
    // The vertical bar runs over the dataset's records: its position is the current record, and moving
    // it moves the current record.
    bool RowsOverflow(int height) const override;
    TGridScrollInfo ScrollRange(bool vertical) const override;
    void ScrollLines(bool vertical, int lines) override;

  public:
    void ScrollThumb(bool vertical, TGridScrollCode code, int position) override;

  private:
    class TGridDataLink;
    friend class TGridDataLink;
    friend class TDBGridColumns;
    void LinkActive();
    void LayoutChanged();
    // A client-aligned grid whose columns come from the fields fills its width: its last column takes
    // what the others leave.
    void FillClientWidth();
    void DataChanged();
    void UpdateRowCount();
    // The records the client height (a height) shows (at least one).
    int WindowRows() const;
    int RowsFor(int height) const;
    // The records the bar runs over (the one being inserted counted), 0 without an open dataset.
    int BarRecords() const;
    // The form's control for the selected field over the current cell, focused (false when the field has
    // none); hiding it writes its text first unless taken back (and hands the focus to the grid).
    bool ShowEmbedded();
    void HideEmbedded(bool takeBack);
    // A field changed by code: the editor shows the field's text again.
    void FieldChanged(TField* field);
    TField* FieldOfCol(int gridCol) const;
    // The row of the record being inserted (-1 when none), the grid row of the current record, and the
    // window record a row shows (-1 for the inserted record, which the fields show as it stands).
    int InsertRow() const;
    int CurrentRow() const;
    int RecordOfRow(int record) const;
    int FilledRows() const;

    std::unique_ptr<TGridDataLink> link_;
    TDBGridColumns* columns_;
    TDBGridOptions dbOptions_{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                              dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
    TDBGridKeyOptions keyOptions_{dgAllowDelete, dgAllowInsert};
    bool readOnly_ = false;
    bool titleButtons_ = false;
    TImageList* titleImageList_ = nullptr;
    TBookmarkList selectedRows_;
    bool layoutLock_ = false;
    bool scrolling_ = false;
    // Whether the vertical bar showed when the last column last filled the width.
    bool filledWithBar_ = false;
    // Set while the editor's text goes into its field.
    bool writing_ = false;
    // The form's control that edits the current cell (see ShowEmbedded); the controls moved into the grid
    // for it, each with where the form put it (they go back there when the grid goes).
    TWinControl* embedded_ = nullptr;
    std::vector<std::pair<TWinControl*, TWinControl*>> moved_;
};
