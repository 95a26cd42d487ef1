#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "platform/data/Fields.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {
using controls_test::ControlsTest;

class FDBGridTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ds = std::make_unique<TDataSet>(nullptr);
        ds->FieldDefs()->Add("CODE", ftString, 4);
        ds->FieldDefs()->Add("PAID", ftBoolean);
        ds->FieldDefs()->Add("AMT", ftFloat);
        ds->CreateDataSet();
        ds->AppendRecord({Variant("A"), Variant(true), Variant(1234.5)});
        ds->AppendRecord({Variant("B"), Variant(false), Variant(-2.0)});
        ds->AppendRecord({Variant("C"), Variant(true), Variant(0.0)});
        ds->First();
        src = std::make_unique<TDataSource>(nullptr);
        src->SetDataSet(ds.get());
        grid = new TFDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 300, 200);
        grid->SetDataSource(src.get());
    }
    void TearDown() override {
        grid->SetDataSource(nullptr);
        src.reset();
        ds.reset();
        ControlsTest::TearDown();
    }
    std::vector<AnsiString> Paint() { return PaintCalls(grid); }
    // The brush of the text drawn in the CODE column of a grid row.
    static AnsiString BrushOfRow(const std::vector<AnsiString>& calls, const char* code) {
        for (const AnsiString& c : calls) {
            if (c.rfind("TextRect(", 0) == 0 &&
                c.find(AnsiString(",\"") + code + "\")") != AnsiString::npos) {
                return c.substr(c.find("brush=") + 6);
            }
        }
        return "?";
    }
    static AnsiString Color(TColor c) { return ColorToString(c); }

    std::unique_ptr<TDataSet> ds;
    std::unique_ptr<TDataSource> src;
    TFDBGrid* grid = nullptr;
};

TEST_F(FDBGridTest, Defaults) {
    EXPECT_TRUE(grid->GrawGridInBlank());
    EXPECT_EQ(grid->GridColors()->OddRecColor(), TColor(0xECFFFB));
    EXPECT_FALSE(grid->CHNCurrencyFields()->Enabled());
    EXPECT_EQ(grid->CHNCurrencyFields()->CurrencyNames(), ";;");
    EXPECT_EQ(TFDBGrid::StaticClass()->FindProperty("GrawGridInBlank")->Default, 1);
}

TEST_F(FDBGridTest, RowsAreStripedByRecordParityAndTheCurrentRowStandsOut) {
    const AnsiString odd = Color(grid->GridColors()->OddRecColor());
    const AnsiString even = Color(grid->GridColors()->EvenRecColor());
    const AnsiString focus = Color(grid->GridColors()->FocusRecColor());
    auto calls = Paint();
    EXPECT_EQ(BrushOfRow(calls, "A"), focus);
    EXPECT_EQ(BrushOfRow(calls, "B"), even);
    EXPECT_EQ(BrushOfRow(calls, "C"), odd);

    ds->Next();
    calls = Paint();
    EXPECT_EQ(BrushOfRow(calls, "A"), odd);
    EXPECT_EQ(BrushOfRow(calls, "B"), focus);
    EXPECT_EQ(BrushOfRow(calls, "C"), odd);
    // The title and indicator cells keep the base grid's colours.
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const AnsiString& c) {
                               return c.rfind("TextRect(12,0,", 0) == 0 &&
                                      c.find(",14,2,\"CODE\") font=clWindowText brush=clBtnFace") !=
                                          AnsiString::npos;
                           }),
              calls.end());
    // The last striped row's colour (C, odd), not the focus colour, is what the blank rows continue from.
    EXPECT_EQ(Color(grid->LastRowColor()), odd);
}

TEST_F(FDBGridTest, BlankRowsContinueTheStripes) {
    auto calls = Paint();
    const int y0 = grid->BlankTop();
    ASSERT_GT(y0, 0);
    // The blank rows' data cells, top-down: their fills start below y0 and alternate from the last
    // record's colour (C, odd): even, odd, even, ...
    std::vector<AnsiString> stripes;
    for (const AnsiString& c : calls) {
        int l, t, r, b;
        char brush[32] = {};
        if (std::sscanf(c.c_str(), "FillRect(%d,%d,%d,%d) brush=%31s", &l, &t, &r, &b, brush) == 5 &&
            t > y0 && l > 11 &&
            (stripes.empty() || stripes.back() != AnsiString(brush) + "@" + std::to_string(t))) {
            stripes.push_back(AnsiString(brush) + "@" + std::to_string(t));
        }
    }
    ASSERT_GE(stripes.size(), 2u);
    const AnsiString odd = Color(grid->GridColors()->OddRecColor());
    const AnsiString even = Color(grid->GridColors()->EvenRecColor());
    EXPECT_EQ(stripes[0].substr(0, stripes[0].find('@')), even);
    // Every data column of one blank row has the same colour; the next row the other.
    AnsiString firstTop = stripes[0].substr(stripes[0].find('@'));
    auto next = std::find_if(stripes.begin(), stripes.end(),
                             [&](const AnsiString& s) { return s.substr(s.find('@')) != firstTop; });
    ASSERT_NE(next, stripes.end());
    EXPECT_EQ(next->substr(0, next->find('@')), odd);

    grid->SetGrawGridInBlank(false);
    auto plain = Paint();
    EXPECT_LT(plain.size(), calls.size());
}

// Scrolled sideways, the blank rows still start below the titles and the records.
TEST_F(FDBGridTest, BlankRowsStartBelowTheRowsWhenScrolledSideways) {
    const int top = grid->BlankTop();
    EXPECT_GT(top, 0);
    grid->SetColWidths(1, 250);
    grid->SetLeftCol(grid->ColCount() - 1);
    ASSERT_GT(grid->LeftCol(), grid->FixedCols());
    EXPECT_EQ(grid->BlankTop(), top);
}

TEST_F(FDBGridTest, ClickInTheBlankAreaAppendsOnce) {
    form->Show();
    const int y0 = grid->BlankTop();
    grid->MouseDown(mbLeft, {}, 60, y0 + 5);
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(ds->RecordCount(), 3);  // the new record is not posted yet
    const int afterAppend = grid->BlankTop();
    EXPECT_GT(afterAppend, y0);

    // Again while the new record is untouched and last: no second record, only the column moves.
    const int column = grid->SelectedIndex();
    grid->MouseDown(mbLeft, {}, 20, afterAppend + 5);
    EXPECT_EQ(ds->State(), dsInsert);
    EXPECT_EQ(grid->BlankTop(), afterAppend);
    EXPECT_NE(grid->SelectedIndex(), column);

    // A click on the records themselves, or by a grid that may not insert, appends nothing.
    ds->Cancel();
    grid->MouseDown(mbLeft, {}, 60, y0 - 5);
    EXPECT_EQ(ds->State(), dsBrowse);
    grid->SetKeyOptions({});
    grid->MouseDown(mbLeft, {}, 60, y0 + 5);
    EXPECT_EQ(ds->State(), dsBrowse);
    form->Hide();
}

TEST_F(FDBGridTest, BooleanCellsUseTheCheckBoxBitmaps) {
    auto bitmaps = Matching(Paint(), "DrawBitmap");
    ASSERT_EQ(bitmaps.size(), 3u);
    // The PAID cell of the first record: left + (width - 19) / 2 + 2, top + (height - 14) / 2 + 1.
    const TRect cell = grid->CellRect(2, 1);
    const int left = cell.Left + (cell.Width() - 19) / 2 + 2, top = cell.Top + (cell.Height() - 14) / 2 + 1;
    EXPECT_EQ(bitmaps[0], "DrawBitmap(" + std::to_string(left) + "," + std::to_string(top) + "," +
                              std::to_string(left + 19) + "," + std::to_string(top + 14) +
                              " from 0,0,19,14) transparent");
}

TEST_F(FDBGridTest, LedgerColumnsArePaintedInTheCells) {
    // The style as a form resource sets it, before the grid's columns are made: the amount's column
    // makes room for its digit columns.
    grid->SetDataSource(nullptr);
    TCurrencyStyle* style = grid->CHNCurrencyFields();
    style->SetEnabled(true);
    style->SetCurrencyNames("AMT");
    grid->SetDataSource(src.get());
    auto calls = Paint();
    // One character per digit column: "1", "2", "3", "4", "5", "0" of 1234.50 among the cells' calls.
    int digits = 0;
    for (const AnsiString& c : calls) {
        if (c.rfind("TextRect(", 0) == 0 && c.find(",\"5\")") != AnsiString::npos) ++digits;
    }
    EXPECT_GE(digits, 1);
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const AnsiString& c) { return c.find("pen=clRed") != AnsiString::npos; }),
              calls.end());
}

}  // namespace
