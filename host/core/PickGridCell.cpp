/*
 * Paints one grid cell's text inset two pixels, switching to the highlight colours first for a
 * highlighted cell.
 */
#include "host/core/PickGridCell.h"

void DrawPickCell(TStringGrid* grid, int col, int row, const TRect& rect, bool highlighted) {
    TCanvas* canvas = grid->Canvas();
    if (highlighted) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    canvas->TextRect(rect, rect.Left + 2, rect.Top + 2, grid->Cells(col, row));
}
