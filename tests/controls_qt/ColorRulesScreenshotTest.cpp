// A body grid coloured by colour rules, shown by the Qt backend on the offscreen platform and saved to
// PNG; the cells are checked for the rules' back colours and the stripes elsewhere.
//
// To keep the image:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//     (writes /some/folder/color_rules_grid.png)
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <memory>

#include "controls/FDBGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tools/libColormanage.h"

namespace {

const char* const kRules = R"(<colormanager><body>
  <component name="gdBody1" enable="Y"><condition value="TI010 = 0" colorx="16777215" bkcolor="255"/></component>
  <component name="TI005" enable="Y"><condition value="TI005 = 'X'" colorx="0" bkcolor="65280"/></component>
</body></colormanager>)";

class ColorRulesScreenshotTest : public QtBackendTest {};

AnsiString ScreenshotPath() {
    const char* dir = std::getenv("ZTRQ_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : testing::TempDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "color_rules_grid.png";
}

TEST_F(ColorRulesScreenshotTest, BodyGridCellsShowTheRulesColours) {
    // Body lines keyed by TI001, TI002; the colour rows as the server gives them.
    auto lines = std::make_unique<TDataSet>(nullptr);
    lines->FieldDefs()->Add("TI001", ftString, 4);
    lines->FieldDefs()->Add("TI002", ftString, 4);
    lines->FieldDefs()->Add("TI005", ftString, 12);
    lines->FieldDefs()->Add("TI010", ftFloat);
    lines->CreateDataSet();
    auto colors = std::make_unique<TDataSet>(nullptr);
    for (const char* name : {"TI001", "TI002", "gdBody1", "TI005"})
        colors->FieldDefs()->Add(name, ftString, 64);
    colors->CreateDataSet();
    struct Line {
        const char* number;
        const char* ti005;
        double ti010;
        const char* rowColors;
        const char* columnColors;
    };
    const Line data[] = {
        {"0001", "plain", 5, "", ""},
        {"0002", "zero", 0, "bkcolor=255;colorx=16777215", ""},
        {"0003", "X", 7, "", "bkcolor=65280;colorx=0;bold=Y"},
        {"0004", "plain", 9, "", ""},
    };
    for (const Line& l : data) {
        lines->AppendRecord({Variant("A"), Variant(l.number), Variant(l.ti005), Variant(l.ti010)});
        colors->AppendRecord(
            {Variant("A"), Variant(l.number), Variant(l.rowColors), Variant(l.columnColors)});
    }
    lines->Last();
    auto source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(lines.get());

    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 420, 220);
    form->SetCaption("Colour rules");
    auto* grid = new TFDBGrid(form);
    grid->SetName("gdBody1");
    grid->SetParent(form);
    grid->SetAlign(alClient);
    grid->SetDataSource(source.get());
    TColorComponents rules(form, "body", kRules);
    bool ruleFailed = false;
    grid->OnCalcCellColors = TDBGridCalcCellColorsEvent::Closure(
        [&](TObject*, TField* field, TGridDrawState, bool, TFont* font, TBrush* brush) {
            const Variant key =
                VarArrayOf({lines->FieldByName("TI001")->Value(), lines->FieldByName("TI002")->Value()});
            if (!rules.ApplyGridCellColors(grid, field, brush, font, colors.get(), key, "TI001,TI002"))
                ruleFailed = true;
        });
    form->Show();
    const AnsiString path = ScreenshotPath();
    SaveFormScreenshot(form, path);
    ASSERT_FALSE(QImage(QString::fromStdString(path)).isNull()) << path;
    TBitmap shot;
    GrabForm(form, shot);
    EXPECT_FALSE(ruleFailed);

    // The background of a cell: a point inside it, clear of its text.
    auto background = [&](int row, const char* fieldName) {
        for (int column = 0; column < grid->VisibleColumnCount(); ++column) {
            if (grid->VisibleColumn(column)->FieldName() != fieldName) continue;
            const TRect cell = grid->CellRect(grid->GridColOf(column), row);
            return ColorToRGB(shot.Pixel(grid->Left() + cell.Right - 3, grid->Top() + cell.Bottom - 3));
        }
        ADD_FAILURE() << "no column " << fieldName;
        return Integer(-1);
    };
    const Integer red = 0x0000FF, green = 0x00FF00;
    // Row 2 (TI010 = 0): every cell red by the whole-row rule, except TI005, which has its own rule.
    EXPECT_EQ(background(2, "TI001"), red);
    EXPECT_EQ(background(2, "TI010"), red);
    EXPECT_NE(background(2, "TI005"), red);
    // Row 3: only the TI005 cell green.
    EXPECT_EQ(background(3, "TI005"), green);
    EXPECT_NE(background(3, "TI001"), green);
    // Row 1: the grid's own stripe.
    EXPECT_EQ(background(1, "TI005"), ColorToRGB(grid->GridColors()->OddRecColor()));

    grid->SetDataSource(nullptr);
    form->Free();
}

}  // namespace
