// Painting the aligned string grid on our canvas: cell backgrounds with the effective colours and the
// selection, check-box cells as pictures, texts with alignment, word wrap or end ellipsis, and the
// button pictures of edit-button and pick-list cells.
#include "controls/CellGrid.h"
#include "controls/GlyphLibrary.h"
#include "platform/data/EditMask.h"
#include "platform/ui/Bitmap.h"

namespace {

// Width of the button strip at the right of edit-button and pick-list cells; the text box gives it
// up, and the button and the focus rectangle are measured from the cell's right edge with it.
constexpr int kButtonWidth = 16;

// The check-box pictures "CHECK" and "UNCHECK" (19 x 14) of the module, loaded once and kept for the
// life of the process (never freed, so that no grid painting late in shutdown meets a destroyed
// picture).
const TBitmap& CheckPicture(bool checked) {
    static TBitmap* pictures[2] = {nullptr, nullptr};
    // A reference into the static array, so the picture loaded below stays in its slot: index 1
    // holds the checked picture, 0 the unchecked.
    TBitmap*& bmp = pictures[checked ? 1 : 0];
    if (!bmp) {
        auto* loaded = new TBitmap();
        LoadModuleBitmap(loaded, checked ? "CHECK" : "UNCHECK");
        bmp = loaded;
    }
    return *bmp;
}

}  // namespace

void TCellGrid::PaintCell(TCanvas* canvas, int col, int row, const TRect& rect, TGridDrawState state) {
    // A cell counts as fixed if the state says so or the grid places it among its fixed rows and
    // columns; fixed cells get no grid lines, check-box picture, button or focus rectangle here.
    const bool fixed = state.Contains(gdFixed) || IsFixedCell(col, row);
    canvas->Font()->Assign(const_cast<TFont*>(&CellFont(col, row)));
    canvas->Brush()->Assign(const_cast<TBrush*>(&CellBrush(col, row)));
    const TGridOptions options = Options();
    // Selection colours replace the cell's own only while drawSelection_ is on, and only for a
    // selected cell that is not focused, or for any selected cell when goDrawFocusSelected or
    // goRowSelect is set.
    if (drawSelection_ && state.Contains(gdSelected) &&
        (!state.Contains(gdFocused) || options.Contains(goDrawFocusSelected) ||
         options.Contains(goRowSelect))) {
        canvas->Brush()->SetColor(CellSelectedColor(col, row));
        canvas->Font()->SetColor(CellSelectedFontColor(col, row));
    }
    // Lines along the right and bottom edges, each lengthened by the line width so that
    // neighbouring cells' lines meet at the corners.
    if (!fixed && GridLineWidth() > 0) {
        canvas->Pen()->SetColor(gridLineColor_);
        canvas->Pen()->SetWidth(GridLineWidth());
        canvas->Line(rect.Right, rect.Top, rect.Right, rect.Bottom + GridLineWidth());
        canvas->Line(rect.Left, rect.Bottom, rect.Right + GridLineWidth(), rect.Bottom);
    }
    // The handler runs after the selection colours are set and before the fill, so it sees them,
    // and what it sets on brush and font is what the cell is filled and written with.
    if (OnCalcCellColors) OnCalcCellColors(this, col, row, state, canvas->Brush(), canvas->Font());
    TRect fill = rect;
    const int lw = GridLineWidth();
    // Where lines of a kind are switched off, the fill grows by the line width on both sides and
    // covers their strip; with width 1 and neither kind on, rect (10,10,50,30) becomes
    // (9,9,51,31).
    if (!options.Contains(fixed ? goFixedVertLine : goVertLine)) fill.Left -= lw, fill.Right += lw;
    if (!options.Contains(fixed ? goFixedHorzLine : goHorzLine)) fill.Top -= lw, fill.Bottom += lw;
    canvas->FillRect(fill);

    const TControlInfo& ci = CellControl(col, row);
    const bool focused = state.Contains(gdFocused);
    if (!fixed && ci.Type() == ct_CheckBox) {
        // The checked picture only when the cell text equals the checked value exactly; any other
        // text, empty included, shows unchecked.
        const TBitmap& bmp = CheckPicture(Cells(col, row) == ci.CheckedValue());
        // Centred with a fixed offset: a 100 x 20 cell and the 19 x 14 picture give x = Left + 40
        // + 2 and y = Top + 3 + 1.
        int x = rect.Left + (rect.Width() - bmp.Width()) / 2 + 2;
        int y = rect.Top + (rect.Height() - bmp.Height()) / 2 + 1;
        canvas->DrawBitmap(Bounds(x, y, bmp.Width(), bmp.Height()), bmp,
                           Rect(0, 0, bmp.Width(), bmp.Height()), true);
    } else {
        AnsiString text = CellText(col, row);
        AnsiString mask = CellEditMask(col, row);
        if (!mask.empty()) {
            AnsiString shown = FormatMaskText(mask, text);
            // A masked text equal to what the mask makes of an empty text is shown as empty, so an
            // unfilled cell shows nothing.
            text = shown == FormatMaskText(mask, AnsiString()) ? AnsiString() : shown;
        }
        // Text sits 2 pixels inside the cell, and left of the button strip where the cell has a
        // button.
        TRect box = InflateRect(rect, -2, -2);
        const bool button = !fixed && (ci.Type() == ct_EditButton || ci.Type() == ct_PickList);
        if (button) box.Right -= kButtonWidth;
        UINT format = DT_NOPREFIX;
        switch (CellAlignment(col, row)) {
            case TMyAlign::alRight:
                format |= DT_RIGHT;
                break;
            case TMyAlign::alCenter:
                format |= DT_CENTER;
                break;
            default:
                format |= DT_LEFT;
                break;
        }
        switch (CellWordwrap(col, row)) {
            case ww_wordwrap:
                format |= DT_WORDBREAK;
                break;
            case ww_ellipsis:
                format |= DT_END_ELLIPSIS;
                break;
            default:
                break;
        }
        // A clear brush keeps DrawText from painting a background over the fill; the style is put
        // back so OnDrawCell gets the brush as it was.
        TBrushStyle saved = canvas->Brush()->Style();
        canvas->Brush()->SetStyle(bsClear);
        canvas->DrawText(text, box, format);
        canvas->Brush()->SetStyle(saved);
    }
    // OnDrawCell comes after the default painting but before the button and focus rectangle, so
    // those are drawn over anything it paints.
    if (OnDrawCell) OnDrawCell(this, col, row, rect, state);
    // The button appears only on a selected or focused cell, and is drawn enabled when the whole
    // grid is enabled and the cell editable.
    if (!fixed && (ci.Type() == ct_EditButton || ci.Type() == ct_PickList) &&
        (state.Contains(gdSelected) || focused)) {
        TRect area = Rect(rect.Right - kButtonWidth, rect.Top, rect.Right, rect.Bottom);
        DrawEditButton(canvas, area, ci.Type() == ct_EditButton, EnabledAll() && CellEditable(col, row),
                       false);
    }
    // No focus rectangle for cells with no control or a text button; for button cells it stops
    // short of the button strip.
    if (focused && !fixed && ci.Type() != ct_None && ci.Type() != ct_TextButton) {
        TRect fr = rect;
        if (ci.Type() == ct_EditButton || ci.Type() == ct_PickList) fr.Right -= kButtonWidth;
        canvas->DrawFocusRect(fr);
    }
}

void TCellGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // Nothing is painted while the grid has no canvas.
    if (TCanvas* canvas = Canvas()) PaintCell(canvas, col, row, rect, state);
}
