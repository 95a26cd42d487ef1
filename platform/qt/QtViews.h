// List views and tree views in Qt: painted with our canvas and the application's QStyle (column titles,
// check boxes), driven by the mouse (selecting, expanding, column clicks) and the wheel. Painting and the
// mouse share one layout. The first row shown is kept on the widget: the wheel scrolls it, and a
// selection that moved out of sight scrolls it back into view.
#pragma once

#include <QPainter>
#include <QWidget>

#include "platform/qt/QtLook.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"

void PaintListView(TListView* view, QWidget* widget, QPainter& painter, TCanvas& canvas,
                   const TLookState& state);
void PaintTreeView(TTreeView* view, QWidget* widget, QPainter& painter, TCanvas& canvas,
                   const TLookState& state);

// A mouse button pressed (or double-clicked) over a list or tree view: selects (Ctrl adds or removes,
// Shift takes a range under MultiSelect), ticks check boxes, expands and collapses, clicks column
// titles. False for any other control.
bool ViewMouseDown(TControl* control, QWidget* widget, TMouseButton button, TShiftState shift, int x, int y,
                   bool doubleClick);
// The wheel over a list or tree view: scrolls by rows (positive: down). False for any other control.
bool ViewWheel(TControl* control, QWidget* widget, int rows);

// The layout, as painted now: an item's (node's text) rectangle, empty when it is out of sight; the
// title of a report's column; a node's expand button.
TRect ListItemRect(TListView* view, const QWidget* widget, int index);
TRect ListColumnRect(TListView* view, int column);
TRect TreeNodeRect(TTreeView* view, const QWidget* widget, const TTreeNode* node);
TRect TreeButtonRect(TTreeView* view, const QWidget* widget, const TTreeNode* node);
