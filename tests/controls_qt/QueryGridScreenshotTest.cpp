// The query form's condition grid (the string grid) shown by the Qt backend on the offscreen platform:
// check-box cells of a boolean field in both states, the operator column's pick list with the editor
// open on it and its drop-down button, a click on that button, and a cell's own hint under the mouse.
//
// To keep the image:
//     ZTRQ_SCREENSHOT_DIR=/some/folder QT_QPA_PLATFORM=offscreen build/tests/test_controls_qt
//         --gtest_filter='QueryGrid*'   (one command line)
//     (writes /some/folder/query_condition_grid.png)
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <memory>

#include "controls/CellGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtBackendImpl.h"
#include "tests/platform/qt/ImageChecks.h"
#include "tests/platform/qt/QtTestSupport.h"
#include "tools/QvQBE.h"

// From platform/ui/DBGrids.h, whose event types clash with the string grid's.
TStringList* ControlTypeList(TDataSet* dataSet);

namespace {

class QueryGridScreenshot : public QtBackendTest {
  protected:
    void SetUp() override {
        QtBackendTest::SetUp();
        DialogScript().AnswerDefault(true);
        head = std::make_unique<TDataSet>(nullptr);
        head->FieldDefs()->Add("TG001", ftString, 4);
        head->FieldDefs()->Add("TG002", ftString, 11);
        head->FieldDefs()->Add("TG036", ftString, 1);
        head->CreateDataSet();
        head->FieldByName("TG001")->SetDisplayLabel(A("报关单别"));
        head->FieldByName("TG002")->SetDisplayLabel(A("报关单号"));
        head->FieldByName("TG036")->SetDisplayLabel(A("更新码"));
        ControlTypeList(head.get())->Add("TG036;CheckBox;Y;N");
        head->AppendRecord({Variant("3301"), Variant("20261100001"), Variant("N")});
        qbe = new TQBEForm(nullptr);
        qbe->AfterConstruction();
        qbe->SetupHeadQuery(head.get(), "IPSTG", false, "", "TG001,TG002");
        grid = qbe->sg1;
        // Two rows of the boolean field, one ticked, one not.
        qbe->SetGridField(3, A("更新码"));
        qbe->SetGridField(4, A("更新码"));
        grid->SetCells(TQBEForm::kValueColumn, 3, "Y");
        grid->SetCells(TQBEForm::kOperatorColumn, 1, "=");
        qbe->Show();
        grid->SetFocus();
    }
    void TearDown() override {
        qbe->Free();
        head.reset();
        QtBackendTest::TearDown();
    }
    TRect CellInForm(int col, int row) const {
        const TPoint at = InForm(grid);
        return OffsetRect(grid->CellRect(col, row), at.X, at.Y);
    }

    std::unique_ptr<TDataSet> head;
    TQBEForm* qbe = nullptr;
    TCellGrid* grid = nullptr;
};

TEST_F(QueryGridScreenshot, CheckBoxCellsAndThePickListButtonShow) {
    grid->FocusCell(TQBEForm::kOperatorColumn, 1);
    grid->ShowEditor();
    TNewInplaceEdit* editor = grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->EditStyle(), 2) << "the operators' drop-down list";
    Application->ProcessMessages();
    SaveFormScreenshot(qbe, ScreenshotPath("query_condition_grid.png"));
    TBitmap shot;
    GrabForm(qbe, shot);
    const int menu = shot.Height() - qbe->Height();

    // The check-box cells: the box on the row's stripe, no key colour, a tick in one only.
    std::vector<int> dark;
    for (int row : {3, 4}) {
        const TRect cell = OffsetRect(CellInForm(TQBEForm::kValueColumn, row), 0, menu);
        int key = 0;
        for (int y = cell.Top; y < cell.Bottom; ++y) {
            for (int x = cell.Left; x < cell.Right; ++x)
                key += ColorToRGB(shot.Pixel(x, y)) == 0xFF00FF;
        }
        EXPECT_EQ(key, 0) << "row " << row;
        dark.push_back(DarkPixels(shot, cell));
    }
    EXPECT_GT(dark[0], dark[1] + 10) << "the ticked box";

    // The editor keeps its right 16 pixels for the drop-down button: the button's face and its black
    // triangle, the cell's text left of it.
    TPoint at = InForm(editor);
    const TRect button = Bounds(at.X + editor->Width() - 16, at.Y + menu, 16, editor->Height());
    int face = 0;
    for (int y = button.Top; y < button.Bottom; ++y) {
        for (int x = button.Left; x < button.Right; ++x)
            face += ColorToRGB(shot.Pixel(x, y)) == ColorToRGB(clBtnFace);
    }
    EXPECT_GT(face, 60);
    EXPECT_GE(DarkPixels(shot, InflateRect(button, -3, -3)), 10);
    EXPECT_GT(TextPixels(shot, Bounds(at.X + 2, at.Y + menu + 2, editor->Width() - 20, editor->Height() - 4)),
              3);

    // A click on the button opens the list.
    QWidget* line = WidgetOf(editor);
    ASSERT_NE(line, nullptr);
    QWidget* target = line->childAt(editor->Width() - 8, editor->Height() / 2);
    ASSERT_NE(target, nullptr) << "the button is a part of its own over the line edit";
    const QPointF local(target->mapFrom(line, QPoint(editor->Width() - 8, editor->Height() / 2)));
    QMouseEvent press(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    EXPECT_TRUE(editor->ListVisible());
    editor->CloseList(false);
}

TEST_F(QueryGridScreenshot, ACellsHintShowsAtTheCellWhileTheMouseRestsOnIt) {
    const int savedPause = Application->HintPause();
    Application->SetHintPause(20);
    grid->SetShowHint(true);
    // Away from the screen's corner, where the offscreen platform keeps its cursor: Qt's own enter and
    // leave events would compete with the test's.
    qbe->SetBounds(300, 300, qbe->Width(), qbe->Height());
    Application->ProcessMessages();
    grid->SetCellHint(TQBEForm::kOperatorColumn, 2, A("比较方式"));
    grid->SetCellHint(TQBEForm::kLogicColumn, 2, A("与上一条件的关系"));
    QWidget* widget = WidgetOf(grid);
    ASSERT_NE(widget, nullptr);
    auto moveTo = [&](int col, int row) {
        const TRect cell = grid->CellRect(col, row);
        const QPointF local(cell.Left + 5, cell.Top + 5);
        QMouseEvent move(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    };
    auto waitForHint = [] {
        QElapsedTimer clock;
        clock.start();
        while (!QtBackend()->Hints().Window() && clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return QtBackend()->Hints().Window();
    };
    const TRect first = grid->CellRect(TQBEForm::kOperatorColumn, 2);
    QEnterEvent enter(QPointF(first.Left + 5, first.Top + 5), QPointF(first.Left + 5, first.Top + 5),
                      widget->mapToGlobal(QPointF(first.Left + 5, first.Top + 5)));
    QCoreApplication::sendEvent(widget, &enter);
    moveTo(TQBEForm::kOperatorColumn, 2);
    QLabel* hint = waitForHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QString::fromUtf8("比较方式"));
    EXPECT_EQ(hint->pos(), widget->mapToGlobal(QPoint(first.Left, first.Top)));

    // The next cell: this hint goes and that cell's comes; a cell without a hint of its own shows none.
    moveTo(TQBEForm::kLogicColumn, 2);
    EXPECT_EQ(QtBackend()->Hints().Window(), nullptr);
    hint = waitForHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QString::fromUtf8("与上一条件的关系"));
    moveTo(TQBEForm::kLogicColumn, 3);
    EXPECT_EQ(QtBackend()->Hints().Window(), nullptr);
    // A click cancels the hint; moving on to a cell with a hint brings that one.
    QtBackend()->Hints().Cancel();
    moveTo(TQBEForm::kOperatorColumn, 2);
    hint = waitForHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QString::fromUtf8("比较方式"));
    Application->SetHintPause(savedPause);
}

}  // namespace
