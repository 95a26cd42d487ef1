// TdmSingle's spreadsheet exports, read back from the files they write.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unistd.h>

#include "framework/KnlRadical.h"
#include "framework/SingleCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/FileUtils.h"
#include "platform/data/Fields.h"
#include "platform/ui/Dialogs.h"
#include "runtime/EditionTraits.h"
#include "tests/framework/BaseCDTestSupport.h"
#include "tools/ExportRun.h"
#include "tools/OleExcel.h"
#include "tools/ShellOpen.h"
#include "tools/XlsAutomation.h"
#include "tools/XlsBook.h"

namespace {

// Expected texts are made in code page 936 so they compare equal to what the data module writes
// and shows.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

class TExportTestOwner : public basetest::TBaseTestOwner, public ISingleModuleOwner {
  public:
    // No document number and title sort allowed are the only owner answers these exports need.
    AnsiString NewDocumentNumber() const override { return AnsiString(); }
    bool AllowTitleSort() const override { return true; }
};

// A data module with a local dataset of three declarations; the clock is fixed at 2026-12-05 10:30:00,
// so every export of the user CHEN goes to client/c_data/CHEN/ZTRQ31_20261205103000.xls.
class SingleExportFixture : public radicaltest::RadicalFixture {
  protected:
    // Shell opens go to a hook that records the path and reports success, so "open" answers are
    // checked without starting anything. The data module is owned by owner_ and uses the fixture's
    // broker.
    void SetUp() override {
        RadicalFixture::SetUp();
        RegisterSpreadsheetApplication();
        DialogScript().Reset();
        previousOpen_ = SetShellOpenHook([this](const AnsiString& path) {
            opened.push_back(path);
            return true;
        });
        single = static_cast<TdmSingle*>(TdmSingle::StaticClass()->CreateComponent(&owner_));
        single->SetBroker(broker);
        data = new TClientDataSet(single);
        data->SetName("cdsExport");
        TFieldDefs* defs = data->FieldDefs();
        defs->Add("CODE", ftString, 11);
        defs->Add("HIDDEN", ftString, 4);
        defs->Add("QTY", ftInteger);
        defs->Add("AMOUNT", ftFloat);
        defs->Add("RATE", ftFloat);
        defs->Add("OK", ftBoolean);
        data->CreateDataSet();
        data->FieldByName("CODE")->SetDisplayLabel(Chs("单号"));
        data->FieldByName("HIDDEN")->SetVisible(false);
        data->FieldByName("RATE")->SetEditMask(fieldrules::PercentEditMask());
        // The three rows cover a positive amount, a negative one and a NaN that the sheet cannot
        // hold. They also cover both boolean values.
        AddRow("A001", 3, 1234.5, 0.25, true);
        AddRow("A002", 0, -20, 0.5, false);
        AddRow("A003", 7, std::numeric_limits<double>::quiet_NaN(), 1, true);
        data->First();
        data->Next();  // the export comes back to the second record
        // Two fixed digits on AMOUNT give its cells the "#,##0.00_ " format in the formatted
        // route.
        single->SetFixedDigitFields(2, "AMOUNT");
    }
    void TearDown() override {
        // The shell-open hook and the sheet row limit are restored. Setting the limit back to 0
        // undoes the limit of 2 that one test sets.
        SetShellOpenHook(std::move(previousOpen_));
        SetSheetRowLimit(0);
        DialogScript().Reset();
        RegisterSpreadsheetApplication();
        RadicalFixture::TearDown();
    }

    void AddRow(const char* code, int qty, double amount, double rate, bool ok) {
        data->AppendRecord(
            {Variant(code), Variant("h"), Variant(qty), Variant(amount), Variant(rate), Variant(ok)});
    }
    // The clock is fixed, so the first export of a test always lands on this name.
    AnsiString ExportPath() const { return folder / "client/c_data/CHEN/ZTRQ31_20261205103000.xls"; }
    // The export written last: exports within the one (fixed) second take "_2", "_3", ... names.
    AnsiString LatestExportPath() const {
        // Walks _2, _3 and so on until a name is missing, and returns the last one that exists.
        // For example, if _2 exists but _3 does not, it returns _2; if _2 is missing, it returns
        // the plain name.
        AnsiString path = ExportPath();
        for (int n = 2;; ++n) {
            const AnsiString next =
                folder / ("client/c_data/CHEN/ZTRQ31_20261205103000_" + IntToStr(n) + ".xls");
            if (!FileExists(next)) return path;
            path = next;
        }
    }
    TXlsSheet ExportedSheet() const { return TXlsWorkbook::LoadFromFile(LatestExportPath()).Sheet(0); }
    static std::string Text(const TXlsSheet& sheet, int row, int column) {
        const TXlsCell* cell = sheet.Find(row, column);
        return cell ? cell->Text : std::string("<none>");
    }

    TdmSingle* single = nullptr;
    TClientDataSet* data = nullptr;
    std::vector<AnsiString> opened;

  private:
    TExportTestOwner owner_;
    TShellOpenHook previousOpen_;
};

TEST_F(SingleExportFixture, XlsFileHoldsTheVisibleFieldsAndOpensOnYes) {
    if constexpr (!Edition::Is90) {
        // Only edition 9.0 writes the file directly; other editions throw.
        EXPECT_THROW(single->ExportToXlsFile(data, nullptr, true), Exception);
        return;
    }
    DialogScript().Answer(mrYes);
    ASSERT_TRUE(single->ExportToXlsFile(data, nullptr, true));
    const TXlsSheet sheet = ExportedSheet();
    // Header row of labels; the hidden field takes no column.
    EXPECT_EQ(Text(sheet, 0, 0), "单号");
    EXPECT_EQ(Text(sheet, 0, 1), "QTY");
    EXPECT_EQ(Text(sheet, 0, 4), "OK");
    EXPECT_EQ(sheet.ColumnCount(), 5);
    EXPECT_EQ(Text(sheet, 1, 0), "A001");
    EXPECT_DOUBLE_EQ(sheet.Find(1, 1)->Number, 3);
    EXPECT_DOUBLE_EQ(sheet.Find(2, 2)->Number, -20);
    EXPECT_EQ(sheet.Find(1, 3)->Kind, TXlsCellKind::Number);
    // False is written as "N". The four rows are the header plus three records.
    EXPECT_EQ(Text(sheet, 2, 4), "N");
    EXPECT_EQ(sheet.RowCount(), 4);

    const TDialogRecord& question = DialogScript().Last();
    EXPECT_EQ(question.Text, Chs("转出文档: \r") + ExportPath() + Chs("\r\r是否打开文档?"));
    EXPECT_EQ(question.ButtonNames(), "Yes,No");
    // Answering Yes opens the path shown in the question, once.
    EXPECT_EQ(opened, std::vector<AnsiString>{ExportPath()});
    EXPECT_EQ(LastExportProgress().Text, Chs("查询结果转 Excel 文件进度"));
    // The progress counts records, so it runs to 3 of 3.
    EXPECT_EQ(LastExportProgress().Maximum, 3);
    EXPECT_EQ(LastExportProgress().Position, 3);
    // The export leaves the cursor on the record it started from.
    EXPECT_EQ(data->FieldByName("CODE")->AsString(), "A002");
}

TEST_F(SingleExportFixture, ExcelWithFormatsWritesNumbersAndMarksFailingCells) {
    DialogScript().Answer(mrNo);
    ASSERT_TRUE(single->ExportToExcel(data, nullptr, true));
    // This route goes through the data module's spreadsheet component. Answering No disconnects it
    // and opens nothing.
    auto* excel = dynamic_cast<TOLEExcel*>(single->FindComponent("OLEExcel1"));
    ASSERT_NE(excel, nullptr);
    EXPECT_FALSE(excel->Connected());  // No quits the application
    EXPECT_TRUE(opened.empty());
    const TXlsWorkbook book = TXlsWorkbook::LoadFromFile(ExportPath());
    const TXlsSheet& sheet = book.Sheet(0);
    // The sheet is named after the program code, and the header cell is formatted as text ("@").
    EXPECT_EQ(sheet.Name(), "ZTRQ31");
    EXPECT_EQ(sheet.Find(0, 0)->Format, "@");
    EXPECT_EQ(Text(sheet, 0, 0), "单号");
    const TXlsCell* qty = sheet.Find(1, 1);
    EXPECT_DOUBLE_EQ(qty->Number, 3);
    EXPECT_EQ(qty->Format, "0_ ");
    const TXlsCell* positive = sheet.Find(1, 2);
    // The amount takes the format from the two fixed digits. A negative amount gets a red font,
    // and a positive one keeps the automatic colour.
    EXPECT_EQ(positive->Format, "#,##0.00_ ");
    EXPECT_EQ(positive->Font.Color, kXlsAutoColor);
    const TXlsCell* negative = sheet.Find(2, 2);
    EXPECT_DOUBLE_EQ(negative->Number, -20);
    EXPECT_EQ(negative->Format, "#,##0.00_ ");
    EXPECT_EQ(negative->Font.Color, kXlsColorRed);
    EXPECT_EQ(sheet.Find(1, 3)->Kind, TXlsCellKind::Text);  // percent mask: as displayed
    EXPECT_EQ(Text(sheet, 1, 3), "0.25");
    EXPECT_EQ(Text(sheet, 1, 4), "Y");
    // A number the sheet cannot hold marks its cell; the export goes on.
    EXPECT_EQ(Text(sheet, 3, 2), "Error!");
    EXPECT_EQ(sheet.Find(3, 2)->Font.Color, kXlsColorRed);
    EXPECT_EQ(Text(sheet, 3, 4), "Y");
}

TEST_F(SingleExportFixture, UnformattedAndTextExportsWriteTexts) {
    // Two No answers are queued, one for each export's open question.
    DialogScript().Answer({mrNo, mrNo});
    ASSERT_TRUE(single->ExportToExcel(data, nullptr, false));
    TXlsSheet sheet = ExportedSheet();
    // Unformatted, AMOUNT is written as the field's text, while an integer such as QTY 0 stays a
    // number.
    EXPECT_EQ(Text(sheet, 2, 2), "-20");            // the field's text
    EXPECT_DOUBLE_EQ(sheet.Find(2, 1)->Number, 0);  // integers stay numbers

    ASSERT_TRUE(single->ExportToExcelAsText(data, nullptr, false));
    const AnsiString qty = "3";
    if constexpr (Edition::Is90) {
        sheet = ExportedSheet();
        EXPECT_EQ(sheet.Find(1, 1)->Kind, TXlsCellKind::Text);
        EXPECT_EQ(Text(sheet, 1, 1), qty);
        EXPECT_EQ(Text(sheet, 1, 4), "Y");
    } else {
        // A tab after every value but one of the dataset's last field; the question names the wizard.
        // The file is the spreadsheet's Unicode text: UTF-16 after its byte-order mark.
        const AnsiString bytes = ReadFileBytes(LatestExportPath());
        ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        WideString wide;
        // Takes each pair of bytes after the two-byte byte-order mark as one little-endian UTF-16
        // unit. An odd trailing byte is never read.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        const std::string text = WideToUtf8(wide);
        const std::string header = "单号\tQTY\tAMOUNT\tRATE\tOK\r\n";
        EXPECT_EQ(text.substr(0, header.size()), header);
        EXPECT_NE(text.find("A001\t" + qty + "\t"), std::string::npos) << text;
        // The question after the text export names the spreadsheet's text import wizard.
        EXPECT_NE(DialogScript().Last().Text.find(Chs("文本导入向导")), AnsiString::npos);
    }
}

TEST_F(SingleExportFixture, NothingToExportShowsNothing) {
    // A null dataset, an empty one and a closed one each return false. Nothing is shown and no
    // export folder is created.
    EXPECT_FALSE(single->ExportToExcel(nullptr, nullptr, true));
    data->EmptyDataSet();
    EXPECT_FALSE(single->ExportToExcel(data, nullptr, true));
    EXPECT_FALSE(single->ExportToExcelAsText(data, nullptr, true));
    data->Close();
    EXPECT_FALSE(single->ExportToExcel(data, nullptr, true));
    EXPECT_TRUE(DialogScript().Shown().empty());
    EXPECT_FALSE(DirectoryExists(folder / "client/c_data"));
}

TEST_F(SingleExportFixture, FailuresAreToldAndNothingIsSaved) {
    // The spreadsheet application cannot be started.
    UnregisterSpreadsheetApplication();
    DialogScript().Answer(mrOk);
    EXPECT_FALSE(single->ExportToExcel(data, nullptr, true));
    EXPECT_EQ(DialogScript().Last().Text, Chs("创建新的 EXCEL 文件"));
    EXPECT_EQ(DialogScript().Last().Type, mtWarning);
    RegisterSpreadsheetApplication();

    // The export folder cannot be made: a file stands where it should be.
    folder.Write("client/c_data", "");
    DialogScript().Answer(mrOk);
    EXPECT_FALSE(single->ExportToExcel(data, nullptr, true));
    const AnsiString exportFolder = folder / "client/c_data/CHEN/";
    EXPECT_EQ(DialogScript().Last().Text, Chs("创建目录") + exportFolder + Chs("失败!"));
    DialogScript().Answer(mrOk);
    EXPECT_FALSE(single->ExportToExcelAsText(data, nullptr, true));
    if constexpr (Edition::Is90) {
        EXPECT_EQ(DialogScript().Last().Text, Chs("创建目录：") + exportFolder + Chs(" 失败!"));
    } else {
        EXPECT_EQ(DialogScript().Last().Text, Chs("创建目录 ") + exportFolder + Chs(" 失败!"));
    }
    // Removing the blocking file lets the next case reach file creation.
    DeleteFile(folder / "client/c_data");

    // The file cannot be created: a folder has its name.
    if constexpr (Edition::Is90) {
        // A folder with the export file's exact name makes creating the file fail in both routes.
        ForceDirectories(ExportPath() + "/");
        DialogScript().Answer(mrOk);
        EXPECT_FALSE(single->ExportToXlsFile(data, nullptr, true));
        EXPECT_EQ(DialogScript().Last().Text, "create file: " + ExportPath() + "  failed!");
        DialogScript().Answer(mrOk);
        EXPECT_FALSE(single->ExportToExcel(data, nullptr, true));
        EXPECT_EQ(DialogScript().Last().Text, Chs("保存为----> ") + ExportPath() + Chs(" 失败!"));
    }
    // None of the failures moves the cursor off A002.
    EXPECT_EQ(data->FieldByName("CODE")->AsString(), "A002");
}

TEST_F(SingleExportFixture, AFolderThatCannotBeMadeLetsTheHiddenApplicationGo) {
    // The folder failure must still disconnect the spreadsheet component created for the export.
    folder.Write("client/c_data", "");
    DialogScript().Answer(mrOk);
    EXPECT_FALSE(single->ExportToExcel(data, nullptr, true));
    auto* excel = dynamic_cast<TOLEExcel*>(single->FindComponent("OLEExcel1"));
    ASSERT_NE(excel, nullptr);
    EXPECT_FALSE(excel->Connected());
}

TEST_F(SingleExportFixture, AFileThatCannotBeWrittenIsToldAndTheResultIsFalse) {
    if constexpr (!Edition::Is90) return;
    // The disk is full: the file can be created, its data never reaches the disk.
    ForceDirectories(folder / "client/c_data/CHEN/");
    // /dev/full accepts the open but fails every write. The file can therefore be created, while
    // saving it fails.
    ASSERT_EQ(symlink("/dev/full", ExportPath().c_str()), 0);
    DialogScript().Answer(mrOk);
    EXPECT_FALSE(single->ExportToXlsFile(data, nullptr, true));
    // Exactly one warning is shown, it names the path, and no open question follows.
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Type, mtWarning);
    EXPECT_NE(DialogScript().Last().Text.find(ExportPath()), AnsiString::npos) << DialogScript().Last().Text;
    EXPECT_TRUE(opened.empty());
}

TEST_F(SingleExportFixture, TwoExportsInOneSecondGetTwoFiles) {
    // Three No answers cover the three open questions.
    DialogScript().Answer({mrNo, mrNo, mrNo});
    ASSERT_TRUE(single->ExportToExcel(data, nullptr, true));
    ASSERT_TRUE(single->ExportToExcel(data, nullptr, false));
    const AnsiString second = folder / "client/c_data/CHEN/ZTRQ31_20261205103000_2.xls";
    ASSERT_TRUE(FileExists(ExportPath()));
    ASSERT_TRUE(FileExists(second));
    // The first export was formatted, so its amount is a number. The second was not, so its amount
    // is text.
    EXPECT_EQ(TXlsWorkbook::LoadFromFile(ExportPath()).Sheet(0).Find(1, 2)->Kind, TXlsCellKind::Number);
    EXPECT_EQ(TXlsWorkbook::LoadFromFile(second).Sheet(0).Find(2, 2)->Kind, TXlsCellKind::Text);
    if constexpr (Edition::Is90) {
        ASSERT_TRUE(single->ExportToXlsFile(data, nullptr, true));
        // The direct route also finds the next free number, _3.
        EXPECT_TRUE(FileExists(folder / "client/c_data/CHEN/ZTRQ31_20261205103000_3.xls"));
    }
}

// Dates (date fields and texts shown by the date rule) become date cells in both routes, and every
// amount type a number in the direct file.
TEST_F(SingleExportFixture, DatesAreDateCellsAndAmountsNumbersInBothRoutes) {
    auto* lines = new TClientDataSet(single);
    TFieldDefs* defs = lines->FieldDefs();
    defs->Add("DOCDATE", ftString, 8);
    defs->Add("DAY", ftDate);
    defs->Add("STAMP", ftDateTime);
    defs->Add("CUR", ftCurrency);
    defs->Add("BCD", ftBCD);
    defs->Add("BIG", ftLargeint);
    defs->Add("SMALL", ftWord);
    lines->CreateDataSet();
    // The date rule's text handler is attached, so the exports treat this stored text as a date.
    lines->FieldByName("DOCDATE")->OnGetText =
        TFieldGetTextEvent(static_cast<TdmRadical*>(single), &TdmRadical::DateFieldGetText);
    lines->AppendRecord({Variant("20261205"), Variant::FromDate(EncodeDate(2026, 12, 1)),
                         Variant::FromDate(EncodeDate(2026, 12, 2) + EncodeTime(13, 30, 0, 0)), Variant(12.5),
                         Variant(7.25), Variant(Int64(5000000000)), Variant(65000)});
    lines->AppendRecord(
        {Variant("2026XX01"), Variant(), Variant(), Variant(), Variant(), Variant(), Variant()});
    // Date kind 3 with "-" gives the "dd-mm-yyyy" cell format and parses 20261205 as 5 December
    // 2026.
    single->SetDateKind(3);
    single->SetDateSeparator("-");
    const double day = EncodeDate(2026, 12, 5);
    auto check = [&](const TXlsSheet& sheet, bool direct) {
        const TXlsCell* text = sheet.Find(1, 0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Kind, TXlsCellKind::Number);
        EXPECT_DOUBLE_EQ(text->Number, day);
        EXPECT_EQ(text->Format, "dd-mm-yyyy");
        EXPECT_DOUBLE_EQ(sheet.Find(1, 1)->Number, EncodeDate(2026, 12, 1));
        EXPECT_EQ(sheet.Find(1, 2)->Format, "dd-mm-yyyy hh:mm:ss");
        EXPECT_DOUBLE_EQ(sheet.Find(1, 2)->Number, EncodeDate(2026, 12, 2) + EncodeTime(13, 30, 0, 0));
        // A stored text that is no date shows as it is; empty dates leave empty cells.
        EXPECT_EQ(Text(sheet, 2, 0), "2026XX01");
        EXPECT_EQ(sheet.Find(2, 1), nullptr);
        if (direct) {
            for (int column = 3; column <= 6; ++column)
                EXPECT_EQ(sheet.Find(1, column)->Kind, TXlsCellKind::Number) << column;
            // Five billion exceeds a 32-bit integer and still reads back exactly as a number.
            EXPECT_DOUBLE_EQ(sheet.Find(1, 5)->Number, 5000000000.0);
            EXPECT_DOUBLE_EQ(sheet.Find(1, 6)->Number, 65000);
        }
    };
    // Two No answers are queued, one for each export's open question.
    DialogScript().Answer({mrNo, mrNo});
    ASSERT_TRUE(single->ExportToExcel(lines, nullptr, true));
    check(ExportedSheet(), false);
    if constexpr (Edition::Is90) {
        ASSERT_TRUE(single->ExportToXlsFile(lines, nullptr, true));
        check(ExportedSheet(), true);
    }
}

TEST_F(SingleExportFixture, RowsPastTheSheetLimitAreLeftOutAfterTellingTheUser) {
    SetSheetRowLimit(2);
    // Ok answers the row-limit warning, and Yes answers the open question.
    DialogScript().Answer({mrOk, mrYes});
    ASSERT_TRUE(single->ExportToExcel(data, nullptr, true));
    EXPECT_EQ(opened, std::vector<AnsiString>{ExportPath()});  // Yes shows the saved workbook
    EXPECT_EQ(DialogScript().Shown().at(0).Text, Chs("记录数超出2条(共：3条),系统将只输出前2条记录！"));
    const TXlsSheet sheet = ExportedSheet();
    // A row limit of 2 keeps the header plus two records. A003 is left out, so row 2 holds A002.
    EXPECT_EQ(sheet.RowCount(), 3);
    EXPECT_EQ(Text(sheet, 2, 0), "A002");
}

}  // namespace
