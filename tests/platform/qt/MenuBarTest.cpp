// A form's main menu as the menu bar of its window: actions with the items' texts and states, kept in
// step with the model at once, clicks reaching OnClick, the window growing by the bar's height.
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "QtTestSupport.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {
TMenuItem* Item(TMenu* menu, TMenuItem* parent, const AnsiString& caption, TShortCut shortCut = scNone) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->SetShortCut(shortCut);
    parent->Add(item);
    return item;
}

QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

class MenuBarTest : public QtBackendTest {
  protected:
    void SetUp() override {
        QtBackendTest::SetUp();
        form = new TForm(nullptr);
        form->SetCaption("Menus");
        form->SetBounds(10, 20, 320, 200);
        menu = new TMainMenu(form);
        file = Item(menu, menu->Items(), A("文件(&F)"));
        open = Item(menu, file, A("打开(&O)"), ShortCut('O', TShiftState{ssCtrl}));
        Item(menu, file, "-");
        save = Item(menu, file, A("保存(&S)"));
        save->SetEnabled(false);
        hidden = Item(menu, file, "Hidden");
        hidden->SetVisible(false);
        view = Item(menu, menu->Items(), "&View");
        grid = Item(menu, view, "&Grid lines");
        grid->SetAutoCheck(true);
        grid->SetChecked(true);
        help = Item(menu, menu->Items(), "&Help");
        open->OnClick = TNotifyEvent::Closure([this](TObject*) { ++opens; });
        help->OnClick = TNotifyEvent::Closure([this](TObject*) { ++helps; });
        form->SetMenu(menu);
        form->Show();
        window = WidgetOf(form);
        bar = window ? window->findChild<QMenuBar*>() : nullptr;
    }
    void TearDown() override {
        delete form;
        QtBackendTest::TearDown();
    }
    QAction* ActionOf(TMenuItem* item) const {
        return static_cast<TQtFormPeer*>(form->Peer())->Window()->MenuBar()->ActionOf(item);
    }

    TForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem *file = nullptr, *open = nullptr, *save = nullptr, *hidden = nullptr, *view = nullptr,
              *grid = nullptr, *help = nullptr;
    int opens = 0, helps = 0;
    QWidget* window = nullptr;
    QMenuBar* bar = nullptr;
};
// A menu that opens clicks its item first (as the window system's menus do): the item may fill the menu
// then, and what it adds shows in the menu that is opening.
TEST_F(MenuBarTest, AMenuClicksItsItemAsItOpensAndShowsWhatTheClickAdded) {
    int opened = 0;
    view->OnClick = TNotifyEvent::Closure([&](TObject*) {
        if (++opened == 1) Item(menu, view, "&Ruler");
    });
    const QRect title = bar->actionGeometry(ActionOf(view));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
    EXPECT_EQ(opened, 1);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Texts(popup->actions()), (QStringList{"&Grid lines", "&Ruler"}));
    popup->close();
}

}  // namespace

TEST_F(MenuBarTest, ItemsShowWithAcceleratorsShortcutsAndStatesAboveTheClientArea) {
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(Texts(bar->actions()), (QStringList{QString::fromUtf8("文件(&F)"), "&View", "&Help"}));
    QMenu* fileMenu = bar->actions()[0]->menu();
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_EQ(Texts(fileMenu->actions()), (QStringList{QString::fromUtf8("打开(&O)\tCtrl+O"), "-",
                                                       QString::fromUtf8("保存(&S)"), "Hidden"}));
    EXPECT_TRUE(ActionOf(open)->isEnabled());
    EXPECT_FALSE(ActionOf(save)->isEnabled());
    EXPECT_FALSE(ActionOf(hidden)->isVisible());
    // Only displayed: the form's key route owns the shortcut.
    EXPECT_TRUE(ActionOf(open)->shortcut().isEmpty());
    EXPECT_TRUE(ActionOf(grid)->isCheckable());
    EXPECT_TRUE(ActionOf(grid)->isChecked());

    // The form's bounds are the client area's; the window is the bar's height taller.
    const int barHeight = bar->height();
    EXPECT_GT(barHeight, 10);
    EXPECT_EQ(window->geometry(), QRect(10, 20, 320, 200 + barHeight));
    auto* client = static_cast<TQtFormPeer*>(form->Peer())->ClientWidget();
    EXPECT_EQ(client->geometry(), QRect(0, barHeight, 320, 200));
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(5, 6, 80, 22);
    Application->ProcessMessages();
    EXPECT_EQ(WidgetOf(edit)->parentWidget(), client);
    EXPECT_EQ(WidgetOf(edit)->mapTo(window, QPoint(0, 0)), QPoint(5, 6 + barHeight));
}

TEST_F(MenuBarTest, TriggeredActionsClickTheirItems) {
    ActionOf(open)->trigger();
    ActionOf(help)->trigger();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(helps, 1);
    // AutoCheck toggles the model's check mark, which the action shows.
    ActionOf(grid)->trigger();
    EXPECT_FALSE(grid->Checked());
    EXPECT_FALSE(ActionOf(grid)->isChecked());
    // A disabled item does nothing even when its action is triggered from outside.
    open->SetEnabled(false);
    ActionOf(open)->setEnabled(true);
    ActionOf(open)->trigger();
    EXPECT_EQ(opens, 1);
}

TEST_F(MenuBarTest, ShortcutAndAltLetterGoThroughTheKeyRouteOnce) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_O, Qt::ControlModifier, "\x0f");
    QCoreApplication::sendEvent(window, &press);
    EXPECT_EQ(opens, 1);

    QKeyEvent alt(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, "f");
    QCoreApplication::sendEvent(window, &alt);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, bar->actions()[0]->menu());
    popup->close();
}

TEST_F(MenuBarTest, ModelChangesReachTheBarAtOnce) {
    open->SetCaption(A("打开文件(&O)..."));
    open->SetShortCut(ShortCut(VK_F3, TShiftState{}));
    save->SetEnabled(true);
    hidden->SetVisible(true);
    grid->SetChecked(false);
    EXPECT_EQ(ActionOf(open)->text(), QString::fromUtf8("打开文件(&O)...\tF3"));
    EXPECT_TRUE(ActionOf(save)->isEnabled());
    EXPECT_TRUE(ActionOf(hidden)->isVisible());
    EXPECT_FALSE(ActionOf(grid)->isChecked());
    view->SetVisible(false);
    EXPECT_FALSE(ActionOf(view)->isVisible());

    // Items added and freed: the bar is built again, and the new item clicks.
    TMenuItem* added = Item(menu, help, "&About");
    int abouts = 0;
    added->OnClick = TNotifyEvent::Closure([&](TObject*) { ++abouts; });
    ASSERT_NE(ActionOf(help)->menu(), nullptr);
    EXPECT_EQ(Texts(ActionOf(help)->menu()->actions()), QStringList{"&About"});
    ActionOf(added)->trigger();
    EXPECT_EQ(abouts, 1);
    delete hidden;
    EXPECT_EQ(Texts(ActionOf(file)->menu()->actions()).size(), 3);

    // A click that changes the items builds the bar again under the triggered action.
    added->OnClick = TNotifyEvent::Closure([&](TObject*) {
        delete save;
        save = nullptr;
        ++abouts;
    });
    QPointer<QAction> triggered = ActionOf(added);
    triggered->trigger();
    Application->ProcessMessages();
    EXPECT_TRUE(triggered.isNull());
    EXPECT_EQ(Texts(ActionOf(file)->menu()->actions()).size(), 2);
    ActionOf(added)->trigger();
    EXPECT_EQ(abouts, 3);
}

TEST_F(MenuBarTest, TheBarGoesWithTheMenu) {
    const int barHeight = bar->height();
    form->SetMenu(nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(window->height(), 200);
    form->SetMenu(menu);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(window->height(), 200 + barHeight);
    // Freeing the menu while it is shown.
    delete menu;
    Application->ProcessMessages();
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->actions().isEmpty());
    EXPECT_EQ(window->height(), 200);
    // The user resizing the window changes the form by the client area.
    window->resize(400, 300);
    EXPECT_EQ(form->Height(), 300);
}

TEST_F(MenuBarTest, ChoosingFromTheOpenMenuSurvivesAClickThatRebuildsTheBar) {
    // The click frees an item (the bar is built again) and lets the queued work run, as a handler that
    // shows a form does.
    open->OnClick = TNotifyEvent::Closure([this](TObject*) {
        ++opens;
        delete hidden;
        hidden = nullptr;
        Application->ProcessMessages();
    });
    bar->setActiveAction(bar->actions()[0]);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    popup->setActiveAction(ActionOf(open));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &enter);
    Application->ProcessMessages();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(Texts(ActionOf(file)->menu()->actions()).size(), 3);
}

TEST_F(MenuBarTest, AClickThatFreesTheWholeMenuLeavesAnEmptyBar) {
    help->OnClick = TNotifyEvent::Closure([this](TObject*) {
        ++helps;
        TMainMenu* doomed = menu;
        menu = nullptr;
        delete doomed;  // the handler's own item goes too: nothing may run after this
    });
    ActionOf(help)->trigger();
    Application->ProcessMessages();
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_TRUE(bar->actions().isEmpty());
    EXPECT_EQ(window->height(), 200);
}

TEST_F(MenuBarTest, PopupMenusOpenAtTheMouseBelowTheBar) {
    auto* popupMenu = new TPopupMenu(form);
    Item(popupMenu, popupMenu->Items(), "Copy");
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(20, 30, 100, 22);
    Application->ProcessMessages();
    QPoint shownAt;
    Later([&] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shownAt = popup->pos();
            popup->close();
        }
    });
    // The model's screen point of the edit's (5, 5); the window puts the client area below the bar.
    const TPoint p = edit->ClientToScreen(TPoint{5, 5});
    popupMenu->Popup(p.X, p.Y);
    EXPECT_EQ(shownAt, WidgetOf(edit)->mapToGlobal(QPoint(5, 5)));
}
