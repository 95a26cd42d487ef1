#include <gtest/gtest.h>

#include "platform/classes/PropAccess.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RecordingCanvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

struct GridTrace : TObject {
    std::string log;
    int refuseCol = -1;
    void SelectCell(TObject*, int col, int row, bool& can) {
        log += "select " + std::to_string(col) + "," + std::to_string(row) + ";";
        if (col == refuseCol) can = false;
    }
    void SetEditText(TObject*, int col, int row, const AnsiString& value) {
        log += "set " + std::to_string(col) + "," + std::to_string(row) + "=" + value + ";";
    }
    bool takeWheel = false;
    void MouseWheel(TObject*, TShiftState, int delta, TPoint at, bool& handled) {
        log += "wheel " + std::to_string(delta) + " at " + std::to_string(at.X) + "," + std::to_string(at.Y) +
               ";";
        handled = takeWheel;
    }
};

class GridsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        grid = new TStringGrid(form);
        grid->SetParent(form);
        grid->SetColCount(4);
        grid->SetRowCount(6);
        grid->SetDefaultColWidth(50);
        grid->SetDefaultRowHeight(20);
        grid->SetBounds(0, 0, 300, 100);
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    TForm* form = nullptr;
    TStringGrid* grid = nullptr;
    GridTrace trace;
};

TEST_F(GridsTest, CellsGeometryAndMouse) {
    grid->SetCells(1, 1, "TG001");
    EXPECT_EQ(grid->Cells(1, 1), "TG001");
    EXPECT_EQ(grid->Cells(9, 9), "");
    EXPECT_THROW(grid->SetCells(4, 0, "x"), ERangeError);
    grid->SetRow(2, {"2", "a", "b"});
    EXPECT_EQ(grid->Rows(2)[2], "b");
    EXPECT_EQ(grid->Cols(1)[2], "a");

    grid->SetColWidths(1, 80);
    EXPECT_EQ(grid->CellRect(1, 1), Rect(51, 21, 131, 41));
    EXPECT_EQ(grid->CellRect(2, 0), Rect(132, 0, 182, 20));
    int col = 0, row = 0;
    grid->MouseToCell(140, 45, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 2);
    grid->MouseDown(mbLeft, {}, 140, 45);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_THROW(grid->SetFixedCols(4), EInvalidOperation);
}

TEST_F(GridsTest, FewerFixedColumnsAndRowsBringTheFormerlyFixedOnesIntoView) {
    // A grid of a form resource: no fixed column and one fixed row, as a condition grid has.
    grid->SetFixedCols(0);
    EXPECT_EQ(grid->LeftCol(), 0);
    EXPECT_EQ(grid->CellRect(0, 1), Rect(0, 21, 50, 41));
    grid->SetFixedRows(0);
    EXPECT_EQ(grid->TopRow(), 0);
    EXPECT_EQ(grid->CellRect(0, 0), Rect(0, 0, 50, 20));
    // More fixed ones: scrolling starts after them.
    grid->SetFixedCols(2);
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(grid->CellRect(2, 0), Rect(102, 0, 152, 20));
}

TEST_F(GridsTest, KeysMoveTheCurrentCellAndSelectCellMayRefuse) {
    grid->OnSelectCell = TSelectCellEvent(&trace, &GridTrace::SelectCell);
    form->Show();
    EXPECT_EQ(form->ActiveControl(), grid);
    PressKey(form, VK_RIGHT);
    PressKey(form, VK_DOWN);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    trace.refuseCol = 3;
    PressKey(form, VK_RIGHT);
    EXPECT_EQ(grid->Col(), 2);
    PressKey(form, VK_LEFT);  // never into the fixed column
    PressKey(form, VK_LEFT);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(trace.log, "select 2,1;select 2,2;select 3,2;select 1,2;");

    // Tab goes to the next control unless goTabs; with it, through the cells row by row.
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    trace.refuseCol = -1;
    PressKey(form, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), edit);
    grid->SetFocus();
    grid->SetOptions(grid->Options() + TGridOptions{goTabs});
    grid->FocusCell(3, 2);
    PressKey(form, VK_TAB);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 3);
    grid->FocusCell(3, 5);
    PressKey(form, VK_TAB);  // the last cell wraps to the first
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);

    // Shift with the arrows extends the selection from where it started.
    grid->FocusCell(1, 1);
    PressKey(form, VK_RIGHT, {ssShift});
    PressKey(form, VK_DOWN, {ssShift});
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 2, 2}));
    PressKey(form, VK_DOWN);
    EXPECT_EQ(grid->Selection(), (TGridRect{2, 3, 2, 3}));

    // Scrolling keeps the current cell in view.
    grid->FocusCell(1, 5);
    EXPECT_GT(grid->TopRow(), 1);
    EXPECT_FALSE(grid->CellRect(1, 5).IsEmpty());
    EXPECT_TRUE(grid->CellRect(1, 1).IsEmpty());
}

TEST_F(GridsTest, TheWheelMovesTheCurrentRowANotchAtATimeUnlessOnMouseWheelTakesIt) {
    grid->OnMouseWheel = TMouseWheelEvent(&trace, &GridTrace::MouseWheel);
    grid->FocusCell(2, 3);
    // Towards the clerk: down; away: up; never past the last row or into the fixed one.
    EXPECT_TRUE(grid->MouseWheel({}, -WHEEL_DELTA, TPoint{10, 30}));
    EXPECT_EQ(grid->Row(), 4);
    grid->MouseWheel({}, 2 * WHEEL_DELTA, TPoint{10, 30});
    EXPECT_EQ(grid->Row(), 2);
    grid->MouseWheel({}, -10 * WHEEL_DELTA, TPoint{10, 30});
    EXPECT_EQ(grid->Row(), 5);
    grid->MouseWheel({}, 10 * WHEEL_DELTA, TPoint{10, 30});
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 2);
    // Parts of a notch (a touch pad's) add up to one.
    grid->MouseWheel({}, -60, TPoint{});
    EXPECT_EQ(grid->Row(), 1);
    grid->MouseWheel({}, -60, TPoint{});
    EXPECT_EQ(grid->Row(), 2);
    // A handler that takes the turn keeps the grid where it is.
    trace.log.clear();
    trace.takeWheel = true;
    EXPECT_TRUE(grid->MouseWheel({}, -WHEEL_DELTA, TPoint{7, 8}));
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(trace.log, "wheel -120 at 7,8;");
    // A control without a wheel step of its own leaves the turn to its parent.
    EXPECT_FALSE(form->MouseWheel({}, -WHEEL_DELTA, TPoint{}));
}

TEST_F(GridsTest, TheInPlaceEditorOpensWritesBackAndCancels) {
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->OnSetEditText = TSetEditEvent(&trace, &GridTrace::SetEditText);
    grid->SetCells(1, 1, "old");
    form->Show();
    PressKey(form, VK_F2);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->EditorText(), "old");
    TypeText(form, "er");
    PressKey(form, VK_RETURN);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "older");

    TypeText(form, "new");  // typing opens the editor with the typed text
    EXPECT_EQ(grid->EditorText(), "new");
    PressKey(form, VK_ESCAPE);
    EXPECT_EQ(grid->Cells(1, 1), "older");

    TypeText(form, "x");
    PressKey(form, VK_DOWN);  // moving commits
    EXPECT_EQ(grid->Cells(1, 1), "x");
    EXPECT_EQ(trace.log, "set 1,1=older;set 1,1=x;");
}

TEST_F(GridsTest, PaintingDrawsEveryVisibleCell) {
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetCells(0, 0, "No");
    grid->SetCells(1, 1, "A");
    TRecordingCanvas canvas;
    grid->PaintTo(&canvas);
    EXPECT_EQ(canvas.Text(),
              "TextRect(0,0,50,20,2,2,\"No\") font=clWindowText brush=clBtnFace\n"
              "TextRect(51,0,101,20,53,2,\"\") font=clWindowText brush=clBtnFace\n"
              "TextRect(0,21,50,41,2,23,\"\") font=clWindowText brush=clBtnFace\n"
              "TextRect(51,21,101,41,53,23,\"A\") font=clWindowText brush=clWindow");
}

}  // namespace

namespace {

// Records every call of the top-left hook with the top row and left column it sees.
class TTopLeftGrid : public TStringGrid {
  public:
    using TStringGrid::TStringGrid;
    std::string log;
    int calls = 0;

  protected:
    void TopLeftChanged() override {
        ++calls;
        log += std::to_string(LeftCol()) + "," + std::to_string(TopRow()) + ";";
        TStringGrid::TopLeftChanged();
    }
};

TEST_F(GridsTest, TopLeftChangedFollowsEveryChangeOfTopRowAndLeftCol) {
    auto* g = new TTopLeftGrid(form);
    g->SetParent(form);
    g->SetColCount(8);
    g->SetRowCount(10);
    g->SetDefaultColWidth(50);
    g->SetDefaultRowHeight(20);
    g->SetBounds(0, 0, 200, 100);
    int events = 0;
    g->OnTopLeftChanged = TNotifyEvent::Closure([&](TObject*) { ++events; });

    g->SetTopRow(3);     // by code
    g->SetTopRow(3);     // no change: no call
    g->SetLeftCol(2);    // by code
    g->FocusCell(7, 9);  // scrolling the current cell into view
    EXPECT_EQ(g->log.substr(0, 8), "1,3;2,3;");
    EXPECT_GT(g->log.size(), 8u);  // and at least one more step to row 9 and column 7
    g->log.clear();

    g->SetRowCount(4);  // the top row no longer exists
    EXPECT_EQ(g->log, std::to_string(g->LeftCol()) + ",3;");
    g->log.clear();
    g->FocusCell(1, 1);
    g->log.clear();
    g->SetFixedRows(2);  // the top row moves below the fixed rows
    g->SetFixedCols(3);  // the left column likewise
    EXPECT_EQ(g->log, "1,2;3,2;");
    // The event fires from the hook, once per change.
    EXPECT_EQ(events, g->calls);
}

constexpr int kBar = TCustomGrid::ScrollBarSize;

// A bar shows only while its cells overflow, the property allowing; one bar's room can make the other
// needed; the client area loses exactly the bars that show. Cells are 50 x 20 with a line after each.
TEST_F(GridsTest, ScrollBarsFollowTheContentAndTheProperty) {
    struct Case {
        int width, cols, rows;
        TScrollStyle style;
        bool horz, vert;
    } cases[] = {
        {300, 5, 9, ssBoth, false, false},        // 254 x 188 in 300 x 200
        {300, 5, 10, ssBoth, false, true},        // 209 rows high
        {300, 7, 3, ssBoth, true, false},         // 356 columns wide
        {300, 6, 9, ssBoth, true, true},          // the horizontal bar leaves 184 for 188
        {260, 5, 10, ssBoth, true, true},         // the vertical bar leaves 244 for 254
        {300, 7, 12, ssNone, false, false},       // the property turns them off,
        {300, 7, 12, ssVertical, false, true},    // or allows one
        {300, 7, 12, ssHorizontal, true, false},  //
        {300, 5, 9, ssBoth, false, false},        // fitting again: gone
    };
    grid->SetHeight(200);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + ": " + std::to_string(c.cols) + "x" + std::to_string(c.rows));
        grid->SetWidth(c.width);
        grid->SetColCount(c.cols);
        grid->SetRowCount(c.rows);
        grid->SetScrollBars(c.style);
        EXPECT_EQ(grid->HorzScrollBarVisible(), c.horz);
        EXPECT_EQ(grid->VertScrollBarVisible(), c.vert);
        EXPECT_EQ(grid->ClientWidth(), c.width - (c.vert ? kBar : 0));
        EXPECT_EQ(grid->ClientHeight(), 200 - (c.horz ? kBar : 0));
        EXPECT_EQ(grid->ScrollBarRect(true).IsEmpty(), !c.vert);
        EXPECT_EQ(grid->ScrollBarRect(false).IsEmpty(), !c.horz);
    }
}

// The bars' arrows scroll a line, the track a page, and the thumb dragged and released scrolls to where
// it is let go (while dragged only under goThumbTracking); the far end shows the last page, no further.
TEST_F(GridsTest, ScrollBarMouseMovesTheTopRowAndLeftColumn) {
    grid->SetHeight(200);
    grid->SetColCount(20);
    grid->SetRowCount(30);
    ASSERT_TRUE(grid->VertScrollBarVisible());
    ASSERT_TRUE(grid->HorzScrollBarVisible());
    const TRect vbar = grid->ScrollBarRect(true);
    const TRect hbar = grid->ScrollBarRect(false);
    const int vx = vbar.Left + kBar / 2;
    const int hy = hbar.Top + kBar / 2;
    EXPECT_EQ(grid->TopRow(), 1);

    EXPECT_TRUE(grid->ScrollBarMouseDown(vx, vbar.Bottom - 2));  // down arrow
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_TRUE(grid->ScrollBarCaptured());  // the release is the bar's too
    grid->ScrollBarMouseUp(vx, vbar.Bottom - 2);
    EXPECT_FALSE(grid->ScrollBarCaptured());
    EXPECT_EQ(grid->TopRow(), 2);
    EXPECT_TRUE(grid->ScrollBarMouseDown(vx, vbar.Top + 2));  // up arrow
    EXPECT_EQ(grid->TopRow(), 1);
    EXPECT_TRUE(grid->ScrollBarMouseDown(vx, vbar.Bottom - kBar - 2));  // the track below the thumb
    EXPECT_EQ(grid->TopRow(), 1 + grid->VisibleRowCount());
    EXPECT_TRUE(grid->ScrollBarMouseDown(hbar.Right - 2, hy));  // right arrow
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(grid->Row(), 1);  // the current cell stays where it was
    EXPECT_EQ(grid->Col(), 1);

    // Drag the vertical thumb to the far end: nothing moves before the release without thumb tracking.
    TRect thumb = grid->ScrollThumbRect(true);
    const int top = grid->TopRow();
    ASSERT_TRUE(grid->ScrollBarMouseDown(vx, thumb.Top + 1));
    EXPECT_TRUE(grid->ScrollBarDragging());
    grid->ScrollBarMouseMove(vx, vbar.Bottom);
    EXPECT_EQ(grid->TopRow(), top);
    grid->ScrollBarMouseUp(vx, vbar.Bottom);
    EXPECT_FALSE(grid->ScrollBarDragging());
    const int lastTop = 30 - grid->VisibleRowCount();
    EXPECT_EQ(grid->TopRow(), lastTop);
    EXPECT_EQ(grid->ScrollThumbRect(true).Bottom, vbar.Bottom - kBar);
    EXPECT_TRUE(grid->ScrollBarMouseDown(vx, vbar.Bottom - 2));  // past the end: stays
    EXPECT_EQ(grid->TopRow(), lastTop);

    // With thumb tracking the cells follow the drag; dragged back to the start, the first row shows.
    grid->SetOptions(grid->Options() + TGridOptions{goThumbTracking});
    thumb = grid->ScrollThumbRect(true);
    ASSERT_TRUE(grid->ScrollBarMouseDown(vx, thumb.Top + 1));
    grid->ScrollBarMouseMove(vx, (vbar.Top + vbar.Bottom) / 2);
    EXPECT_GT(grid->TopRow(), 1);
    EXPECT_LT(grid->TopRow(), lastTop);
    grid->ScrollBarMouseMove(vx, vbar.Top);
    EXPECT_EQ(grid->TopRow(), 1);
    grid->ScrollBarMouseUp(vx, vbar.Top);

    // A point on the cells is not the bars'.
    EXPECT_FALSE(grid->ScrollBarMouseDown(10, 10));
    EXPECT_FALSE(grid->ScrollBarDragging());
}

TEST_F(GridsTest, ScrollBarsPropertyIsPublished) {
    EXPECT_EQ(grid->ScrollBars(), ssBoth);
    grid->SetScrollBars(ssVertical);
    EXPECT_EQ(VarToStr(GetPropValue(grid, "ScrollBars")), "ssVertical");
}

}  // namespace
