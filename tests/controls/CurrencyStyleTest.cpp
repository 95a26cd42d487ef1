/*
 * Tests the ledger-style currency painting of the data grid. A TCurrencyStyle paints one value
 * into a 100 x 20 cell on a recording canvas. Ledger parses the recorded calls back into the
 * character in each digit column and the list of ruling lines. SetUp fixes ten columns of computed
 * width and the field list "AMT;TAX=3", and each test varies single settings from there. The tests
 * also cover range checks, change notifications, font assignment and the grid's default record
 * colours.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "controls/FDBGrid.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

// Ten digit columns over a 100-pixel cell: lines 1 wide, columns 9 wide, 1 spare pixel in column 0.
// Column k starts at 1 + 10k (column 0 at 0); the line before column i runs at x = 10i.
constexpr int kCols = 10;
// Maps a TextRect's left edge to its column: 0 gives 0, 41 gives 40 / 10 = 4, and 91 gives 9.
int ColumnOf(int left) {
    return left == 0 ? 0 : (left - 1) / 10;
}

struct Ledger {
    std::vector<AnsiString> calls;
    // The character drawn in each column, ' ' where none.
    AnsiString Columns() const {
        AnsiString cols(kCols, ' ');
        for (const AnsiString& c : calls) {
            int l, t, r, b, x, y;
            char text[8] = {};
            if (std::sscanf(c.c_str(), "TextRect(%d,%d,%d,%d,%d,%d,\"%7[^\"]\")", &l, &t, &r, &b, &x, &y,
                            text) == 7) {
                cols[static_cast<std::size_t>(ColumnOf(l))] = text[0];
            }
        }
        return cols;
    }
    // Keeps only the calls that begin with "Line(", in the order they were drawn.
    std::vector<AnsiString> Lines() const {
        std::vector<AnsiString> out;
        for (const AnsiString& c : calls)
            if (c.rfind("Line(", 0) == 0) out.push_back(c);
        return out;
    }
};

class CurrencyStyleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetFontMetrics(nullptr);
        style.SetFixColWidth(false);
        style.SetDigitalNumber(kCols);
        style.SetEnabled(true);
        style.SetCurrencyNames("AMT;TAX=3");
    }
    Ledger Paint(double value, const AnsiString& field = "AMT", bool blank = false) {
        TRecordingCanvas canvas;
        // The brush is white so a negative value's fill colour can be told from the plain cell.
        canvas.Brush()->SetColor(clWhite);
        style.PaintCell(&canvas, Rect(0, 0, 100, 20), blank, 1, value, field);
        return Ledger{canvas.Calls()};
    }
    TCurrencyStyle style;
};

TEST_F(CurrencyStyleTest, DigitsFillTheColumnsRightOfTheFreeOnes) {
    struct Case {
        const char* what;
        std::function<void(TCurrencyStyle&)> setup;
        double value;
        const char* columns;
    };
    // Digits are right-aligned with two decimals. For example, 1234.5 becomes "123450" in columns
    // 4 to 9, and a minus sign takes the column left of the first digit. A value too wide for the
    // columns fills them with '#', except the column of an unaligned symbol.
    const Case cases[] = {
        {"plain", nullptr, 1234.5, "    123450"},
        {"negative", nullptr, -1234.5, "   -123450"},
        {"negative without its sign", [](TCurrencyStyle& s) { s.SetShowNegativeSign(false); }, -1234.5,
         "    123450"},
        {"zero shows nothing", nullptr, 0, "          "},
        {"zero shown", [](TCurrencyStyle& s) { s.SetZeroEmpty(false); }, 0, "       000"},
        {"overflow", nullptr, 123456789.12, "##########"},
        {"symbol next to the number", [](TCurrencyStyle& s) { s.SetCurrencySymbol("$"); }, 1234.5,
         "   $123450"},
        {"symbol aligned",
         [](TCurrencyStyle& s) {
             s.SetCurrencySymbol("$");
             s.SetCurrencySymbolAligned(true);
         },
         1234.5, "$   123450"},
        {"overflow keeps the symbol's column", [](TCurrencyStyle& s) { s.SetCurrencySymbol("$"); },
         12345678.9, "$#########"},
        {"no decimals", [](TCurrencyStyle& s) { s.SetDecimalNumber(0); }, 1234.4, "      1234"},
    };
    for (const Case& c : cases) {
        TCurrencyStyle fresh;
        style.Assign(&fresh);  // the font only: the other settings are set below
        // Resets every setting a case may change, so no case leaks into the next one.
        style.SetShowNegativeSign(true);
        style.SetZeroEmpty(true);
        style.SetCurrencySymbol("");
        style.SetCurrencySymbolAligned(false);
        style.SetDecimalNumber(2);
        if (c.setup) c.setup(style);
        EXPECT_EQ(Paint(c.value).Columns(), c.columns) << c.what;
    }
}

TEST_F(CurrencyStyleTest, SeparatorLinesMarkThousandsAndThePoint) {
    // Ten columns have nine ruling lines between them, at x = 10, 20 and so on up to 90.
    auto lines = Paint(1234.5).Lines();
    ASSERT_EQ(lines.size(), 9u);
    // The line before column 8 is the decimal point's; those before columns 5 and 2 mark thousands.
    const char* expected[] = {
        "Line(10,-1,10,20) pen=clSilver", "Line(20,-1,20,20) pen=clGreen", "Line(30,-1,30,20) pen=clSilver",
        "Line(40,-1,40,20) pen=clSilver", "Line(50,-1,50,20) pen=clGreen", "Line(60,-1,60,20) pen=clSilver",
        "Line(70,-1,70,20) pen=clSilver", "Line(80,-1,80,20) pen=clRed",   "Line(90,-1,90,20) pen=clSilver"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]);
    // Blank rows keep the ruling and show no characters.
    Ledger blank = Paint(1234.5, "AMT", true);
    // A blank row still draws all nine lines.
    EXPECT_EQ(blank.Lines().size(), 9u);
    EXPECT_EQ(blank.Columns(), "          ");
}

TEST_F(CurrencyStyleTest, CharactersAreCentredInTheirColumns) {
    Ledger ledger = Paint(1234.5);
    // Column 4 spans 41..50; "0" is 6 wide in a 9-wide column: 1 pixel in. Centred: (20 - 13) / 2 + 1.
    EXPECT_NE(std::find(ledger.calls.begin(), ledger.calls.end(),
                        "TextRect(41,0,50,20,42,4,\"1\") font=clWindowText brush=clWhite"),
              ledger.calls.end());
}

TEST_F(CurrencyStyleTest, NegativeColourAndFont) {
    // With both the colour and the font turned on, the expectations show a red fill from the
    // default negative colour and the digits in the blue negative font.
    style.SetShowNegativeColor(true);
    style.NegativeFont()->SetColor(clBlue);
    style.SetShowNegativeFont(true);
    Ledger ledger = Paint(-5);
    EXPECT_EQ(ledger.calls.front(), "FillRect(0,0,100,20) brush=clRed");
    EXPECT_NE(std::find_if(ledger.calls.begin(), ledger.calls.end(),
                           [](const AnsiString& c) {
                               return c.find("\"5\") font=clBlue brush=clRed") != AnsiString::npos;
                           }),
              ledger.calls.end());
    // Positive values keep the cell colour.
    EXPECT_EQ(Paint(5).calls.front(), "FillRect(0,0,100,20) brush=clWhite");
}

TEST_F(CurrencyStyleTest, OnlyListedFieldsOfAnEnabledStyleArePainted) {
    // Listed names match without regard to case ("tax" gives 3). A name without "=n" takes
    // DecimalNumber (2). An unlisted or empty name gives -1.
    EXPECT_EQ(style.FieldDecimals("AMT"), 2);
    EXPECT_EQ(style.FieldDecimals("tax"), 3);
    EXPECT_EQ(style.FieldDecimals("QTY"), -1);
    EXPECT_EQ(style.FieldDecimals(""), -1);
    // An unlisted field paints nothing at all, not even the fill.
    EXPECT_TRUE(Paint(1, "QTY").calls.empty());
    EXPECT_EQ(Paint(1.5, "TAX").Columns(), "      1500");  // three decimals in columns 7 to 9
    // A newline separates names as well as ';'. A suffix that is not a number falls back to
    // DecimalNumber.
    style.SetCurrencyNames("AMT\nTAX=x");
    EXPECT_EQ(style.FieldDecimals("TAX"), 2);  // not a number: DecimalNumber
    style.SetEnabled(false);
    EXPECT_TRUE(Paint(1).calls.empty());
}

TEST_F(CurrencyStyleTest, FixedColumnWidthFromTheFont) {
    style.SetFixColWidth(true);
    Ledger ledger = Paint(12.5);
    // "0" is 6 wide: columns of 7 with 1-pixel lines, 100 / 8 = 12 columns.
    EXPECT_EQ(style.DigitalNumber(), 12);
    // Twelve columns give eleven ruling lines.
    EXPECT_EQ(ledger.Lines().size(), 11u);
}

// A rejected value leaves the setting as it was. 19 digits, 10 decimals (no fewer than the 10
// columns) and 2 digits (fewer than 3 decimals) are all refused. MaxLength -1 and 19 both leave it
// at 18.
TEST_F(CurrencyStyleTest, SettersRefuseOutOfRangeValues) {
    style.SetDigitalNumber(19);
    EXPECT_EQ(style.DigitalNumber(), kCols);
    style.SetDecimalNumber(kCols);
    EXPECT_EQ(style.DecimalNumber(), 2);
    style.SetDecimalNumber(3);
    EXPECT_EQ(style.NumberFormat(), "0.000");
    style.SetDigitalNumber(2);  // fewer columns than decimals
    EXPECT_EQ(style.DigitalNumber(), kCols);
    style.SetMaxLength(-1);
    EXPECT_EQ(style.MaxLength(), 18);
    style.SetMaxLength(19);
    EXPECT_EQ(style.MaxLength(), 18);
}

// OnChange fires only when something drawn changes. The negative-colour switch counts only once
// the value is negative. SetColor, SetMaxLength and repeating the same field list fire nothing
// here.
TEST_F(CurrencyStyleTest, ChangesSignalOnlyWhenTheyMatter) {
    int changes = 0;
    style.OnChange = TNotifyEvent::Closure([&](TObject*) { ++changes; });
    style.SetEnabled(true);  // unchanged
    style.SetShowNegativeColor(true);
    EXPECT_EQ(changes, 0);  // the value is not negative
    style.SetValue(-3);
    EXPECT_EQ(style.Value(), -3);
    changes = 0;
    style.SetShowNegativeColor(false);
    style.SetNegativeColor(clBlue);
    EXPECT_EQ(changes, 2);
    style.SetColor(clYellow);
    style.SetMaxLength(5);
    EXPECT_EQ(changes, 2);
    style.SetCurrencyNames("AMT;TAX=3");  // the same text
    EXPECT_EQ(changes, 2);
}

TEST_F(CurrencyStyleTest, FontAssignmentClearsTheStyleAndMeasures) {
    TFont bold;
    bold.SetStyle(TFontStyles{fsBold, fsItalic});
    bold.SetHeight(-20);
    // The style takes the font's height but drops its bold and italic style. From the 20-pixel
    // height it measures ENGWidth 10 and ENGHeight 25 under the headless metrics.
    style.SetCurrencyFont(&bold);
    EXPECT_TRUE(style.CurrencyFont()->Style().Empty());
    EXPECT_EQ(style.ENGWidth(), 10);
    EXPECT_EQ(style.ENGHeight(), 25);

    TCurrencyStyle other;
    // Assign copies from another TCurrencyStyle; from a plain TFont it throws EConvertError.
    other.Assign(&style);
    EXPECT_EQ(other.CurrencyFont()->Height(), -20);
    TFont notAStyle;
    EXPECT_THROW(other.Assign(&notAStyle), EConvertError);
}

// Checks the three default record colours. Setting the odd colour to its current value doesn't
// invalidate the owner; a real change invalidates it once.
TEST(FDBGridColorsTest, DefaultsAndRepaint) {
    TForm grid(nullptr);
    TFDBGridColors colors(&grid);
    EXPECT_EQ(colors.OddRecColor(), TColor(15532027));
    EXPECT_EQ(colors.EvenRecColor(), TColor(15202766));
    EXPECT_EQ(colors.FocusRecColor(), TColor(15916215));
    const int before = grid.InvalidateCount();
    colors.SetOddRecColor(TColor(15532027));
    EXPECT_EQ(grid.InvalidateCount(), before);
    colors.SetOddRecColor(clWhite);
    EXPECT_EQ(grid.InvalidateCount(), before + 1);
}

}  // namespace
