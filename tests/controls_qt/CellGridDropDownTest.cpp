// The aligned string grid's drop-down list shown by the Qt backend on the offscreen platform: a popup
// window of its own under the cell, painted with its items, that a click takes an item from while the
// editor keeps the focus. The form and the popup are saved together to PNG.
//
// To keep the image:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//         --gtest_filter='CellGridDropDownQt*'   (one command line)
//     (writes /some/folder/cellgrid_dropdown.png)
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "controls/CellGrid.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPeer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/qt/QtTestSupport.h"

namespace {

// Pixels that stand out from the rectangle's most common colour: text in any colour on any ground.
int TextPixels(const QImage& image, const QRect& r) {
    std::map<QRgb, int> counts;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), image.height() - 1); ++y) {
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), image.width() - 1); ++x)
            ++counts[image.pixel(x, y)];
    }
    if (counts.empty()) return 0;
    auto ground = std::max_element(counts.begin(), counts.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    int count = 0;
    for (const auto& [rgb, n] : counts) {
        if (std::abs(qGray(rgb) - qGray(ground->first)) >= 80) count += n;
    }
    return count;
}

AnsiString ScreenshotPath() {
    const char* dir = std::getenv("ZTRQ_SCREENSHOT_DIR");
    std::string folder = dir && *dir ? dir : testing::TempDir();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + "cellgrid_dropdown.png";
}

void Click(QWidget* widget, const QPoint& at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class CellGridDropDownQt : public QtBackendTest {};

TEST_F(CellGridDropDownQt, TheOpenListIsAPopupWindowUnderTheCell) {
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 80, 320, 220);
    form->SetCaption("Drop-down");
    auto* grid = new TCellGrid(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 300, 150);
    grid->SetColCount(3);
    grid->SetRowCount(5);
    grid->SetColWidths(1, 120);
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetControl(1, -1, ct_PickList, "Alpha\tA\nBeta\tB\nGamma\tC\nDelta\tD", 0);
    grid->SetCells(1, 1, "Beta");
    form->Show();
    grid->SetFocus();
    grid->FocusCell(1, 1);
    grid->ShowEditor();
    TNewInplaceEdit* ed = grid->InplaceEditor();
    ASSERT_NE(ed, nullptr);
    Application->ProcessMessages();
    ed->OpenList();
    Application->ProcessMessages();

    TPopupListbox* list = ed->DropDownList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsOpen());
    QWidget* popup = WidgetOf(list);
    QWidget* window = WidgetOf(form);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(popup->isWindow());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->window()->windowType(), Qt::ToolTip);
    EXPECT_EQ(popup->parentWidget(), window) << "the popup goes with the form's window";
    EXPECT_EQ(popup->geometry(), QRect(list->Left(), list->Top(), list->Width(), list->Height()));
    // Right under the editor.
    const TPoint edAt = ed->ClientToScreen(Point(0, 0));
    EXPECT_EQ(list->Top(), edAt.Y + ed->Height());
    EXPECT_EQ(list->Left(), edAt.X);

    // The form with the popup over it, as the screen shows them.
    const QImage formImage = window->grab().toImage();
    const QImage popupImage = popup->grab().toImage();
    const QPoint offset(list->Left() - form->Left(), list->Top() - form->Top());
    QImage shot(std::max(formImage.width(), offset.x() + popupImage.width()),
                std::max(formImage.height(), offset.y() + popupImage.height()), QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        painter.drawImage(0, 0, formImage);
        painter.drawImage(offset, popupImage);
    }
    const AnsiString path = ScreenshotPath();
    ASSERT_TRUE(shot.save(QString::fromStdString(path), "PNG")) << path;
    // Every item of the list carries text.
    for (int i = 0; i < list->Items()->Count(); ++i) {
        const QRect item(offset.x() + 4, offset.y() + 2 + i * list->ItemHeight(), list->Width() - 8,
                         list->ItemHeight());
        EXPECT_GT(TextPixels(shot, item), 3) << "item " << i;
    }

    // A click on the fourth item in the popup window takes it; the list closes.
    Click(popup, QPoint(10, 2 + 3 * list->ItemHeight() + list->ItemHeight() / 2));
    Application->ProcessMessages();
    EXPECT_FALSE(list->IsOpen());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(grid->Cells(1, 1), "Delta");

    form->Free();
}

}  // namespace
