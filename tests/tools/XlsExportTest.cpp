// The spreadsheet layer under the exports: the workbook file (written and read back), its compound
// container, the automation application, TOLEExcel and the file filter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/OleAuto.h"
#include "platform/ui/Font.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tools/OleExcel.h"
#include "tools/ShellOpen.h"
#include "tools/XLSExport.h"
#include "tools/XlsAutomation.h"
#include "tools/XlsBook.h"
#include "tools/XlsCompound.h"

namespace {

// Records what the desktop opener was asked to open.
struct ShellOpens {
    // Every path the hook was called with, in call order.
    std::vector<AnsiString> paths;
    // The hook that was set before this one; the destructor puts it back so one test's recorder
    // does not outlive it.
    TShellOpenHook previous;
    ShellOpens() {
        // The hook returns true for each path, reporting success to the caller.
        previous = SetShellOpenHook([this](const AnsiString& path) {
            paths.push_back(path);
            return true;
        });
    }
    ~ShellOpens() { SetShellOpenHook(std::move(previous)); }
};

// Builds a two-sheet book in memory, saves it to bytes and loads it back, comparing text, number,
// format and font cell by cell; Find takes a zero-based row and column.
TEST(XlsBookExport, CellsFormatsFontsAndSheetsSurviveTheFile) {
    TXlsWorkbook book;
    TXlsSheet& first = book.AddSheet("ZTRQ31");
    first.SetText(0, 0, "单号");
    first.SetNumber(1, 0, -1234.5);
    first.Cell(1, 0).Format = "#,##0.00_ ";
    first.Cell(1, 0).Font.Color = kXlsColorRed;
    first.SetNumber(1, 1, 7);
    first.Cell(1, 1).Format = "0_ ";
    first.SetText(2, 255, "Error!");
    TXlsFont font;
    font.Name = "宋体";
    font.Size = 12;
    // The chained assignment sets all four style flags to true.
    font.Bold = font.Italic = font.Underline = font.StrikeOut = true;
    first.Cell(2, 255).Font = font;
    // Enough texts, and one long enough, to go on across record boundaries and fill the string index.
    const std::string longText(5000, 'x');
    // 5000 ASCII characters followed by one Chinese character must come back whole, not cut at a
    // record boundary.
    first.SetText(3, 0, longText + "长");
    for (int i = 0; i < 40; ++i)
        first.SetText(4 + i, 1, "行" + std::to_string(i));
    // The repeated text must still read back in both cells.
    first.SetText(44, 1, "单号");  // a text used twice is stored once
    // Row 65535 is accepted and reads back on the second sheet.
    book.AddSheet("Second").SetNumber(65535, 0, 1);

    const TXlsWorkbook back = TXlsWorkbook::LoadFromBytes(book.SaveToBytes());
    ASSERT_EQ(back.SheetCount(), 2);
    const TXlsSheet& s = back.Sheet(0);
    EXPECT_EQ(s.Name(), "ZTRQ31");
    ASSERT_NE(s.Find(0, 0), nullptr);
    EXPECT_EQ(s.Find(0, 0)->Text, "单号");
    EXPECT_EQ(s.Find(1, 0)->Kind, TXlsCellKind::Number);
    EXPECT_DOUBLE_EQ(s.Find(1, 0)->Number, -1234.5);
    EXPECT_EQ(s.Find(1, 0)->Format, "#,##0.00_ ");
    EXPECT_EQ(s.Find(1, 0)->Font.Color, kXlsColorRed);
    EXPECT_EQ(s.Find(1, 1)->Format, "0_ ");
    EXPECT_EQ(s.Find(2, 255)->Text, "Error!");
    EXPECT_EQ(s.Find(2, 255)->Font, font);
    EXPECT_EQ(s.Find(3, 0)->Text, longText + "长");
    EXPECT_EQ(s.Find(43, 1)->Text, "行39");
    EXPECT_EQ(s.Find(44, 1)->Text, "单号");
    // A cell given no format or font reads back as "General" with a default TXlsFont.
    EXPECT_EQ(s.Find(0, 0)->Format, "General");
    EXPECT_EQ(s.Find(0, 0)->Font, TXlsFont());
    EXPECT_EQ(back.Sheet(1).Name(), "Second");
    EXPECT_DOUBLE_EQ(back.Sheet(1).Find(65535, 0)->Number, 1);
}

TEST(XlsBookExport, OutOfSheetAndUnwritableValuesRaise) {
    TXlsSheet sheet;
    // A row or column equal to kXlsMaxRows or kXlsMaxColumns is out of the sheet and raises
    // ERangeError; NaN and a text of 32768 characters raise EXlsFileError instead.
    EXPECT_THROW(sheet.SetNumber(kXlsMaxRows, 0, 1), ERangeError);
    EXPECT_THROW(sheet.SetText(0, kXlsMaxColumns, "x"), ERangeError);
    EXPECT_THROW(sheet.SetNumber(0, 0, std::numeric_limits<double>::quiet_NaN()), EXlsFileError);
    EXPECT_THROW(sheet.SetText(0, 0, std::string(32768, 'a')), EXlsFileError);
    // A refused value leaves no content behind: either no cell at all or one of kind Empty.
    EXPECT_TRUE(sheet.Cells().empty() || sheet.Find(0, 0)->Kind == TXlsCellKind::Empty);
    // Bytes that are not a workbook raise EXlsFileError on loading.
    EXPECT_THROW(TXlsWorkbook::LoadFromBytes("not a workbook"), EXlsFileError);
}

TEST(XlsBookExport, LargeStreamsNeedTheTableExtension) {
    // Past 109 table sectors (about 7 MB) the container lists its table sectors in extension sectors.
    std::string data(8 * 1024 * 1024 + 123, '\0');
    // The pattern makes bytes differ by position so a sector read from the wrong place shows up;
    // for example i = 1 gives 7919 >> 9 = 15.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7919) >> 9);
    const std::string file = WriteCompoundFile("Workbook", data);
    // The container file is a whole number of 512-byte sectors.
    EXPECT_EQ(file.size() % 512, 0u);
    // The stream written as "Workbook" is found as "workbook", so names match without regard to
    // case; an unknown name raises EXlsFileError.
    EXPECT_EQ(ReadCompoundStream(file, "workbook"), data);
    // The three-byte stream below reads back as 4096 bytes.
    EXPECT_THROW(ReadCompoundStream(file, "Other"), EXlsFileError);
    // A short stream is padded so that it lives in regular sectors.
    EXPECT_EQ(ReadCompoundStream(WriteCompoundFile("Workbook", "abc"), "Workbook").size(), 4096u);
}

// Registers the spreadsheet application so CreateOleObject can make it, gives each test a
// temporary folder and records shell opens through ShellOpens.
class SpreadsheetApplication : public ::testing::Test {
  protected:
    void SetUp() override { RegisterSpreadsheetApplication(); }
    TestFolder folder;
    ShellOpens opens;
};

TEST_F(SpreadsheetApplication, AutomationWritesTheWorkbookItSaves) {
    Variant app = CreateOleObject("excel.application");
    app.Set("SheetsInNewWorkbook", Variant(1));
    Variant book = app.Get("Workbooks").Exec("Add");
    Variant sheet = book.Get("ActiveSheet");
    sheet.Set("Name", Variant("ZTRQ31"));
    // Cells takes a one-based row and column, while Find on the saved book is zero-based, so
    // Cells(2, 3) here is Find(1, 2) below.
    sheet.Get("Cells", {Variant(1), Variant(1)}).Set("Value", Variant(Utf8ToAnsi("品名")));
    Variant cell = sheet.Get("Cells", {Variant(2), Variant(3)});
    cell.Set("NumberFormatLocal", Variant(Utf8ToAnsi("G/通用格式")));
    cell.Set("Value", Variant(2.5));
    Variant font = cell.Get("Font");
    font.Set("Color", Variant(255));
    font.Set("FontStyle", Variant("Bold Italic"));
    // Color 255 is reported as ColorIndex 3 and saved as kXlsColorRed; the "Bold Italic" style
    // sets both flags.
    EXPECT_EQ(font.Get("ColorIndex").AsInteger(), 3);
    // The local format text is read back through NumberFormat as "General".
    EXPECT_EQ(VarToStr(cell.Get("NumberFormat")), "General");
    // Row 65537 is outside the sheet.
    EXPECT_THROW(sheet.Get("Cells", {Variant(65537), Variant(1)}), ERangeError);
    const AnsiString path = folder / "a.xls";
    book.Exec("SaveAs", {Variant(path)});

    const TXlsWorkbook back = TXlsWorkbook::LoadFromFile(path);
    ASSERT_EQ(back.SheetCount(), 1);
    EXPECT_EQ(back.Sheet(0).Name(), "ZTRQ31");
    EXPECT_EQ(back.Sheet(0).Find(0, 0)->Text, "品名");
    const TXlsCell* number = back.Sheet(0).Find(1, 2);
    ASSERT_NE(number, nullptr);
    EXPECT_DOUBLE_EQ(number->Number, 2.5);
    EXPECT_EQ(number->Font.Color, kXlsColorRed);
    EXPECT_TRUE(number->Font.Bold && number->Font.Italic);

    // Saving alone opens nothing; setting Visible to -1 hands the saved workbook to the shell
    // opener.
    EXPECT_TRUE(opens.paths.empty());
    app.Set("Visible", Variant(-1));
    EXPECT_EQ(opens.paths, std::vector<AnsiString>{path});
    // A visible application shows a workbook saved later too, and each workbook once.
    app.Get("Workbooks").Exec("Add").Exec("SaveAs", {Variant(folder / "b.xls")});
    app.Set("Visible", Variant(-1));
    EXPECT_EQ(opens.paths, (std::vector<AnsiString>{path, folder / "b.xls"}));
}

TEST_F(SpreadsheetApplication, OpensTabSeparatedTextAsAWorkbook) {
    // Tab separates columns and CRLF rows; the two tabs in a row leave an Empty cell at (2, 2).
    const AnsiString path = folder.Write("t.xls", "A\tB\r\n1\t\tx\r\n");
    Variant app = CreateOleObject(kSpreadsheetProgId);
    Variant sheet = app.Get("Workbooks").Exec("Open", {Variant(path)}).Get("ActiveSheet");
    EXPECT_EQ(VarToStr(sheet.Get("Cells", {Variant(1), Variant(2)}).Get("Value")), "B");
    EXPECT_EQ(VarToStr(sheet.Get("Cells", {Variant(2), Variant(3)}).Get("Value")), "x");
    EXPECT_TRUE(VarIsEmpty(sheet.Get("Cells", {Variant(2), Variant(2)}).Get("Value")));
    // Opening a file that does not exist raises EOleError.
    EXPECT_THROW(app.Get("Workbooks").Exec("Open", {Variant(folder / "missing.xls")}), EOleError);
}

TEST(OleExcelExport, NumberFormatText) {
    // Each case sets type, thousand sign and decimals, then compares the built format; for example
    // tp_Number4 with "," and 2 decimals gives "#,##0.00_ ", and tp_Number3 with an empty sign
    // gives no "#,##" part.
    struct Case {
        TNumberType type;
        const char* thousand;
        Word decimals;
        const char* format;
    } cases[] = {
        {tp_Number4, ",", 2, "#,##0.00_ "},          {tp_Number1, ",", 2, "#,##0.00_);(#,##0.00)"},
        {tp_Number2, ",", 0, "#,##0_);(#,##0)"},     {tp_Number3, "", 3, "0.000;0.000"},
        {tp_Number5, ",", 1, "#,##0.0_ ;-#,##0.0 "},
    };
    TOLEExcel excel(nullptr);
    for (const Case& c : cases) {
        excel.SetNumberType(c.type);
        excel.SetThousandSign(c.thousand);
        excel.SetDecimals(c.decimals);
        EXPECT_EQ(excel.NumberFormatText(), c.format) << c.format;
    }
}

TEST_F(SpreadsheetApplication, OleExcelWritesCellsAndQuitsOnDisconnect) {
    TOLEExcel excel(nullptr);
    // Before SetConnected(true) there is no application, so NewWorkbook raises EOleError.
    EXPECT_THROW(excel.NewWorkbook(), EOleError);
    excel.SetConnected(true);
    ASSERT_TRUE(excel.Connected());
    excel.NewWorkbook();
    excel.SetSheetName("ZTRQ31");
    EXPECT_EQ(excel.SheetName(), "ZTRQ31");
    TFont font;
    font.SetName("Arial");
    font.SetStyle(TFontStyles{fsBold});
    // A text cell is given the text format "@".
    excel.WriteTextCell(1, 1, nullptr, true, "TG001");
    excel.SetDecimals(2);
    // With 2 decimals a number cell gets "#,##0.00_ "; the negative value is written in red and
    // the positive one keeps the automatic colour.
    excel.WriteNumberCell(2, 1, &font, true, -3.25);
    excel.WriteNumberCell(2, 2, &font, true, 3.25);
    // An integer cell gets "0_ ", unaffected by the decimals set above.
    excel.WriteIntegerCell(2, 3, true, 42);
    // MarkCell writes its text in red.
    excel.MarkCell(2, 4, 3, "Error!");
    const AnsiString path = folder / "o.xls";
    excel.SaveAs(path);
    // The application is kept in a variant before disconnecting so that its quit can be checked
    // afterwards.
    Variant app = excel.Application();
    excel.SetConnected(false);
    EXPECT_FALSE(excel.Connected());
    EXPECT_EQ(app.Get("Workbooks").Get("Count").AsInteger(), 0);  // quit

    const TXlsWorkbook book = TXlsWorkbook::LoadFromFile(path);
    const TXlsSheet& s = book.Sheet(0);
    EXPECT_EQ(s.Find(0, 0)->Format, "@");
    EXPECT_EQ(s.Find(1, 0)->Format, "#,##0.00_ ");
    EXPECT_EQ(s.Find(1, 0)->Font.Color, kXlsColorRed);
    EXPECT_TRUE(s.Find(1, 0)->Font.Bold);
    EXPECT_EQ(s.Find(1, 1)->Font.Color, kXlsAutoColor);
    EXPECT_EQ(s.Find(1, 2)->Format, "0_ ");
    EXPECT_DOUBLE_EQ(s.Find(1, 2)->Number, 42);
    EXPECT_EQ(s.Find(1, 3)->Text, "Error!");
    EXPECT_EQ(s.Find(1, 3)->Font.Color, kXlsColorRed);
}

// TXLSExport writes typed cells; a cell kind of 4 raises EConvertError.
TEST(XlsFileFilterExport, WritesCellsAndLeavesNoBrokenFile) {
    TestFolder folder;
    {
        TXLSExport filter(folder / "f.xls");
        filter.WriteCell(0, 0, TXLSExport::kTextCell, Variant("TG001"));
        filter.WriteCell(1, 0, TXLSExport::kNumberCell, Variant(12));
        EXPECT_THROW(filter.WriteCell(1, 1, 4, Variant(1)), EConvertError);
        filter.StorePage();
        filter.Close();
    }
    const TXlsWorkbook book = TXlsWorkbook::LoadFromFile(folder / "f.xls");
    const TXlsSheet& s = book.Sheet(0);
    EXPECT_EQ(s.Find(0, 0)->Text, "TG001");
    EXPECT_DOUBLE_EQ(s.Find(1, 0)->Number, 12);
    { TXLSExport unfinished(folder / "g.xls"); }
    // An export destroyed without StorePage and Close leaves no file on disk.
    EXPECT_FALSE(FileExists(folder / "g.xls"));
    // A path in a missing folder raises EInOutError as soon as the export is constructed.
    EXPECT_THROW(TXLSExport(folder / "missing/h.xls"), EInOutError);
}

}  // namespace
