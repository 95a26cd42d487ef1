#include <gtest/gtest.h>

#include <memory>

#include "platform/base/SysUtils.h"

#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RecordingCanvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A grid that colours rows by record number, as the module's grid does through the hook.
class TStripedGrid : public TDBGrid {
  public:
    using TDBGrid::TDBGrid;
    std::vector<int> coloured;

  protected:
    void DoCalcCellColors(TField* field, TGridDrawState state, bool highlight, TFont* font,
                          TBrush* brush) override {
        // The record drawn is the one the fields show (its code ends in its number).
        int recNo = StrToIntDef(DataSource()->DataSet()->FieldByName("TI003")->AsString(), 0);
        coloured.push_back(recNo);
        brush->SetColor(recNo % 2 ? TColor(0xECFFFB) : TColor(0xE7F9CE));
        TDBGrid::DoCalcCellColors(field, state, highlight, font, brush);
    }
};

struct TitleClicks : TObject {
    AnsiString clicked;
    void Click(TObject*, AnsiString fieldName) { clicked = fieldName; }
};

class DBGridTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ds = std::make_unique<TDataSet>(nullptr);
        ds->FieldDefs()->Add("TI003", ftString, 4);
        ds->FieldDefs()->Add("TI004", ftString, 10);
        ds->FieldDefs()->Add("TI024", ftString, 1);
        ds->FieldDefs()->Add("HIDDEN", ftString, 5);
        ds->CreateDataSet();
        ds->FieldByName("HIDDEN")->SetVisible(false);
        ds->FieldByName("TI004")->SetDisplayLabel("Item");
        const char* rows[][3] = {{"0001", "Bolt", "Y"}, {"0002", "Nut", "N"}, {"0003", "Washer", "Y"}};
        for (auto& r : rows)
            ds->AppendRecord({Variant(r[0]), Variant(r[1]), Variant(r[2]), Variant("h")});
        ds->First();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
        source = new TDataSource(form);
        source->SetDataSet(ds.get());
        grid = new TStripedGrid(form);
        grid->SetName("gdBody1");
        grid->SetParent(form);
        grid->SetBounds(0, 0, 380, 200);
        grid->SetDataSource(source);
        form->Show();
    }
    void TearDown() override {
        form->Free();
        ds.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<TDataSet> ds;
    TForm* form = nullptr;
    TDataSource* source = nullptr;
    TStripedGrid* grid = nullptr;
};

TEST_F(DBGridTest, ColumnsComeFromTheVisibleFieldsWithTitlesAndCellTexts) {
    ASSERT_EQ(grid->VisibleColumnCount(), 3);
    EXPECT_EQ(grid->ColCount(), 4);  // the indicator and three columns
    EXPECT_EQ(grid->RowCount(), 4);  // titles and three records
    EXPECT_EQ(grid->CellText(1, 0), "TI003");
    EXPECT_EQ(grid->CellText(2, 0), "Item");
    EXPECT_EQ(grid->CellText(2, 3), "Washer");
    EXPECT_EQ(grid->CellText(1, 2), "0002");
    EXPECT_EQ(ds->RecNo(), 1);  // reading cells leaves the current record alone
    EXPECT_EQ(grid->SelectedField(), ds->FieldByName("TI003"));
}

TEST_F(DBGridTest, ColumnsFromTheFieldsFitTheirTitlesAndValuesAndFillAClientAlignedGrid) {
    TFontMetrics& metrics = FontMetrics();
    // The code's title is wider than its values; the item's values are wider than its title, and far
    // narrower than its size of 10.
    EXPECT_EQ(grid->VisibleColumn(0)->Width(),
              metrics.TextWidth(*grid->VisibleColumn(0)->Title()->Font(), "TI003") + 8);
    EXPECT_EQ(grid->VisibleColumn(1)->Width(), metrics.TextWidth(*grid->Font(), "Washer") + 8);
    // A new label lays the columns out again, for the values as they are now.
    ds->Edit();
    ds->FieldByName("TI004")->SetAsString(AnsiString(10, 'W'));
    ds->Post();
    ds->FieldByName("TI004")->SetDisplayLabel("Item name");  // the columns are laid out again
    EXPECT_EQ(grid->VisibleColumn(1)->Width(), metrics.TextWidth(*grid->Font(), AnsiString(10, 'W')) + 8);
    const int last = grid->GridColOf(2);
    EXPECT_EQ(grid->ColWidths(last), grid->VisibleColumn(2)->Width()) << "not aligned: nothing fills";

    grid->SetAlign(alClient);
    int used = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        used += grid->ColWidths(c) + grid->GridLineWidth();
    EXPECT_EQ(used, grid->ClientWidth());
    EXPECT_GT(grid->ColWidths(last), grid->VisibleColumn(2)->Width());
    form->SetBounds(0, 0, 600, 300);
    used = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        used += grid->ColWidths(c) + grid->GridLineWidth();
    EXPECT_EQ(used, grid->ClientWidth()) << "after a resize";
}

TEST_F(DBGridTest, TheGridFollowsTheDatasetAndScrollsIt) {
    ds->Next();
    EXPECT_EQ(grid->Row(), 2);
    grid->SetFocus();
    PressKey(form, VK_DOWN);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(grid->Row(), 3);
    PressKey(form, VK_UP);
    PressKey(form, VK_UP);
    EXPECT_EQ(ds->RecNo(), 1);
    PressKey(form, VK_RIGHT);
    EXPECT_EQ(grid->SelectedField()->FieldName(), "TI004");
    grid->MouseDown(mbLeft, {}, grid->CellRect(1, 3).Left + 2, grid->CellRect(1, 3).Top + 2);
    EXPECT_EQ(ds->RecNo(), 3);
}

TEST_F(DBGridTest, EditingThroughTheEditorAndAppendingAtTheEnd) {
    grid->SetFocus();
    PressKey(form, VK_RIGHT);  // TI004
    TypeText(form, "Screw");
    PressKey(form, VK_RETURN);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Screw");
    PressKey(form, VK_DOWN);  // moving to another record posts
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->First();
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Screw");

    ds->Last();
    PressKey(form, VK_DOWN);
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(grid->RowCount(), 5);
    PressKey(form, VK_DOWN);  // no second empty record
    EXPECT_EQ(ds->RecordCount(), 3);
    PressKey(form, VK_UP);  // the untouched new record is cancelled
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(grid->RowCount(), 4);

    grid->SetReadOnly(true);
    TypeText(form, "x");
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(DBGridTest, ControlTypesCheckBoxCellsAndEmbeddedEditors) {
    ControlTypeList(ds.get())->Add("TI024;CheckBox;Y;N");
    ControlTypeList(ds.get())->Add("TI004;CustomEdit;cboItem");
    auto* combo = new TEdit(form);
    combo->SetName("cboItem");
    combo->SetParent(form);
    combo->Hide();
    std::vector<AnsiString> params;
    EXPECT_EQ(grid->ControlType(ds->FieldByName("TI024"), &params), "CheckBox");
    EXPECT_EQ(params.size(), 2u);
    EXPECT_EQ(grid->EmbeddedControl(ds->FieldByName("TI004")), combo);

    grid->SetFocus();
    grid->SetSelectedField(ds->FieldByName("TI024"));
    TypeText(form, " ");
    EXPECT_EQ(ds->FieldByName("TI024")->AsString(), "N");
    grid->SetSelectedField(ds->FieldByName("TI004"));
    PressKey(form, VK_RETURN);
    EXPECT_TRUE(combo->Visible());
    EXPECT_EQ(form->ActiveControl(), combo);
    ds->Cancel();
}

TEST_F(DBGridTest, MultiSelectKeepsBookmarksAndTitleButtonsReportTheField) {
    grid->SetDBOptions(grid->DBOptions() + TDBGridOptions{dgMultiSelect});
    grid->SetFocus();
    PressKey(form, VK_SPACE, {ssCtrl});
    PressKey(form, VK_DOWN);
    PressKey(form, VK_DOWN);
    PressKey(form, VK_SPACE, {ssCtrl});
    EXPECT_EQ(grid->SelectedRows().Count(), 2);
    EXPECT_TRUE(grid->SelectedRows().CurrentRowSelected());
    ds->First();
    ds->Delete();
    grid->SelectedRows().Refresh();
    EXPECT_EQ(grid->SelectedRows().Count(), 1);

    TitleClicks clicks;
    grid->SetTitleButtons(true);
    grid->OnTitleButtonClick = TTitleButtonClickEvent(&clicks, &TitleClicks::Click);
    TRect title = grid->CellRect(2, 0);
    grid->MouseDown(mbLeft, {}, title.Left + 3, title.Top + 3);
    EXPECT_EQ(clicks.clicked, "TI004");
}

TEST_F(DBGridTest, EnterActsLikeTabAndPaintingRunsTheColourHook) {
    grid->SetKeyOptions(grid->KeyOptions() + TDBGridKeyOptions{dgEnterToTab});
    grid->SetFocus();
    PressKey(form, VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), 1);
    EXPECT_EQ(ds->State(), dsBrowse);

    TRecordingCanvas canvas;
    grid->PaintTo(&canvas);
    EXPECT_EQ(grid->coloured.size(), 9u);  // three data cells for each of three records
    EXPECT_EQ(grid->coloured.front(), 1);
    EXPECT_EQ(grid->coloured.back(), 3);
    EXPECT_NE(canvas.Text().find("\"Washer\") font=clWindowText brush=$00ECFFFB"), std::string::npos);
    EXPECT_NE(canvas.Text().find("\"Item\")"), std::string::npos);
}

TEST_F(DBGridTest, TheRecordWindowFollowsTheGridsHeight) {
    for (int i = 4; i <= 12; ++i) {
        const std::string code = (i < 10 ? "000" : "00") + std::to_string(i);
        ds->AppendRecord({Variant(code), Variant("Part"), Variant("N"), Variant("h")});
    }
    ds->First();
    // Rows of 24 pixels and a line below the title row: three records fit in 24 + 3 * 25.
    const int rowHeight = grid->DefaultRowHeight();
    grid->SetHeight(rowHeight + 3 * (rowHeight + 1) + 4);
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->CellText(1, 3), "0003");

    // Taller: the data link's window grows with the visible rows.
    grid->SetHeight(rowHeight + 8 * (rowHeight + 1));
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_EQ(grid->CellText(1, 8), "0008");

    // Shorter again at the last record: the window closes around the current record.
    ds->Last();
    grid->SetHeight(rowHeight + 3 * (rowHeight + 1));
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->CellText(1, 1), "0010");
    EXPECT_EQ(grid->CellText(1, 3), "0012");
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(ds->FieldByName("TI003")->AsString(), "0012");
}

TEST_F(DBGridTest, TheWheelScrollsTheDatasetPastTheWindowWithoutAppending) {
    for (int i = 4; i <= 9; ++i)
        ds->AppendRecord({Variant("000" + std::to_string(i)), Variant("Part"), Variant("N"), Variant("h")});
    ds->First();
    const int rowHeight = grid->DefaultRowHeight();
    grid->SetHeight(rowHeight + 3 * (rowHeight + 1) + 4);  // three records in view
    grid->MouseWheel({}, -4 * WHEEL_DELTA, TPoint{});
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_EQ(grid->CellText(1, grid->Row()), "0005");
    grid->MouseWheel({}, -9 * WHEEL_DELTA, TPoint{});
    EXPECT_EQ(ds->RecNo(), 9);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 9);
    grid->MouseWheel({}, 2 * WHEEL_DELTA, TPoint{});
    EXPECT_EQ(ds->RecNo(), 7);

    // An edit is posted as any move posts it; an untouched new record goes.
    ds->Edit();
    ds->FieldByName("TI004")->SetAsString("Pin");
    grid->MouseWheel({}, -WHEEL_DELTA, TPoint{});
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecNo(), 8);
    ds->Append();
    grid->MouseWheel({}, WHEEL_DELTA, TPoint{});
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 9);
    ds->SetRecNo(7);
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Pin");
}

constexpr int kBar = TCustomGrid::ScrollBarSize;

// Records 4 onwards, coded 1004 and up.
void AddRecordsTo(TDataSet* ds, int count) {
    for (int i = 0; i < count; ++i)
        ds->AppendRecord({Variant(std::to_string(1004 + i)), Variant("Part"), Variant("N"), Variant("h")});
    ds->First();
}

// The vertical bar runs over the dataset's records, not the rows the grid holds: its thumb is at the
// current record and moving it moves the current record (the window of rows follows).
TEST_F(DBGridTest, ScrollBarMovesTheCurrentRecord) {
    AddRecordsTo(ds.get(), 37);
    ASSERT_TRUE(grid->VertScrollBarVisible());
    EXPECT_FALSE(grid->HorzScrollBarVisible());
    TGridScrollInfo info = grid->ScrollInfo(true);
    EXPECT_EQ(info.Min, 0);
    EXPECT_EQ(info.Max, 39);
    EXPECT_EQ(info.Position, 0);

    const TRect bar = grid->ScrollBarRect(true);
    const int x = bar.Left + kBar / 2;
    grid->ScrollBarMouseDown(x, bar.Bottom - 2);  // a record down
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(grid->ScrollInfo(true).Position, 1);
    grid->ScrollBarMouseDown(x, bar.Bottom - kBar - 2);  // a page down
    EXPECT_EQ(ds->RecNo(), 2 + grid->VisibleRowCount());

    // The thumb let go at the far end: the last record, shown in the grid's current row.
    const TRect thumb = grid->ScrollThumbRect(true);
    ASSERT_TRUE(grid->ScrollBarMouseDown(x, thumb.Top + 1));
    grid->ScrollBarMouseUp(x, bar.Bottom);
    EXPECT_EQ(ds->RecNo(), 40);
    EXPECT_EQ(grid->CellText(1, grid->Row()), "1040");
    EXPECT_EQ(grid->ScrollThumbRect(true).Bottom, bar.Bottom - kBar);
    // And back to the top.
    ASSERT_TRUE(grid->ScrollBarMouseDown(x, grid->ScrollThumbRect(true).Top + 1));
    grid->ScrollBarMouseUp(x, bar.Top);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(grid->CellText(1, grid->Row()), "0001");
}

// Records that fit show no bar; a client-aligned grid's last column fills the width the bar leaves, so
// no horizontal bar comes with the vertical one.
TEST_F(DBGridTest, ScrollBarComesWithTheRecordsAndTheLastColumnMakesRoom) {
    AddRecordsTo(ds.get(), 37);
    grid->SetAlign(alClient);
    ASSERT_TRUE(grid->VertScrollBarVisible());
    EXPECT_FALSE(grid->HorzScrollBarVisible());
    const int lastCol = grid->ColCount() - 1;
    int used = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        used += grid->ColWidths(c) + grid->GridLineWidth();
    EXPECT_EQ(used, form->ClientWidth() - kBar);

    while (ds->RecordCount() > 3) {
        ds->Last();
        ds->Delete();
    }
    EXPECT_FALSE(grid->VertScrollBarVisible());
    EXPECT_EQ(grid->ClientWidth(), form->ClientWidth());
    used = 0;
    for (int c = 0; c < grid->ColCount(); ++c)
        used += grid->ColWidths(c) + grid->GridLineWidth();
    EXPECT_EQ(used, form->ClientWidth());
    EXPECT_GT(grid->ColWidths(lastCol), 0);
}

}  // namespace

namespace {

// The fields show the record being inserted after the grid painted the other rows, and each row shows its
// own record meanwhile (the inserted one is no row of the window).
TEST_F(DBGridTest, PaintingWhileARecordIsInsertedLeavesTheFieldsOnIt) {
    ds->Last();
    ds->Append();
    ds->FieldByName("TI003")->SetAsString("0004");
    TRecordingCanvas canvas;
    grid->PaintTo(&canvas);
    EXPECT_EQ(ds->FieldByName("TI003")->AsString(), "0004");
    EXPECT_EQ(std::string(grid->CellText(1, 3).c_str()), "0003")
        << "the row before the new record shows its own";
    EXPECT_EQ(std::string(grid->CellText(1, 4).c_str()), "0004");
    ds->Cancel();

    // An empty dataset: the only row is the new record.
    while (!ds->IsEmpty())
        ds->Delete();
    ds->Append();
    ds->FieldByName("TI004")->SetAsString("Pin");
    grid->PaintTo(&canvas);
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Pin");
    ds->Cancel();
}

// Down on the last record appends one whichever column is current, a read-only one too.
TEST_F(DBGridTest, DownAppendsFromAReadOnlyColumn) {
    ds->FieldByName("TI003")->SetReadOnly(true);
    grid->SetFocus();
    grid->SetSelectedField(ds->FieldByName("TI003"));
    ds->Last();
    PressKey(form, VK_DOWN);
    EXPECT_EQ(ds->State(), dsInsert);
    ds->Cancel();
}

// A control of the form that edits a column's cells takes the grid's field, stands in the grid over the
// cell, and closes writing its text when the clerk moves on with Tab or leaves the grid; Escape takes it
// back.
TEST_F(DBGridTest, AFormsCellControlEditsTheGridsFieldAndClosesOnTheWayOut) {
    ControlTypeList(ds.get())->Add("TI004;CustomEdit;cboItem");
    auto* combo = new TDBEdit(form);
    combo->SetName("cboItem");
    combo->SetParent(form);
    combo->Hide();
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetBounds(0, 210, 100, 20);
    grid->SetFocus();
    grid->SetSelectedField(ds->FieldByName("TI004"));
    TypeText(form, "Pin");
    EXPECT_EQ(form->ActiveControl(), combo);
    EXPECT_EQ(combo->Field(), ds->FieldByName("TI004"));
    EXPECT_EQ(combo->Parent(), grid);
    EXPECT_EQ(combo->BoundsRect(), grid->CellRect(grid->Col(), grid->Row()));
    PressKey(form, VK_TAB);
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Pin");
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(grid->SelectedField(), ds->FieldByName("TI024"));

    PressKey(form, VK_TAB, {ssShift});
    TypeText(form, "Cap");
    PressKey(form, VK_ESCAPE);
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Pin");
    EXPECT_FALSE(combo->Visible());
    EXPECT_EQ(form->ActiveControl(), grid);

    TypeText(form, "Rod");
    other->SetFocus();
    EXPECT_EQ(ds->FieldByName("TI004")->AsString(), "Rod");
    EXPECT_FALSE(combo->Visible());
    ds->Cancel();
}

}  // namespace
