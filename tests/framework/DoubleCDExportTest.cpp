// TdmDouble's head and body exports, read back from the files they write.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "runtime/EditionTraits.h"
#include "tests/framework/DoubleCDTestSupport.h"
#include "tools/ExportRun.h"
#include "tools/ShellOpen.h"
#include "tools/XlsAutomation.h"
#include "tools/XlsBook.h"

namespace {

using doubletest::DoubleFixture;

// Head 3301/20261201001 with lines 0001 and 0002, head 3301/20261201002 with line 0001; only the key,
// supplier and body order, number and amount columns are shown.
class DoubleExportFixture : public DoubleFixture {
  protected:
    // Only TG002, TG005, TI003 and TI017 stay visible in head and body, so every exported row has
    // these four columns. The shell-open hook is swapped for one that answers true for any path,
    // and the cursor is left on the last head.
    void SetUp() override {
        DoubleFixture::SetUp();
        RegisterSpreadsheetApplication();
        DialogScript().Reset();
        previousOpen_ = SetShellOpenHook([](const AnsiString&) { return true; });
        for (TDataSet* ds : {static_cast<TDataSet*>(head), static_cast<TDataSet*>(body)}) {
            for (int i = 0; i < ds->FieldCount(); ++i) {
                TField* field = ds->Fields()->Fields(i);
                const AnsiString name = field->FieldName();
                field->SetVisible(name == "TG002" || name == "TG005" || name == "TI003" || name == "TI017");
            }
        }
        head->Last();
    }
    // Puts back the previous open hook and resets the row limit, which
    // RowsPastTheSheetLimitAreLeftOut sets to 2.
    void TearDown() override {
        SetShellOpenHook(std::move(previousOpen_));
        SetSheetRowLimit(0);
        DialogScript().Reset();
        DoubleFixture::TearDown();
    }
    // The export written last: exports within the one (fixed) second take "_2", "_3", ... names.
    TXlsSheet ExportedSheet() const {
        // The unsuffixed name is the first export. The loop then takes _2, _3 and so on while they
        // exist, so after three exports it returns the _3 file.
        AnsiString path = folder / "client/c_data/CHEN/ZTRQ31_20261205103000.xls";
        for (int n = 2;; ++n) {
            const AnsiString next =
                folder / ("client/c_data/CHEN/ZTRQ31_20261205103000_" + IntToStr(n) + ".xls");
            if (!FileExists(next)) break;
            path = next;
        }
        return TXlsWorkbook::LoadFromFile(path).Sheet(0);
    }
    // The texts of a row, numbers as integers, joined by "|".
    static std::string Row(const TXlsSheet& sheet, int row) {
        std::string text;
        for (int c = 0; c < sheet.ColumnCount(); ++c) {
            const TXlsCell* cell = sheet.Find(row, c);
            text += c ? "|" : "";
            // Numbers are cut to integers, so 10.0 reads "10". An absent cell adds nothing, which
            // is why the second head's empty supplier shows as "||".
            if (cell && cell->Kind == TXlsCellKind::Number)
                text += std::to_string(static_cast<int>(cell->Number));
            if (cell && cell->Kind == TXlsCellKind::Text) text += cell->Text;
        }
        return text;
    }

  private:
    TShellOpenHook previousOpen_;
};

// The file export runs only in the Is90 edition. It writes a header row of field names, then one
// row per body line with its head's columns repeated, and the progress counts the two heads, not
// the three lines.
TEST_F(DoubleExportFixture, EveryBodyLineIsARowAfterItsHeadColumns) {
    if constexpr (Edition::Is90) {
        DialogScript().Answer(mrNo);
        ASSERT_TRUE(dbl->ExportHeadBodyToXlsFile());
        const TXlsSheet sheet = ExportedSheet();
        EXPECT_EQ(Row(sheet, 0), "TG002|TG005|TI003|TI017");
        EXPECT_EQ(Row(sheet, 1), "20261201001|S-77|0001|10");
        EXPECT_EQ(Row(sheet, 2), "20261201001|S-77|0002|20");
        EXPECT_EQ(Row(sheet, 3), "20261201002||0001|5");
        EXPECT_EQ(sheet.RowCount(), 4);
        EXPECT_EQ(LastExportProgress().Maximum, 2);  // one step per head record
    }
    // The head and body are where they were.
    EXPECT_EQ(head->FieldByName("TG002")->AsString(), "20261201002");

    // Without number formats the amounts are display texts in general-format cells.
    DialogScript().Answer(mrNo);
    // The expected amount is built with FloatToStr, so the text follows the running locale's
    // number format.
    ASSERT_TRUE(dbl->ExportHeadBodyToExcel(false));
    const TXlsSheet sheet = ExportedSheet();
    EXPECT_EQ(Row(sheet, 2), "20261201001|S-77|0002|" + AnsiToUtf8(FloatToStr(20)));
    EXPECT_EQ(sheet.Find(2, 3)->Format, "General");
    EXPECT_EQ(sheet.Find(2, 3)->Kind, TXlsCellKind::Text);
    DialogScript().Answer(mrNo);
    // Row 3 is the second head's line, amount 5, now written as a number cell.
    ASSERT_TRUE(dbl->ExportHeadBodyToExcel(true));
    EXPECT_EQ(ExportedSheet().Find(3, 3)->Kind, TXlsCellKind::Number);
}

TEST_F(DoubleExportFixture, RowsPastTheSheetLimitAreLeftOut) {
    // A limit of 2 against three body lines. The first scripted answer closes the notice, whose
    // text carries 2 and 3, and the sheet holds the header plus two lines.
    SetSheetRowLimit(2);
    DialogScript().Answer({mrOk, mrNo});
    ASSERT_TRUE(dbl->ExportHeadBodyToExcel(true));
    EXPECT_EQ(DialogScript().Shown().at(0).Text,
              Utf8ToAnsi("记录数超出2条(共：3条),系统将只输出前2条记录！", 936));
    const TXlsSheet sheet = ExportedSheet();
    EXPECT_EQ(sheet.RowCount(), 3);
    // The first 17 characters are the head columns "20261201001|S-77|", so only the head part of
    // row 2 is checked.
    EXPECT_EQ(Row(sheet, 2).substr(0, 17), "20261201001|S-77|");
}

TEST_F(DoubleExportFixture, AHeadWithoutLinesKeepsItsRow) {
    // All lines of the first head are deleted. Its row stays with empty body columns, and the
    // second head's line follows unchanged.
    dbl->UpdateHeadOnBodyChange = false;
    head->First();
    while (!body->IsEmpty())
        body->Delete();
    DialogScript().Answer(mrNo);
    ASSERT_TRUE(dbl->ExportHeadBodyToExcel(true));
    const TXlsSheet sheet = ExportedSheet();
    EXPECT_EQ(Row(sheet, 1), "20261201001|S-77||");
    EXPECT_EQ(Row(sheet, 2), "20261201002||0001|5");
}

}  // namespace
