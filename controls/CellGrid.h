// TCellGrid: a string grid whose alignment, word wrap, editability, colours, fonts, edit mask and
// embedded editing control can be set per cell, per column, per row, per fixed column and per fixed
// row, kept with the form, and followed through row and column insertion, deletion, exchange and
// moves. The in-place editor, the next-cell rules for Enter and Tab, sorting and the clipboard are
// part of it (CellGridEdit.cpp, CellGridTools.cpp).
//
// Precedence of a setting for cell (c, r): the cell's record, then its column's (from the fixed-column
// list for a fixed cell), then its row's (from the fixed-row list for a fixed cell), then the grid's
// own value. Selected colours, edit masks and controls skip the fixed lists.
#pragma once

#include <functional>
#include <memory>

#include "controls/CellProps.h"
#include "platform/classes/Filer.h"
#include "platform/ui/Grids.h"
#include "platform/ui/PopupList.h"
#include "platform/ui/StdCtrls.h"

class TCellGrid;

ZTRQ_ENUM(T_nextcell, nc_rightdown, nc_downright, nc_leftdown, nc_downleft, nc_leftup, nc_upleft, nc_rightup,
          nc_upright);
ZTRQ_ENUM(T_lastcell, lc_newcolrow, lc_stop, lc_first, lc_exit);

// The grid's private messages (wParam column, lParam row).
enum : UINT {
    CGM_CANCELEDIT = WM_USER + 2000,   // 3024, posted by the editor when Escape cancels
    CGM_ENDEDITNEXT = WM_USER + 2001,  // 3025, sent when Enter ends an edit
    CGM_ENDEDIT = WM_USER + 2002,      // 3026, posted when the selection leaves an open edit
    CGM_BEGINEDIT = WM_USER + 2003,    // 3027, sent when an edit begins
    CGM_REOPENEDIT = WM_USER + 2004,   // 3028, posted to reopen the editor and restore its selection
    CGM_EDITORSHOWN = WM_USER + 2005,  // 3029, posted after the editor is shown
};

ZTRQ_EVENT(TCellEvent, void(TObject* Sender, int ACol, int ARow));
ZTRQ_EVENT(TCellEventBool, void(TObject* Sender, int ACol, int ARow, bool& Accept));
ZTRQ_EVENT(TShowHintCellEvent, void(TObject* Sender, int ACol, int ARow, AnsiString& HintText));
// Answers 2 when element 1 is smaller, 1 when equal, 0 when larger; the key is the column (row) compared.
ZTRQ_EVENT(TCompareFunction, int(TObject* Sender, int Key, int Index1, int Index2));
ZTRQ_EVENT(TColEvent, void(TObject* Sender, int ACol));
ZTRQ_EVENT(TRowEvent, void(TObject* Sender, int ARow));
ZTRQ_EVENT(TCalcCellColorsEvent,
           void(TObject* Sender, int ACol, int ARow, TGridDrawState State, TBrush* ABrush, TFont* AFont));

// Where a setting is made: a cell, a column, a row, a fixed column or a fixed row.
enum class TPropLevel { Cell, Col, Row, FixedCol, FixedRow };
struct TPropPlace {
    TPropLevel level = TPropLevel::Cell;
    int col = -1;
    int row = -1;
};
inline TPropPlace AtCell(int c, int r) {
    return {TPropLevel::Cell, c, r};
}
inline TPropPlace AtCol(int c) {
    return {TPropLevel::Col, c, -1};
}
inline TPropPlace AtRow(int r) {
    return {TPropLevel::Row, -1, r};
}
inline TPropPlace AtFixedCol(int c) {
    return {TPropLevel::FixedCol, c, -1};
}
inline TPropPlace AtFixedRow(int r) {
    return {TPropLevel::FixedRow, -1, r};
}

enum class TCellField { Alignment, Wordwrap, EditState, Font, SelFont, Brush, SelBrush, EditMask, Control };

// The clock of the incremental search, in milliseconds; tests install their own.
using TTickSource = std::function<DWORD()>;
DWORD CellGridTickCount();
void SetCellGridTickSource(TTickSource source);  // empty restores the steady clock

// The incremental search of a pick list: keys typed within 2000 ms of each other build a buffer of at
// most 32 characters; the first item (case-insensitive, from the top) that begins with the buffer is
// found, else the first that begins with the key alone.
class TIncrementalSearch {
  public:
    static constexpr DWORD Timeout = 2000;
    static constexpr std::size_t MaxLength = 32;
    // The index of the matched display text, -1 when none.
    int Key(char key, const std::vector<AnsiString>& items);
    void Backspace();
    void Clear() { buffer_.clear(); }
    const AnsiString& Buffer() const noexcept { return buffer_; }

  private:
    AnsiString buffer_;
    DWORD last_ = 0;
    bool started_ = false;
};

// One step of a next-cell rule from (c, r); false when the rule runs past the grid's end.
bool StepNextCell(T_nextcell rule, int& c, int& r, int fixedCols, int fixedRows, int colCount, int rowCount);
// The rule that runs the other way (Shift with Enter or Tab).
T_nextcell ReverseNextCell(T_nextcell rule);

class TNewInplaceEdit;

// The drop-down list of the in-place editor, in a popup window of its own: it shows the display parts
// of the pick-list items and keeps their values beside them; typing into it searches incrementally.
class TPopupListbox : public TPopupList {
    ZTRQ_CLASS(TPopupListbox, TPopupList)
  public:
    explicit TPopupListbox(TNewInplaceEdit* editor);
    // Fills the list from pick-list items: the display parts shown, the lines kept as the values.
    void Fill(const TGridStrings& items);
    const TGridStrings& Values() const noexcept { return values_; }
    AnsiString ValueOf(int index) const { return values_.ValueOf(index); }
    // The display texts, in order.
    std::vector<AnsiString> DisplayItems() const;
    TIncrementalSearch& Search() noexcept { return search_; }
    // A printable key searches (the match is selected); Backspace shortens the search, Escape clears it.
    void KeyPress(char& key) override;

  private:
    TGridStrings values_;
    TIncrementalSearch search_;
};

// The in-place editor.
class TNewInplaceEdit : public TCustomEdit {
    ZTRQ_CLASS(TNewInplaceEdit, TCustomEdit)
  public:
    explicit TNewInplaceEdit(TCellGrid* grid);
    TCellGrid* Grid() const noexcept { return grid_; }
    // 0 plain, 1 ellipsis button, 2 drop-down list.
    int EditStyle() const noexcept { return editStyle_; }
    int ButtonWidth() const noexcept { return 16; }
    int CellCol() const noexcept { return col_; }
    int CellRow() const noexcept { return row_; }
    bool EditStarted() const noexcept { return started_; }
    const AnsiString& OriginalText() const noexcept { return original_; }
    bool ListVisible() const { return list_ && list_->IsOpen(); }
    int ListIndex() const { return list_ ? list_->ItemIndex() : -1; }
    std::vector<AnsiString> ListItems() const;
    TIncrementalSearch& Search() noexcept { return search_; }
    // The drop-down list (nullptr until first used); it is owned by the editor.
    TPopupListbox* DropDownList() const noexcept { return list_; }

    // Drop-down: open (filled from the items, with the editor's colour and the cell's font; the item
    // equal to the text selected, else the first) and close, taking the selected item when accepting.
    void OpenList();
    void CloseList(bool accept);
    void SetListIndex(int index);
    // Where the open list stands on the screen: the editor's width (or more, for the widest item),
    // the item height times the items shown (at most the items' row count) plus 4, directly below
    // the editor, or above it when it would pass the bottom of the screen.
    TRect ListRect() const;
    int ListItemHeight() const;
    // The button: fires OnEditButtonClick for an ellipsis editor, opens or closes the list of a
    // drop-down; a check-box cell toggles.
    void ButtonClick();
    // The mouse: a press on the button (anywhere on a list-only drop-down) captures the mouse until
    // the release; an ellipsis button shows pressed while the mouse stays over it and clicks when
    // released there; a drop-down opens its list, and dragging into the list hands the press to it,
    // so the release over an item takes that item (a release elsewhere outside the editor closes the
    // list without taking anything).
    bool MouseCaptured() const noexcept { return captured_; }
    bool ButtonPressed() const noexcept { return buttonDown_; }
    // The open list's item under a screen point, -1 when none; a release of the list's own mouse there
    // takes that item, elsewhere closes the list.
    int ListItemAt(const TPoint& screen) const;
    void ListMouseUp(const TPoint& screen);

    // The button: the editor's right 16 pixels while it is an ellipsis or drop-down editor. The
    // mouse goes to the editor on the button, anywhere on a list-only drop-down or a check-box cell.
    TRect ButtonRect() const override;
    TRect MouseRect() const override;
    void PaintButton(TCanvas* canvas) override;
    // The cell's hint, at the editor's top-left corner (the cell's).
    void GetHintInfo(const TPoint& at, THintInfo& info) override;

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    int DialogCode() const override {
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    }
    // Losing the focus closes the list without taking anything; taking it records the cell's text for
    // Escape.
    void DoExit() override;
    void DoEnter() override;

  protected:
    void Change() override;

  private:
    friend class TCellGrid;
    void Bind(int col, int row);
    void Unbind();
    bool MayModify() const;
    void TakeItem(int index);
    bool OverButton(int x, int y) const;
    int ListShown() const;
    // The list made on first use and filled from the cell's items.
    TPopupListbox* FillList();
    void ListClosed(TObject* sender, bool accept);

    TCellGrid* grid_;
    int editStyle_ = 0;
    int col_ = -1;
    int row_ = -1;
    AnsiString original_;
    bool started_ = false;
    TPopupListbox* list_ = nullptr;
    bool captured_ = false;
    bool buttonDown_ = false;
    bool inList_ = false;
    TIncrementalSearch search_;
    bool updating_ = false;
};

class TCellGrid : public TStringGrid {
    ZTRQ_CLASS(TCellGrid, TStringGrid)
  public:
    explicit TCellGrid(TComponent* owner);
    ~TCellGrid() override;

    // --- Published properties ---------------------------------------------------------------------
    const AnsiString& EditMask() const noexcept { return editMask_; }
    void SetEditMask(const AnsiString& v) { editMask_ = v; }
    TMyAlign Alignment() const noexcept { return alignment_; }
    void SetAlignment(TMyAlign v);
    T_Wordwrap Wordwrap() const noexcept { return wordwrap_; }
    void SetWordwrap(T_Wordwrap v);
    bool Editable() const noexcept { return editable_; }
    void SetEditable(bool v) { editable_ = v; }
    TColor FixedColor() const noexcept { return fixedColor_; }
    void SetFixedColor(TColor v);
    TColor SelectedCellColor() const noexcept { return selectedCellColor_; }
    void SetSelectedCellColor(TColor v);
    TColor SelectedFontColor() const noexcept { return selectedFontColor_; }
    void SetSelectedFontColor(TColor v);
    bool ShowCellHints() const noexcept { return showCellHints_; }
    void SetShowCellHints(bool v) { showCellHints_ = v; }
    bool SelectEditText() const noexcept { return selectEditText_; }
    void SetSelectEditText(bool v) { selectEditText_ = v; }
    bool EditMultiline() const noexcept { return editMultiline_; }
    void SetEditMultiline(bool v) { editMultiline_ = v; }
    int ImeMode() const noexcept { return imeMode_; }
    void SetImeMode(int v) { imeMode_ = v; }
    const AnsiString& ImeName() const noexcept { return imeName_; }
    void SetImeName(const AnsiString& v) { imeName_ = v; }
    bool AutoEditNextCell() const noexcept { return autoEditNextCell_; }
    void SetAutoEditNextCell(bool v) { autoEditNextCell_ = v; }
    T_nextcell NextCellEdit() const noexcept { return nextCellEdit_; }
    void SetNextCellEdit(T_nextcell v) { nextCellEdit_ = v; }
    T_nextcell NextCellTab() const noexcept { return nextCellTab_; }
    void SetNextCellTab(T_nextcell v) { nextCellTab_ = v; }
    T_lastcell AfterLastCellEdit() const noexcept { return afterLastCellEdit_; }
    void SetAfterLastCellEdit(T_lastcell v) { afterLastCellEdit_ = v; }
    T_lastcell AfterLastCellTab() const noexcept { return afterLastCellTab_; }
    void SetAfterLastCellTab(T_lastcell v) { afterLastCellTab_ = v; }
    bool DrawSelection() const noexcept { return drawSelection_; }
    void SetDrawSelection(bool v);
    bool AutoAdjustLastCol() const noexcept { return autoAdjustLastCol_; }
    void SetAutoAdjustLastCol(bool v);
    int GridLineWidth() const noexcept { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    bool RedrawWhileScroll() const noexcept { return redrawWhileScroll_; }
    void SetRedrawWhileScroll(bool v) { redrawWhileScroll_ = v; }
    TColor GridLineColor() const noexcept { return gridLineColor_; }
    void SetGridLineColor(TColor v);

    // Switches set by code only: the clipboard messages, paste and cut respecting editability, and
    // every cell editable regardless of its settings.
    bool ClipboardEnabled = true;
    bool ClipRespectEditable = false;
    bool EditAllCells = false;
    // Per-column tab stops for Tab (on by default).
    bool TabStops(int col) const;
    void SetTabStops(int col, bool value);
    // Fixed-look counts: cells below them are drawn and resolved as fixed (0 unless set).
    int FixedLookCols = 0;
    int FixedLookRows = 0;

    // --- Records by level ---------------------------------------------------------------------------
    // The record at a place, nullptr when none; PropsFor creates it.
    TCellProperties* FindProps(const TPropPlace& place) const;
    TCellProperties& PropsFor(const TPropPlace& place);
    void SetAlign(const TPropPlace& place, TMyAlign value);
    void SetWrap(const TPropPlace& place, T_Wordwrap value);
    void SetEditState(const TPropPlace& place, Byte value);
    void SetMask(const TPropPlace& place, const AnsiString& value);
    // The level's object for setting it (created as a copy of the grid's default when missing).
    TMyFont* FontAt(const TPropPlace& place);
    TMyFont* SelFontAt(const TPropPlace& place);
    TMyBrush* BrushAt(const TPropPlace& place);
    TMyBrush* SelBrushAt(const TPropPlace& place);
    TControlInfo* ControlAt(const TPropPlace& place);
    // A cell's control (a column's when row < 0, a row's when col < 0; nothing when both are):
    // types 1 and 4 take the text as button text, 2 as "checked;unchecked", 3 as the items (one per
    // line) with the integer as the list-only switch.
    void SetControl(int col, int row, Byte type, const AnsiString& text, int value);
    // Puts one field of a cell back to its default (objects are freed), or all of them.
    void ResetCell(int col, int row, TCellField field);
    void ResetCell(int col, int row);

    // --- Effective values ------------------------------------------------------------------------------
    bool IsFixedCell(int col, int row) const;
    TMyAlign CellAlignment(int col, int row) const;
    T_Wordwrap CellWordwrap(int col, int row) const;
    bool CellEditable(int col, int row) const;
    const TFont& CellFont(int col, int row) const;
    const TBrush& CellBrush(int col, int row) const;
    TColor CellSelectedColor(int col, int row) const;
    TColor CellSelectedFontColor(int col, int row) const;
    AnsiString CellEditMask(int col, int row) const;
    const TControlInfo& CellControl(int col, int row) const;
    // A cell's text as stored and copied (check-box cells read as checked or unchecked value).
    AnsiString CellText(int col, int row) const;
    const TControlInfo& DefaultControl() const noexcept { return *defaultControl_; }
    const TFont& FixedFont() const noexcept { return *fixedFont_; }
    TFont& FixedFont() noexcept { return *fixedFont_; }

    // --- Hints --------------------------------------------------------------------------------------------
    AnsiString CellHintText(int col, int row) const;  // the cell's own, else the grid's hint
    void SetCellHint(int col, int row, const AnsiString& hint);
    bool HasCellHint(int col, int row) const;
    // The hint to show over a cell (after OnShowHintCell), empty when none or switched off.
    AnsiString HintForCell(int col, int row);
    // With ShowCellHints, the hint of the cell under the point, shown at the cell's top-left corner
    // until the mouse leaves the cell; otherwise the grid's own hint.
    void GetHintInfo(const TPoint& at, THintInfo& info) override;

    // --- Structure
    // -------------------------------------------------------------------------------------------
    void InsertCol(int at);
    void InsertRow(int at);
    void DeleteCol(int col);
    void DeleteRow(int row);
    void ExchangeCols(int a, int b);
    void ExchangeRows(int a, int b);
    // Moves a whole column (row): texts, objects, records and hints.
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);

    // --- Editing ------------------------------------------------------------------------------------------
    TNewInplaceEdit* InplaceEditor() const noexcept { return editor_; }
    bool EditorMode() const noexcept { return editorMode_; }
    void SetEditorMode(bool value);
    bool Editing() const noexcept { return editing_; }
    // The editor shows over the current cell and takes the focus when the grid has it; hiding it gives
    // the focus back to the grid.
    void ShowEditor();
    void HideEditor();
    // Ends the edit by code: cancelling sends Escape to the editor; otherwise the editor is hidden and
    // the cell validated (message 3026).
    void EndEdit(bool cancel);
    // One move by the Enter (tab false) or Tab rule; false when no cell was reached.
    bool MoveToNextCell(bool tab, bool reverse);

    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoEnter() override;
    void DoExit() override;
    int DialogCode() const override {
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    }

    // --- Sorting and the clipboard ------------------------------------------------------------------------
    void SortRows(int keyCol, int fromRow, int toRow, bool ascending = true);
    void SortCols(int keyRow, int fromCol, int toCol, bool ascending = true);
    // The range's cells as text: each cell followed by a tab, each row by CR LF (an empty or inverted
    // range means the whole grid).
    AnsiString RangeText(const TGridRect& range) const;
    // Puts text into the grid from (left, top), bounded by the range's right column and bottom row
    // (unbounded when inverted), adding rows and columns as the data needs.
    void PasteText(const AnsiString& text, const TGridRect& range);
    // Through the desktop's clipboard (Clipboard(): the backend's, or the process-wide store headless).
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();

    void AdjustLastCol();
    // With RedrawWhileScroll a dragged thumb scrolls at once, as if released there, so the cells
    // follow the drag.
    void ScrollThumb(bool vertical, TGridScrollCode code, int position) override;

    // --- Events
    // ---------------------------------------------------------------------------------------------
    TShowHintCellEvent OnShowHintCell;
    TCellEvent OnAfterEdit;
    TCellEvent OnCancelEdit;
    TCellEvent OnBeforeEdit;
    TCellEventBool OnValidateEdit;
    TCompareFunction OnCompareRow;
    TCompareFunction OnCompareCol;
    TNotifyEvent OnColWidthsChanged;
    TNotifyEvent OnRowHeightsChanged;
    TColEvent OnFixedColClick;
    TRowEvent OnFixedRowClick;
    TCellEvent OnEditButtonClick;
    TCellEvent OnComboBoxClick;
    TCalcCellColorsEvent OnCalcCellColors;

    // Draws one cell on a canvas (CellGridDraw.cpp); painting uses it for every cell.
    void PaintCell(TCanvas* canvas, int col, int row, const TRect& rect, TGridDrawState state);
    void SetBounds(int left, int top, int width, int height) override;

    void DefineProperties(TFiler& filer) override;
    void Loaded() override;

  protected:
    bool SelectCell(int col, int row) override;
    void CellChanged() override;
    // Scrolling while editing keeps the editor on its cell and posts message 3029.
    void TopLeftChanged() override;
    bool CanEditShow() const override;
    // A printable character is taken when the text it makes still fits the cell's edit mask.
    bool CanEditAcceptKey(char key) const override;
    void SetEditText(int col, int row, const AnsiString& value) override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    // After the base grid's handling: the last column is fitted again (AutoAdjustLastCol), then
    // OnColWidthsChanged (OnRowHeightsChanged) fires.
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;

    // Private messages.
    void WMCancelEdit(TMessage& m);
    void WMEndEditNext(TMessage& m);
    void WMEndEdit(TMessage& m);
    void WMBeginEdit(TMessage& m);
    void WMReopenEdit(TMessage& m);
    void WMEditorShown(TMessage& m);

  private:
    friend class TNewInplaceEdit;
    friend struct CellGridStream;
    TCellChanged Repainter();
    TSparseList<TCellPropsPtr>& LevelList(TPropLevel level);
    const TSparseList<TCellPropsPtr>& LevelList(TPropLevel level) const;
    // The records that apply to a cell, most specific first (fixed lists for fixed cells when fixedLists).
    template <class F>
    auto Resolve(int col, int row, bool fixedLists, F pick) const
        -> decltype(pick(std::declval<const TCellProperties&>()));
    void ValidateCell(int col, int row, bool next, bool takeText);
    void GotoCell(int col, int row);
    void FocusEditor();
    bool NextByRule(T_nextcell rule, T_lastcell last, int& c, int& r, bool& added);
    void CheckCell(int col, int row) const;
    // Moves texts and objects of a whole column (row) from one place to another.
    void MoveCellData(bool columns, int fromIndex, int toIndex);
    void SwapCellData(int c1, int r1, int c2, int r2);
    // Moves the current cell without the edit and selection hooks (structure changes).
    void QuietFocus(int col, int row);
    void TakeEditorText(int col, int row, const AnsiString& text);
    // Fits the last column to the client width; true when its width changed.
    bool FitLastCol();
    void SortRange(bool rows, int key, int from, int to, bool ascending);
    int Compare(bool rows, int key, int a, int b);

    AnsiString editMask_;
    TMyAlign alignment_ = TMyAlign::alLeft;
    T_Wordwrap wordwrap_ = ww_none;
    bool editable_ = true;
    TColor fixedColor_ = clBtnFace;
    TColor selectedCellColor_ = clHighlight;
    TColor selectedFontColor_ = TColor(16777215);
    bool showCellHints_ = true;
    bool selectEditText_ = true;
    bool editMultiline_ = false;
    int imeMode_ = 3;
    AnsiString imeName_;
    bool autoEditNextCell_ = false;
    T_nextcell nextCellEdit_ = nc_rightdown;
    T_nextcell nextCellTab_ = nc_rightdown;
    T_lastcell afterLastCellEdit_ = lc_newcolrow;
    T_lastcell afterLastCellTab_ = lc_first;
    bool drawSelection_ = true;
    bool autoAdjustLastCol_ = false;
    bool redrawWhileScroll_ = false;
    TColor gridLineColor_ = TColor(0xC0C0C0);

    TSparseTable<TCellPropsPtr> cellProps_;
    TSparseList<TCellPropsPtr> colProps_;
    TSparseList<TCellPropsPtr> rowProps_;
    TSparseList<TCellPropsPtr> fixedColProps_;
    TSparseList<TCellPropsPtr> fixedRowProps_;
    TSparseTable<AnsiString> hints_;
    bool hintsSet_ = false;
    // Cell texts read from an older form's "Cells" property, applied after loading.
    std::vector<std::tuple<int, int, AnsiString>> loadedCells_;
    bool cellsRead_ = false;

    std::unique_ptr<TBrush> fixedBrush_;
    std::unique_ptr<TBrush> ownBrush_;
    std::unique_ptr<TFont> fixedFont_;
    std::unique_ptr<TControlInfo> defaultControl_;

    TNewInplaceEdit* editor_ = nullptr;
    bool editorMode_ = false;
    bool editing_ = false;
    bool reopenOnEnter_ = false;
    bool reverseEnter_ = false;
    bool lastValidateRefused_ = false;
    int savedSelStart_ = 0;
    int savedSelLength_ = 0;
    bool adjusting_ = false;
    bool quietMove_ = false;
    bool editorWrite_ = false;
    int gridLineWidth_ = 1;
    std::vector<bool> tabStops_;
};
