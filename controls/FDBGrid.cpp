/*
 * Extends the data grid with striped rows, check-box bitmaps, ledger currency columns and a
 * painted empty area that a click fills with a new record. DrawCell records the row being drawn so
 * that DoCalcCellColors can choose a stripe from that row's record number; the stripe is also kept
 * in lastRowColor_. Paint resets that colour, runs the inherited paint, then lets PaintBlankArea
 * continue the stripes below the last record. DrawDataCell and FittedWidth pass ledger columns to
 * the TCurrencyStyle. MouseDown decides whether to append using BlankTop and ColumnSpan, the same
 * geometry the blank area is painted with.
 */
#include "controls/FDBGrid.h"

#include "controls/GlyphLibrary.h"
#include "platform/base/SysUtils.h"
#include "platform/data/Fields.h"

ZTRQ_PUBLISHED(TFDBGrid) {
    c.Property("GridColors", &TFDBGrid::GridColors, &TFDBGrid::SetGridColors);
    c.Property("CHNCurrencyFields", &TFDBGrid::CHNCurrencyFields);
    c.Property("GrawGridInBlank", &TFDBGrid::GrawGridInBlank, &TFDBGrid::SetGrawGridInBlank).Default(true);
}

TFDBGrid::TFDBGrid(TComponent* owner)
    : TDBGrid(owner),
      checked_(std::make_unique<TBitmap>()),
      unchecked_(std::make_unique<TBitmap>()),
      gridColors_(std::make_unique<TFDBGridColors>(this)),
      currency_(std::make_unique<TCurrencyStyle>(this)) {
    LoadModuleBitmap(checked_.get(), "CHECKED");
    LoadModuleBitmap(unchecked_.get(), "UNCHECKED");
}

TFDBGrid::~TFDBGrid() = default;

void TFDBGrid::SetGrawGridInBlank(bool value) {
    if (value == drawBlank_) return;
    drawBlank_ = value;
    Invalidate();
}

TDataSet* TFDBGrid::LinkedDataSet() const {
    TDataSource* source = DataSource();
    return source ? source->DataSet() : nullptr;
}

// --- Row colours ---------------------------------------------------------------------------------------

void TFDBGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // drawingRow_ is -1 outside a cell draw. DoCalcCellColors is given no row, so the row is
    // recorded here around the inherited call.
    drawingRow_ = row;
    inherited::DrawCell(col, row, rect, state);
    drawingRow_ = -1;
}

int TFDBGrid::RowRecNo(int row) const {
    TDataSet* ds = LinkedDataSet();
    if (!ds || !ds->Active()) return 0;
    // The dataset's record number is that of its current record, which stands in the grid's current
    // row; the rows around it show the neighbouring records. A new record takes the place it is
    // inserted at (after the last one when appended).
    int current;
    if (ds->State() == dsInsert) {
        // ViewPosition is taken as 0-based. Inserting at position 2 gives record 3; appending to a
        // view of 5 records (Eof) gives 6.
        current = ds->Eof() ? ds->ViewCount() + 1 : ds->ViewPosition() + 1;
    } else {
        current = ds->RecNo();
    }
    // Example: current record 7 shown in grid row Row() = 3; grid row 5 then shows record 9.
    return current + (row - Row());
}

void TFDBGrid::DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                                TBrush* brush) {
    TDataSet* ds = LinkedDataSet();
    if (ds) {
        // Only cells whose state is exactly {gdFixed} keep the inherited colours.
        if (state == TGridDrawState{gdFixed}) return;
        const TColor stripe =
            RowRecNo(drawingRow_) % 2 != 0 ? gridColors_->OddRecColor() : gridColors_->EvenRecColor();
        brush->SetColor(stripe);
        // lastRowColor_ keeps the stripe rather than the focus colour. The blank rows then
        // alternate correctly even when the last record is the current one.
        lastRowColor_ = stripe;
        if (drawingRow_ == Row()) brush->SetColor(gridColors_->FocusRecColor());
        font->SetColor(Font()->Color());
    }
    // The inherited call runs last, so it may still change these colours.
    inherited::DoCalcCellColors(field, state, highlight, font, brush);
}

// --- Cells -----------------------------------------------------------------------------------------------

int TFDBGrid::FittedWidth(TColumn* column) {
    const int width = TDBGrid::FittedWidth(column);
    if (!currency_->Enabled() || currency_->FieldDecimals(column->FieldName()) < 0) return width;
    TField* field = column->Field();
    // Example: "0" 7 pixels wide with a line width of 1 gives 9 pixels per digit column. A field
    // of display width 10 then needs 90 pixels unless the inherited width is larger.
    const int digitColumn =
        FontMetrics().TextWidth(*currency_->CurrencyFont(), "0") + 1 + currency_->GridLineWidth();
    return std::max(width, (field ? field->DisplayWidth() : currency_->DigitalNumber()) * digitColumn);
}

void TFDBGrid::DrawCheckBox(const TRect& rect, bool checked) {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    const TBitmap& bitmap = checked ? *checked_ : *unchecked_;
    // Centred, then shifted 2 right and 1 down. A 20-wide cell with a 13-wide bitmap puts it 3 + 2
    // = 5 pixels in.
    const int left = rect.Left + (rect.Width() - bitmap.Width()) / 2 + 2;
    const int top = rect.Top + (rect.Height() - bitmap.Height()) / 2 + 1;
    canvas->DrawBitmap(Bounds(left, top, bitmap.Width(), bitmap.Height()), bitmap,
                       Rect(0, 0, bitmap.Width(), bitmap.Height()), true);
}

void TFDBGrid::DrawDataCell(const TRect& rect, TField* field, TGridDrawState state) {
    inherited::DrawDataCell(rect, field, state);
    if (!field) return;
    double value = 0;
    // Text that does not parse as a number is passed as 0. PaintCell itself decides whether the
    // field is a ledger column.
    if (!TryStrToFloat(field->AsString(), value)) value = 0;
    currency_->PaintCell(Canvas(), rect, false, GridLineWidth(), value, field->FieldName());
}

// --- The empty area ----------------------------------------------------------------------------------------

TRect TFDBGrid::ColumnSpan(int col) const {
    // Uses a title row when there is one, else the top visible row, so the cell is in view
    // vertically. Columns out of view give an empty rect, which callers skip.
    const int row = FixedRows() > 0 ? 0 : TopRow();
    return CellRect(col, row);
}

int TFDBGrid::BlankTop() const {
    // The bottom of the last row drawn: the title rows, and the record rows when there are records.
    int y = 0;
    // A column in view whichever way the grid is scrolled: a fixed one, else the first shown.
    const int col = FixedCols() > 0 ? 0 : LeftCol();
    for (int r = 0; r < FixedRows(); ++r) {
        const TRect cell = CellRect(col, r);
        if (!cell.IsEmpty()) y = cell.Bottom;
    }
    TDataSet* ds = LinkedDataSet();
    // An insert into an empty dataset still shows its new row, so record rows count then too.
    if (ds && ds->Active() && (!ds->IsEmpty() || ds->State() == dsInsert)) {
        for (int r = TopRow(); r < RowCount(); ++r) {
            const TRect cell = CellRect(col, r);
            // The first row out of view ends the walk.
            if (cell.IsEmpty()) break;
            y = cell.Bottom;
        }
    }
    return y;
}

int TFDBGrid::BlankBottom() const {
    // No footer row in this grid.
    return ClientHeight() - GridLineWidth();
}

void TFDBGrid::Paint() {
    // With no striped row drawn, lastRowColor_ stays clNone and the first blank row takes
    // OddRecColor.
    lastRowColor_ = clNone;
    inherited::Paint();
    if (drawBlank_) PaintBlankArea();
}

void TFDBGrid::RuleBlankCell(const TRect& r, bool fixed, bool cut) {
    TCanvas* canvas = Canvas();
    const TColor dark = fixed ? clBlack : clBtnShadow;
    const TDBGridOptions options = DBOptions();
    // A row cut at the bottom edge gets no row lines, only column lines.
    if (options.Contains(dgRowLines) && !cut) {
        canvas->Pen()->SetColor(clWhite);
        canvas->MoveTo(r.Left, r.Top);
        canvas->LineTo(r.Right, r.Top);
        canvas->Pen()->SetColor(dark);
        canvas->MoveTo(r.Left - 1, r.Bottom);
        canvas->LineTo(r.Right, r.Bottom);
    }
    if (options.Contains(dgColLines)) {
        canvas->Pen()->SetColor(clWhite);
        canvas->MoveTo(r.Left, r.Top);
        canvas->LineTo(r.Left, r.Bottom);
        canvas->Pen()->SetColor(dark);
        canvas->MoveTo(r.Right, r.Top - 1);
        canvas->LineTo(r.Right, r.Bottom);
    }
}

void TFDBGrid::PaintBlankArea() {
    TCanvas* canvas = Canvas();
    TBrush savedBrush;
    savedBrush.Assign(canvas->Brush());
    TPen savedPen;
    savedPen.Assign(canvas->Pen());

    // Without row lines lw is 0 and blank rows touch one another.
    const int lw = DBOptions().Contains(dgRowLines) ? GridLineWidth() : 0;
    const int y0 = BlankTop();
    const int bottom = BlankBottom();
    // Row 1's height only estimates the row count; each blank row is drawn DefaultRowHeight tall.
    const int firstRowHeight = RowCount() > 1 ? RowHeights(1) : DefaultRowHeight();
    if (y0 < bottom && firstRowHeight + lw > 0) {
        // Example: ClientHeight 300, y0 100, lw 1, row height 20 gives (300 - 100 - 1) / 21 + 1 =
        // 10 rows. The loop also stops once top reaches bottom.
        const int rows = (ClientHeight() - y0 - lw) / (firstRowHeight + lw) + 1;
        int top = y0 + lw;
        for (int i = 0; i < rows && top < bottom; ++i) {
            int rowBottom = top + DefaultRowHeight();
            const bool cut = rowBottom > bottom;
            if (cut) rowBottom = bottom;
            // The indicator and the fixed columns in the title colour.
            for (int col = 0; col < FixedCols(); ++col) {
                const TRect span = ColumnSpan(col);
                if (span.IsEmpty()) continue;
                const TRect cell = Rect(span.Left, top, span.Right, rowBottom);
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(clBtnFace);
                canvas->FillRect(cell);
                RuleBlankCell(cell, true, cut);
            }
            // The data columns in the next stripe colour, the ledger columns continued empty.
            const TColor stripe = lastRowColor_ == gridColors_->OddRecColor() ? gridColors_->EvenRecColor()
                                                                              : gridColors_->OddRecColor();
            lastRowColor_ = stripe;
            for (int col = std::max(LeftCol(), FixedCols()); col < ColCount(); ++col) {
                const TRect span = ColumnSpan(col);
                if (span.IsEmpty()) continue;
                const TRect cell = Rect(span.Left, top, span.Right, rowBottom);
                canvas->Brush()->SetStyle(bsSolid);
                canvas->Brush()->SetColor(stripe);
                canvas->FillRect(cell);
                RuleBlankCell(cell, false, cut);
                // Grid columns that map to no visible column (outside the range) get no ledger
                // rules.
                const int index = ColumnIndexOf(col);
                if (index >= 0 && index < VisibleColumnCount()) {
                    currency_->PaintCell(canvas, cell, true, GridLineWidth(), 0,
                                         VisibleColumn(index)->FieldName());
                }
            }
            top = rowBottom + lw;
        }
    }
    // Restores the brush and pen as they were before the blank area was painted.
    canvas->SetBrush(&savedBrush);
    canvas->SetPen(&savedPen);
}

// --- The click that appends -------------------------------------------------------------------------------

void TFDBGrid::SelectColumnAt(int x, int y) {
    if (DBOptions().Contains(dgRowSelect)) return;
    const TGridCoord cell = MouseCoord(x, y);
    // Clicks on fixed columns leave the selection. The indicator offset turns a grid column into a
    // column index.
    if (cell.X >= FixedCols()) SetSelectedIndex(cell.X - IndicatorOffset());
}

void TFDBGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    TDataSet* ds = LinkedDataSet();
    if (button != mbLeft || !ds || !ds->Active()) return;

    // 1. Only inside the empty area: right of the fixed columns, left of the last column's right edge,
    // below the last row.
    const int y0 = BlankTop();
    const int fixedRight = FixedCols() > 0 ? ColumnSpan(FixedCols() - 1).Right : 0;
    const TRect last = ColumnSpan(ColCount() - 1);
    // When the last column is scrolled out of view, the area reaches the client width.
    const int lastRight = last.IsEmpty() ? ClientWidth() : last.Right;
    // y <= y0 leaves out the bottom line of the last row itself.
    if (x < fixedRight || x >= lastRight || y <= y0 || y >= BlankBottom()) return;

    // 2. A new record still untouched: at the end it stays and the click only picks the column;
    // elsewhere it is given up.
    if (ds->State() == dsInsert && !ds->Modified()) {
        if (ds->Eof()) {
            // y0 - 1 lies in the last drawn row, which is the untouched new record, so only its
            // column changes.
            SelectColumnAt(x, y0 - 1);
            return;
        }
        // An untouched insert in the middle is cancelled before a record is appended at the end.
        ds->Cancel();
    }
    // 3. Only a grid that may add records.
    if (!ds->CanModify() || ReadOnly() || !DBOptions().Contains(dgEditing) ||
        !KeyOptions().Contains(dgAllowInsert)) {
        return;
    }
    // 4. Append, and put the current cell in the clicked column of the new row.
    if (EditorMode()) SetEditorMode(false);
    if (TWinControl* embedded = EmbeddedControl(SelectedField())) embedded->Hide();
    ds->Append();
    // Picks the column under x; y0 + 1 is just below the rows that were drawn before the append.
    SelectColumnAt(x, y0 + 1);
}
