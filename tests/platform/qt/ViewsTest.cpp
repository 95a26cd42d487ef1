// The mouse over list views, tree views and splitters in a real window, the wheel, and the lines of grids.
#include <QMouseEvent>
#include <QWheelEvent>

#include "ImageChecks.h"
#include "QtTestSupport.h"
#include "platform/qt/QtViews.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"

namespace {
// Sends one mouse event straight to the widget. When global is left at the (-1,-1) marker, it is
// taken from the widget's own mapping of at. A release reports no buttons held. A move reports no
// changed button but still holds button, so a plain Mouse move acts as a drag.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton, QPoint global = QPoint(-1, -1)) {
    if (global == QPoint(-1, -1)) global = widget->mapToGlobal(at);
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, mods);
    QCoreApplication::sendEvent(widget, &event);
}

// Press then release at 4 pixels in from the left edge and half way down, with the same modifiers.
// For example, Rect(20, 180, 40, 190) is clicked at (24, 185).
void Click(QWidget* widget, const TRect& r, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint at(r.Left + 4, r.Top + r.Height() / 2);
    Mouse(widget, QEvent::MouseButtonPress, at, mods);
    Mouse(widget, QEvent::MouseButtonRelease, at, mods);
}

// One vertical wheel turn of delta units, where 120 is one notch in Qt's angle units. It is sent
// directly to the widget at the point given.
void Wheel(QWidget* widget, QPoint at, int delta) {
    QWheelEvent wheel(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
}

// Each OnMouseWheel call appends "name delta at x,y;" to log and sets handled to take. This lets a
// test decide whether a handler keeps the turn or leaves it.
struct WheelTrace : TObject {
    std::string log;
    bool take = false;
    void Turned(TObject* sender, TShiftState, int delta, TPoint at, bool& handled) {
        // sender is cast to TComponent for its Name, so only named components may be hooked to
        // Turned.
        log += static_cast<TComponent*>(sender)->Name() + " " + std::to_string(delta) + " at " +
               std::to_string(at.X) + "," + std::to_string(at.Y) + ";";
        handled = take;
    }
};

// Integer halves round down: a 9-wide rectangle at Left 10 gives x 14.
QPoint Centre(const TRect& r) {
    return QPoint(r.Left + r.Width() / 2, r.Top + r.Height() / 2);
}

class ViewsTest : public QtBackendTest {
  protected:
    void SetUp() override {
        QtBackendTest::SetUp();
        form = new TForm(nullptr);
        form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override {
        delete form;
        QtBackendTest::TearDown();
    }
    // A 300 by 200 report list with two columns, multiple selection and whole-row selection. Item
    // i has caption i and subitem "item i".
    TListView* MakeList(int items) {
        auto* list = new TListView(form);
        list->SetParent(form);
        list->SetBounds(10, 10, 300, 200);
        list->SetViewStyle(vsReport);
        list->SetMultiSelect(true);
        list->SetRowSelect(true);
        for (const char* title : {"No", "Name"})
            list->Columns()->Add()->SetCaption(title);
        for (int i = 0; i < items; ++i) {
            TListItem* item = list->Items()->Add();
            item->SetCaption(std::to_string(i));
            item->SubItems()->Add("item " + std::to_string(i));
        }
        return list;
    }
    // Indices of the selected items are joined with no separator, so items 3, 4 and 5 give "345",
    // and no selection gives "".
    static AnsiString SelectedOf(TListView* list) {
        AnsiString s;
        for (int i = 0; i < list->Items()->Count(); ++i) {
            if (list->Items()->Item(i)->Selected()) s += std::to_string(i);
        }
        return s;
    }
    TForm* form = nullptr;
};
}  // namespace

TEST_F(ViewsTest, ListViewClicksSelectWithCtrlAndShiftAndClickColumnTitles) {
    TListView* list = MakeList(6);
    AnsiString trace;
    list->OnColumnClick = TLVColumnClickEvent::Closure(
        [&](TObject*, TListColumn* column) { trace += "title:" + column->Caption() + ";"; });
    list->OnMouseDown = TMouseEvent::Closure(
        [&](TObject*, TMouseButton, TShiftState, int, int) { trace += "down:" + SelectedOf(list) + ";"; });
    form->Show();
    QWidget* widget = WidgetOf(list);
    auto row = [&](int i) { return ListItemRect(list, widget, i); };

    Click(widget, row(1));
    // A Ctrl click adds to the selection: 1 and then 3 gives "13". The next Ctrl click on 1 takes
    // it away again.
    Click(widget, row(3), Qt::ControlModifier);
    EXPECT_EQ(SelectedOf(list), "13");
    Click(widget, row(1), Qt::ControlModifier);
    EXPECT_EQ(SelectedOf(list), "3");
    // A Shift click extends from item 3, the last clicked, through item 5.
    Click(widget, row(5), Qt::ShiftModifier);
    EXPECT_EQ(SelectedOf(list), "345");
    // A plain click replaces the whole selection.
    Click(widget, row(0));
    EXPECT_EQ(SelectedOf(list), "0");
    // A click on a title fires OnColumnClick with that column. The trace shows OnMouseDown fires
    // too, with the selection still "0".
    Click(widget, ListColumnRect(list, 1));
    // Below the last item: nothing selected.
    Click(widget, Rect(20, 180, 40, 190));
    // A click below the last item clears the selection.
    EXPECT_EQ(SelectedOf(list), "");
    // OnMouseDown comes after the selection moved.
    EXPECT_EQ(trace, "down:1;down:13;down:3;down:345;down:0;title:Name;down:0;down:;");
}

TEST_F(ViewsTest, ListViewCheckBoxesTickAndTheWheelScrollsTheRows) {
    TListView* list = MakeList(40);
    list->SetCheckboxes(true);
    form->Show();
    QWidget* widget = WidgetOf(list);
    const TRect first = ListItemRect(list, widget, 0);
    // A press 6 pixels into the row ticks item 0 but leaves nothing selected.
    Mouse(widget, QEvent::MouseButtonPress, QPoint(first.Left + 6, first.Top + first.Height() / 2));
    EXPECT_TRUE(list->Items()->Item(0)->Checked());
    EXPECT_EQ(SelectedOf(list), "");

    // One notch down (-120) scrolls by three rows: item 0 leaves the view and item 3 takes the
    // first row's top.
    QWheelEvent wheel(QPointF(50, 50), widget->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    EXPECT_TRUE(ListItemRect(list, widget, 0).IsEmpty());
    EXPECT_EQ(ListItemRect(list, widget, 3).Top, first.Top);
    // Selecting an item out of sight brings it into view when painted.
    list->SetItemIndex(39);
    // grab forces a paint, and that paint brings item 39 into view and pushes item 3 out of it.
    widget->grab();
    EXPECT_FALSE(ListItemRect(list, widget, 39).IsEmpty());
    EXPECT_TRUE(ListItemRect(list, widget, 3).IsEmpty());
}

TEST_F(ViewsTest, TheWheelReachesTheControlUnderTheMouseAndAFormHasItOnceAtItsWindow) {
    WheelTrace trace;
    form->SetName("frmWheel");
    form->OnMouseWheel = TMouseWheelEvent(&trace, &WheelTrace::Turned);
    auto* grid = new TStringGrid(form);
    grid->SetName("sgWheel");
    grid->SetParent(form);
    grid->SetBounds(10, 10, 300, 150);
    auto* panel = new TPanel(form);
    panel->SetName("pnlWheel");
    panel->SetParent(form);
    panel->SetBounds(10, 200, 100, 50);
    form->Show();

    // The grid's own step: a row a notch.
    Wheel(WidgetOf(grid), QPoint(20, 30), -120);
    // One notch down moves the current row to 2. The next turn must leave it there, because the
    // handler takes it.
    EXPECT_EQ(grid->Row(), 2);
    // OnMouseWheel sees the point in the grid and may take the turn.
    grid->OnMouseWheel = TMouseWheelEvent(&trace, &WheelTrace::Turned);
    // With take set, Turned reports the turn as handled, so the grid skips its own step.
    trace.take = true;
    Wheel(WidgetOf(grid), QPoint(20, 30), -120);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(trace.log, "sgWheel -120 at 20,30;");
    // A panel has no step of its own: it leaves the turn (Qt then offers it to the parent widgets). The
    // form has it at its window, not again on the way through its client area.
    trace.log.clear();
    trace.take = false;
    auto* window = WidgetOf(form);
    auto* client = dynamic_cast<TQtPeer*>(form->Peer())->ClientWidget();
    // The window and its client widget must differ, so the test can tell at which of them the
    // form's handler fires.
    ASSERT_NE(window, client);
    Wheel(WidgetOf(panel), QPoint(5, 5), 120);
    // The window point (15, 205) is expressed in client coordinates. The form's handler is
    // expected to report this point, not the window's.
    const QPoint at = client->mapFrom(window, QPoint(15, 205));
    Wheel(client, at, 120);
    // Neither the turn over the panel nor one sent to the client widget reaches the form's
    // handler.
    EXPECT_EQ(trace.log, "");
    // Sent at the window, the turn reaches the form's handler exactly once.
    Wheel(window, QPoint(15, 205), 120);
    EXPECT_EQ(trace.log, "frmWheel 120 at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + ";");
}

TEST_F(ViewsTest, TreeViewButtonsExpandTextSelectsAndExpandingCanBeRefused) {
    auto* tree = new TTreeView(form);
    tree->SetParent(form);
    tree->SetBounds(10, 10, 200, 200);
    TTreeNode* a = tree->Items()->Add(nullptr, "a");
    TTreeNode* a1 = tree->Items()->AddChild(a, "a1");
    TTreeNode* b = tree->Items()->Add(nullptr, "b");
    tree->Items()->AddChild(b, "b1");
    bool allow = true;
    tree->OnExpanding = TTVExpandingEvent::Closure(
        [&](TObject*, TTreeNode*, bool& allowExpansion) { allowExpansion = allow; });
    form->Show();
    QWidget* widget = WidgetOf(tree);

    // a starts closed, so its child has no rectangle yet.
    EXPECT_TRUE(TreeNodeRect(tree, widget, a1).IsEmpty());
    Mouse(widget, QEvent::MouseButtonPress, Centre(TreeButtonRect(tree, widget, a)));
    EXPECT_TRUE(a->Expanded());
    // A press on the button opens the node and leaves the selection empty.
    EXPECT_EQ(tree->Selected(), nullptr) << "the button only expands";
    const TRect a1Text = TreeNodeRect(tree, widget, a1);
    ASSERT_FALSE(a1Text.IsEmpty());
    // The child's text is indented to the right of its parent's.
    EXPECT_GT(a1Text.Left, TreeNodeRect(tree, widget, a).Left);
    Click(widget, a1Text);
    EXPECT_EQ(tree->Selected(), a1);

    allow = false;
    // OnExpanding refuses the expansion here, so b stays closed.
    Mouse(widget, QEvent::MouseButtonPress, Centre(TreeButtonRect(tree, widget, b)));
    EXPECT_FALSE(b->Expanded());
    allow = true;
    // A double click on b's text both selects it and opens it once expanding is allowed again.
    Mouse(widget, QEvent::MouseButtonDblClick, Centre(TreeNodeRect(tree, widget, b)));
    EXPECT_TRUE(b->Expanded());
    EXPECT_EQ(tree->Selected(), b);
    // A press on an open node's button closes it, and a1 loses its rectangle.
    Mouse(widget, QEvent::MouseButtonPress, Centre(TreeButtonRect(tree, widget, a)));
    EXPECT_FALSE(a->Expanded());
    EXPECT_TRUE(TreeNodeRect(tree, widget, a1).IsEmpty());
}

TEST_F(ViewsTest, SplitterDragResizesTheControlBeforeItWithinItsLimits) {
    auto* left = new TPanel(form);
    left->SetParent(form);
    left->SetAlign(alLeft);
    left->SetWidth(100);
    auto* splitter = new TSplitter(form);
    splitter->SetParent(form);
    splitter->SetAlign(alLeft);
    // Left 110 sets the splitter after the 100-wide panel, and the layout packs it to 100, as the
    // first check shows.
    splitter->SetLeft(110);
    auto* rest = new TPanel(form);
    rest->SetParent(form);
    rest->SetAlign(alClient);
    int moves = 0;
    splitter->OnMoved = TNotifyEvent::Closure([&](TObject*) { ++moves; });
    form->Show();
    ASSERT_EQ(splitter->Left(), 100);
    QWidget* widget = WidgetOf(splitter);
    EXPECT_EQ(widget->cursor().shape(), Qt::SplitHCursor);

    // start is the press point on the screen. The moves give screen points relative to it, so 40
    // to the right widens the panel from 100 to 140.
    const QPoint start = widget->mapToGlobal(QPoint(1, 50));
    Mouse(widget, QEvent::MouseButtonPress, QPoint(1, 50));
    // Moves with the button down reach the splitter's widget wherever the mouse is.
    QMouseEvent move(QEvent::MouseMove, QPointF(41, 50), QPointF(start + QPoint(40, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // The move holds the left button, so the splitter takes it as a drag. The panel, the
    // splitter's Left and both widgets all follow to 140.
    QCoreApplication::sendEvent(widget, &move);
    EXPECT_EQ(left->Width(), 140);
    EXPECT_EQ(splitter->Left(), 140);
    EXPECT_EQ(widget->x(), 140);
    EXPECT_EQ(WidgetOf(left)->width(), 140);
    // Far to the left: no narrower than MinSize.
    QMouseEvent back(QEvent::MouseMove, QPointF(-200, 50), QPointF(start + QPoint(-200, 0)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    // 200 to the left would make the width negative, so it is held at MinSize.
    QCoreApplication::sendEvent(widget, &back);
    EXPECT_EQ(left->Width(), splitter->MinSize());
    Mouse(widget, QEvent::MouseButtonRelease, QPoint(1, 50));
    // The two drag moves have left OnMoved counted twice by the time of the release.
    EXPECT_EQ(moves, 2);
    // After the release, moving does nothing.
    QMouseEvent after(QEvent::MouseMove, QPointF(60, 50), QPointF(start + QPoint(60, 0)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // With no button held, the move after the release is not a drag.
    QCoreApplication::sendEvent(widget, &after);
    EXPECT_EQ(left->Width(), splitter->MinSize());
}

namespace {
// StyleName indexes its table by the style's numeric value, so the four styles must map in order
// to Icon, SmallIcon, List and Report.
class ListStyleTest : public QtBackendTest, public ::testing::WithParamInterface<TViewStyle> {};
std::string StyleName(TViewStyle style) {
    static const char* const names[] = {"Icon", "SmallIcon", "List", "Report"};
    return names[style];
}
}  // namespace

TEST_P(ListStyleTest, ItemsLieApartShowTheirCaptionsAndAClickSelectsThem) {
    // The form lives on the stack and owns the list, so the list is freed when the test ends.
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* list = new TListView(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 380, 260);
    list->SetViewStyle(GetParam());
    list->Columns()->Add()->SetWidth(120);
    for (int i = 0; i < 8; ++i)
        list->Items()->Add()->SetCaption(A("报关单") + std::to_string(i));
    form.Show();
    QWidget* widget = WidgetOf(list);
    TBitmap shot;
    GrabForm(&form, shot);
    std::vector<TRect> cells;
    // Every item needs a non-empty rectangle and dark caption pixels. No item may overlap an
    // earlier one, though shared edges are allowed because the comparisons use <=.
    for (int i = 0; i < 8; ++i) {
        const TRect cell = ListItemRect(list, widget, i);
        ASSERT_FALSE(cell.IsEmpty()) << i;
        for (const TRect& other : cells) {
            EXPECT_TRUE(cell.Right <= other.Left || other.Right <= cell.Left || cell.Bottom <= other.Top ||
                        other.Bottom <= cell.Top)
                << "item " << i << " overlaps another";
        }
        cells.push_back(cell);
        EXPECT_GT(DarkPixels(shot, cell), 10) << "no caption in item " << i;
    }
    for (int i : {5, 2}) {
        const TRect cell = cells[static_cast<std::size_t>(i)];
        // Click on this strip lands at cell.Left+8, cell.Bottom-5. The strip's top is Bottom-8 and
        // its height 6, so half way down is 3 further.
        Click(widget, Rect(cell.Left + 4, cell.Bottom - 8, cell.Right, cell.Bottom - 2));
        EXPECT_EQ(list->ItemIndex(), i);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, ListStyleTest, ::testing::Values(vsIcon, vsSmallIcon, vsList, vsReport),
                         [](const auto& info) { return StyleName(info.param); });

namespace {
// Besides the test name and the options, the case holds which lines must be drawn: vertical and
// horizontal lines between normal cells, and the vertical line of the fixed cell.
struct TLineCase {
    const char* name;
    TGridOptions options;
    bool normalVertical, normalHorizontal, fixedVertical;
};
// PrintTo lets gtest print a case by its name in failure messages.
void PrintTo(const TLineCase& c, std::ostream* os) {
    *os << c.name;
}
class GridLineTest : public QtBackendTest, public ::testing::WithParamInterface<TLineCase> {};
}  // namespace

TEST_P(GridLineTest, LinesFollowTheOptionsInTheirColours) {
    const TLineCase& c = GetParam();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* grid = new TStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 260, 150);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetOptions(c.options);
    form.Show();
    TBitmap shot;
    GrabForm(&form, shot);
    auto rgb = [&](int x, int y) { return ColorToRGB(shot.Pixel(x, y)); };
    // Cell (1,1) is sampled as a normal cell and cell (0,0) as a fixed one.
    const TRect normal = grid->CellRect(1, 1);
    const TRect fixed = grid->CellRect(0, 0);
    const Integer line = ColorToRGB(clSilver), fixedLine = ColorToRGB(clBtnShadow);
    const Integer ground = ColorToRGB(grid->Color()), fixedGround = ColorToRGB(clBtnFace);
    // Lines are sampled on the cell rectangle's Right column and Bottom row, 3 pixels in. Silver
    // shows there when normal lines are on, and otherwise the grid's own colour; fixed lines show
    // clBtnShadow over clBtnFace.
    EXPECT_EQ(rgb(normal.Right, normal.Top + 3), c.normalVertical ? line : ground);
    EXPECT_EQ(rgb(normal.Left + 3, normal.Bottom), c.normalHorizontal ? line : ground);
    EXPECT_EQ(rgb(fixed.Right, fixed.Top + 3), c.fixedVertical ? fixedLine : fixedGround);
}

// NoRowLines drops only goHorzLine, and NoFixedLines drops both fixed options. The fixed
// horizontal line is never sampled.
INSTANTIATE_TEST_SUITE_P(
    Options, GridLineTest,
    ::testing::Values(
        TLineCase{"All", {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine}, true, true, true},
        TLineCase{"NoRowLines", {goFixedVertLine, goFixedHorzLine, goVertLine}, true, false, true},
        TLineCase{"NoFixedLines", {goVertLine, goHorzLine}, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
