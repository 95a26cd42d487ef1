// The sign-off status dialog: filling the grid from the history rows and saving it as text.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tools/FVLInfo.h"

namespace {

// Ten values per history row; only the step and the status vary between rows.
Variant HistoryRow(const char* step, const char* status) {
    return VarArrayOf({step, "1", "Reviewer", "20261201", "20261202", status, "U01", "Chen", "U02",
                       "Lin Xiaohong Long Name"});
}

class VLInfo : public ::testing::Test {
  protected:
    // Both scripts are reset so answers queued by an earlier test are not consumed here.
    void SetUp() override {
        DialogScript().Reset();
        FileDialogScript().Reset();
        dialog = static_cast<TfrmVLInfo*>(TfrmVLInfo::StaticClass()->CreateComponent(nullptr));
        dialog->SetupColumns();
    }
    void TearDown() override {
        // The open-file hook is cleared because a test installs a lambda that captures its locals
        // by reference, and a later call would reach destroyed variables.
        dialog->Free();
        TfrmVLInfo::SetOpenFileHook(nullptr);
        DialogScript().Reset();
        FileDialogScript().Reset();
    }
    TfrmVLInfo* dialog = nullptr;
};

TEST_F(VLInfo, RowsFillTheGridAndWidenTheirColumns) {
    // Three entries with a null one in the middle give four grid rows: the header plus one per
    // entry.
    dialog->FillRows(VarArrayOf({HistoryRow("1", "3"), Variant(), HistoryRow("2", "1")}));
    TStringGrid* grid = dialog->StringGrid1;
    EXPECT_EQ(grid->ColCount(), 11);
    // Column 0 holds the grid row's number, not a count of filled rows: the third entry shows 3
    // even though the blank one before it is skipped.
    EXPECT_EQ(grid->RowCount(), 4);
    EXPECT_EQ(grid->Cells(0, 0), Utf8ToAnsi("序号", 936));
    EXPECT_EQ(grid->Cells(10, 0), Utf8ToAnsi("签核者", 936));
    EXPECT_EQ(grid->Rows(1), (std::vector<AnsiString>{"1", "1", "1", "Reviewer", "20261201", "20261202", "3",
                                                      "U01", "Chen", "U02", "Lin Xiaohong Long Name"}));
    // A blank history row leaves its grid row empty.
    EXPECT_EQ(grid->Cells(0, 2), "");
    EXPECT_EQ(grid->Cells(0, 3), "3");
    EXPECT_EQ(grid->ColWidths(1), 37);
    // The last column widens to fit the 22-character signer text: 22 × 8 + 5 = 181 pixels.
    EXPECT_EQ(grid->ColWidths(10), 22 * 8 + 5);
    // 20 pixels per row for 4 rows plus 30 gives 110; the dialog is 70 pixels taller and 10 wider
    // than the grid.
    EXPECT_EQ(grid->Height(), 20 * 4 + 30);
    EXPECT_EQ(dialog->Height(), grid->Height() + 70);
    EXPECT_EQ(dialog->Width(), grid->Width() + 10);
}

TEST_F(VLInfo, AnEmptyHistoryShowsTheHeaderAndOneEmptyRow) {
    // An empty array with bounds 0..-1 still leaves one blank data row under the header.
    dialog->FillRows(VarArrayCreate({0, -1}));
    EXPECT_EQ(dialog->StringGrid1->RowCount(), 2);
    for (int col = 0; col < 11; ++col)
        EXPECT_EQ(dialog->StringGrid1->Cells(col, 1), "");
}

TEST_F(VLInfo, SaveAsTextPadsEveryCellAndOpensTheFile) {
    dialog->FillRows(VarArrayOf({HistoryRow("1", "3")}));
    TestFolder folder;
    const AnsiString file = folder / "history.txt";
    // The save dialog is answered with the path, and the hook records the path instead of opening
    // the file.
    FileDialogScript().Answer(file);
    AnsiString opened;
    TfrmVLInfo::SetOpenFileHook([&](const AnsiString& path) { opened = path; });
    dialog->N1Click(nullptr);
    EXPECT_EQ(opened, file);
    const AnsiString text = ReadFileBytes(file);
    const AnsiString first = text.substr(0, text.find("\r\n"));
    // Column 0 (37 pixels) holds round(32 / 8) + 5 = 9 characters, the widened last one round(176 / 8) + 5.
    EXPECT_EQ(first.substr(0, 9), Utf8ToAnsi("序号", 936) + "     ");
    const AnsiString second = text.substr(text.find("\r\n") + 2);
    EXPECT_EQ(second.substr(0, 9), "1        ");
    // The last cell is padded to round(176 / 8) + 5 = 27 characters: its 22 characters plus 5
    // spaces.
    EXPECT_EQ(second.find("Lin Xiaohong Long Name     \r\n") != AnsiString::npos, true);

    // A file that cannot be written is reported and not opened.
    opened.clear();
    DialogScript().Answer(mrOk);
    // The path puts a file inside history.txt, which is a file, so the save fails; mrOk answers
    // the message box.
    FileDialogScript().Answer(folder / "history.txt/inside.txt");
    dialog->N1Click(nullptr);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Text, Utf8ToAnsi("文档保存失败 !", 936));
    EXPECT_EQ(DialogScript().Last().Caption, "Information");
}

}  // namespace
