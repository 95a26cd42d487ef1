/*
 * Lays out a grid of rows and columns with sizes per line, a current cell with an anchor for range
 * selection, scrolling by top row and left column, an in-place text editor, key and mouse handling
 * and cell painting, plus a string grid storing text and pointers per cell. Every layout method
 * walks colWidths_ and rowHeights_ from the start. A move of the current cell goes through
 * MoveCurrent, which commits any edit, asks OnSelectCell and scrolls the cell into view. The
 * editor is created on first use, loads text through GetEditText and writes back through
 * SetEditText while editorMode_ says it is open.
 */
#include "platform/ui/Grids.h"

#include <algorithm>

#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TCustomGrid) {
    c.Property("ColCount", &TCustomGrid::ColCount, &TCustomGrid::SetColCount).Default(5);
    c.Property("RowCount", &TCustomGrid::RowCount, &TCustomGrid::SetRowCount).Default(5);
    c.Property("FixedCols", &TCustomGrid::FixedCols, &TCustomGrid::SetFixedCols).Default(1);
    c.Property("FixedRows", &TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows).Default(1);
    c.Property("DefaultColWidth", &TCustomGrid::DefaultColWidth, &TCustomGrid::SetDefaultColWidth)
        .Default(64);
    c.Property("DefaultRowHeight", &TCustomGrid::DefaultRowHeight, &TCustomGrid::SetDefaultRowHeight)
        .Default(24);
    c.Property("Options", &TCustomGrid::Options, &TCustomGrid::SetOptions).TypeName("TGridOptions");
    c.Property("ScrollBars", &TCustomGrid::ScrollBars, &TCustomGrid::SetScrollBars).Default(ssBoth);
    c.Property("Col", &TCustomGrid::Col, &TCustomGrid::SetCol).Stored(false);
    c.Property("Row", &TCustomGrid::Row, &TCustomGrid::SetRow).Stored(false);
    c.Property("TopRow", &TCustomGrid::TopRow, &TCustomGrid::SetTopRow).Stored(false);
    c.Property("LeftCol", &TCustomGrid::LeftCol, &TCustomGrid::SetLeftCol).Stored(false);
    c.Property("EditorMode", &TCustomGrid::EditorMode, &TCustomGrid::SetEditorMode).Stored(false);
    c.Event("OnDrawCell", &TCustomGrid::OnDrawCell);
    c.Event("OnGetEditText", &TCustomGrid::OnGetEditText);
    c.Event("OnSelectCell", &TCustomGrid::OnSelectCell);
    c.Event("OnSetEditText", &TCustomGrid::OnSetEditText);
    c.Event("OnTopLeftChanged", &TCustomGrid::OnTopLeftChanged);
}
ZTRQ_PUBLISHED(TDrawGrid) {}
ZTRQ_PUBLISHED(TInplaceEdit) {}
ZTRQ_PUBLISHED(TStringGrid) {}

// --- Shape ---------------------------------------------------------------------------------------------

TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    // The sizes first: the client area (the scroll bars) depends on them.
    colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), defaultRowHeight_);
    SetBounds(0, 0, 320, 120);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
}

void TCustomGrid::SetColCount(int value) {
    // At least one column, and the fixed columns shrink so that one column stays scrollable. Three
    // fixed columns with the count set to 2 leave one fixed.
    value = std::max(value, 1);
    if (value <= fixedCols_) fixedCols_ = value - 1;
    colCount_ = value;
    // New columns get the default width; existing widths are kept.
    colWidths_.resize(static_cast<std::size_t>(value), defaultColWidth_);
    // The current column, the anchor and the left column are pulled back inside the new count.
    // TopLeftChanged fires only if the left column actually moved.
    if (col_ >= value) col_ = value - 1;
    if (anchor_.X >= value) anchor_.X = value - 1;
    const int oldLeft = leftCol_;
    if (leftCol_ >= value) leftCol_ = std::max(fixedCols_, value - 1);
    Invalidate();
    if (leftCol_ != oldLeft) TopLeftChanged();
}

void TCustomGrid::SetRowCount(int value) {
    value = std::max(value, 1);
    // Same rules as SetColCount, for rows.
    if (value <= fixedRows_) fixedRows_ = value - 1;
    rowCount_ = value;
    rowHeights_.resize(static_cast<std::size_t>(value), defaultRowHeight_);
    if (row_ >= value) row_ = value - 1;
    if (anchor_.Y >= value) anchor_.Y = value - 1;
    const int oldTop = topRow_;
    if (topRow_ >= value) topRow_ = std::max(fixedRows_, value - 1);
    Invalidate();
    if (topRow_ != oldTop) TopLeftChanged();
}

void TCustomGrid::SetFixedCols(int value) {
    // Unlike the count setters, a bad fixed count is refused with an exception rather than
    // adjusted. At least one column must stay scrollable.
    if (value < 0 || value >= colCount_) {
        throw EInvalidOperation("Fixed column count must be less than column count");
    }
    const int oldLeft = leftCol_;
    // Other fixed columns: the columns scroll from their first again (fewer fixed ones bring the
    // columns that were fixed into view).
    if (value != fixedCols_) leftCol_ = value;
    fixedCols_ = value;
    // The current cell, the anchor and the first scrolled column all move off any column that is
    // now fixed.
    col_ = std::max(col_, value);
    anchor_.X = std::max(anchor_.X, value);
    leftCol_ = std::max(leftCol_, value);
    Invalidate();
    if (leftCol_ != oldLeft) TopLeftChanged();
}

void TCustomGrid::SetFixedRows(int value) {
    if (value < 0 || value >= rowCount_)
        throw EInvalidOperation("Fixed row count must be less than row count");
    const int oldTop = topRow_;
    // Same rules as SetFixedCols, for rows.
    if (value != fixedRows_) topRow_ = value;
    fixedRows_ = value;
    row_ = std::max(row_, value);
    anchor_.Y = std::max(anchor_.Y, value);
    topRow_ = std::max(topRow_, value);
    Invalidate();
    if (topRow_ != oldTop) TopLeftChanged();
}

void TCustomGrid::SetDefaultColWidth(int value) {
    defaultColWidth_ = value;
    // Resets every column, discarding any widths set per column.
    colWidths_.assign(static_cast<std::size_t>(colCount_), value);
    Invalidate();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    defaultRowHeight_ = value;
    // Resets every row, discarding any heights set per row.
    rowHeights_.assign(static_cast<std::size_t>(rowCount_), value);
    Invalidate();
    RowHeightsChanged();
}

int TCustomGrid::ColWidths(int col) const {
    // Indices outside 0..ColCount-1 raise ERangeError naming the index.
    if (col < 0 || col >= colCount_)
        throw ERangeError("Grid index out of range (" + std::to_string(col) + ")");
    return colWidths_[static_cast<std::size_t>(col)];
}

void TCustomGrid::SetColWidths(int col, int width) {
    // Called only for its range check, which throws before anything changes.
    ColWidths(col);
    // Widths below -1 are stored as -1.
    width = std::max(width, -1);
    // An unchanged width returns with no repaint and no ColWidthsChanged.
    if (colWidths_[static_cast<std::size_t>(col)] == width) return;
    colWidths_[static_cast<std::size_t>(col)] = width;
    Invalidate();
    // An open editor follows its cell's new position and size.
    if (editorMode_ && inplaceEdit_) inplaceEdit_->UpdateLoc();
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int row) const {
    if (row < 0 || row >= rowCount_)
        throw ERangeError("Grid index out of range (" + std::to_string(row) + ")");
    return rowHeights_[static_cast<std::size_t>(row)];
}

void TCustomGrid::SetRowHeights(int row, int height) {
    RowHeights(row);
    height = std::max(height, -1);
    if (rowHeights_[static_cast<std::size_t>(row)] == height) return;
    rowHeights_[static_cast<std::size_t>(row)] = height;
    Invalidate();
    if (editorMode_ && inplaceEdit_) inplaceEdit_->UpdateLoc();
    RowHeightsChanged();
}

void TCustomGrid::SetOptions(TGridOptions options) {
    options_ = options;
    // Row select wins over goAlwaysShowEditor, which is dropped. CanEditShow also refuses editing
    // under row select.
    if (options.Contains(goRowSelect)) options_.Exclude(goAlwaysShowEditor);
    Invalidate();
}

// --- Current cell --------------------------------------------------------------------------------------

bool TCustomGrid::SelectCell(int col, int row) {
    bool can = true;
    // The handler vetoes by clearing can. Without a handler every cell may be selected.
    if (OnSelectCell) OnSelectCell(this, col, row, can);
    return can;
}

bool TCustomGrid::FocusCell(int col, int row) {
    return MoveCurrent(col, row, false);
}

bool TCustomGrid::MoveCurrent(int col, int row, bool extend) {
    // Only scrollable cells inside the grid can become current; any other target fails.
    if (col < fixedCols_ || col >= colCount_ || row < fixedRows_ || row >= rowCount_) return false;
    // Moving to the cell that is already current succeeds with no events.
    if (col == col_ && row == row_) return true;
    // The edit of the cell left is written back first; a refused text keeps the editor on its cell.
    if (CellEditor()) CommitEditor();
    // A veto leaves the current cell as it was.
    if (!SelectCell(col, row)) return false;
    // The edit was already committed above, so the editor closes without writing again. It reopens
    // on the new cell at the end if goAlwaysShowEditor and goEditing are both set.
    if (editorMode_) HideEditor();
    col_ = col;
    row_ = row;
    // The anchor follows the current cell unless this is an extending move under goRangeSelect;
    // then the selection grows from the anchor that stays put.
    if (!extend || !options_.Contains(goRangeSelect)) anchor_ = TGridCoord{col, row};
    ScrollInView();
    Invalidate();
    CellChanged();
    if (options_.Contains(goAlwaysShowEditor) && options_.Contains(goEditing)) ShowEditor();
    return true;
}

TGridRect TCustomGrid::Selection() const {
    // The span of the current cell and the anchor, in either order: current (2,5) with anchor
    // (4,3) gives Left 2, Top 3, Right 4, Bottom 5.
    TGridRect r{std::min(col_, anchor_.X), std::min(row_, anchor_.Y), std::max(col_, anchor_.X),
                std::max(row_, anchor_.Y)};
    // Row select widens the span to every scrollable column.
    if (options_.Contains(goRowSelect)) {
        r.Left = fixedCols_;
        r.Right = colCount_ - 1;
    }
    return r;
}

void TCustomGrid::SetSelection(const TGridRect& r) {
    // The top-left becomes the current cell, so the move can be vetoed. Only under goRangeSelect
    // does the clamped bottom-right become the anchor.
    if (!FocusCell(r.Left, r.Top)) return;
    if (options_.Contains(goRangeSelect)) {
        anchor_ = TGridCoord{std::clamp(r.Right, fixedCols_, colCount_ - 1),
                             std::clamp(r.Bottom, fixedRows_, rowCount_ - 1)};
    }
    Invalidate();
}

int TCustomGrid::VisibleRowCount() const {
    // Takes the fixed rows off the height, then counts whole rows from TopRow, each costing its
    // height plus one line. Height 120, one fixed row and 24-pixel rows with 1-pixel lines leave
    // 95, which holds 3 whole rows. The count is never below 1.
    int h = ClientHeight();
    for (int r = 0; r < fixedRows_; ++r)
        h -= rowHeights_[static_cast<std::size_t>(r)] + GridLineWidth();
    int n = 0;
    for (int r = topRow_; r < rowCount_; ++r) {
        h -= rowHeights_[static_cast<std::size_t>(r)] + GridLineWidth();
        if (h < 0) break;
        ++n;
    }
    return std::max(n, 1);
}

int TCustomGrid::VisibleColCount() const {
    // Same counting as VisibleRowCount, for columns.
    int w = ClientWidth();
    for (int c = 0; c < fixedCols_; ++c)
        w -= colWidths_[static_cast<std::size_t>(c)] + GridLineWidth();
    int n = 0;
    for (int c = leftCol_; c < colCount_; ++c) {
        w -= colWidths_[static_cast<std::size_t>(c)] + GridLineWidth();
        if (w < 0) break;
        ++n;
    }
    return std::max(n, 1);
}

void TCustomGrid::SetTopRow(int row) {
    // Clamped to the scrollable rows, up to the very last one rather than the last full page. A
    // value that changes nothing returns without a repaint or TopLeftChanged.
    row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if (row == topRow_) return;
    topRow_ = row;
    Invalidate();
    TopLeftChanged();
}

void TCustomGrid::SetLeftCol(int col) {
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    if (col == leftCol_) return;
    leftCol_ = col;
    Invalidate();
    TopLeftChanged();
}

void TCustomGrid::ScrollThumb(bool vertical, TGridScrollCode code, int position) {
    // Drag updates (scTrack) scroll live only with goThumbTracking; the final scPosition is always
    // applied.
    if (code == scTrack && !options_.Contains(goThumbTracking)) return;
    if (vertical) {
        SetTopRow(position);
    } else {
        SetLeftCol(position);
    }
}

void TCustomGrid::TopLeftChanged() {
    // Scrolling moves the cell under the editor, so an open editor is moved before the handler
    // runs.
    if (editorMode_ && inplaceEdit_) inplaceEdit_->UpdateLoc();
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

void TCustomGrid::ScrollInView() {
    // Jumps straight up to a row above the top. Otherwise the top moves down one row at a time,
    // and the visible count is measured again each step because rows can differ in height.
    if (row_ < topRow_) SetTopRow(row_);
    while (row_ >= topRow_ + VisibleRowCount() && topRow_ < row_)
        SetTopRow(topRow_ + 1);
    if (col_ < leftCol_) SetLeftCol(col_);
    while (col_ >= leftCol_ + VisibleColCount() && leftCol_ < col_)
        SetLeftCol(leftCol_ + 1);
}

TRect TCustomGrid::CellRect(int col, int row) const {
    // Cells outside the grid, and scrollable cells scrolled off before TopRow or LeftCol, have no
    // rectangle.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return {};
    const int line = GridLineWidth();
    int x = 0;
    // Adds width plus line for the fixed columns and for the columns from LeftCol up to col. One
    // fixed column of 64, LeftCol 3 and col 4 give 65 + 65 = 130.
    for (int c = 0; c < col; ++c) {
        if (c >= fixedCols_ && c < leftCol_) continue;
        x += colWidths_[static_cast<std::size_t>(c)] + line;
    }
    int y = 0;
    for (int r = 0; r < row; ++r) {
        if (r >= fixedRows_ && r < topRow_) continue;
        y += rowHeights_[static_cast<std::size_t>(r)] + line;
    }
    // Cells starting beyond the client area are empty. A cell that starts inside is returned
    // whole, even if it runs past the edge.
    if (x >= ClientWidth() || y >= ClientHeight()) return {};
    return Rect(x, y, x + colWidths_[static_cast<std::size_t>(col)],
                y + rowHeights_[static_cast<std::size_t>(row)]);
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    // Each column is tested against its CellRect in row FixedRows, and each row against its
    // CellRect in column FixedCols. A hit band runs through the grid line after the cell. An axis
    // with no hit stays -1.
    TGridCoord result{-1, -1};
    for (int c = 0; c < colCount_; ++c) {
        TRect r = CellRect(c, std::min(fixedRows_, rowCount_ - 1));
        if (!r.IsEmpty() && x >= r.Left && x < r.Right + GridLineWidth()) result.X = c;
    }
    for (int row = 0; row < rowCount_; ++row) {
        TRect r = CellRect(std::min(fixedCols_, colCount_ - 1), row);
        if (!r.IsEmpty() && y >= r.Top && y < r.Bottom + GridLineWidth()) result.Y = row;
    }
    return result;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

// --- Editor ----------------------------------------------------------------------------------------------

TInplaceEdit::TInplaceEdit(TCustomGrid* grid) : TCustomEdit(grid), grid_(grid) {
    // Created hidden and outside the tab order, with the grid as both its parent and its key host
    // (see HostKeyDown and HostDialogCode).
    SetVisibleFlag(false);
    SetTabStop(false);
    SetParent(grid);
    SetKeyHost(grid);
}

void TInplaceEdit::UpdateContents(int col, int row) {
    col_ = col;
    row_ = row;
    Font()->Assign(grid_->Font());
    // loading_ marks this text change as the editor's own, so Change does not ask BeginEditModify.
    // It is reset even if GetEditText or SetText throws.
    loading_ = true;
    try {
        SetText(grid_->GetEditText(col, row));
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    // The loaded text becomes the baseline a refused change goes back to, and the edit starts
    // unmodified.
    original_ = Text();
    SetModified(false);
    // The edit is read-only whenever the grid does not allow editing.
    SetReadOnly(!grid_->CanEditShow());
    SelectAll();
    UpdateLoc();
}

void TInplaceEdit::UpdateLoc() {
    // An editor not yet bound to a cell (col_ < 0) stays where it is.
    if (col_ < 0) return;
    const TRect cell = grid_->CellRect(col_, row_);
    // A cell scrolled out of view shrinks the editor to nothing rather than hiding it.
    if (cell.IsEmpty()) {
        SetBounds(0, 0, 0, 0);
        return;
    }
    SetBoundsRect(cell);
}

void TInplaceEdit::Change() {
    // A change the clerk makes (typed, pasted, an input method's text) first asks the grid whether the
    // cell may change; one made here (the cell's own text) does not.
    if (!loading_ && col_ >= 0 && !grid_->BeginEditModify()) {
        loading_ = true;
        SetText(original_);
        loading_ = false;
        SetModified(false);
        return;
    }
    inherited::Change();
}

void TInplaceEdit::KeyDown(Word& key, TShiftState shift) {
    // Delete, Shift+Insert, Ctrl+V and Ctrl+X can change the text, so they need the grid's
    // permission. A read-only edit or a refusal swallows the key by zeroing it.
    const bool changes = key == VK_DELETE || (key == VK_INSERT && shift.Contains(ssShift)) ||
                         (shift.Contains(ssCtrl) && (key == 'V' || key == 'X'));
    if (changes && (ReadOnly() || !grid_->BeginEditModify())) {
        key = 0;
        return;
    }
    inherited::KeyDown(key, shift);
}

void TInplaceEdit::KeyPress(char& key) {
    const bool printable = static_cast<unsigned char>(key) >= ' ';
    // A printable character the grid will not accept beeps and is dropped before the modify check.
    if (printable && !grid_->CanEditAcceptKey(key)) {
        MessageBeep();
        key = 0;
        return;
    }
    // Backspace (8), Ctrl+V (22), Ctrl+X (24) and printable characters count as changes.
    const bool changes = key == 8 || key == 22 || key == 24 || printable;
    if (changes && (ReadOnly() || !grid_->BeginEditModify())) {
        key = 0;
        return;
    }
    inherited::KeyPress(key);
}

bool TCustomGrid::CanEditShow() const {
    // Needs goEditing without goRowSelect.
    return options_.Contains(goEditing) && !options_.Contains(goRowSelect);
}

AnsiString TCustomGrid::GetEditText(int col, int row) {
    AnsiString value;
    // Without a handler the base grid edits an empty string.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TCustomGrid::SetEditText(int col, int row, const AnsiString& value) {
    if (OnSetEditText) OnSetEditText(this, col, row, value);
}

TInplaceEdit* TCustomGrid::CreateEditor() {
    return new TInplaceEdit(this);
}

// Non-null only while editing, even though the edit control outlives edit mode.
TWinControl* TCustomGrid::CellEditor() const {
    return editorMode_ ? inplaceEdit_ : nullptr;
}

AnsiString TCustomGrid::EditorText() const {
    // Reads the edit even while it is closed; empty if none was ever created.
    return inplaceEdit_ ? inplaceEdit_->Text() : AnsiString();
}

void TCustomGrid::SetEditorText(const AnsiString& text) {
    if (!inplaceEdit_) return;
    inplaceEdit_->SetText(text);
    // Marked modified as if typed, so the next commit writes it back.
    inplaceEdit_->SetModified(true);
}

void TCustomGrid::ShowEditor() {
    if (!CanEditShow()) return;
    if (!inplaceEdit_) {
        // Created on first show and kept afterwards. FreeNotification makes Notification clear the
        // pointer if the editor is destroyed elsewhere.
        inplaceEdit_ = CreateEditor();
        inplaceEdit_->FreeNotification(this);
    }
    // Reloads the current cell's text on every show, replacing whatever the edit held.
    inplaceEdit_->UpdateContents(col_, row_);
    editorMode_ = true;
    inplaceEdit_->SetVisible(true);
    TCustomForm* form = GetParentForm(this);
    // Takes the focus only when the grid itself is the form's active control.
    if (form && form->ActiveControl() == this && inplaceEdit_->CanFocus()) inplaceEdit_->SetFocus();
    Invalidate();
}

void TCustomGrid::HideEditor() {
    if (!editorMode_) return;
    editorMode_ = false;
    if (!inplaceEdit_) return;
    TCustomForm* form = GetParentForm(this);
    // The focus comes back to the grid before the editor goes, so that it stays with the grid (unless
    // it is on its way elsewhere).
    if (form && form->ActiveControl() == inplaceEdit_ && !form->FocusLeaving() && CanFocus()) SetFocus();
    inplaceEdit_->SetVisible(false);
    inplaceEdit_->Unbind();
    Invalidate();
}

void TCustomGrid::SetEditorMode(bool value) {
    // Turning the mode on just shows the editor. Turning it off writes back first, because
    // HideEditor alone does not write.
    if (value) {
        ShowEditor();
    } else if (editorMode_) {
        CommitEditor();
        HideEditor();
    }
}

bool TCustomGrid::UpdateEditorText() {
    // Returns false, writing nothing, when not editing or when the edit reports no change.
    // Otherwise it returns true after SetEditText.
    if (!editorMode_ || !inplaceEdit_ || !inplaceEdit_->Changed()) return false;
    // Written to the cell the editor was loaded for, which need not be the current cell.
    SetEditText(inplaceEdit_->Col(), inplaceEdit_->Row(), inplaceEdit_->Text());
    // Written: what the cell holds now is where a later change starts from.
    if (inplaceEdit_->Col() >= 0) {
        inplaceEdit_->original_ = inplaceEdit_->Text();
        inplaceEdit_->SetModified(false);
    }
    return true;
}

void TCustomGrid::CommitEditor() {
    // An exception from SetEditText passes through to the caller, and the editor stays open.
    UpdateEditorText();
}

bool TCustomGrid::OpenEditor(char typed) {
    // Shows the editor if needed, and returns false when editing is not allowed.
    if (!editorMode_) ShowEditor();
    if (!editorMode_ || !inplaceEdit_) return false;
    if (typed != 0) {
        // A typed character replaces the whole text. Everything is selected, then the key goes
        // through the editor's KeyPress so the same accept and modify checks apply.
        inplaceEdit_->SelectAll();
        inplaceEdit_->KeyPress(typed);
    }
    return true;
}

void TCustomGrid::EditorExit() {
    // The editor is left as it is when its text is refused (the exception keeps the focus in it).
    CommitEditor();
    // Unlike HideEditor, this does not pull the focus back to the grid, and it hides the edit with
    // HideQuietly.
    editorMode_ = false;
    if (inplaceEdit_) {
        inplaceEdit_->HideQuietly();
        inplaceEdit_->Unbind();
    }
    Invalidate();
}

void TCustomGrid::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // The editor was destroyed from outside, so the grid forgets it and leaves edit mode.
    if (operation == opRemove && component == inplaceEdit_) {
        inplaceEdit_ = nullptr;
        editorMode_ = false;
    }
}

void TCustomGrid::HostExit(TWinControl* control) {
    // Only the grid's own editor leaving commits and closes it.
    if (editorMode_ && control == inplaceEdit_) EditorExit();
}

// --- The keys of the cell's editor ---------------------------------------------------------------------

int TCustomGrid::HostDialogCode(const TWinControl*) const {
    // Claims every kind of key for the editor: arrows, Tab, characters and all the rest.
    return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

bool TCustomGrid::HostKeyDown(TWinControl* control, Word& key, TShiftState shift) {
    auto* edit = dynamic_cast<TCustomEdit*>(control);
    const bool ctrl = shift.Contains(ssCtrl);
    // Under goAlwaysShowEditor Left, Right, Home and End go on to the next cell from the text's ends.
    const bool forward = options_.Contains(goAlwaysShowEditor);
    const int length = edit ? static_cast<int>(edit->Text().size()) : 0;
    // leftSide means the selection starts at 0 without covering everything; rightSide means it
    // reaches the end. With "abc" fully selected, Right goes to the grid but Left stays in the
    // edit.
    const bool leftSide = edit && edit->SelStart() == 0 && edit->SelLength() < length;
    const bool rightSide = edit && edit->SelStart() + edit->SelLength() >= length;
    bool toGrid = false;
    switch (key) {
        // Vertical moves, paging, Return and Escape always go to the grid; the other keys depend
        // on modifiers.
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_RETURN:
        case VK_ESCAPE:
            toGrid = true;
            break;
        case VK_TAB:
            toGrid = !shift.Contains(ssAlt);
            break;
        case VK_INSERT:
            // Only a plain Insert goes to the grid; Shift+Insert pastes in the edit.
            toGrid = shift.Empty();
            break;
        case VK_LEFT:
        case VK_HOME:
            toGrid = forward && (ctrl || leftSide);
            break;
        case VK_RIGHT:
        case VK_END:
            toGrid = forward && (ctrl || rightSide);
            break;
        case VK_DELETE:
            // Ctrl+Delete goes to the grid; a plain Delete edits the text.
            toGrid = ctrl;
            break;
        case VK_F2:
            // The text's selection gives way to the caret at its end.
            if (edit) edit->SetSelStart(static_cast<int>(edit->Text().size()));
            return true;
        default:
            break;
    }
    if (!toGrid) return false;
    // A forwarded key runs the grid's own KeyDown, which zeroes it when handled.
    KeyDown(key, shift);
    return true;
}

// --- Input -----------------------------------------------------------------------------------------------

int TCustomGrid::DialogCode() const {
    // Tab is wanted only with goTabs; every key is wanted while editing.
    int code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (options_.Contains(goTabs)) code |= DLGC_WANTTAB;
    if (editorMode_) code |= DLGC_WANTALLKEYS;
    return code;
}

void TCustomGrid::MoveBy(int dCol, int dRow, bool extend) {
    // The target is clamped to the scrollable cells, so moving past an edge stops at it.
    MoveCurrent(std::clamp(col_ + dCol, fixedCols_, colCount_ - 1),
                std::clamp(row_ + dRow, fixedRows_, rowCount_ - 1), extend);
}

bool TCustomGrid::DoMouseWheel(TShiftState, int wheelDelta, const TPoint&) {
    // Partial deltas add up, and each full WHEEL_DELTA moves one row, positive deltas moving up.
    // With WHEEL_DELTA at 120, +240 moves two rows up.
    wheelRest_ += wheelDelta;
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ -= notches * WHEEL_DELTA;
    if (notches != 0) WheelRows(-notches);
    return true;
}

void TCustomGrid::WheelRows(int rows) {
    // Moves the current cell, not just the view, and never extends the selection.
    MoveBy(0, rows);
}

void TCustomGrid::KeyDown(Word& key, TShiftState shift) {
    inherited::KeyDown(key, shift);
    const bool ctrl = shift.Contains(ssCtrl);
    // Shift with the arrows extends the selection (goRangeSelect).
    const bool extend = shift.Contains(ssShift);
    switch (key) {
        case VK_UP:
            MoveBy(0, -1, extend);
            break;
        case VK_DOWN:
            MoveBy(0, 1, extend);
            break;
        case VK_LEFT:
            // With the editor open, Left and Right belong to the text. Returning here leaves the
            // key unzeroed.
            if (editorMode_) return;
            MoveBy(-1, 0, extend);
            break;
        case VK_RIGHT:
            if (editorMode_) return;
            MoveBy(1, 0, extend);
            break;
        case VK_HOME:
            if (editorMode_ && !ctrl) return;
            // Home goes to the first scrollable column of the row, Ctrl+Home to the first
            // scrollable row of the column. End does the same toward the last.
            FocusCell(ctrl ? col_ : fixedCols_, ctrl ? fixedRows_ : row_);
            break;
        case VK_END:
            if (editorMode_ && !ctrl) return;
            FocusCell(ctrl ? col_ : colCount_ - 1, ctrl ? rowCount_ - 1 : row_);
            break;
        case VK_PRIOR:
            // Pages by the number of rows visible now.
            MoveBy(0, -VisibleRowCount());
            break;
        case VK_NEXT:
            MoveBy(0, VisibleRowCount());
            break;
        case VK_TAB: {
            // Without goTabs, Tab is left unhandled and the key is not zeroed.
            if (!options_.Contains(goTabs)) return;
            int c = col_, r = row_;
            // Row by row, wrapping from the last cell to the first.
            if (!shift.Contains(ssShift)) {
                if (++c >= colCount_) {
                    c = fixedCols_;
                    if (++r >= rowCount_) r = fixedRows_;
                }
            } else if (--c < fixedCols_) {
                c = colCount_ - 1;
                if (--r < fixedRows_) r = rowCount_ - 1;
            }
            FocusCell(c, r);
            break;
        }
        case VK_F2:
            // F2 edits the text where it ends, as the editor's own F2 does.
            if (!editorMode_ && OpenEditor(0) && editorMode_ && inplaceEdit_)
                inplaceEdit_->SetSelStart(static_cast<int>(inplaceEdit_->Text().size()));
            break;
        case VK_RETURN:
            // Return toggles: it commits and closes while editing, and opens the editor otherwise.
            if (editorMode_) {
                CommitEditor();
                HideEditor();
            } else {
                OpenEditor(0);
            }
            break;
        case VK_ESCAPE:
            if (!editorMode_) return;
            // Escape closes the editor without writing back.
            HideEditor();
            break;
        default:
            // Keys not handled here return before the zeroing, so they stay visible to the caller.
            return;
    }
    key = 0;
}

void TCustomGrid::KeyPress(char& key) {
    inherited::KeyPress(key);
    // Characters already consumed upstream, and grids that cannot edit, are left alone.
    if (key == 0 || !CanEditShow()) return;
    // Return, Escape and Tab characters are swallowed without opening the editor.
    if (key == '\r' || key == 27 || key == '\t') {
        key = 0;
        return;
    }
    // A character typed into the grid opens the editor with it (the editor takes the next ones itself).
    if (key == 8 || static_cast<unsigned char>(key) >= ' ') OpenEditor(key);
    // Any other control character is swallowed too.
    key = 0;
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    TGridCoord cell = MouseCoord(x, y);
    TCustomForm* form = GetParentForm(this);
    const bool hadFocus = form && form->ActiveControl() == this;
    // Whether the grid had the focus is judged from before the click, then the focus is taken.
    if (CanFocus() && !hadFocus) SetFocus();
    // A click on the current cell of a grid that had the focus opens its editor.
    if (hadFocus && cell.X == col_ && cell.Y == row_ && !editorMode_ && CanEditShow()) {
        OpenEditor(0);
        return;
    }
    // A click outside every cell gives -1 coordinates, which FocusCell rejects.
    FocusCell(cell.X, cell.Y);
}

void TCustomGrid::DblClick() {
    inherited::DblClick();
    if (!editorMode_ && CanEditShow()) OpenEditor(0);
}

// --- Painting --------------------------------------------------------------------------------------------

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) {
        // A handler takes over the whole cell. Otherwise the cell is just filled with the brush
        // that Paint prepared.
        OnDrawCell(this, col, row, rect, state);
        return;
    }
    Canvas()->FillRect(rect);
}

void TCustomGrid::Paint() {
    TCanvas* canvas = Canvas();
    // Every cell is visited; CellRect gives nothing for cells scrolled off or starting past the
    // client area.
    TGridRect selection = Selection();
    for (int row = 0; row < rowCount_; ++row) {
        for (int col = 0; col < colCount_; ++col) {
            TRect r = CellRect(col, row);
            if (r.IsEmpty()) continue;
            TGridDrawState state;
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            // Fixed cells never show as selected.
            if (fixed) state << gdFixed;
            if (!fixed && col >= selection.Left && col <= selection.Right && row >= selection.Top &&
                row <= selection.Bottom) {
                state << gdSelected;
            }
            if (col == col_ && row == row_) state << gdFocused;
            // Set again for each cell, so font changes made by a previous DrawCell do not carry
            // over.
            canvas->SetFont(Font());
            // Button face for fixed cells, highlight for selected cells other than the focused
            // one, and the grid's colour otherwise.
            canvas->Brush()->SetColor(fixed                                                      ? clBtnFace
                                      : state.Contains(gdSelected) && !state.Contains(gdFocused) ? clHighlight
                                                                                                 : Color());
            DrawCell(col, row, r, state);
        }
    }
}

// --- TStringGrid -----------------------------------------------------------------------------------------

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {
    // Sizes the storage to the grid's initial counts.
    Resize();
}

void TStringGrid::Resize() {
    // Storage is row-major. Resizing keeps the text and pointer of each cell that still exists,
    // and new cells start empty or null.
    cells_.resize(static_cast<std::size_t>(RowCount()));
    objects_.resize(static_cast<std::size_t>(RowCount()));
    for (auto& row : cells_)
        row.resize(static_cast<std::size_t>(ColCount()));
    for (auto& row : objects_)
        row.resize(static_cast<std::size_t>(ColCount()), nullptr);
}

void TStringGrid::SetColCount(int value) {
    // The base setter runs first so the counts are final before the storage follows.
    inherited::SetColCount(value);
    Resize();
}

void TStringGrid::SetRowCount(int value) {
    inherited::SetRowCount(value);
    Resize();
}

void TStringGrid::CheckCell(int col, int row) const {
    // Throws ERangeError naming both indices.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
        throw ERangeError("Grid index out of range (" + std::to_string(col) + ", " + std::to_string(row) +
                          ")");
    }
}

AnsiString TStringGrid::Cells(int col, int row) const {
    // Unlike SetCells, an out-of-range read returns an empty string rather than throwing.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return {};
    return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, const AnsiString& value) {
    CheckCell(col, row);
    cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = value;
    Invalidate();
}

void* TStringGrid::Objects(int col, int row) const {
    // An out-of-range read returns nullptr rather than throwing.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return nullptr;
    return objects_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void TStringGrid::SetObjects(int col, int row, void* object) {
    CheckCell(col, row);
    // The pointer is only stored; the grid never deletes it.
    objects_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = object;
}

std::vector<AnsiString> TStringGrid::Rows(int row) const {
    CheckCell(0, row);
    // Returns a copy of the row.
    return cells_[static_cast<std::size_t>(row)];
}

void TStringGrid::SetRow(int row, const std::vector<AnsiString>& values) {
    CheckCell(0, row);
    for (int c = 0; c < ColCount(); ++c) {
        // Values past the end of the list clear the rest of the row, and values beyond ColCount
        // are ignored.
        cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)] =
            static_cast<std::size_t>(c) < values.size() ? values[static_cast<std::size_t>(c)] : AnsiString();
    }
    Invalidate();
}

std::vector<AnsiString> TStringGrid::Cols(int col) const {
    CheckCell(col, 0);
    // Collects the column across all rows into a new vector.
    std::vector<AnsiString> values;
    for (int r = 0; r < RowCount(); ++r)
        values.push_back(cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]);
    return values;
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (OnDrawCell) {
        // With a handler set, the base DrawCell calls it instead of drawing the text.
        inherited::DrawCell(col, row, rect, state);
        return;
    }
    // By default the text is inset 2 pixels and clipped to the cell, on the brush colour Paint
    // chose.
    Canvas()->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
}

AnsiString TStringGrid::GetEditText(int col, int row) {
    AnsiString value = Cells(col, row);
    // The handler sees the stored text and may replace it.
    if (OnGetEditText) OnGetEditText(this, col, row, value);
    return value;
}

void TStringGrid::SetEditText(int col, int row, const AnsiString& value) {
    // The cell is written first, then the base fires OnSetEditText with the same value. A range
    // error from SetCells stops things before the handler runs.
    SetCells(col, row, value);
    inherited::SetEditText(col, row, value);
}
