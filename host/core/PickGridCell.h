// The cells of the pick windows' grids: the grid's own fill and text, with the picked cell (or row) in
// the highlight colours, text included, so that it stands out whether or not the grid has the focus.
#pragma once

#include "platform/ui/Grids.h"

// Draws one cell of grid as a TStringGrid draws it; highlighted cells get the highlight colours.
void DrawPickCell(TStringGrid* grid, int col, int row, const TRect& rect, bool highlighted);
