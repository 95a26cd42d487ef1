/*
 * String grid whose look and editing rules can be set per cell, per column, per row and per fixed
 * column or row. Each place has an optional TCellProperties record in a sparse list, made on first
 * write by PropsFor; the Cell getters resolve an effective value by asking the cell record, then
 * the column record, then the row record, and finally fall back to the grid's published default.
 * Insert, delete, exchange and move shift the records and cell hints together with the cell texts
 * and objects, so they stay with their data. A code-converter hook registered at start-up rewrites
 * cell texts and hints.
 */
#include "controls/CellGrid.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Messages.h"
#include "runtime/CodeConverter.h"

ZTRQ_PUBLISHED(TCellGrid) {
    c.Property("EditMask", &TCellGrid::EditMask, &TCellGrid::SetEditMask);
    c.Property("Alignment", &TCellGrid::Alignment, &TCellGrid::SetAlignment).Default(TMyAlign::alLeft);
    c.Property("Wordwrap", &TCellGrid::Wordwrap, &TCellGrid::SetWordwrap).Default(ww_none);
    c.Property("Editable", &TCellGrid::Editable, &TCellGrid::SetEditable).Default(true);
    c.Property("FixedColor", &TCellGrid::FixedColor, &TCellGrid::SetFixedColor).Default(clBtnFace);
    c.Property("SelectedCellColor", &TCellGrid::SelectedCellColor, &TCellGrid::SetSelectedCellColor)
        .Default(clHighlight);
    c.Property("SelectedFontColor", &TCellGrid::SelectedFontColor, &TCellGrid::SetSelectedFontColor)
        .Default(TColor(16777215));
    c.Property("ShowCellHints", &TCellGrid::ShowCellHints, &TCellGrid::SetShowCellHints).Default(true);
    c.Property("SelectEditText", &TCellGrid::SelectEditText, &TCellGrid::SetSelectEditText).Default(true);
    c.Property("EditMultiline", &TCellGrid::EditMultiline, &TCellGrid::SetEditMultiline).Default(false);
    c.Property("ImeMode", &TCellGrid::ImeMode, &TCellGrid::SetImeMode).Default(3);
    c.Property("ImeName", &TCellGrid::ImeName, &TCellGrid::SetImeName);
    c.Property("AutoEditNextCell", &TCellGrid::AutoEditNextCell, &TCellGrid::SetAutoEditNextCell)
        .Default(false);
    c.Property("NextCellEdit", &TCellGrid::NextCellEdit, &TCellGrid::SetNextCellEdit).Default(nc_rightdown);
    c.Property("NextCellTab", &TCellGrid::NextCellTab, &TCellGrid::SetNextCellTab).Default(nc_rightdown);
    c.Property("AfterLastCellEdit", &TCellGrid::AfterLastCellEdit, &TCellGrid::SetAfterLastCellEdit)
        .Default(lc_newcolrow);
    c.Property("AfterLastCellTab", &TCellGrid::AfterLastCellTab, &TCellGrid::SetAfterLastCellTab)
        .Default(lc_first);
    c.Property("DrawSelection", &TCellGrid::DrawSelection, &TCellGrid::SetDrawSelection).Default(true);
    c.Property("AutoAdjustLastCol", &TCellGrid::AutoAdjustLastCol, &TCellGrid::SetAutoAdjustLastCol)
        .Default(false);
    c.Property("RedrawWhileScroll", &TCellGrid::RedrawWhileScroll, &TCellGrid::SetRedrawWhileScroll)
        .Default(false);
    c.Property("GridLineColor", &TCellGrid::GridLineColor, &TCellGrid::SetGridLineColor)
        .Default(TColor(0xC0C0C0));
    c.Event("OnShowHintCell", &TCellGrid::OnShowHintCell);
    c.Event("OnAfterEdit", &TCellGrid::OnAfterEdit);
    c.Event("OnCancelEdit", &TCellGrid::OnCancelEdit);
    c.Event("OnBeforeEdit", &TCellGrid::OnBeforeEdit);
    c.Event("OnValidateEdit", &TCellGrid::OnValidateEdit);
    c.Event("OnCompareRow", &TCellGrid::OnCompareRow);
    c.Event("OnCompareCol", &TCellGrid::OnCompareCol);
    c.Event("OnColWidthsChanged", &TCellGrid::OnColWidthsChanged);
    c.Event("OnRowHeightsChanged", &TCellGrid::OnRowHeightsChanged);
    c.Event("OnFixedColClick", &TCellGrid::OnFixedColClick);
    c.Event("OnFixedRowClick", &TCellGrid::OnFixedRowClick);
    c.Event("OnEditButtonClick", &TCellGrid::OnEditButtonClick);
    c.Event("OnComboBoxClick", &TCellGrid::OnComboBoxClick);
    c.Event("OnCalcCellColors", &TCellGrid::OnCalcCellColors);
    c.Event("OnDrawCell", &TCellGrid::OnDrawCell);
    c.Message(CGM_CANCELEDIT, &TCellGrid::WMCancelEdit);
    c.Message(CGM_ENDEDITNEXT, &TCellGrid::WMEndEditNext);
    c.Message(CGM_ENDEDIT, &TCellGrid::WMEndEdit);
    c.Message(CGM_BEGINEDIT, &TCellGrid::WMBeginEdit);
    c.Message(CGM_REOPENEDIT, &TCellGrid::WMReopenEdit);
    c.Message(CGM_EDITORSHOWN, &TCellGrid::WMEditorShown);
}

TCellGrid::TCellGrid(TComponent* owner)
    : TStringGrid(owner),
      fixedBrush_(std::make_unique<TBrush>()),
      ownBrush_(std::make_unique<TBrush>()),
      fixedFont_(std::make_unique<TFont>()),
      defaultControl_(std::make_unique<TControlInfo>()) {
    // The fixed cells' brush starts in FixedColor, and SetFixedColor keeps the two in step.
    fixedBrush_->SetColor(fixedColor_);
}

TCellGrid::~TCellGrid() = default;

TCellChanged TCellGrid::Repainter() {
    // Each record gets this callback, so changing a record's fields repaints the grid.
    return [this] { Invalidate(); };
}

// --- Published property setters -------------------------------------------------------------------------

void TCellGrid::SetAlignment(TMyAlign v) {
    alignment_ = v;
    Invalidate();
}
void TCellGrid::SetWordwrap(T_Wordwrap v) {
    wordwrap_ = v;
    Invalidate();
}
void TCellGrid::SetFixedColor(TColor v) {
    fixedColor_ = v;
    fixedBrush_->SetColor(v);
    Invalidate();
}
void TCellGrid::SetSelectedCellColor(TColor v) {
    selectedCellColor_ = v;
    Invalidate();
}
void TCellGrid::SetSelectedFontColor(TColor v) {
    selectedFontColor_ = v;
    Invalidate();
}
void TCellGrid::SetDrawSelection(bool v) {
    drawSelection_ = v;
    Invalidate();
}
void TCellGrid::SetGridLineColor(TColor v) {
    gridLineColor_ = v;
    Invalidate();
}

// --- Records by level
// ---------------------------------------------------------------------------------------

TSparseList<TCellPropsPtr>& TCellGrid::LevelList(TPropLevel level) {
    // Shares the switch of the const overload; the cast only removes the const that was added one
    // step earlier.
    return const_cast<TSparseList<TCellPropsPtr>&>(std::as_const(*this).LevelList(level));
}

const TSparseList<TCellPropsPtr>& TCellGrid::LevelList(TPropLevel level) const {
    switch (level) {
        case TPropLevel::Col:
            return colProps_;
        case TPropLevel::Row:
            return rowProps_;
        case TPropLevel::FixedCol:
            return fixedColProps_;
        case TPropLevel::FixedRow:
            return fixedRowProps_;
        case TPropLevel::Cell:
            break;
    }
    // Cell records live in the two-dimensional cellProps_, so asking for a Cell level list is an
    // error for any caller.
    throw EInvalidOperation("A cell record is not kept in a level list");
}

namespace {
int LevelIndex(const TPropPlace& p) {
    // Column levels are keyed by the column and row levels by the row; the other coordinate is
    // ignored.
    return p.level == TPropLevel::Col || p.level == TPropLevel::FixedCol ? p.col : p.row;
}
}  // namespace

// Only looks: it never creates a record and returns null where none was set.
TCellProperties* TCellGrid::FindProps(const TPropPlace& place) const {
    const TCellPropsPtr* slot = place.level == TPropLevel::Cell
                                    ? cellProps_.Find(place.col, place.row)
                                    : LevelList(place.level).Find(LevelIndex(place));
    return slot ? slot->get() : nullptr;
}

TCellProperties& TCellGrid::PropsFor(const TPropPlace& place) {
    // A cell needs both coordinates non-negative; a level place checks only the index LevelIndex
    // takes.
    if (place.level == TPropLevel::Cell ? (place.col < 0 || place.row < 0) : LevelIndex(place) < 0) {
        throw EListError("Cell property index out of range");
    }
    TCellPropsPtr& slot = place.level == TPropLevel::Cell ? cellProps_.At(place.col, place.row)
                                                          : LevelList(place.level).At(LevelIndex(place));
    // Records are made on first write, so places never set cost nothing in the sparse lists.
    if (!slot) slot = std::make_unique<TCellProperties>(Repainter());
    return *slot;
}

void TCellGrid::SetAlign(const TPropPlace& place, TMyAlign value) {
    PropsFor(place).Alignment = value;
    Invalidate();
}
void TCellGrid::SetWrap(const TPropPlace& place, T_Wordwrap value) {
    PropsFor(place).Wordwrap = value;
    Invalidate();
}
void TCellGrid::SetEditState(const TPropPlace& place, Byte value) {
    PropsFor(place).EditState = value;
    Invalidate();
}
void TCellGrid::SetMask(const TPropPlace& place, const AnsiString& value) {
    PropsFor(place).EditMask = value;
    Invalidate();
}
TMyFont* TCellGrid::FontAt(const TPropPlace& place) {
    return PropsFor(place).NeedFont(*Font());
}
TMyFont* TCellGrid::SelFontAt(const TPropPlace& place) {
    return PropsFor(place).NeedSelFont(*Font());
}
TMyBrush* TCellGrid::BrushAt(const TPropPlace& place) {
    // ownBrush_ is recoloured to the grid's current Color before NeedBrush receives it.
    ownBrush_->SetColor(Color());
    return PropsFor(place).NeedBrush(*ownBrush_);
}
TMyBrush* TCellGrid::SelBrushAt(const TPropPlace& place) {
    ownBrush_->SetColor(Color());
    return PropsFor(place).NeedSelBrush(*ownBrush_);
}
TControlInfo* TCellGrid::ControlAt(const TPropPlace& place) {
    return PropsFor(place).NeedControl(*defaultControl_);
}

void TCellGrid::SetControl(int col, int row, Byte type, const AnsiString& text, int value) {
    // A negative col means the whole row and a negative row the whole column; with both negative
    // there is no place and nothing is done.
    if (col < 0 && row < 0) return;
    TPropPlace place = col < 0 ? AtRow(row) : row < 0 ? AtCol(col) : AtCell(col, row);
    TControlInfo* ci = ControlAt(place);
    ci->SetType(type);
    switch (type) {
        case ct_EditButton:
        case ct_TextButton:
            ci->SetButtonText(text);
            break;
        case ct_CheckBox:
            // For a check box, text carries the check values; for a pick list, text is the item
            // list and a non-zero value makes it list-only.
            ci->SetCheckValues(text);
            break;
        case ct_PickList: {
            TGridStrings items;
            items.SetText(text);
            items.SetListOnly(value != 0);
            ci->SetItems(items);
            break;
        }
        default:
            break;
    }
    Invalidate();
}

void TCellGrid::ResetCell(int col, int row, TCellField field) {
    TCellProperties* p = FindProps(AtCell(col, row));
    // Only the cell's own record is reset, never its column or row; without a record there is
    // nothing to reset and no repaint.
    if (!p) return;
    switch (field) {
        case TCellField::Alignment:
            p->Alignment = TMyAlign::alDefault;
            break;
        case TCellField::Wordwrap:
            p->Wordwrap = ww_default;
            break;
        case TCellField::EditState:
            p->EditState = es_Inherit;
            break;
        case TCellField::Font:
            p->ResetFont();
            break;
        case TCellField::SelFont:
            p->ResetSelFont();
            break;
        case TCellField::Brush:
            p->ResetBrush();
            break;
        case TCellField::SelBrush:
            p->ResetSelBrush();
            break;
        case TCellField::EditMask:
            p->EditMask.clear();
            break;
        case TCellField::Control:
            p->ResetControl();
            break;
    }
    Invalidate();
}

void TCellGrid::ResetCell(int col, int row) {
    // Assign(nullptr) clears every field but keeps the record in its slot.
    if (TCellProperties* p = FindProps(AtCell(col, row))) p->Assign(nullptr);
    Invalidate();
}

// --- Effective values
// ------------------------------------------------------------------------------------------

bool TCellGrid::IsFixedCell(int col, int row) const {
    // FixedLookCols and FixedLookRows make cells beyond the real fixed ones resolve as fixed.
    return col < FixedCols() || row < FixedRows() || col < FixedLookCols || row < FixedLookRows;
}

template <class F>
auto TCellGrid::Resolve(int col, int row, bool fixedLists, F pick) const
    -> decltype(pick(std::declval<const TCellProperties&>())) {
    // With fixedLists set, a fixed cell reads the fixed column and fixed row lists instead of the
    // ordinary ones; selection colours, masks and controls always pass false and use the ordinary
    // lists.
    bool fixed = fixedLists && IsFixedCell(col, row);
    const TCellProperties* levels[3] = {
        FindProps(AtCell(col, row)),
        FindProps(fixed ? AtFixedCol(col) : AtCol(col)),
        FindProps(fixed ? AtFixedRow(row) : AtRow(row)),
    };
    // The first record whose pick yields a value wins. Example: cell alignment alDefault, column
    // alRight and row alCenter give alRight. The empty result (nullopt or null) means no level had
    // a value.
    for (const TCellProperties* p : levels) {
        if (!p) continue;
        if (auto v = pick(*p)) return v;
    }
    return {};
}

TMyAlign TCellGrid::CellAlignment(int col, int row) const {
    auto v = Resolve(col, row, true, [](const TCellProperties& p) {
        return p.Alignment != TMyAlign::alDefault ? std::optional<TMyAlign>(p.Alignment) : std::nullopt;
    });
    if (v) return *v;
    // A grid-level alDefault still shows as alLeft.
    return alignment_ == TMyAlign::alDefault ? TMyAlign::alLeft : alignment_;
}

T_Wordwrap TCellGrid::CellWordwrap(int col, int row) const {
    auto v = Resolve(col, row, true, [](const TCellProperties& p) {
        return p.Wordwrap != ww_default ? std::optional<T_Wordwrap>(p.Wordwrap) : std::nullopt;
    });
    if (v) return *v;
    return wordwrap_ == ww_default ? ww_none : wordwrap_;
}

bool TCellGrid::CellEditable(int col, int row) const {
    auto v = Resolve(col, row, true, [](const TCellProperties& p) {
        // Any explicit state other than es_Editable reads as not editable; es_Inherit defers to
        // the next level and finally to Editable.
        return p.EditState != es_Inherit ? std::optional<bool>(p.EditState == es_Editable) : std::nullopt;
    });
    return v ? *v : editable_;
}

const TFont& TCellGrid::CellFont(int col, int row) const {
    const TFont* f =
        Resolve(col, row, true, [](const TCellProperties& p) -> const TFont* { return p.Font(); });
    if (f) return *f;
    // Fixed cells without a font record use fixedFont_, the others the grid's font.
    return IsFixedCell(col, row) ? *fixedFont_ : *Font();
}

const TBrush& TCellGrid::CellBrush(int col, int row) const {
    const TBrush* b =
        Resolve(col, row, true, [](const TCellProperties& p) -> const TBrush* { return p.Brush(); });
    if (b) return *b;
    if (IsFixedCell(col, row)) return *fixedBrush_;
    // One ownBrush_ serves every non-fixed cell without a brush record and is recoloured on each
    // call, so the returned reference shows the colour of the latest call.
    ownBrush_->SetColor(Color());
    return *ownBrush_;
}

TColor TCellGrid::CellSelectedColor(int col, int row) const {
    const TBrush* b =
        Resolve(col, row, false, [](const TCellProperties& p) -> const TBrush* { return p.SelBrush(); });
    return b ? b->Color() : selectedCellColor_;
}

TColor TCellGrid::CellSelectedFontColor(int col, int row) const {
    const TFont* f =
        Resolve(col, row, false, [](const TCellProperties& p) -> const TFont* { return p.SelFont(); });
    return f ? f->Color() : selectedFontColor_;
}

AnsiString TCellGrid::CellEditMask(int col, int row) const {
    auto v = Resolve(col, row, false, [](const TCellProperties& p) {
        return !p.EditMask.empty() ? std::optional<AnsiString>(p.EditMask) : std::nullopt;
    });
    return v ? *v : editMask_;
}

const TControlInfo& TCellGrid::CellControl(int col, int row) const {
    const TControlInfo* c = Resolve(col, row, false, [](const TCellProperties& p) -> const TControlInfo* {
        // A control record of type ct_None does not end the search, so a column- or row-level
        // control shows through it.
        return p.Control() && p.Control()->Type() != ct_None ? p.Control() : nullptr;
    });
    return c ? *c : *defaultControl_;
}

AnsiString TCellGrid::CellText(int col, int row) const {
    const TControlInfo& ci = CellControl(col, row);
    AnsiString text = Cells(col, row);
    // A check box cell shows its stored text through CheckText, not as stored.
    return ci.Type() == ct_CheckBox ? ci.CheckText(text) : text;
}

// --- Hints
// ----------------------------------------------------------------------------------------------------

bool TCellGrid::HasCellHint(int col, int row) const {
    const AnsiString* h = hints_.Find(col, row);
    // An empty hint counts as none, so the cell falls back to the grid's Hint.
    return h && !h->empty();
}

AnsiString TCellGrid::CellHintText(int col, int row) const {
    return HasCellHint(col, row) ? *hints_.Find(col, row) : Hint();
}

void TCellGrid::SetCellHint(int col, int row, const AnsiString& hint) {
    if (col < 0 || row < 0) throw EListError("Cell hint index out of range");
    hints_.At(col, row) = hint;
    // hintsSet_ only ever turns on here, even when the hint being set is empty.
    hintsSet_ = true;
}

AnsiString TCellGrid::HintForCell(int col, int row) {
    if (!showCellHints_) return AnsiString();
    AnsiString text = CellHintText(col, row);
    // The handler sees the text after the fallback and may change it before it is returned.
    if (OnShowHintCell) OnShowHintCell(this, col, row, text);
    return text;
}

void TCellGrid::GetHintInfo(const TPoint& at, THintInfo& info) {
    if (!showCellHints_) {
        inherited::GetHintInfo(at, info);
        return;
    }
    // The hint of the cell under the mouse, at the cell's top-left corner; moving to another cell
    // cancels it so that the next cell's hint can show.
    const TGridCoord cell = MouseCoord(at.X, at.Y);
    // Outside any cell, or on an empty cell rectangle, there is no hint and the cursor rectangle
    // shrinks to the mouse point, so the next move asks again.
    const TRect r = cell.X >= 0 && cell.Y >= 0 ? CellRect(cell.X, cell.Y) : TRect{};
    if (r.IsEmpty()) {
        info.HintStr.clear();
        info.HintPos.reset();
        info.CursorRect = Bounds(at.X, at.Y, 1, 1);
        return;
    }
    info.HintStr = HintForCell(cell.X, cell.Y);
    info.HintPos = TPoint{r.Left, r.Top};
    // The cursor rectangle takes in the grid lines to the right and below, so crossing them does
    // not count as leaving the cell.
    info.CursorRect = Rect(r.Left, r.Top, r.Right + GridLineWidth(), r.Bottom + GridLineWidth());
}

// --- Structure
// --------------------------------------------------------------------------------------------------

void TCellGrid::InsertCol(int at) {
    // The insertion point never lies among the fixed columns. Example: with one fixed column and
    // five columns, -3 becomes 1 and 9 becomes 5, which appends.
    at = std::clamp(at, FixedCols(), ColCount());
    // The editor is hidden around the change only when its column shifts, at or right of the
    // insertion point, and shown again afterwards.
    bool hide = editorMode_ && editor_ && editor_->col_ >= at;
    if (hide) HideEditor();
    int cur = Col();
    SetColCount(ColCount() + 1);
    colProps_.Insert(at);
    cellProps_.InsertCol(at);
    hints_.InsertCol(at);
    // The new empty column is made at the end and bubbled back to at; the record lists and hints
    // were opened at at, so all parts line up.
    MoveCellData(true, ColCount() - 1, at);
    // Focus follows the data it was on, moved through QuietFocus.
    if (cur >= at) QuietFocus(cur + 1, Row());
    if (hide) ShowEditor();
    Invalidate();
}

void TCellGrid::InsertRow(int at) {
    at = std::clamp(at, FixedRows(), RowCount());
    bool hide = editorMode_ && editor_ && editor_->row_ >= at;
    if (hide) HideEditor();
    int cur = Row();
    SetRowCount(RowCount() + 1);
    rowProps_.Insert(at);
    cellProps_.InsertRow(at);
    hints_.InsertRow(at);
    MoveCellData(false, RowCount() - 1, at);
    if (cur >= at) QuietFocus(Col(), cur + 1);
    if (hide) ShowEditor();
    Invalidate();
}

void TCellGrid::DeleteCol(int col) {
    // Fixed columns and indices outside the grid are ignored without error.
    if (col < FixedCols() || col >= ColCount()) return;
    bool hide = editorMode_ && editor_ && editor_->col_ >= col;
    if (hide) HideEditor();
    int cur = Col();
    colProps_.Remove(col);
    cellProps_.RemoveCol(col);
    hints_.RemoveCol(col);
    // The deleted column's data is bubbled to the end and cleared there.
    MoveCellData(true, col, ColCount() - 1);
    for (int r = 0; r < RowCount(); ++r) {
        SetCells(ColCount() - 1, r, AnsiString());
        SetObjects(ColCount() - 1, r, nullptr);
    }
    // The count drops only while more than one non-fixed column would remain. Example: with one
    // fixed column and ColCount 2, deleting column 1 leaves column 1 empty and ColCount still 2.
    if (ColCount() > FixedCols() + 1) SetColCount(ColCount() - 1);
    if (cur > col) QuietFocus(cur - 1, Row());
    if (hide) ShowEditor();
    Invalidate();
}

void TCellGrid::DeleteRow(int row) {
    if (row < FixedRows() || row >= RowCount()) return;
    bool hide = editorMode_ && editor_ && editor_->row_ >= row;
    if (hide) HideEditor();
    int cur = Row();
    rowProps_.Remove(row);
    cellProps_.RemoveRow(row);
    hints_.RemoveRow(row);
    MoveCellData(false, row, RowCount() - 1);
    for (int c = 0; c < ColCount(); ++c) {
        SetCells(c, RowCount() - 1, AnsiString());
        SetObjects(c, RowCount() - 1, nullptr);
    }
    if (RowCount() > FixedRows() + 1) SetRowCount(RowCount() - 1);
    if (cur > row) QuietFocus(Col(), cur - 1);
    if (hide) ShowEditor();
    Invalidate();
}

void TCellGrid::ExchangeCols(int a, int b) {
    // CheckCell throws for indices outside the grid; fixed columns may be exchanged.
    CheckCell(a, 0);
    CheckCell(b, 0);
    if (a == b) return;
    bool hide = editorMode_ && editor_ && (editor_->col_ == a || editor_->col_ == b);
    if (hide) HideEditor();
    colProps_.Exchange(a, b);
    cellProps_.ExchangeCols(a, b);
    hints_.ExchangeCols(a, b);
    for (int r = 0; r < RowCount(); ++r)
        SwapCellData(a, r, b, r);
    // The focused column follows its data to the other index.
    if (Col() == a || Col() == b) QuietFocus(Col() == a ? b : a, Row());
    if (hide) ShowEditor();
    Invalidate();
}

void TCellGrid::ExchangeRows(int a, int b) {
    CheckCell(0, a);
    CheckCell(0, b);
    if (a == b) return;
    bool hide = editorMode_ && editor_ && (editor_->row_ == a || editor_->row_ == b);
    if (hide) HideEditor();
    rowProps_.Exchange(a, b);
    cellProps_.ExchangeRows(a, b);
    hints_.ExchangeRows(a, b);
    for (int c = 0; c < ColCount(); ++c)
        SwapCellData(c, a, c, b);
    if (Row() == a || Row() == b) QuietFocus(Col(), Row() == a ? b : a);
    if (hide) ShowEditor();
    Invalidate();
}

void TCellGrid::CheckCell(int col, int row) const {
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) {
        throw ERangeError("Grid index out of range (" + std::to_string(col) + ", " + std::to_string(row) +
                          ")");
    }
}

void TCellGrid::QuietFocus(int col, int row) {
    quietMove_ = true;
    // quietMove_ is cleared on every path, also when FocusCell throws.
    try {
        FocusCell(col, row);
    } catch (...) {
        quietMove_ = false;
        throw;
    }
    quietMove_ = false;
}

// Swaps the text and the object pointer only; objects are exchanged, never freed.
void TCellGrid::SwapCellData(int c1, int r1, int c2, int r2) {
    AnsiString text = Cells(c1, r1);
    void* object = Objects(c1, r1);
    SetCells(c1, r1, Cells(c2, r2));
    SetObjects(c1, r1, Objects(c2, r2));
    SetCells(c2, r2, text);
    SetObjects(c2, r2, object);
}

void TCellGrid::MoveCellData(bool columns, int fromIndex, int toIndex) {
    if (fromIndex == toIndex) return;
    const int step = fromIndex < toIndex ? 1 : -1;
    // Bubbles the line along, one exchange at a time.
    for (int i = fromIndex; i != toIndex; i += step) {
        const int n = columns ? RowCount() : ColCount();
        for (int k = 0; k < n; ++k) {
            if (columns) {
                SwapCellData(i, k, i + step, k);
            } else {
                SwapCellData(k, i, k, i + step);
            }
        }
    }
    if (columns) {
        // The widths move with their columns: no change to report or to fit the last column to.
        const bool wasAdjusting = adjusting_;
        adjusting_ = true;
        // Widths rotate the same way: the width at fromIndex is saved, each later width steps one
        // place towards it, and the saved one lands at toIndex.
        int w = ColWidths(fromIndex);
        for (int i = fromIndex; i != toIndex; i += step)
            SetColWidths(i, ColWidths(i + step));
        SetColWidths(toIndex, w);
        // The earlier flag is restored rather than cleared, so a caller already adjusting stays
        // so.
        adjusting_ = wasAdjusting;
    }
}

bool TCellGrid::TabStops(int col) const {
    // Columns never set, negative ones included, count as tab stops.
    return col < 0 || col >= static_cast<int>(tabStops_.size()) || tabStops_[static_cast<std::size_t>(col)];
}

void TCellGrid::SetTabStops(int col, bool value) {
    CheckCell(col, 0);
    // Growing the vector fills the new slots with true, so columns not set stay tab stops.
    if (col >= static_cast<int>(tabStops_.size())) tabStops_.resize(static_cast<std::size_t>(col) + 1, true);
    tabStops_[static_cast<std::size_t>(col)] = value;
}

void TCellGrid::MoveColumn(int fromIndex, int toIndex) {
    CheckCell(fromIndex, 0);
    CheckCell(toIndex, 0);
    if (fromIndex == toIndex) return;
    // Cell data and column widths move first, then the ordinary and fixed column records and the
    // hints rotate the same way.
    MoveCellData(true, fromIndex, toIndex);
    colProps_.Move(fromIndex, toIndex);
    fixedColProps_.Move(fromIndex, toIndex);
    cellProps_.MoveCol(fromIndex, toIndex);
    hints_.MoveCol(fromIndex, toIndex);
    Invalidate();
}

void TCellGrid::MoveRow(int fromIndex, int toIndex) {
    CheckCell(0, fromIndex);
    CheckCell(0, toIndex);
    if (fromIndex == toIndex) return;
    MoveCellData(false, fromIndex, toIndex);
    rowProps_.Move(fromIndex, toIndex);
    fixedRowProps_.Move(fromIndex, toIndex);
    cellProps_.MoveRow(fromIndex, toIndex);
    hints_.MoveRow(fromIndex, toIndex);
    Invalidate();
}

// --- Code conversion ----------------------------------------------------------------------------------

namespace {
// Every cell's text and every cell's own hint (the grid's Hint is a published text of the form pass); the
// fixed cells' font takes the direction's character set as the grid's Font does, or converted titles
// would be drawn in the old one.
void ConvertCellTexts(const TCodeConverter& converter, TComponent* component, int direction, bool) {
    auto* grid = dynamic_cast<TCellGrid*>(component);
    // Returns for any component that is not a TCellGrid.
    if (!grid) return;
    TCodeConverter::SetDirectionFont(direction, &grid->FixedFont());
    for (int row = 0; row < grid->RowCount(); ++row) {
        for (int col = 0; col < grid->ColCount(); ++col) {
            const AnsiString text = grid->Cells(col, row);
            const AnsiString converted = converter.ConvertText(direction, text);
            // A cell is written only when the conversion changed its text.
            if (converted != text) grid->SetCells(col, row, converted);
            // Only a cell's own hint is converted; without this check CellHintText would return
            // the grid's Hint and store it into every cell.
            if (grid->HasCellHint(col, row))
                grid->SetCellHint(col, row, converter.ConvertText(direction, grid->CellHintText(col, row)));
        }
    }
}

// Registers the converter during static initialisation, before any grid can be converted.
const bool kCellTextsRegistered = [] {
    TCodeConverter::RegisterComponentTextConverter(TCellGrid::StaticClass(), ConvertCellTexts);
    return true;
}();
}  // namespace
