// Input through the Qt backend: native edits and combo boxes kept in step with their controls, keys
// by the key route, the mouse, message dialogs and modal forms shown for real, painting on the canvas.
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

#include "QtTestSupport.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {
// Sends a press and then a release straight to the widget, with no event loop; text is what the
// key types, left empty for keys such as F2 or Home.
void Key(QWidget* widget, int key, const QString& text = QString(),
         Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(widget, &release);
}

// The left button pressed, moved with it held, or released at a point.
void LeftButton(QWidget* widget, QEvent::Type type, QPoint at) {
    // A move changes no button but holds the left one; a release changes the left button and holds
    // none; a press both changes and holds it.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Press and release at the same point, with no move in between.
void Click(QWidget* widget, QPoint at) {
    LeftButton(widget, QEvent::MouseButtonPress, at);
    LeftButton(widget, QEvent::MouseButtonRelease, at);
}

// The control is owned by the parent and also placed in it; bounds are left, top, width and height
// in the parent's client area.
template <class T>
T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* control = new T(parent);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}
}  // namespace

TEST_F(QtBackendTest, EditTextAndCaretFollowTypingInputMethodsAndCode) {
    TForm form(nullptr);
    auto* edit = Add<TEdit>(&form, 10, 10, 150, 22);
    form.Show();
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(line, nullptr);

    // Text given to the control in the ANSI page arrives in the widget as Unicode.
    edit->SetText(A("海关"));
    EXPECT_EQ(line->text(), QString::fromUtf8("海关"));

    // Typed characters go through the control (the whole text was selected on entry, so it is replaced).
    ASSERT_EQ(form.ActiveControl(), edit);
    // With the whole text selected, the first key replaces it, so the result is "aB" and not
    // "海关aB".
    edit->SelectAll();
    Key(line, Qt::Key_A, "a");
    Key(line, Qt::Key_B, "B", Qt::ShiftModifier);
    EXPECT_EQ(edit->Text(), "aB");
    EXPECT_EQ(line->text(), "aB");
    // The widget's caret stands after the two typed characters.
    EXPECT_EQ(line->cursorPosition(), 2);

    // An input method's commit reaches the control in the ANSI page, the caret in bytes.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("报关"));
    QCoreApplication::sendEvent(line, &commit);
    EXPECT_EQ(edit->Text(), A("aB报关"));
    // SelStart counts bytes: "aB" is 2 and each of the two double-byte characters is 2 more, so 2
    // + 2 * 2 = 6, while the widget counts 4 characters.
    EXPECT_EQ(edit->SelStart(), 6);

    // Backspace takes the double-byte character whole; Home moves the caret in both.
    Key(line, Qt::Key_Backspace);
    // Both bytes of 关 go with one Backspace, in the control and in the widget.
    EXPECT_EQ(edit->Text(), A("aB报"));
    EXPECT_EQ(line->text(), QString::fromUtf8("aB报"));
    Key(line, Qt::Key_Home);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(line->cursorPosition(), 0);

    // A click in the widget places the caret in the control too.
    line->setCursorPosition(3);
    // Character 3 in the widget (a, B, 报) is byte 1 + 1 + 2 = 4 in the control.
    EXPECT_EQ(edit->SelStart(), 4);
}

TEST_F(QtBackendTest, KeysTakeTheKeyRouteKeyPreviewEnterAsTabAndTab) {
    TForm form(nullptr);
    auto* first = Add<TEdit>(&form, 10, 10, 100, 22);
    auto* second = Add<TEdit>(&form, 10, 40, 100, 22);
    auto* third = Add<TEdit>(&form, 10, 70, 100, 22);
    // KeyPreview gives the form's OnKeyDown each key before the active control; EnterAsTab makes
    // Return move the focus as Tab does.
    form.SetKeyPreview(true);
    form.SetEnterAsTab(true);
    std::vector<Word> seen;
    form.OnKeyDown = TKeyEvent::Closure([&](TObject*, Word& key, TShiftState shift) {
        seen.push_back(key);
        if (key == VK_F2 && shift.Contains(ssCtrl)) key = 0;  // the form keeps Ctrl+F2
    });
    int editKeys = 0;
    first->OnKeyDown = TKeyEvent::Closure([&](TObject*, Word&, TShiftState) { ++editKeys; });
    form.Show();
    ASSERT_EQ(form.ActiveControl(), first);

    // A plain F2 reaches both the form and the edit.
    Key(WidgetOf(first), Qt::Key_F2);
    // Ctrl+F2 reaches the form, which sets the key to 0, so the edit never sees it: two keys for
    // the form, one for the edit.
    Key(WidgetOf(first), Qt::Key_F2, QString(), Qt::ControlModifier);
    EXPECT_EQ(seen, (std::vector<Word>{VK_F2, VK_F2}));
    EXPECT_EQ(editKeys, 1);

    // With EnterAsTab, Return moves on to the next edit.
    Key(WidgetOf(first), Qt::Key_Return, "\r");
    EXPECT_EQ(form.ActiveControl(), second);
    Key(WidgetOf(second), Qt::Key_Tab, "\t");
    EXPECT_EQ(form.ActiveControl(), third);
    // Shift+Tab arrives as Backtab and moves back one edit.
    Key(WidgetOf(third), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    EXPECT_EQ(form.ActiveControl(), second);
    // Qt's focus widget in the form's window follows the active control.
    EXPECT_EQ(WidgetOf(&form)->focusWidget(), WidgetOf(second));
}

TEST_F(QtBackendTest, ComboBoxItemsAndChoiceFollowTheControl) {
    TForm form(nullptr);
    auto* combo = Add<TComboBox>(&form, 10, 10, 150, 22);
    // A drop-down list takes no typing, so the widget must not be editable.
    combo->SetStyle(csDropDownList);
    combo->Items()->Add(A("一般贸易"));
    combo->Items()->Add(A("来料加工"));
    int changes = 0;
    combo->OnChange = TNotifyEvent::Closure([&](TObject*) { ++changes; });
    // Opening the list fills it late, as lookups do.
    combo->OnDropDown = TNotifyEvent::Closure([&](TObject*) {
        // The count check adds the late item only once, however often the list is opened.
        if (combo->Items()->Count() == 2) combo->Items()->Add(A("进料加工"));
    });
    form.Show();
    auto* box = qobject_cast<QComboBox*>(WidgetOf(combo));
    ASSERT_NE(box, nullptr);
    // Before the list is opened, only the two items added so far reach the widget.
    EXPECT_EQ(box->count(), 2);
    EXPECT_FALSE(box->isEditable());

    combo->SetItemIndex(1);
    EXPECT_EQ(box->currentIndex(), 1);

    // Opening the popup runs OnDropDown first, so the late third item is already in the widget.
    box->showPopup();
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(box->count(), 3);
    // The activated signal is emitted as if the user had picked row 2.
    emit box->activated(2);
    box->hidePopup();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), A("进料加工"));
    // After both the code's SetItemIndex(1) and the picked row, the count is 1, so only one of
    // them raised OnChange.
    EXPECT_EQ(changes, 1);

    // The arrow keys choose through the control, and the widget follows.
    Key(box, Qt::Key_Up);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(box->currentIndex(), 1);
}

TEST_F(QtBackendTest, MessageDialogIsShownForRealAndRecorded) {
    QString text;
    QStringList buttons;
    // The lambda finds the box as Qt's active modal widget, so it has to run while MessageDlg
    // waits for an answer.
    Later([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda returns from the lambda only, not from the test.
        ASSERT_NE(box, nullptr);
        text = box->text();
        // The button texts are kept with their mnemonic ampersands, as the widget holds them, and
        // "&No" is matched that way.
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "&No") b->click();
        }
    });
    // mbYesNoCancel gives three buttons, and the click on No is what MessageDlg returns.
    const int answer = MessageDlg(A("保存修改吗?"), mtConfirmation, mbYesNoCancel);
    EXPECT_EQ(answer, mrNo);
    EXPECT_EQ(text, QString::fromUtf8("保存修改吗?"));
    EXPECT_TRUE(buttons.contains("&Yes") && buttons.contains("&No") && buttons.contains("Cancel"));
    // A dialog shown for real is recorded in the dialog script too, with its result.
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Result, mrNo);
}

TEST_F(QtBackendTest, ModalFormRunsUntilItsButtonIsClicked) {
    // Made on the heap so it can be checked after ShowModal returns and then deleted by the test.
    auto* form = new TForm(nullptr);
    form->SetCaption(A("选择"));
    auto* ok = Add<TButton>(form, 20, 20, 75, 25);
    ok->SetCaption("OK");
    // A click on a button with a modal result ends ShowModal with that result.
    ok->SetModalResult(mrOk);
    bool shown = false;
    Later([&] {
        QWidget* window = WindowOf(A("选择"));
        // While ShowModal runs, the window found by its caption must be modal.
        shown = window && window->isModal();
        // The point (10, 10) lies inside the 75 by 25 button.
        Click(WidgetOf(ok), QPoint(10, 10));
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(shown);
    // Once ShowModal returns, both the form and its widget are hidden.
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(WidgetOf(form)->isVisible());
    delete form;
}

TEST_F(QtBackendTest, ClosingTheModalWindowAnswersCancel) {
    TForm form(nullptr);
    form.SetCaption("Close me");
    // Closing the window from Qt, not through a button, makes ShowModal answer mrCancel.
    Later([&] { WindowOf("Close me")->close(); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
}

TEST_F(QtBackendTest, ClickOnATabChangesThePage) {
    TForm form(nullptr);
    auto* pages = Add<TPageControl>(&form, 0, 0, 300, 200);
    // Each sheet is owned by the form and joined to the page control through SetPageControl.
    auto* a = new TTabSheet(&form);
    a->SetPageControl(pages);
    a->SetCaption("One");
    auto* b = new TTabSheet(&form);
    b->SetPageControl(pages);
    b->SetCaption("Two");
    pages->SetActivePage(a);
    int changes = 0;
    // The handler is set after SetActivePage(a), so only the click below can count as a change.
    pages->OnChange = TNotifyEvent::Closure([&](TObject*) { ++changes; });
    form.Show();
    const TRect tab = pages->TabRect(1);
    // TabRect is in the page control's coordinates; 4 pixels in from its corner is inside the
    // second tab.
    Click(WidgetOf(pages), QPoint(tab.Left + 4, tab.Top + 4));
    EXPECT_EQ(pages->ActivePage(), b);
    EXPECT_EQ(changes, 1);
    // Only the active page's widget is visible.
    EXPECT_TRUE(WidgetOf(b)->isVisible());
    EXPECT_FALSE(WidgetOf(a)->isVisible());
}

TEST_F(QtBackendTest, PaintingGoesThroughTheCanvasOnTheWidget) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    // The paint box starts at (10, 10), so canvas point (0, 0) is pixel (10, 10) of the form's
    // image.
    auto* box = Add<TPaintBox>(&form, 10, 10, 60, 50);
    box->OnPaint = TNotifyEvent::Closure([&](TObject*) {
        TCanvas* c = box->Canvas();
        c->Brush()->SetColor(clRed);
        // FillRect leaves out the right and bottom edges: Rect(0, 0, 20, 20) fills canvas 0 to 19,
        // which is form pixels 10 to 29, so 30 is not red.
        c->FillRect(Rect(0, 0, 20, 20));
        c->Pen()->SetColor(clBlue);
        c->MoveTo(0, 30);
        // The line at canvas y 30 lands at form y 40, from x 10 through 19.
        c->LineTo(10, 30);
    });
    form.Show();
    TBitmap shot;
    // GrabForm copies the shown form into the bitmap in the form's own pixel coordinates.
    GrabForm(&form, shot);
    EXPECT_EQ(shot.Pixel(10, 10), clRed);
    EXPECT_EQ(shot.Pixel(29, 29), clRed);
    EXPECT_NE(shot.Pixel(30, 30), clRed);
    // The line leaves out its end point.
    EXPECT_EQ(shot.Pixel(10, 40), clBlue);
    EXPECT_EQ(shot.Pixel(19, 40), clBlue);
    EXPECT_NE(shot.Pixel(20, 40), clBlue);
}

TEST_F(QtBackendTest, ControlsAddedAfterShowGetPeersAndFreedOnesLoseThem) {
    TForm form(nullptr);
    form.Show();
    auto* late = Add<TButton>(&form, 5, 5, 60, 22);
    // ProcessMessages lets the backend make a widget for the control added after Show.
    Application->ProcessMessages();
    ASSERT_NE(WidgetOf(late), nullptr);
    EXPECT_TRUE(WidgetOf(late)->isVisible());
    // The QPointer turns null once the widget is deleted, so it can still be checked after the
    // control is freed.
    QPointer<QWidget> widget = WidgetOf(late);
    delete late;
    Application->ProcessMessages();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(QtBackendTest, RunReturnsWhenTheApplicationTerminates) {
    // Terminate from inside the running loop is what makes Run return.
    Later([] { Application->Terminate(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    // The terminated flag of the global Application is cleared so it does not carry into other
    // tests.
    Application->ResetTerminated();
}

TEST_F(QtBackendTest, GrabOfAFormNotShownRaises) {
    TForm form(nullptr);
    TBitmap bitmap;
    // Grabbing a form with no shown window throws instead of returning an empty image.
    EXPECT_THROW(GrabForm(&form, bitmap), EInvalidOperation);
}

TEST_F(QtBackendTest, TimersFireWhileTheEventLoopRuns) {
    TForm form(nullptr);
    auto* timer = new TTimer(&form);
    timer->SetInterval(20);
    int fired = 0;
    timer->OnTimer = TNotifyEvent::Closure([&](TObject*) {
        // Run keeps going until the third firing, so at least three intervals of 20 milliseconds
        // pass.
        if (++fired == 3) Application->Terminate();
    });
    auto* idle = new TTimer(&form);
    // A disabled timer must not fire even while the loop runs.
    idle->SetEnabled(false);
    int idleFired = 0;
    idle->OnTimer = TNotifyEvent::Closure([&](TObject*) { ++idleFired; });
    form.Show();
    Application->Run();
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(idleFired, 0);
    Application->ResetTerminated();
}

// The mouse on a grid's scroll bar scrolls the grid and leaves the cells (and their mouse events) alone:
// an arrow clicked, then the thumb dragged to the far end.
TEST_F(QtBackendTest, TheMouseOnAGridsScrollBarScrollsIt) {
    TForm form(nullptr);
    auto* grid = Add<TStringGrid>(&form, 0, 0, 300, 150);
    // Twenty columns do not fit in 300 pixels, so the grid shows a horizontal scroll bar.
    grid->SetColCount(20);
    int mouse = 0;  // the cells' presses and releases
    grid->OnMouseDown = TMouseEvent::Closure([&](TObject*, TMouseButton, TShiftState, int, int) { ++mouse; });
    grid->OnMouseUp = TMouseEvent::Closure([&](TObject*, TMouseButton, TShiftState, int, int) { ++mouse; });
    form.Show();
    ASSERT_TRUE(grid->HorzScrollBarVisible());
    QWidget* widget = WidgetOf(grid);
    const TRect bar = grid->ScrollBarRect(false);
    // Halfway down the bar's height, so the click lands on the bar and not on the cells above it.
    const int y = bar.Top + TCustomGrid::ScrollBarSize / 2;
    // Three pixels in from the bar's right end is on its arrow; one click leaves LeftCol at 2
    // while the current column stays 1.
    Click(widget, QPoint(bar.Right - 3, y));
    EXPECT_EQ(grid->LeftCol(), 2);
    EXPECT_EQ(grid->Col(), 1);
    // Presses on the scroll bar raise no OnMouseDown or OnMouseUp for the cells.
    EXPECT_EQ(mouse, 0);

    const TRect thumb = grid->ScrollThumbRect(false);
    // The drag starts inside the thumb and ends at the bar's right end.
    const QPoint from(thumb.Left + 2, y), to(bar.Right, y);
    LeftButton(widget, QEvent::MouseButtonPress, from);
    LeftButton(widget, QEvent::MouseMove, to);
    LeftButton(widget, QEvent::MouseButtonRelease, to);
    // At the far end the last column is the rightmost one shown: with 4 columns visible, LeftCol
    // is 16 and columns 16 to 19 show.
    EXPECT_EQ(grid->LeftCol(), 20 - grid->VisibleColCount());
    EXPECT_EQ(mouse, 0);
}

TEST_F(QtBackendTest, InputMethodTextReachesAGridEditor) {
    TForm form(nullptr);
    auto* grid = Add<TStringGrid>(&form, 0, 0, 300, 150);
    // goEditing is added to the grid's options set, keeping the options it already has.
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    form.Show();
    ASSERT_EQ(form.ActiveControl(), grid);
    QWidget* widget = WidgetOf(grid);
    // The grid's widget must accept input methods, or the commit below would not reach it.
    EXPECT_TRUE(widget->testAttribute(Qt::WA_InputMethodEnabled));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("钢材"));
    QCoreApplication::sendEvent(widget, &commit);
    // Return ends the editing and writes the text into cell (1, 1), the current cell.
    Key(widget, Qt::Key_Return, "\r");
    EXPECT_EQ(grid->Cells(1, 1), A("钢材"));
}

TEST_F(QtBackendTest, AStringGridEditsItsCellInAnEditOverTheCell) {
    TForm form(nullptr);
    auto* grid = Add<TStringGrid>(&form, 0, 0, 300, 150);
    // goTabs lets Tab move from cell to cell instead of leaving the grid.
    grid->SetOptions(grid->Options() + TGridOptions{goEditing, goTabs});
    grid->SetCells(1, 1, "old");
    form.Show();
    // A character typed into the grid opens an edit over the cell, which takes the focus and the rest.
    Key(WidgetOf(grid), Qt::Key_N, "n");
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(form.ActiveControl(), grid->InplaceEditor());
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(grid->InplaceEditor()));
    ASSERT_NE(line, nullptr);
    // The test also passes on a platform with no focus window, where no widget can have Qt's
    // focus.
    EXPECT_TRUE(line->hasFocus() || !QApplication::focusWindow()) << "the edit has Qt's focus";
    Key(line, Qt::Key_E, "e");
    EXPECT_EQ(line->text(), "ne");
    EXPECT_EQ(line->cursorPosition(), 2);
    const TRect cell = grid->CellRect(1, 1);
    // The editor covers exactly the cell's rectangle.
    EXPECT_EQ(line->geometry(), QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(grid->Cells(1, 1), "old") << "written only when the edit ends";
    // Escape takes it back; F2 edits the cell's text at its end; Tab writes it and moves on.
    Key(line, Qt::Key_Escape, QString(QChar(27)));
    EXPECT_EQ(grid->Cells(1, 1), "old");
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(form.ActiveControl(), grid);
    // F2 opens the same editor with the cell's own text and the caret at its end, so "r" is
    // appended.
    Key(WidgetOf(grid), Qt::Key_F2);
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), "old");
    Key(line, Qt::Key_R, "r");
    Key(line, Qt::Key_Tab, "\t");
    EXPECT_EQ(grid->Cells(1, 1), "oldr");
    // Tab writes "oldr", moves the current column from 1 to 2 and gives the focus back to the
    // grid.
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(form.ActiveControl(), grid);
}

// A click on a tool button leaves the focus where the clerk was typing; a window that goes hands the
// activation, and with it the keys, back to the window shown before it.
TEST_F(QtBackendTest, ToolButtonsTakeNoFocusAndAClosedWindowGivesTheKeysBack) {
    TForm form(nullptr);
    form.SetCaption("Owner");
    auto* edit = Add<TEdit>(&form, 10, 40, 150, 22);
    auto* bar = Add<TToolBar>(&form, 0, 0, 300, 30);
    // Owned by the form and placed on the tool bar.
    auto* button = new TToolButton(&form);
    button->SetParent(bar);
    int clicks = 0;
    button->OnClick = TNotifyEvent::Closure([&](TObject*) { ++clicks; });
    form.Show();
    edit->SetFocus();
    // processEvents lets Qt's focus settle on the edit before the click.
    QCoreApplication::processEvents();
    QWidget* buttonWidget = WidgetOf(button);
    ASSERT_NE(buttonWidget, nullptr);
    // QTest sends a real press and release at a point inside the button.
    QTest::mouseClick(buttonWidget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form.ActiveControl(), edit);
    // The bar's widget takes no focus, which keeps the focus on the edit.
    EXPECT_EQ(WidgetOf(bar)->focusPolicy(), Qt::NoFocus);

    TForm dialog(nullptr);
    dialog.SetCaption("Over it");
    dialog.Show();
    QCoreApplication::processEvents();
    // Showing a second window makes it Qt's active window.
    EXPECT_EQ(QApplication::activeWindow(), WidgetOf(&dialog));
    dialog.Hide();
    QCoreApplication::processEvents();
    // Hiding it hands the activation back to the form and Qt's focus back to its edit.
    EXPECT_EQ(QApplication::activeWindow(), WidgetOf(&form));
    EXPECT_EQ(QApplication::focusWidget(), WidgetOf(edit));
}

TEST_F(QtBackendTest, MemoLinesTravelWithCrLfInTheControlAndLfInTheWidget) {
    TForm form(nullptr);
    auto* memo = Add<TMemo>(&form, 0, 0, 200, 100);
    memo->Lines()->Add(A("第一行"));
    memo->Lines()->Add("two");
    form.Show();
    auto* widget = qobject_cast<QPlainTextEdit*>(WidgetOf(memo));
    ASSERT_NE(widget, nullptr);
    // The widget joins the lines with a bare line feed and adds none after the last one.
    EXPECT_EQ(widget->toPlainText(), QString::fromUtf8("第一行\ntwo"));

    // Enter in the memo types a line break through the control.
    memo->SetSelStart(static_cast<int>(memo->Text().size()));
    Key(widget, Qt::Key_Return, "\r");
    Key(widget, Qt::Key_X, "x");
    // Return and then "x" make a third line holding "x".
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Strings(2), "x");
    EXPECT_EQ(widget->toPlainText(), QString::fromUtf8("第一行\ntwo\nx"));
    // The widget counts characters: 3 + 1 + 3 + 1 + 1 = 9.
    EXPECT_EQ(widget->textCursor().position(), 9);
}

TEST_F(QtBackendTest, RightClickPopsTheMenuUpAndClicksTheChosenItem) {
    TForm form(nullptr);
    form.SetBounds(100, 50, 300, 200);
    auto* menu = new TPopupMenu(&form);
    auto* copy = new TMenuItem(menu);
    copy->SetCaption(A("复制(&C)"));
    menu->Items()->Add(copy);
    auto* line = new TMenuItem(menu);
    // A caption of "-" becomes a separator, which the list below shows as "-".
    line->SetCaption("-");
    menu->Items()->Add(line);
    auto* off = new TMenuItem(menu);
    off->SetCaption("Off");
    // A disabled item is still shown in the menu.
    off->SetEnabled(false);
    menu->Items()->Add(off);
    int copies = 0;
    copy->OnClick = TNotifyEvent::Closure([&](TObject*) { ++copies; });
    auto* panel = Add<TPanel>(&form, 10, 10, 100, 60);
    panel->SetPopupMenu(menu);
    form.Show();

    QStringList shown;
    Later([&] {
        // The lambda finds the menu as Qt's active popup, so it runs while the menu is up.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        for (QAction* a : popup->actions())
            shown << (a->isSeparator() ? "-" : a->text());
        // The first action is the copy item; Return on it clicks that item.
        popup->setActiveAction(popup->actions().first());
        Key(popup, Qt::Key_Return);
    });
    QWidget* widget = WidgetOf(panel);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // A right press and then a release on the panel pop its menu up.
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);

    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("复制(&C)"), "-", "Off"}));
    EXPECT_EQ(copies, 1);
    // The popup point is on the screen: 100 + 10 + 5 = 115 and 50 + 10 + 5 = 65.
    EXPECT_EQ(menu->PopupPoint(), (TPoint{115, 65}));
}

TEST_F(QtBackendTest, BitButtonShowsItsGlyphWithoutTheTransparentColour) {
    TForm form(nullptr);
    auto* button = Add<TBitBtn>(&form, 10, 10, 90, 30);
    button->SetCaption("Go");
    TBitmap glyph;
    glyph.SetSize(12, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x)
            glyph.SetPixel(x, y, x < 2 ? clFuchsia : clRed);
    }
    button->SetGlyph(&glyph);
    form.Show();
    TBitmap shot;
    GrabForm(&form, shot);
    int red = 0, fuchsia = 0;
    // The rows and columns scanned are those the 90 by 30 button covers in the form's image.
    for (int y = 10; y < 40; ++y) {
        for (int x = 10; x < 100; ++x) {
            red += shot.Pixel(x, y) == clRed;
            fuchsia += shot.Pixel(x, y) == clFuchsia;
        }
    }
    // The glyph's ten red columns of 12 pixels give 120 red pixels, and its fuchsia columns must
    // not be drawn at all.
    EXPECT_GE(red, 100);
    EXPECT_EQ(fuchsia, 0);
}

TEST_F(QtBackendTest, FormsShownHeadlessGetWindowsWhenTheBackendStarts) {
    // With the backend stopped, the form and its edit are made and shown with no Qt widgets.
    StopQtBackend();
    TForm form(nullptr);
    form.SetCaption("Early");
    auto* edit = Add<TEdit>(&form, 0, 0, 80, 22);
    edit->SetText("kept");
    form.Show();
    // Starting the backend gives windows to forms that are already shown, carrying over their
    // state, such as the edit's text.
    StartQtBackend();
    ASSERT_NE(WindowOf("Early"), nullptr);
    auto* line = qobject_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "kept");
}

TEST_F(QtBackendTest, TheClipboardIsTheDesktopsWhileTheBackendRuns) {
    // The text, tab and all, reaches the desktop's clipboard unchanged and comes back from it in
    // the ANSI page.
    Clipboard()->SetAsText(A("进口报关单\tTG002"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("进口报关单\tTG002"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8("报关日期"));
    EXPECT_EQ(Clipboard()->AsText(), A("报关日期"));
    // Headless again, the process keeps its own store.
    StopQtBackend();
    Clipboard()->SetAsText("TG003");
    EXPECT_EQ(Clipboard()->AsText(), "TG003");
    StartQtBackend();
    // Once restarted, the clipboard is the desktop's again, which still holds the text set before
    // the stop.
    EXPECT_EQ(Clipboard()->AsText(), A("报关日期"));
}
