// A browsing form with a menu bar, a tree view, a splitter and a report-style list view, shown on the
// offscreen platform and saved to PNG; the image is checked where each part should be.
//
// To keep the image: QT_QPA_PLATFORM=offscreen ZTRQ_SCREENSHOT_DIR=/some/folder test_platform_qt
//     --gtest_filter='*BrowseForm*'   (writes /some/folder/qt_browse_form.png)
#include <QImage>
#include <QMenuBar>

#include "ImageChecks.h"
#include "QtTestSupport.h"
#include "platform/qt/QtViews.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TreeView.h"

namespace {
// Handles to the parts of the browse form that the test measures. Every control and the menu are
// owned by form, so deleting form frees them all, and the test reaches them through these fields
// only after building.
struct TBrowseForm {
    TForm* form;
    TTreeView* tree;
    TSplitter* splitter;
    TListView* list;
    TTreeNode* shanghai;
};

// Builds the form without showing it. The form's bounds are its client area, so once the menu is
// set the shown window is the bar's height taller, and the test expects a 560 by 340 image plus
// the bar.
TBrowseForm MakeBrowseForm() {
    TBrowseForm b{};
    b.form = new TForm(nullptr);
    b.form->SetCaption(A("报关单浏览"));
    b.form->SetBounds(30, 30, 560, 340);
    b.form->Font()->SetName(A("宋体"));
    b.form->Font()->SetHeight(-12);

    // The menu is owned by the form and is freed with it.
    auto* menu = new TMainMenu(b.form);
    // Each top-level caption gets one subitem of its own, so all three titles carry a menu under
    // them.
    for (const char* top : {"文件(&F)", "编辑(&E)", "帮助(&H)"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(A(top));
        menu->Items()->Add(item);
        auto* sub = new TMenuItem(menu);
        sub->SetCaption(A("打开(&O)"));
        item->Add(sub);
    }
    b.form->SetMenu(menu);

    b.tree = new TTreeView(b.form);
    b.tree->SetParent(b.form);
    // Left-aligned with width 170, the tree takes the left 170 pixels of the client area at full
    // height, below the bar.
    b.tree->SetAlign(alLeft);
    b.tree->SetWidth(170);
    TTreeNodes* nodes = b.tree->Items();
    TTreeNode* customs = nodes->Add(nullptr, A("海关"));
    b.shanghai = nodes->AddChild(customs, A("上海海关"));
    for (const char* d : {"进口报关单", "出口报关单"})
        nodes->AddChild(b.shanghai, A(d));
    nodes->AddChild(customs, A("天津海关"));
    TTreeNode* other = nodes->Add(nullptr, A("其他"));
    nodes->AddChild(other, A("转关单"));
    // Both levels are opened so that shanghai's two children become visible nodes. The last root
    // stays closed, so its child is never walked by the test.
    customs->Expand(false);
    b.shanghai->Expand(false);
    b.tree->SetSelected(b.shanghai);

    b.splitter = new TSplitter(b.form);
    b.splitter->SetParent(b.form);
    // Also left-aligned, and given a Left past the tree's edge, so the left alignment places it
    // after the tree and not before it.
    b.splitter->SetAlign(alLeft);
    b.splitter->SetLeft(180);

    b.list = new TListView(b.form);
    b.list->SetParent(b.form);
    b.list->SetAlign(alClient);
    // Report style draws the column titles, which the test checks through ListColumnRect.
    b.list->SetViewStyle(vsReport);
    b.list->SetRowSelect(true);
    b.list->SetGridLines(true);
    const char* titles[] = {"报关单号", "申报日期", "状态"};
    const int widths[] = {130, 100, 80};
    for (int c = 0; c < 3; ++c) {
        TListColumn* column = b.list->Columns()->Add();
        column->SetCaption(A(titles[c]));
        column->SetWidth(widths[c]);
    }
    // The first two columns hold only ASCII text and are passed as they are. The third holds
    // Chinese text and goes through A to reach the ANSI page.
    const char* rows[][3] = {{"220120260001", "2026-12-01", "已审核"},
                             {"220120260002", "2026-12-02", "未审核"},
                             {"220120260003", "2026-12-05", "已退单"},
                             {"220120260004", "2026-12-09", "已审核"}};
    for (const auto& r : rows) {
        TListItem* item = b.list->Items()->Add();
        item->SetCaption(r[0]);
        item->SubItems()->Add(r[1]);
        item->SubItems()->Add(A(r[2]));
    }
    // Row 1 is the one the test expects drawn in clHighlight, and it is the only such row.
    b.list->SetItemIndex(1);
    return b;
}
}  // namespace

TEST_F(QtBackendTest, BrowseFormScreenshotShowsTheMenuBarTreeAndListView) {
    TBrowseForm b = MakeBrowseForm();
    b.form->Show();
    // The list has the focus when the shot is taken, and its selected row is then compared with
    // clHighlight.
    b.list->SetFocus();
    const AnsiString path = ScreenshotPath("qt_browse_form.png");
    SaveFormScreenshot(b.form, path);
    QImage png(QString::fromStdString(path));
    ASSERT_FALSE(png.isNull()) << path;

    // The bar is a child of the form's window widget. Its height is read from the shown bar, and
    // every later rectangle depends on it.
    auto* bar = WidgetOf(b.form)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const int barHeight = bar->height();
    EXPECT_EQ(png.size(), QSize(560, 340 + barHeight));
    TBitmap shot;
    GrabForm(b.form, shot);
    // The menu captions across the top.
    for (QAction* action : bar->actions()) {
        // Each title's rectangle on the bar, trimmed 2 pixels at each side, must hold dark caption
        // pixels in the top band of the grab.
        const QRect r = bar->actionGeometry(action);
        EXPECT_GT(DarkPixels(shot, Rect(r.left() + 2, 2, r.right() - 2, barHeight - 2)), 10)
            << action->text().toStdString();
    }
    // InForm places a control in the client area. The grab starts at the window's top, so each
    // rectangle is also pushed down by barHeight.
    auto inShot = [&](const TControl* c, const TRect& r) {
        const TPoint at = InForm(c);
        return OffsetRect(r, at.X, at.Y + barHeight);
    };
    // The list's column titles and every cell of every row; the selected row highlighted.
    for (int c = 0; c < 3; ++c) {
        // The title rectangles are shrunk 3 pixels on every side to keep off the header's borders.
        EXPECT_GT(DarkPixels(shot, InflateRect(inShot(b.list, ListColumnRect(b.list, c)), -3, -3)), 10)
            << "title " << c;
    }
    for (int i = 0; i < b.list->Items()->Count(); ++i) {
        const TRect row = inShot(b.list, ListItemRect(b.list, WidgetOf(b.list), i));
        ASSERT_FALSE(row.IsEmpty()) << i;
        // Cells are walked from the row's left edge by the column widths 130, 100 and 80. The
        // first cell spans x to x+130 and the second x+130 to x+230. TextPixels is used because
        // the selected row's text is light on a dark ground.
        int x = row.Left;
        for (int c = 0; c < 3; ++c) {
            const int w = b.list->Columns()->Items(c)->Width();
            EXPECT_GT(TextPixels(shot, Rect(x + 2, row.Top + 1, x + w - 2, row.Bottom - 1)), 6)
                << "row " << i << " column " << c;
            x += w;
        }
        // The ground is sampled 3 pixels in from the row's right end, at half its height. It must
        // equal clHighlight for row 1 and differ from it for every other row.
        const Integer ground = ColorToRGB(shot.Pixel(row.Right - 3, row.Top + row.Height() / 2));
        EXPECT_EQ(ground == ColorToRGB(clHighlight), i == 1) << "row " << i;
    }
    // The tree's visible nodes with their text, the expanded ones with a button.
    for (TTreeNode* node = b.tree->Items()->GetFirstNode(); node; node = node->GetNextVisible()) {
        // GetNextVisible walks only nodes whose parents are open. The node rectangle comes in tree
        // widget coordinates and is moved into the shot.
        const TRect text = inShot(b.tree, TreeNodeRect(b.tree, WidgetOf(b.tree), node));
        ASSERT_FALSE(text.IsEmpty()) << AnsiToUtf8(node->Text());
        EXPECT_GT(TextPixels(shot, InflateRect(text, -1, -1)), 10) << AnsiToUtf8(node->Text());
        // The button box is checked for every node with children, whether it is open (customs,
        // shanghai) or closed (the last root).
        if (node->HasChildren()) {
            const TRect box = inShot(b.tree, TreeButtonRect(b.tree, WidgetOf(b.tree), node));
            EXPECT_GT(DarkPixels(shot, box), 4) << AnsiToUtf8(node->Text());
        }
    }
    // Freeing the form frees the tree, list, splitter and menu it owns.
    delete b.form;
}
