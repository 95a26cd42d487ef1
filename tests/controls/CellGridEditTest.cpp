// The aligned string grid's editing and navigation: next-cell rules, the edit life cycle as a trace of
// messages and events, the pick list's incremental search, the clipboard, sorting, the last column's
// width and cell drawing.
#include <gtest/gtest.h>

#include "controls/CellGrid.h"
#include "controls/GlyphLibrary.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Keyboard.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using controls_test::ControlsTest;

// A grid that writes its private messages and edit events into one trace.
class TTraceGrid : public TCellGrid {
  public:
    using TCellGrid::TCellGrid;
    std::string trace;
    bool refuse = false;

    void Dispatch(TMessage& m) override {
        if (m.Msg >= CGM_CANCELEDIT && m.Msg <= CGM_EDITORSHOWN) {
            trace += std::to_string(m.Msg) + "(" + std::to_string(m.WParam) + "," + std::to_string(m.LParam) +
                     ");";
        }
        TCellGrid::Dispatch(m);
    }
    void Hook() {
        auto log = [this](const char* name) {
            return TCellEvent::Closure([this, name](TObject*, int c, int r) {
                trace += std::string(name) + "(" + std::to_string(c) + "," + std::to_string(r) + ");";
            });
        };
        OnBeforeEdit = log("Before");
        OnAfterEdit = log("After");
        OnCancelEdit = log("Cancel");
        OnValidateEdit = TCellEventBool::Closure([this](TObject*, int c, int r, bool& accept) {
            trace +=
                "Validate(" + std::to_string(c) + "," + std::to_string(r) + ")" + (refuse ? "=no;" : ";");
            accept = !refuse;
        });
    }
};

class CellGridEditTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        grid = new TTraceGrid(form);
        grid->SetName("grid");
        grid->SetParent(form);
        grid->SetBounds(0, 0, 300, 150);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->SetOptions(grid->Options() + TGridOptions{goEditing});
        grid->SetAutoEditNextCell(true);
        grid->Hook();
    }
    void TearDown() override {
        SetCellGridTickSource({});
        ControlsTest::TearDown();
    }
    std::string Take() {
        std::string t = grid->trace;
        grid->trace.clear();
        return t;
    }
    std::string Pos() const { return std::to_string(grid->Col()) + "," + std::to_string(grid->Row()); }
    TTraceGrid* grid = nullptr;
};

// --- Next-cell rules -------------------------------------------------------------------------------

TEST(CellGridNextCell, OneStepOfEachRule) {
    // A 4 x 4 grid with one fixed column and row: cells 1..3 by 1..3.
    struct Case {
        T_nextcell rule;
        int c, r;
        bool ok;
        int ec, er;
    } cases[] = {
        {nc_rightdown, 1, 1, true, 2, 1}, {nc_rightdown, 3, 1, true, 1, 2}, {nc_rightdown, 3, 3, false, 1, 4},
        {nc_downright, 1, 1, true, 1, 2}, {nc_downright, 1, 3, true, 2, 1}, {nc_downright, 3, 3, false, 4, 1},
        {nc_leftdown, 3, 1, true, 2, 1},  {nc_leftdown, 1, 1, true, 3, 2},  {nc_leftdown, 1, 3, false, 3, 4},
        {nc_downleft, 3, 1, true, 3, 2},  {nc_downleft, 3, 3, true, 2, 1},  {nc_downleft, 1, 3, false, 0, 1},
        {nc_leftup, 3, 3, true, 2, 3},    {nc_leftup, 1, 3, true, 3, 2},    {nc_leftup, 1, 1, false, 3, 0},
        {nc_upleft, 3, 3, true, 3, 2},    {nc_upleft, 3, 1, true, 2, 3},    {nc_upleft, 1, 1, false, 0, 3},
        {nc_rightup, 1, 3, true, 2, 3},   {nc_rightup, 3, 3, true, 1, 2},   {nc_rightup, 3, 1, false, 1, 0},
        {nc_upright, 1, 3, true, 1, 2},   {nc_upright, 1, 1, true, 2, 3},   {nc_upright, 3, 1, false, 4, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.rule) + " from " + std::to_string(k.c) + "," + std::to_string(k.r));
        int c = k.c, r = k.r;
        EXPECT_EQ(StepNextCell(k.rule, c, r, 1, 1, 4, 4), k.ok);
        EXPECT_EQ(c, k.ec);
        EXPECT_EQ(r, k.er);
    }
    EXPECT_EQ(ReverseNextCell(nc_rightdown), nc_leftup);
    EXPECT_EQ(ReverseNextCell(nc_upleft), nc_downright);
    EXPECT_EQ(ReverseNextCell(nc_leftdown), nc_rightup);
    EXPECT_EQ(ReverseNextCell(nc_upright), nc_downleft);
}

TEST_F(CellGridEditTest, NewColumnOrRowAfterTheLastCell) {
    // From each rule's last cell, lc_newcolrow adds a row or column and goes to the cell of the table.
    struct Case {
        T_nextcell rule;
        int c, r;
        int cols, rows;
        int ec, er;
    } cases[] = {
        {nc_rightdown, 3, 3, 4, 5, 1, 4}, {nc_downright, 3, 3, 5, 4, 4, 1}, {nc_leftdown, 1, 3, 4, 5, 3, 4},
        {nc_downleft, 1, 3, 5, 4, 1, 1},  {nc_leftup, 1, 1, 4, 5, 3, 1},    {nc_upleft, 1, 1, 5, 4, 1, 3},
        {nc_rightup, 3, 1, 4, 5, 1, 1},   {nc_upright, 3, 1, 5, 4, 4, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rule);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        grid->SetNextCellEdit(k.rule);
        grid->FocusCell(k.c, k.r);
        grid->SetCells(k.c, k.r, "last");
        EXPECT_TRUE(grid->MoveToNextCell(false, false));
        EXPECT_EQ(grid->ColCount(), k.cols);
        EXPECT_EQ(grid->RowCount(), k.rows);
        EXPECT_EQ(Pos(), std::to_string(k.ec) + "," + std::to_string(k.er));
        EXPECT_EQ(grid->Cells(grid->Col(), grid->Row()), "");  // a new, empty cell
        for (int c = 0; c < grid->ColCount(); ++c)
            for (int r = 0; r < grid->RowCount(); ++r)
                grid->SetCells(c, r, "");
    }
}

TEST_F(CellGridEditTest, AfterLastCellForTab) {
    struct Case {
        const char* name;
        T_lastcell last;
        T_nextcell rule;
        bool moved;
        std::string pos;
    } cases[] = {
        {"first, right-down", lc_first, nc_rightdown, true, "1,1"},
        {"first, left-down", lc_first, nc_leftdown, true, "3,1"},
        {"first, up-left", lc_first, nc_upleft, true, "3,3"},
        {"first, right-up", lc_first, nc_rightup, true, "1,3"},
        {"stop", lc_stop, nc_rightdown, false, "3,3"},
        {"exit", lc_exit, nc_rightdown, false, "3,3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetAfterLastCellTab(k.last);
        grid->SetNextCellTab(k.rule);
        int c = 3, r = 3;  // the rule's last cell
        if (k.rule == nc_leftdown) c = 1;
        if (k.rule == nc_upleft) c = 1, r = 1;
        if (k.rule == nc_rightup) r = 1;
        grid->FocusCell(c, r);
        std::string before = Pos();
        Word key = VK_TAB;
        grid->KeyDown(key, {});
        EXPECT_EQ(key, 0);  // consumed
        EXPECT_EQ(Pos(), k.moved ? k.pos : before);
        EXPECT_EQ(grid->RowCount(), 4);
    }
}

TEST_F(CellGridEditTest, TabSkipsColumnsWithoutTabStopAndShiftReverses) {
    grid->SetTabStops(2, false);
    grid->FocusCell(1, 1);
    PressKey(grid, VK_TAB);
    EXPECT_EQ(Pos(), "3,1");
    PressKey(grid, VK_TAB, TShiftState{ssShift});  // left-up: skips column 2 again
    EXPECT_EQ(Pos(), "1,1");
}

TEST_F(CellGridEditTest, EnterSkipsReadOnlyCellsAndAddsARowAtTheEnd) {
    grid->SetEditState(AtCol(2), es_ReadOnly);
    grid->FocusCell(1, 3);
    PressKey(grid, 'Q');  // opens the editor with the character
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 3), "q");
    PressKey(grid->InplaceEditor(), VK_RETURN);
    EXPECT_EQ(Pos(), "3,3");  // column 2 is not editable
    PressKey(grid->InplaceEditor(), VK_RETURN);
    // The last cell: a row is added and the editor opens in its first non-fixed column.
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(Pos(), "1,4");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->CellRow(), 4);
}

// --- Edit life cycle ---------------------------------------------------------------------------------

TEST_F(CellGridEditTest, MessageSequenceOfAnEdit) {
    grid->FocusCell(1, 1);
    // Begin: typing opens the editor; 3027 is sent at once, 3029 posted.
    PressKey(grid, 'A');
    EXPECT_EQ(Take(), "3027(1,1);Before(1,1);");
    ProcessMessages();
    EXPECT_EQ(Take(), "3029(1,1);");
    EXPECT_EQ(grid->Cells(1, 1), "a");

    // End and move: Enter sends 3025, which validates, ends and opens the next cell.
    PressKey(grid->InplaceEditor(), VK_RETURN);
    ProcessMessages();
    EXPECT_EQ(Take(), "3025(1,1);Validate(1,1);After(1,1);3027(2,1);Before(2,1);3029(2,1);");
    EXPECT_EQ(Pos(), "2,1");

    // Leaving by the arrow keys: 3026 is posted for the cell left behind.
    PressKey(grid->InplaceEditor(), VK_DOWN);
    EXPECT_EQ(Pos(), "2,2");
    ProcessMessages();
    EXPECT_EQ(Take(), "3026(2,1);Validate(2,1);After(2,1);");

    // Cancel: Escape restores the text and posts 3024; nothing is validated or committed.
    grid->FocusCell(3, 1);
    grid->SetCells(3, 1, "old");
    PressKey(grid, 'N');
    ProcessMessages();
    Take();
    EXPECT_EQ(grid->Cells(3, 1), "n");
    PressKey(grid->InplaceEditor(), VK_ESCAPE);
    ProcessMessages();
    EXPECT_EQ(Take(), "3024(3,1);Cancel(3,1);");
    EXPECT_EQ(grid->Cells(3, 1), "old");
    EXPECT_EQ(Pos(), "3,1");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->Editing());
}

TEST_F(CellGridEditTest, ScrollingWhileEditingPostsTheEditorNotice) {
    grid->SetRowCount(30);
    grid->FocusCell(1, 1);
    PressKey(grid, 'A');
    ProcessMessages();
    Take();
    grid->SetTopRow(5);
    ProcessMessages();
    EXPECT_EQ(Take(), "3029(1,1);");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "a");
    // After a cancel nothing is being edited: scrolling posts nothing.
    PressKey(grid->InplaceEditor(), VK_ESCAPE);
    ProcessMessages();
    Take();
    grid->SetTopRow(1);
    ProcessMessages();
    EXPECT_EQ(Take(), "");
}

TEST_F(CellGridEditTest, KeysTheEditMaskRefusesAreBeepedAndDropped) {
    struct Case {
        const char* mask;
        const char* typed;
        const char* text;
        int beeps;
    } cases[] = {
        {"99;0;_", "1x23", "12", 2},         // a letter in a digit place; no third place
        {"99/99;1;_", "12/34", "12/34", 0},  // the literal typed at its place
        {"99/99;1;_", "1234", "1234", 0},    // or left out
        {"99/99;1;_", "12-", "12", 1},       // another character at the literal's place
        {">LL;0;_", "a1b", "ab", 1},         // letters only
        {"", "x1-", "x1-", 0},               // no mask: everything is taken
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.mask) + " <- " + k.typed);
        grid->SetMask(AtCol(1), k.mask);
        grid->SetCells(1, 1, "");
        grid->FocusCell(2, 1);
        grid->FocusCell(1, 1);
        const int before = MessageBeepCount();
        for (const char* p = k.typed; *p; ++p) {
            char key = *p;
            if (grid->EditorMode()) {
                grid->InplaceEditor()->KeyPress(key);
            } else {
                grid->KeyPress(key);
            }
        }
        EXPECT_EQ(grid->Cells(1, 1), k.text);
        EXPECT_EQ(MessageBeepCount() - before, k.beeps);
        grid->EndEdit(false);
        ProcessMessages();
    }
}

TEST_F(CellGridEditTest, ShiftEnterAndEnterWithoutMovingOn) {
    grid->FocusCell(2, 2);
    PressKey(grid, 'A');
    PressKey(grid->InplaceEditor(), VK_RETURN, TShiftState{ssShift});  // right-down reversed: left-up
    EXPECT_EQ(Pos(), "1,2");
    PressKey(grid->InplaceEditor(), VK_RETURN, TShiftState{ssShift});
    EXPECT_EQ(Pos(), "3,1");
    ProcessMessages();
    Take();
    grid->SetAutoEditNextCell(false);
    PressKey(grid->InplaceEditor(), VK_RETURN);  // ends the edit where it is
    ProcessMessages();
    EXPECT_EQ(Take(), "Validate(3,1);After(3,1);");
    EXPECT_EQ(Pos(), "3,1");
    EXPECT_FALSE(grid->EditorMode());
    PressKey(grid, VK_RETURN);  // and opens it again
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(Take(), "3027(3,1);Before(3,1);");
}

TEST_F(CellGridEditTest, LeavingTheGridEndsTheEditAndEnteringReopensIt) {
    auto* other = new TEdit(form);
    other->SetParent(form);
    form->Show();
    grid->SetOptions(grid->Options() + TGridOptions{goAlwaysShowEditor});
    grid->SetFocus();
    grid->FocusCell(1, 1);
    PressKey(grid, 'K');
    ProcessMessages();
    Take();
    other->SetFocus();
    EXPECT_EQ(Take(), "Validate(1,1);After(1,1);");
    EXPECT_FALSE(grid->EditorMode());
    grid->SetFocus();
    ProcessMessages();
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(Take(), "3028(1,1);3027(1,1);Before(1,1);3029(1,1);");
    // A refused validation keeps the focus in the grid.
    grid->refuse = true;
    EXPECT_THROW(other->SetFocus(), EAbort);
    EXPECT_EQ(Take(), "Validate(1,1)=no;");
    // In the grid: its editor keeps the focus.
    EXPECT_TRUE(grid->ContainsControl(form->ActiveControl()));
    EXPECT_NE(form->ActiveControl(), other);
    EXPECT_TRUE(grid->EditorMode());
}

TEST_F(CellGridEditTest, EscapeIsNotTreatedAsEnter) {
    // An Escape followed by the Enter it used to be turned into must not commit or move.
    grid->FocusCell(1, 1);
    grid->SetCells(1, 1, "kept");
    PressKey(grid, 'Z');
    ProcessMessages();
    Take();
    PressKey(grid->InplaceEditor(), VK_ESCAPE);
    ProcessMessages();
    EXPECT_EQ(Take(), "3024(1,1);Cancel(1,1);");
    EXPECT_EQ(grid->Cells(1, 1), "kept");
    EXPECT_EQ(Pos(), "1,1");
    // Cancelling by code goes the same way.
    PressKey(grid, 'Y');
    ProcessMessages();
    Take();
    grid->EndEdit(true);
    ProcessMessages();
    EXPECT_EQ(Take(), "3024(1,1);Cancel(1,1);");
    EXPECT_EQ(grid->Cells(1, 1), "kept");
}

TEST_F(CellGridEditTest, RefusedValidationKeepsTheEditorOnTheCell) {
    grid->FocusCell(1, 1);
    PressKey(grid, 'B');
    ProcessMessages();
    Take();
    grid->refuse = true;
    PressKey(grid->InplaceEditor(), VK_RETURN);
    ProcessMessages();
    EXPECT_EQ(Take(), "3025(1,1);Validate(1,1)=no;");
    EXPECT_EQ(Pos(), "1,1");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->CellCol(), 1);
    grid->refuse = false;
    PressKey(grid->InplaceEditor(), VK_RETURN);
    ProcessMessages();
    EXPECT_EQ(Take(), "3025(1,1);Validate(1,1);After(1,1);3027(2,1);Before(2,1);3029(2,1);");
}

TEST_F(CellGridEditTest, CheckBoxAndButtonCells) {
    grid->SetControl(1, -1, ct_CheckBox, "Y;N", 0);
    grid->SetControl(2, -1, ct_EditButton, "", 0);
    int clicks = 0;
    grid->OnEditButtonClick = TCellEvent::Closure([&](TObject*, int, int) { ++clicks; });
    grid->FocusCell(1, 1);
    grid->SetCells(1, 1, "N");
    grid->ShowEditor();
    PressKey(grid->InplaceEditor(), VK_SPACE);
    EXPECT_EQ(grid->Cells(1, 1), "Y");
    PressKey(grid->InplaceEditor(), 'X');  // other keys are dropped
    EXPECT_EQ(grid->Cells(1, 1), "Y");
    grid->InplaceEditor()->MouseDown(mbLeft, {}, 2, 2);
    EXPECT_EQ(grid->Cells(1, 1), "N");
    grid->FocusCell(2, 1);
    grid->ShowEditor();
    EXPECT_EQ(grid->InplaceEditor()->EditStyle(), 1);
    PressKey(grid->InplaceEditor(), VK_RETURN, TShiftState{ssAlt});
    grid->InplaceEditor()->MouseDown(mbLeft, {}, grid->InplaceEditor()->Width() - 3, 2);
    EXPECT_EQ(clicks, 1);  // the button clicks on its release
    grid->InplaceEditor()->MouseUp(mbLeft, {}, grid->InplaceEditor()->Width() - 3, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(CellGridEditTest, EllipsisButtonClicksOnlyWhenReleasedOverIt) {
    grid->SetControl(1, -1, ct_EditButton, "", 0);
    grid->OnEditButtonClick = TCellEvent::Closure([this](TObject*, int c, int r) {
        grid->trace += "Button(" + std::to_string(c) + "," + std::to_string(r) + ");";
    });
    grid->FocusCell(1, 1);
    grid->ShowEditor();
    TNewInplaceEdit* ed = grid->InplaceEditor();
    const int bx = ed->Width() - 3;
    Take();
    ed->MouseDown(mbLeft, {}, 2, 2);  // the text area: no capture
    EXPECT_FALSE(ed->MouseCaptured());
    ed->MouseDown(mbLeft, {}, bx, 2);
    EXPECT_TRUE(ed->MouseCaptured());
    EXPECT_TRUE(ed->ButtonPressed());
    ed->MouseMove({}, 2, 2);  // off the button: drawn up again
    EXPECT_FALSE(ed->ButtonPressed());
    ed->MouseUp(mbLeft, {}, 2, 2);
    EXPECT_FALSE(ed->MouseCaptured());
    EXPECT_EQ(Take(), "");
    ed->MouseDown(mbLeft, {}, bx, 2);
    ed->MouseMove({}, 2, 2);
    ed->MouseMove({}, bx, 3);  // back over it
    EXPECT_TRUE(ed->ButtonPressed());
    ed->MouseUp(mbLeft, {}, bx, 3);
    EXPECT_EQ(Take(), "Button(1,1);");
}

TEST_F(CellGridEditTest, DragFromTheButtonIntoTheDropDownList) {
    grid->SetControl(1, -1, ct_PickList, "Alpha\tA\nBeta\tB\nGamma\tC", 0);
    grid->OnComboBoxClick = TCellEvent::Closure([this](TObject*, int c, int r) {
        grid->trace +=
            "Combo(" + std::to_string(c) + "," + std::to_string(r) + ")=" + grid->Cells(c, r) + ";";
    });
    grid->FocusCell(1, 1);
    grid->SetCells(1, 1, "Alpha");
    grid->ShowEditor();
    TNewInplaceEdit* ed = grid->InplaceEditor();
    const int bx = ed->Width() - 3;
    // The editor point over the list's item i (the list lies below the editor inside a 2-pixel border).
    auto overItem = [&](int i) {
        TRect lr = ed->ListRect();
        return ed->ScreenToClient(Point(lr.Left + 5, lr.Top + 2 + i * ed->ListItemHeight() + 1));
    };
    Take();

    // Press, drag through the list, release over the third item: that item is taken.
    ed->MouseDown(mbLeft, {}, bx, 2);
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_TRUE(ed->MouseCaptured());
    EXPECT_EQ(ed->ListIndex(), 0);
    TPoint p1 = overItem(1), p2 = overItem(2);
    ed->MouseMove({}, p1.X, p1.Y);
    EXPECT_EQ(ed->ListIndex(), 1);
    ed->MouseMove({}, p2.X, p2.Y);
    EXPECT_EQ(ed->ListIndex(), 2);
    ed->MouseUp(mbLeft, {}, p2.X, p2.Y);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_FALSE(ed->MouseCaptured());
    EXPECT_EQ(Take(), "Combo(1,1)=Gamma;");

    // Dragged into the list and out of it again: released outside, nothing is taken.
    ed->MouseDown(mbLeft, {}, bx, 2);
    p1 = overItem(1);
    ed->MouseMove({}, p1.X, p1.Y);
    TRect lr = ed->ListRect();
    TPoint away = ed->ScreenToClient(Point(lr.Right + 40, lr.Bottom + 40));
    ed->MouseMove({}, away.X, away.Y);
    ed->MouseUp(mbLeft, {}, away.X, away.Y);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(grid->Cells(1, 1), "Gamma");

    // A plain click on the button leaves the list open; the list's own release over an item takes it;
    // a press on the button while the list is open closes it.
    ed->MouseDown(mbLeft, {}, bx, 2);
    ed->MouseUp(mbLeft, {}, bx, 2);
    ASSERT_TRUE(ed->ListVisible());
    lr = ed->ListRect();
    ed->ListMouseUp(Point(lr.Left + 5, lr.Top + 3));
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(Take(), "Combo(1,1)=Alpha;");
    ed->MouseDown(mbLeft, {}, bx, 2);
    ed->MouseUp(mbLeft, {}, bx, 2);
    ed->MouseDown(mbLeft, {}, bx, 2);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_FALSE(ed->MouseCaptured());
    EXPECT_EQ(Take(), "");
}

// Dragging a scroll bar's thumb moves the cells at once only with RedrawWhileScroll (or the base
// grid's thumb tracking); the release always does.
TEST_F(CellGridEditTest, ThumbTrackingFollowsRedrawWhileScroll) {
    grid->SetRowCount(30);
    grid->SetColCount(30);
    struct Case {
        bool redraw;
        bool vertical;
        TGridScrollCode code;
        int expected;  // top row (left column) after the thumb reported 12
    };
    const Case cases[] = {
        {false, true, scTrack, 1},  {false, true, scPosition, 12}, {true, true, scTrack, 12},
        {false, false, scTrack, 1}, {true, false, scTrack, 12},    {true, false, scPosition, 12},
    };
    for (const Case& c : cases) {
        grid->SetTopRow(1);
        grid->SetLeftCol(1);
        grid->SetRedrawWhileScroll(c.redraw);
        grid->ScrollThumb(c.vertical, c.code, 12);
        EXPECT_EQ(c.vertical ? grid->TopRow() : grid->LeftCol(), c.expected)
            << c.redraw << c.vertical << int(c.code);
    }
    grid->SetRedrawWhileScroll(false);
    grid->SetOptions(grid->Options() + TGridOptions{goThumbTracking});
    grid->ScrollThumb(true, scTrack, 7);
    EXPECT_EQ(grid->TopRow(), 7);
    // While editing the thumb's scroll posts the editor notice as any scroll does.
    grid->FocusCell(1, 7);
    PressKey(grid, 'A');
    ProcessMessages();
    Take();
    grid->SetRedrawWhileScroll(true);
    grid->ScrollThumb(true, scTrack, 3);
    ProcessMessages();
    EXPECT_EQ(Take(), "3029(1,7);");
}

TEST_F(CellGridEditTest, PickListDropDown) {
    grid->SetControl(1, -1, ct_PickList, "Alpha\tA\nBeta\tB\nGamma\tC", 0);
    int picks = 0;
    grid->OnComboBoxClick = TCellEvent::Closure([&](TObject*, int, int) { ++picks; });
    grid->FocusCell(1, 1);
    grid->SetCells(1, 1, "Beta");
    grid->ShowEditor();
    TNewInplaceEdit* ed = grid->InplaceEditor();
    EXPECT_EQ(ed->EditStyle(), 2);
    PressKey(ed, VK_DOWN, TShiftState{ssAlt});
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_EQ(ed->ListIndex(), 1);  // the item equal to the text
    PressKey(ed, VK_DOWN);
    PressKey(ed, VK_RETURN);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(grid->Cells(1, 1), "Gamma");
    EXPECT_EQ(picks, 1);
    // The list stands below the editor, 3 items of the font's height plus 4, at least as wide.
    TRect lr = ed->ListRect();
    EXPECT_EQ(lr.Top, ed->ClientToScreen(Point(0, ed->Height())).Y);
    EXPECT_EQ(lr.Height(), 3 * ed->ListItemHeight() + 4);
    EXPECT_GE(lr.Width(), ed->Width());
    ed->OpenList();
    PressKey(ed, VK_UP);
    PressKey(ed, VK_ESCAPE);  // closes without taking
    EXPECT_EQ(grid->Cells(1, 1), "Gamma");
    EXPECT_TRUE(grid->EditorMode());
}

// --- Incremental search -----------------------------------------------------------------------------------

TEST(CellGridSearch, TimingOfTheIncrementalSearch) {
    DWORD now = 1000;
    SetCellGridTickSource([&] { return now; });
    const std::vector<AnsiString> items{"abc", "abd", "Bx", "zz"};
    struct Step {
        DWORD at;
        char key;
        int found;
        const char* buffer;
    } steps[] = {
        {1000, 'a', 0, "a"},    {1500, 'b', 0, "ab"},
        {2000, 'D', 1, "abD"},   // the third letter picks the second
        {4001, 'b', 2, "b"},     // a pause of more than 2000 ms
        {4100, 'z', 3, "bz"},    // no "bz": the key alone
        {6100, 'q', -1, "bzq"},  // exactly 2000 ms: no restart
    };
    TIncrementalSearch search;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.buffer);
        now = s.at;
        EXPECT_EQ(search.Key(s.key, items), s.found);
        EXPECT_EQ(search.Buffer(), s.buffer);
    }
    search.Backspace();
    EXPECT_EQ(search.Buffer(), "bz");
    for (int i = 0; i < 40; ++i)
        search.Key('x', items);
    EXPECT_EQ(search.Buffer().size(), 32u);
    SetCellGridTickSource({});
}

TEST_F(CellGridEditTest, ListOnlyPickListTypesBySearch) {
    DWORD now = 0;
    SetCellGridTickSource([&] { return now; });
    grid->SetControl(1, -1, ct_PickList, "abc\nabd\nxyz", 1);
    grid->FocusCell(1, 1);
    grid->ShowEditor();
    TNewInplaceEdit* ed = grid->InplaceEditor();
    for (char ch : std::string("abd")) {
        now += 100;
        char k = ch;
        ed->KeyPress(k);
        EXPECT_EQ(k, 0);
    }
    EXPECT_EQ(grid->Cells(1, 1), "abd");
    now += 2500;
    char k = 'q';  // no item: refused
    ed->KeyPress(k);
    EXPECT_EQ(grid->Cells(1, 1), "abd");
    k = 'x';
    ed->KeyPress(k);
    EXPECT_EQ(grid->Cells(1, 1), "xyz");
    Word del = VK_DELETE;
    ed->KeyDown(del, {});
    EXPECT_EQ(del, 0);
}

// --- Clipboard
// ------------------------------------------------------------------------------------------------

TEST_F(CellGridEditTest, ClipboardTextBothWays) {
    grid->SetCells(1, 1, "a");
    grid->SetCells(2, 1, "b");
    grid->SetCells(1, 2, "c");
    grid->SetCells(2, 2, "d");
    grid->SetControl(3, -1, ct_CheckBox, "Y;N", 0);
    grid->SetCells(3, 1, "y");
    struct Copy {
        TGridRect range;
        const char* text;
    } copies[] = {
        {{1, 1, 2, 2}, "a\tb\t\r\nc\td\t\r\n"},
        {{3, 1, 3, 1}, "N\t\r\n"},  // a check-box cell reads as its unchecked value
        {{2, 2, 1, 1}, nullptr},    // inverted: the whole grid
    };
    for (const Copy& c : copies) {
        AnsiString text = grid->RangeText(c.range);
        if (c.text) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
        }
    }
    grid->SetSelection({1, 1, 2, 2});
    PressKey(grid, VK_INSERT, TShiftState{ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "a\tb\t\r\nc\td\t\r\n");

    struct Paste {
        const char* name;
        const char* text;
        TGridRect range;
        int cols, rows;
        std::vector<std::tuple<int, int, const char*>> cells;
    } pastes[] = {
        {"copied block: no extra column or row",
         "a\tb\t\r\nc\td\t\r\n",
         {2, 2, 1, 1},
         4,
         4,
         {{2, 2, "a"}, {3, 2, "b"}, {2, 3, "c"}, {3, 3, "d"}}},
        {"grows the grid as the data needs", "1\t2\t3\t\r\n", {2, 3, 1, 1}, 5, 4, {{2, 3, "1"}, {4, 3, "3"}}},
        {"bounded by the selection",
         "1\t2\t3\r\n4\t5\t6\r\n",
         {1, 1, 2, 1},
         4,
         4,
         {{1, 1, "1"}, {2, 1, "2"}, {1, 2, ""}}},
        {"plain text without tabs", "x\ny", {1, 1, 1, 2}, 4, 4, {{1, 1, "x"}, {1, 2, "y"}}},
        {"an empty field inside a line",
         "p\t\tq\r\n",
         {1, 1, 0, 0},
         4,
         4,
         {{1, 1, "p"}, {2, 1, ""}, {3, 1, "q"}}},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.name);
        grid->SetColCount(4);
        grid->SetRowCount(4);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                grid->SetCells(c, r, "");
        grid->PasteText(p.text, p.range);
        EXPECT_EQ(grid->ColCount(), p.cols);
        EXPECT_EQ(grid->RowCount(), p.rows);
        for (const auto& [c, r, text] : p.cells)
            EXPECT_EQ(grid->Cells(c, r), text);
    }
}

TEST_F(CellGridEditTest, CutAndPasteRespectEditabilityWhenAsked) {
    grid->SetCells(1, 1, "a");
    grid->SetCells(2, 1, "b");
    grid->SetEditState(AtCell(2, 1), es_ReadOnly);
    grid->ClipRespectEditable = true;
    grid->SetSelection({1, 1, 2, 1});
    PressKey(grid, VK_DELETE, TShiftState{ssShift});
    EXPECT_EQ(Clipboard()->AsText(), "a\tb\t\r\n");
    EXPECT_EQ(grid->Cells(1, 1), "");
    EXPECT_EQ(grid->Cells(2, 1), "b");
    Clipboard()->SetAsText("x\ty\t\r\n");
    PressKey(grid, VK_INSERT, TShiftState{ssShift});
    EXPECT_EQ(grid->Cells(1, 1), "x");
    EXPECT_EQ(grid->Cells(2, 1), "b");
    grid->ClipboardEnabled = false;
    Clipboard()->SetAsText("z\t\r\n");
    grid->PasteFromClipboard();
    EXPECT_EQ(grid->Cells(1, 1), "x");
}

// --- Sorting
// ------------------------------------------------------------------------------------------------------

TEST_F(CellGridEditTest, SortingMovesTextsRecordsAndHints) {
    struct Case {
        const char* name;
        bool ascending;
        bool custom;
        std::string order;
    } cases[] = {
        {"ascending by character codes", true, false, "B,a,b,c,"},
        {"descending", false, false, "c,b,a,B,"},
        {"custom comparison: case-insensitive", true, true, "a,B,b,c,"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        grid->SetRowCount(5);
        const char* keys[] = {"b", "c", "a", "B"};
        for (int r = 1; r < 5; ++r) {
            grid->SetCells(2, r, keys[r - 1]);
            grid->SetCellHint(2, r, std::string("h") + keys[r - 1]);
            grid->SetAlign(AtRow(r), TMyAlign::alDefault);
        }
        grid->SetAlign(AtRow(2), TMyAlign::alCenter);  // the "c" row
        grid->OnCompareRow = nullptr;
        if (k.custom) {
            grid->OnCompareRow = TCompareFunction::Closure([&](TObject*, int key, int a, int b) {
                int cmp = AnsiCompareText(grid->Cells(key, a), grid->Cells(key, b));
                if (cmp == 0) cmp = grid->Cells(key, a) < grid->Cells(key, b) ? -1 : 1;  // "B" before "b"
                return cmp < 0 ? 2 : cmp == 0 ? 1 : 0;
            });
        }
        grid->SortRows(2, 1, 4, k.ascending);
        std::string order;
        for (int r = 1; r < 5; ++r) {
            order += grid->Cells(2, r) + ",";
            EXPECT_EQ(grid->CellHintText(2, r), "h" + grid->Cells(2, r));
            EXPECT_EQ(grid->CellAlignment(1, r) == TMyAlign::alCenter, grid->Cells(2, r) == "c");
        }
        EXPECT_EQ(order, k.order);
    }
    // Columns by a key row.
    grid->SetCells(1, 1, "z");
    grid->SetCells(2, 1, "m");
    grid->SetCells(3, 1, "a");
    grid->SortCols(1, 1, 3);
    EXPECT_EQ(grid->Cells(1, 1) + grid->Cells(2, 1) + grid->Cells(3, 1), "amz");
}

// --- Layout and drawing
// ------------------------------------------------------------------------------------------

TEST_F(CellGridEditTest, AutoAdjustLastColumn) {
    int changes = 0;
    grid->OnColWidthsChanged = TNotifyEvent::Closure([&](TObject*) { ++changes; });
    grid->SetDefaultColWidth(50);
    grid->SetAutoAdjustLastCol(true);
    // 300 - 3 x 50 - 4 columns x 1 line
    EXPECT_EQ(grid->ColWidths(3), 146);
    grid->SetGridLineWidth(2);
    EXPECT_EQ(grid->ColWidths(3), 142);
    grid->SetWidth(400);
    EXPECT_EQ(grid->ColWidths(3), 242);
    EXPECT_GE(changes, 3);
    grid->SetColWidths(0, 500);  // the others no longer fit: left alone
    grid->AdjustLastCol();
    EXPECT_EQ(grid->ColWidths(3), 242);
}

TEST_F(CellGridEditTest, WidthAndHeightChangesMadeThroughTheBaseGridAreReported) {
    std::string log;
    grid->OnColWidthsChanged = TNotifyEvent::Closure([&](TObject*) { log += "cols;"; });
    grid->OnRowHeightsChanged = TNotifyEvent::Closure([&](TObject*) { log += "rows;"; });
    TCustomGrid* base = grid;
    base->SetColWidths(1, 80);
    base->SetColWidths(1, 80);  // unchanged: nothing to report
    base->SetRowHeights(2, 30);
    base->SetDefaultRowHeight(20);
    EXPECT_EQ(log, "cols;rows;rows;");

    // With AutoAdjustLastCol the last column is fitted again, and the change reported once.
    grid->SetAutoAdjustLastCol(true);
    log.clear();
    base->SetColWidths(1, 40);
    EXPECT_EQ(log, "cols;");
    EXPECT_EQ(grid->ColWidths(3), 300 - (64 + 40 + 64) - 4 * 1);

    // A moved column takes its width along, which is not a change of the widths.
    log.clear();
    grid->MoveColumn(1, 2);
    EXPECT_EQ(grid->ColWidths(2), 40);
    EXPECT_EQ(grid->ColWidths(1), 64);
    EXPECT_EQ(log, "");
}

TEST_F(CellGridEditTest, DrawingUsesTheEffectiveSettings) {
    grid->SetDefaultColWidth(60);
    grid->SetCells(1, 1, "R");
    grid->SetAlign(AtCell(1, 1), TMyAlign::alRight);
    grid->SetControl(2, -1, ct_CheckBox, "Y;N", 0);
    grid->SetCells(2, 1, "Y");
    grid->BrushAt(AtCell(3, 2))->SetColor(clYellow);
    TRecordingCanvas canvas;
    TRect r11 = grid->CellRect(1, 1);
    grid->PaintCell(&canvas, 1, 1, r11, {});
    auto texts = Matching(canvas.Calls(), "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    // Right-aligned inside the 2-pixel margin: the text starts past the cell's middle.
    int x = std::stoi(texts[0].substr(texts[0].find('(') + 1));
    EXPECT_GT(x, r11.Left + r11.Width() / 2);
    canvas.Clear();
    TRect r21 = grid->CellRect(2, 1);
    grid->PaintCell(&canvas, 2, 1, r21, {});
    EXPECT_EQ(Matching(canvas.Calls(), "DrawBitmap").size(), 1u);
    EXPECT_TRUE(Matching(canvas.Calls(), "TextOut").empty());
    // The picture lies on the cell's brush with its transparent colour left out: no key-colour bars
    // beside the box, and the box and its tick show.
    TBitmap shot;
    shot.SetSize(r21.Right + 2, r21.Bottom + 2);
    grid->PaintCell(shot.Canvas(), 2, 1, r21, {});
    TBitmap check;
    LoadModuleBitmap(&check, "CHECK");
    const Integer key = ColorToRGB(check.TransparentColor());
    int keyPixels = 0, black = 0;
    for (int y = r21.Top; y < r21.Bottom; ++y) {
        for (int x = r21.Left; x < r21.Right; ++x) {
            keyPixels += ColorToRGB(shot.Pixel(x, y)) == key;
            black += ColorToRGB(shot.Pixel(x, y)) == 0;
        }
    }
    EXPECT_EQ(keyPixels, 0);
    EXPECT_GT(black, 20);
    canvas.Clear();
    grid->PaintCell(&canvas, 3, 2, grid->CellRect(3, 2), {});
    auto fills = Matching(canvas.Calls(), "FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_NE(fills[0].find("clYellow"), std::string::npos);
}

// The drop-down list is a popup of its own: owned by the editor, without a parent, placed on the
// screen under the cell (over it when there is no room below); a click or Enter takes an item, Escape
// and the editor losing the focus close it without taking anything.
TEST_F(CellGridEditTest, DropDownPopupOpensPicksAndCloses) {
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(0, 200, 100, 21);
    form->Show();
    grid->SetControl(1, -1, ct_PickList, "Alpha\tA\nBeta\tB\nGamma\tC", 0);
    grid->OnComboBoxClick = TCellEvent::Closure([this](TObject*, int c, int r) {
        grid->trace +=
            "Combo(" + std::to_string(c) + "," + std::to_string(r) + ")=" + grid->Cells(c, r) + ";";
    });
    grid->FocusCell(1, 1);
    grid->SetCells(1, 1, "Beta");
    grid->ShowEditor();
    TNewInplaceEdit* ed = grid->InplaceEditor();
    Take();

    PressKey(ed, VK_DOWN, TShiftState{ssAlt});
    TPopupListbox* list = ed->DropDownList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsOpen());
    EXPECT_EQ(list->Owner(), ed);
    EXPECT_EQ(list->Parent(), nullptr);
    const TPoint edAt = ed->ClientToScreen(Point(0, 0));
    EXPECT_EQ(list->Left(), edAt.X);
    EXPECT_EQ(list->Top(), edAt.Y + ed->Height());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(list->ValueOf(1), "B");
    EXPECT_EQ(list->Items()->Strings(2), "Gamma");

    // A click on the third item (inside the list's 2-pixel border) takes it.
    const int itemY = 2 + 2 * list->ItemHeight() + 1;
    list->MouseDown(mbLeft, {}, 5, itemY);
    list->MouseUp(mbLeft, {}, 5, itemY);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(Take(), "Combo(1,1)=Gamma;");

    // Escape in the open list closes it and takes nothing.
    ed->OpenList();
    PressKey(ed, VK_UP);
    PressKey(ed, VK_ESCAPE);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(grid->Cells(1, 1), "Gamma");

    // The editor losing the focus closes it without taking the item under the selection.
    ed->SetFocus();
    ed->OpenList();
    PressKey(ed, VK_UP);
    other->SetFocus();
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(grid->Cells(1, 1), "Gamma");
    EXPECT_EQ(Take().find("Combo"), std::string::npos);

    // The editor moving to another cell closes a list opened for the cell it leaves.
    grid->FocusCell(1, 1);
    grid->ShowEditor();
    ed->OpenList();
    grid->FocusCell(1, 2);
    grid->ShowEditor();
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(grid->Cells(1, 2), "");

    // No room below the editor on the screen: the list opens above it.
    grid->FocusCell(1, 1);
    grid->ShowEditor();
    form->SetTop(Screen->Height() - 60);
    ed->OpenList();
    ASSERT_TRUE(list->IsOpen());
    EXPECT_EQ(list->BoundsRect().Bottom, ed->ClientToScreen(Point(0, 0)).Y);
    list->CloseUp(false);
}

}  // namespace
