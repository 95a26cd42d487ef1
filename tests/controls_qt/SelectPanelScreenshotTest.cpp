// The selection panel's list of chosen values shown by the Qt backend on the offscreen platform: as the
// panel makes it (no column titles, the selection kept visible while another control has the focus),
// and with its titles on and its columns sharing the width, sorted by a click on a title.
//
// To keep the image:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//         --gtest_filter='SelectPanelScreenshot*'   (one command line)
//     (writes /some/folder/select_panel_list.png)
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "controls/SelectPnl.h"
#include "platform/qt/QtBackend.h"
#include "platform/ui/ListView.h"
#include "tests/platform/qt/ImageChecks.h"
#include "tests/platform/qt/QtTestSupport.h"

namespace {

class SelectPanelScreenshot : public QtBackendTest {};

TEST_F(SelectPanelScreenshot, TheListShowsItsValuesAndSortsByATitle) {
    auto* form = new TForm(nullptr);
    form->SetCaption(A("多选条件"));
    form->SetBounds(0, 0, 460, 280);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 245, 120, 21);
    auto makePanel = [&](int left, const char* caption) {
        auto* panel = new TSelectPanel(form);
        panel->SetParent(form);
        panel->SetCaption(A(caption));
        panel->SetStyle(sp_Discrete);
        panel->SetBounds(left, 8, 215, 225);
        const char* values[][2] = {{"3302", "转厂进口"}, {"3301", "一般进口"}, {"3303", "保税进口"}};
        for (const auto& v : values) {
            TListItem* item = panel->Items()->Add();
            item->SetCaption(A(v[0]));
            item->SubItems()->Add(A(v[1]));
        }
        return panel;
    };
    TSelectPanel* plain = makePanel(8, "单别");
    plain->Columns()->Items(0)->SetWidth(60);
    plain->Columns()->Add()->SetWidth(120);
    plain->Items()->Item(1)->SetSelected(true);
    TSelectPanel* titled = makePanel(236, "单别（排序）");
    titled->Columns()->Items(0)->SetCaption(A("单别"));
    titled->Columns()->Add()->SetCaption(A("名称"));
    titled->SetColumnsAutoSize(true);
    titled->SetShowColumnHeader(true);
    form->Show();
    edit->SetFocus();

    // A click on the first title sorts the values by it; a second click turns the order round.
    QWidget* list = WidgetOf(titled->lvList);
    ASSERT_NE(list, nullptr);
    auto clickTitle = [&] {
        const QPointF at(10, 8);
        QMouseEvent press(QEvent::MouseButtonPress, at, list->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &release);
    };
    clickTitle();
    EXPECT_EQ(titled->Items()->Item(0)->Caption(), "3301");
    clickTitle();
    EXPECT_EQ(titled->Items()->Item(0)->Caption(), "3303");
    edit->SetFocus();
    EXPECT_EQ(titled->Columns()->Items(0)->Width(), titled->Columns()->Items(1)->Width());

    SaveFormScreenshot(form, ScreenshotPath("select_panel_list.png"));
    TBitmap shot;
    GrabForm(form, shot);
    // Without titles the first value stands at the top of the list; the chosen value keeps a grey bar
    // while the edit has the focus.
    const TPoint at = InForm(plain->lvList);
    EXPECT_GT(TextPixels(shot, Bounds(at.X + 4, at.Y + 3, 50, 14)), 5) << "the first row at the top";
    int bar = 0;
    const int rowTop = at.Y + 2 + 17 + 3;
    for (int x = at.X + 70; x < at.X + 180; ++x)
        bar += ColorToRGB(shot.Pixel(x, rowTop)) == ColorToRGB(clBtnFace);
    EXPECT_GT(bar, 80) << "the selected second row";
    // With titles, the title row holds both titles.
    const TPoint titledAt = InForm(titled->lvList);
    EXPECT_GT(TextPixels(shot, Bounds(titledAt.X + 4, titledAt.Y + 3, 40, 14)), 5);
    form->Free();
}

}  // namespace
