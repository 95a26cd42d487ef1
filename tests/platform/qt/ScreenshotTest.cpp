// A sample form with Chinese captions, a page control and a data grid over a dataset, shown on the
// offscreen platform and saved to PNG; the image is checked for size, content and the text inside the
// grid's cells.
//
// To keep the image: QT_QPA_PLATFORM=offscreen ZTRQ_SCREENSHOT_DIR=/some/folder test_platform_qt
//     --gtest_filter='*SampleForm*'   (writes /some/folder/qt_sample_form.png)
#include <QFileInfo>
#include <QImage>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "ImageChecks.h"
#include "QtTestSupport.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

namespace {
struct TSampleForm {
    TForm* form;
    TLabel* label;
    TEdit* edit;
    TButton* button;
    TPageControl* pages;
    TTabSheet* head;
    TTabSheet* body;
    TDBGrid* grid;
    std::unique_ptr<TDataSet> goods;
};

// The import declaration's look in small: a labelled edit, a button, and two pages, the second one
// with the goods grid.
TSampleForm MakeSampleForm() {
    TSampleForm s{};
    s.form = new TForm(nullptr);
    s.form->SetCaption(A("进口报关单"));
    s.form->SetBounds(40, 30, 520, 360);
    s.form->Font()->SetName(A("宋体"));
    s.form->Font()->SetHeight(-12);

    s.label = new TLabel(s.form);
    s.label->SetParent(s.form);
    s.label->SetBounds(12, 14, 80, 16);
    s.label->SetCaption(A("报关单号(&N):"));

    s.edit = new TEdit(s.form);
    s.edit->SetParent(s.form);
    s.edit->SetBounds(100, 10, 160, 22);
    s.edit->SetText(A("上海海关0001"));
    s.label->SetFocusControl(s.edit);

    s.button = new TButton(s.form);
    s.button->SetParent(s.form);
    s.button->SetBounds(280, 9, 80, 25);
    s.button->SetCaption(A("确定(&O)"));
    s.button->SetDefault(true);

    auto* checked = new TCheckBox(s.form);
    checked->SetParent(s.form);
    checked->SetBounds(376, 12, 100, 20);
    checked->SetCaption(A("已审核"));
    checked->SetChecked(true);

    auto* status = new TStatusBar(s.form);
    status->SetParent(s.form);
    status->SetSimplePanel(true);
    status->SetSimpleText(A("就绪"));

    s.pages = new TPageControl(s.form);
    s.pages->SetParent(s.form);
    s.pages->SetBounds(8, 44, 504, 290);
    s.head = new TTabSheet(s.form);
    s.head->SetPageControl(s.pages);
    s.head->SetCaption(A("表头"));
    s.body = new TTabSheet(s.form);
    s.body->SetPageControl(s.pages);
    s.body->SetCaption(A("商品明细"));

    // The page is active before the grid links to its data: the data grid sizes its window of records
    // to its height when it links.
    s.pages->SetActivePage(s.body);

    s.goods = std::make_unique<TDataSet>(nullptr);
    s.goods->FieldDefs()->Add("G_NO", ftString, 4);
    s.goods->FieldDefs()->Add("G_NAME", ftString, 30);
    s.goods->FieldDefs()->Add("QTY", ftString, 8);
    s.goods->FieldDefs()->Add("PRICE", ftString, 10);
    s.goods->CreateDataSet();
    const char* const titles[][2] = {
        {"G_NO", "序号"}, {"G_NAME", "商品名称"}, {"QTY", "数量"}, {"PRICE", "单价"}};
    for (auto& t : titles)
        s.goods->FieldByName(t[0])->SetDisplayLabel(A(t[1]));
    const char* const rows[][4] = {
        {"1", "电子元件", "120", "3.50"}, {"2", "钢材", "8", "1200.00"}, {"3", "纺织品", "45", "27.80"}};
    for (auto& r : rows)
        s.goods->AppendRecord({Variant(A(r[0])), Variant(A(r[1])), Variant(A(r[2])), Variant(A(r[3]))});
    s.goods->First();
    auto* source = new TDataSource(s.form);
    source->SetDataSet(s.goods.get());

    s.grid = new TDBGrid(s.form);
    s.grid->SetParent(s.body);
    s.grid->SetAlign(alClient);
    s.grid->SetDefaultRowHeight(22);
    s.grid->SetDataSource(source);
    for (int i = 0; i < s.grid->VisibleColumnCount(); ++i)
        s.grid->VisibleColumn(i)->SetWidth(i == 1 ? 150 : 90);
    return s;
}

}  // namespace

TEST_F(QtBackendTest, SampleFormScreenshotShowsTheGridCellsAndTheChineseCaptions) {
    TSampleForm s = MakeSampleForm();
    s.form->Show();
    const AnsiString path = ScreenshotPath("qt_sample_form.png");
    SaveFormScreenshot(s.form, path);

    QImage png(QString::fromStdString(path));
    ASSERT_FALSE(png.isNull()) << path;
    EXPECT_EQ(png.width(), 520);
    EXPECT_EQ(png.height(), 360);

    TBitmap shot;
    GrabForm(s.form, shot);
    ASSERT_EQ(shot.Width(), 520);
    ASSERT_EQ(shot.Height(), 360);
    // Not blank: the form's face, the white edit and grid, and dark text all appear.
    std::set<Integer> colours;
    for (int y = 0; y < shot.Height(); y += 3) {
        for (int x = 0; x < shot.Width(); x += 3)
            colours.insert(ColorToRGB(shot.Pixel(x, y)));
    }
    EXPECT_GT(colours.size(), 8u);

    // Text inside every title and data cell of the grid, and none below the last record.
    const TPoint grid = InForm(s.grid);
    ASSERT_EQ(s.grid->VisibleColumnCount(), 4);
    int bottom = 0;
    for (int row = 0; row <= 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int col = s.grid->GridColOf(column);
            TRect cell = OffsetRect(s.grid->CellRect(col, row), grid.X, grid.Y);
            ASSERT_FALSE(cell.IsEmpty()) << col << "," << row;
            bottom = std::max(bottom, cell.Bottom);
            // The current cell is highlighted (light text on a dark ground); the others have dark text.
            const bool current = col == s.grid->Col() && row == s.grid->Row();
            const TRect inside = InflateRect(cell, -1, -1);
            EXPECT_GT(current ? TextPixels(shot, inside) : DarkPixels(shot, inside), 4)
                << "no text in cell " << col << "," << row << " (" << AnsiToUtf8(s.grid->CellText(col, row))
                << ")";
        }
    }
    const TRect below =
        Rect(grid.X + 2, bottom + 2, grid.X + s.grid->Width() - 2, grid.Y + s.grid->Height() - 2);
    ASSERT_FALSE(below.IsEmpty());
    EXPECT_EQ(DarkPixels(shot, below), 0);
    // The label's and the button's captions and the edit's text are drawn where the controls are.
    for (TControl* c : std::initializer_list<TControl*>{s.label, s.button, s.edit}) {
        const TPoint at = InForm(c);
        EXPECT_GT(DarkPixels(shot, Bounds(at.X, at.Y, c->Width(), c->Height())), 10) << c->ClassName();
    }
    // Both tabs carry their captions.
    const TPoint pages = InForm(s.pages);
    for (int tab = 0; tab < 2; ++tab) {
        TRect r = OffsetRect(s.pages->TabRect(tab), pages.X, pages.Y);
        EXPECT_GT(DarkPixels(shot, InflateRect(r, -2, -2)), 10) << "tab " << tab;
    }
    delete s.form;
}

TEST_F(QtBackendTest, ModuleFontNamesMapToTheInstalledCjkFamily) {
    for (const AnsiString& name : {AnsiString("SimSun"), A("宋体"), AnsiString("MS Sans Serif")}) {
        EXPECT_EQ(MapFontName(name), "WenQuanYi Micro Hei") << AnsiToUtf8(name);
    }
    // Real metrics: a Chinese character is about as wide as the font is high, far wider than "1".
    TFont font;
    font.SetName("SimSun");
    font.SetHeight(-12);
    const int wide = FontMetrics().TextWidth(font, A("海关"));
    EXPECT_GE(wide, 20);
    EXPECT_LE(wide, 28);
    EXPECT_LT(FontMetrics().TextWidth(font, "11"), wide);
    EXPECT_GE(FontMetrics().TextHeight(font), 12);
}
