// Grids: TCustomGrid (rows and columns, fixed rows and columns, sizes, the current cell and the
// selection, scrolling, keys, the in-place editor, painting cell by cell), TDrawGrid (cells painted by
// OnDrawCell) and TStringGrid (a text per cell).
//
// Moving to a cell asks SelectCell (OnSelectCell may refuse). Keys: the arrows (with Shift they extend the
// selection under goRangeSelect), Home and End (first and
// last column), Ctrl+Home and Ctrl+End (first and last row), PageUp and PageDown, and, with goTabs, Tab
// and Shift+Tab through the cells row by row (wrapping). The mouse wheel moves the current cell a row a
// notch, up when turned away from the user.
//
// Editing (goEditing): the cell is edited in the in-place editor, a child edit control of the grid
// (TInplaceEdit) placed over the current cell and given the focus, so that it types, selects, pastes and
// takes an input method's text as any edit does. F2 or Enter opens it on the current cell with the cell's
// text (GetEditText) selected, a typed character opens it with that character in place of the text, and
// a click on the current cell opens it too. The editor hands the keys that move between cells (Up, Down,
// PageUp, PageDown, Tab, Enter, Escape; Left, Right, Home and End past its text's ends under
// goAlwaysShowEditor) to the grid. Enter, Tab, the arrows, a click on another cell and the focus leaving
// the grid write the text back (SetEditText) when the clerk changed it, and close the editor; Escape
// closes it without writing. A refused text (SetEditText throws) keeps the editor open on its cell. With
// goAlwaysShowEditor the editor opens again on every cell the grid moves to.
#pragma once

#include <vector>

#include "platform/base/Strings.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

ZTRQ_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
          goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs,
          goRowSelect, goAlwaysShowEditor, goThumbTracking);
using TGridOptions = TSet<TGridOption>;
ZTRQ_ENUM(TGridDrawStateFlag, gdSelected, gdFocused, gdFixed);
using TGridDrawState = TSet<TGridDrawStateFlag>;
// What a scroll bar reports: a thumb dragged (scTrack) or released (scPosition) at a position.
ZTRQ_ENUM(TGridScrollCode, scTrack, scPosition);
// A scroll bar's range (Min..Max), the part of it in view (Page) and where the view starts (Position).
struct TGridScrollInfo {
    bool Visible = false;
    int Min = 0;
    int Max = 0;
    int Page = 1;
    int Position = 0;
};

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};
// Columns Left..Right and rows Top..Bottom, inclusive.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

ZTRQ_EVENT(TSelectCellEvent, void(TObject* Sender, int ACol, int ARow, bool& CanSelect));
ZTRQ_EVENT(TDrawCellEvent,
           void(TObject* Sender, int ACol, int ARow, const TRect& Rect, TGridDrawState State));
ZTRQ_EVENT(TGetEditEvent, void(TObject* Sender, int ACol, int ARow, AnsiString& Value));
ZTRQ_EVENT(TSetEditEvent, void(TObject* Sender, int ACol, int ARow, const AnsiString& Value));

class TCustomGrid;

// The grid's in-place editor: an edit control inside the grid, over the cell it edits.
class TInplaceEdit : public TCustomEdit {
    ZTRQ_CLASS(TInplaceEdit, TCustomEdit)
  public:
    explicit TInplaceEdit(TCustomGrid* grid);
    TCustomGrid* Grid() const noexcept { return grid_; }
    // The cell it edits (-1 when none) and the text the cell had when the edit began.
    int Col() const noexcept { return col_; }
    int Row() const noexcept { return row_; }
    const AnsiString& OriginalText() const noexcept { return original_; }
    // Whether the clerk changed the text since the edit began.
    bool Changed() const { return Modified() && Text() != original_; }
    // Takes the cell's text (the grid's GetEditText) unmodified and selected, read-only when the cell may
    // not change, and lies over the cell.
    virtual void UpdateContents(int col, int row);
    // Over the cell again (after scrolling or a column's new width); hidden while the cell is out of view.
    void UpdateLoc();
    // Forgets the cell.
    void Unbind() { col_ = row_ = -1; }

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;

  protected:
    void Change() override;
    // Hides without moving the focus (the focus is leaving it already).
    void HideQuietly() { SetVisibleFlag(false); }

  private:
    friend class TCustomGrid;
    TCustomGrid* grid_;
    int col_ = -1;
    int row_ = -1;
    AnsiString original_;
    bool loading_ = false;
};

class TCustomGrid : public TCustomControl, public TKeyHost {
    ZTRQ_CLASS(TCustomGrid, TCustomControl)
  public:
    explicit TCustomGrid(TComponent* owner);

    // --- Shape -----------------------------------------------------------------------------------------
    int ColCount() const noexcept { return colCount_; }
    virtual void SetColCount(int value);
    int RowCount() const noexcept { return rowCount_; }
    virtual void SetRowCount(int value);
    int FixedCols() const noexcept { return fixedCols_; }
    // Fewer than ColCount (EInvalidOperation "Fixed column count must be less than column count").
    void SetFixedCols(int value);
    int FixedRows() const noexcept { return fixedRows_; }
    void SetFixedRows(int value);
    int DefaultColWidth() const noexcept { return defaultColWidth_; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const noexcept { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    TGridOptions Options() const noexcept { return options_; }
    void SetOptions(TGridOptions options);
    int GridLineWidth() const noexcept { return options_.Contains(goVertLine) ? 1 : 0; }

    // --- Current cell, selection, scrolling ------------------------------------------------------------
    int Col() const noexcept { return col_; }
    void SetCol(int col) { FocusCell(col, row_); }
    int Row() const noexcept { return row_; }
    void SetRow(int row) { FocusCell(col_, row); }
    // Moves to the cell when SelectCell allows; false when refused or outside the non-fixed cells.
    bool FocusCell(int col, int row);
    TGridRect Selection() const;
    void SetSelection(const TGridRect& r);
    int TopRow() const noexcept { return topRow_; }
    void SetTopRow(int row);
    int LeftCol() const noexcept { return leftCol_; }
    void SetLeftCol(int col);
    // The number of whole non-fixed rows (columns) that fit.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // The rectangle of a cell in the client area (empty when scrolled out of view).
    TRect CellRect(int col, int row) const;
    TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    // A scroll bar's thumb at a position (a row for the vertical bar, a column for the other): released,
    // the grid scrolls there; while dragged, only under goThumbTracking (otherwise the cells wait for
    // the release).
    virtual void ScrollThumb(bool vertical, TGridScrollCode code, int position);

    // --- Scroll bars (GridScrollBars.cpp) ----------------------------------------------------------------
    // Which bars the grid may show (both by default); a bar shows only while its cells do not fit, and the
    // client area is the control less the bars that show.
    static constexpr int ScrollBarSize = 16;
    TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    bool HorzScrollBarVisible() const;
    bool VertScrollBarVisible() const;
    TGridScrollInfo ScrollInfo(bool vertical) const;
    TRect ClientRect() const override;
    // The bar's rectangle in the control (empty when hidden), and its thumb's.
    TRect ScrollBarRect(bool vertical) const;
    TRect ScrollThumbRect(bool vertical) const;
    // The left button on a bar: an arrow scrolls a line, the track a page, the thumb starts a drag that
    // the moves follow and the release ends. False (and nothing done) when the point is on no bar.
    bool ScrollBarMouseDown(int x, int y);
    bool ScrollBarDragging() const noexcept { return dragBar_ != 0; }
    // From a press on a bar to its release: the moves and the release are the bar's too.
    bool ScrollBarCaptured() const noexcept { return barCaptured_; }
    void ScrollBarMouseMove(int x, int y);
    void ScrollBarMouseUp(int x, int y);
    void PaintTo(TCanvas* canvas) override;

    // --- Editor ----------------------------------------------------------------------------------------
    bool EditorMode() const noexcept { return editorMode_; }
    // True opens the editor on the current cell; false writes its text back and closes it.
    void SetEditorMode(bool value);
    void ShowEditor();
    // Closes the editor without writing its text back (the focus goes back to the grid).
    void HideEditor();
    // The editor (nullptr until first used); it is a child control of the grid.
    TInplaceEdit* InplaceEditor() const noexcept { return inplaceEdit_; }
    // The editor's text ("" without one); setting it is as if the clerk had typed it.
    AnsiString EditorText() const;
    void SetEditorText(const AnsiString& text);
    // Writes the editor's text back when the clerk changed it (the editor stays open); false when it was
    // not written because nothing changed.
    bool UpdateEditorText();

    // --- The keys of the controls that edit the cells (TKeyHost) -----------------------------------------
    int HostDialogCode(const TWinControl* control) const override;
    bool HostKeyDown(TWinControl* control, Word& key, TShiftState shift) override;
    // The editor lost the focus to a control outside the grid (the grid takes it back only once the editor
    // is closed): the edit ends as when the grid moves on.
    void HostExit(TWinControl* control) override;

    // --- Input and painting ----------------------------------------------------------------------------
    int DialogCode() const override;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void Notification(TComponent* component, TOperation operation) override;

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TNotifyEvent OnTopLeftChanged;

  protected:
    virtual bool SelectCell(int col, int row);
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    virtual AnsiString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const AnsiString& value);
    virtual bool CanEditShow() const;
    // Whether the editor may take a typed printable character (all by default).
    virtual bool CanEditAcceptKey(char /*key*/) const { return true; }
    // Whether the current cell's text may change now; a data grid puts its record into edit state for
    // it. Asked before each change the clerk makes in the editor.
    virtual bool BeginEditModify() { return true; }
    // Makes the editor (a TInplaceEdit by default).
    virtual TInplaceEdit* CreateEditor();
    // Opens the editor on the current cell; a typed character then goes into it in place of the cell's
    // text. False when the cell cannot be edited.
    virtual bool OpenEditor(char typed);
    // The editor's cell is about to close: writes its text back when changed (it may throw: the refused
    // text keeps the editor open).
    virtual void CommitEditor();
    // The focus left the editor for a control outside the grid.
    virtual void EditorExit();
    // The current cell moved (after SelectCell allowed it).
    virtual void CellChanged() {}
    // A column width (row height) changed, one by one or all through the default.
    virtual void ColWidthsChanged() {}
    virtual void RowHeightsChanged() {}
    // TopRow or LeftCol changed (by scrolling or by a change of the shape); fires OnTopLeftChanged.
    virtual void TopLeftChanged();
    // Keeps the current cell in view.
    void ScrollInView();
    void Paint() override;
    // Whole notches of the wheel (parts of one add up) become WheelRows.
    bool DoMouseWheel(TShiftState shift, int wheelDelta, const TPoint& mousePos) override;
    // The wheel's step: rows to move (positive: down).
    virtual void WheelRows(int rows);
    // Whether the rows (columns) need more than a height (width) to show.
    virtual bool RowsOverflow(int height) const;
    virtual bool ColsOverflow(int width) const;
    // The vertical (horizontal) bar's range and position.
    virtual TGridScrollInfo ScrollRange(bool vertical) const;
    // A bar's arrow (a line) or track (a page) clicked: lines to move, positive down or right.
    virtual void ScrollLines(bool vertical, int lines);

    // The control that edits the current cell now: the editor, or a control a grid places over the cell
    // (nullptr when none).
    virtual TWinControl* CellEditor() const;

  private:
    friend class TInplaceEdit;
    // Moves the current cell; with extend (and goRangeSelect) the selection's anchor stays.
    bool MoveCurrent(int col, int row, bool extend);
    void MoveBy(int dCol, int dRow, bool extend = false);
    // Which bars show, settled together (one bar can take the room that makes the other needed).
    void BarsShown(bool& horz, bool& vert) const;
    int ThumbPosition(bool vertical, int x, int y) const;
    void PaintScrollBar(TCanvas* canvas, bool vertical) const;

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    int col_ = 1;
    int row_ = 1;
    TGridCoord anchor_{1, 1};
    int topRow_ = 1;
    int leftCol_ = 1;
    bool editorMode_ = false;
    TInplaceEdit* inplaceEdit_ = nullptr;
    int wheelRest_ = 0;
    TScrollStyle scrollBars_ = ssBoth;
    // The bar whose thumb is dragged (1 horizontal, 2 vertical, 0 none), where it was taken and the
    // position the drag reached.
    int dragBar_ = 0;
    int dragOffset_ = 0;
    int dragPosition_ = 0;
    bool barCaptured_ = false;
};

class TDrawGrid : public TCustomGrid {
    ZTRQ_CLASS(TDrawGrid, TCustomGrid)
  public:
    using TCustomGrid::TCustomGrid;
};

// A grid of texts: Cells(col, row); the editor reads and writes them.
class TStringGrid : public TDrawGrid {
    ZTRQ_CLASS(TStringGrid, TDrawGrid)
  public:
    explicit TStringGrid(TComponent* owner);
    // "" outside the grid.
    AnsiString Cells(int col, int row) const;
    // ERangeError outside the grid.
    void SetCells(int col, int row, const AnsiString& value);
    void* Objects(int col, int row) const;
    void SetObjects(int col, int row, void* object);
    // The texts of a row (column) as a list, and setting them from one.
    std::vector<AnsiString> Rows(int row) const;
    void SetRow(int row, const std::vector<AnsiString>& values);
    std::vector<AnsiString> Cols(int col) const;
    void SetColCount(int value) override;
    void SetRowCount(int value) override;

  protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    AnsiString GetEditText(int col, int row) override;
    void SetEditText(int col, int row, const AnsiString& value) override;

  private:
    void CheckCell(int col, int row) const;
    void Resize();
    std::vector<std::vector<AnsiString>> cells_;
    std::vector<std::vector<void*>> objects_;
};
