// The selection panel: the exchange of a reversed range on exit by value and date type, the styles and
// their sizes, labels, the lookup request and the list.
#include <gtest/gtest.h>

#include "controls/SelectPnl.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/ui/DragDock.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "tests/controls/ControlsTestSupport.h"

namespace {

using controls_test::ControlsTest;

// Checks SelectRangeReversed, which says whether "from" lies after "to" under the value type and
// date type, with "/" as the date separator. As numbers 20 > 3 is reversed, as text "20" < "3" is
// not, and "abc" counts as 0, so 0 < 5. Without a date type, dates compare as text, so "2024/9/01"
// > "2024/10/01" because '9' > '1'. With dt_YYYYMMDD, September comes before October.
TEST(SelectPanelRange, ExchangeByType) {
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        TValueType value;
        TDateType date;
        bool reversed;
    } cases[] = {
        {"numbers 20 > 3", "20", "3", vt_Number, dt_NoneCare, true},
        {"text 20 < 3", "20", "3", vt_String, dt_NoneCare, false},
        {"non-number counts 0", "abc", "5", vt_Number, dt_NoneCare, false},
        {"decimals", "10.5", "9.75", vt_Float, dt_NoneCare, true},
        {"decimals in order", "9.75", "10", vt_Float, dt_NoneCare, false},
        {"time as text", "09:00", "08:30", vt_Time, dt_NoneCare, true},
        {"date as text without type", "2024/9/01", "2024/10/01", vt_Date, dt_NoneCare, true},
        {"year-month-day", "2024/9/01", "2024/10/01", vt_Date, dt_YYYYMMDD, false},
        {"month-day-year", "12/31/2023", "01/02/2024", vt_Date, dt_MMDDYYYY, false},
        {"day-month-year reversed", "02/01/2024", "31/12/2023", vt_Date, dt_DDMMYYYY, true},
        {"ROC two-digit year", "99/12/31", "100/01/01", vt_Date, dt_YYMMDD, false},
        {"ROC reversed", "113/05/02", "113/05/01", vt_Date, dt_YYYMMDD, true},
        {"ROC year and month only", "113/06", "113/05/31", vt_Date, dt_YYYMMDD, true},
        {"month and year only", "05/2024", "04/30/2024", vt_Date, dt_MMDDYYYY, true},
        {"unreadable date counts 0", "x", "2024/01/01", vt_Date, dt_YYYYMMDD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The separator is passed explicitly; case 13 shows a two-part ROC value "113/06" read as
        // 2024-06-01, which lies after 2024-05-31.
        EXPECT_EQ(SelectRangeReversed(c.from, c.to, c.value, c.date, "/"), c.reversed);
    }
    // A three-digit ROC year maps to the Gregorian year by adding 1911: 113 + 1911 = 2024.
    EXPECT_EQ(SelectPanelDate("113/05/01", dt_YYYMMDD, "/"), EncodeDate(2024, 5, 1));
    // A two-digit year also takes the 1911 offset (99 + 1911 = 2010), and a missing day becomes
    // the first of the month.
    EXPECT_EQ(SelectPanelDate("99/12", dt_YYMMDD, "/"), EncodeDate(2010, 12, 1));
    // With "." as the separator, two parts under dt_DDMMYYYY read as month and year, giving
    // 2024-05-01, and the day again defaults to 1.
    EXPECT_EQ(SelectPanelDate("05.2024", dt_DDMMYYYY, "."), EncodeDate(2024, 5, 1));
}

// The panel gets the fixture's form as both owner and parent; the tests never delete it.
class SelectPanelTest : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        panel = new TSelectPanel(form);
        panel->SetParent(form);
    }
    TSelectPanel* panel = nullptr;
};

// Each case reuses the same panel, so every setting is assigned again. Expected outcomes: " 20 "
// and "3" as numbers are trimmed and swapped, while as text "20" sorts before "3" and stays. An
// empty side means no swap. Dates swap only with the auto-change switch on. A text "from" equal to
// the discard value blocks the swap, but for numbers the discard value "9" is ignored and 9/1
// still swaps.
TEST_F(SelectPanelTest, ExitPutsTheRangeInOrder) {
    struct Case {
        const char* name;
        TValueType value;
        bool autoChange;
        const char* discard;
        const char* from;
        const char* to;
        const char* expectFrom;
        const char* expectTo;
    } cases[] = {
        {"numbers swapped and trimmed", vt_Number, true, nullptr, " 20 ", "3", "3", "20"},
        {"text kept", vt_String, true, nullptr, "20", "3", "20", "3"},
        {"one side empty", vt_Number, true, nullptr, "20", "", "20", ""},
        {"dates with the switch off", vt_Date, false, nullptr, "113/05/02", "113/05/01", "113/05/02",
         "113/05/01"},
        {"dates swapped", vt_Date, true, nullptr, "113/05/02", "113/05/01", "113/05/01", "113/05/02"},
        {"discard value stops the swap", vt_String, true, "ZZ", "ZZ", "AA", "ZZ", "AA"},
        {"numbers ignore the discard value", vt_Number, true, "9", "9", "1", "1", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SetValueType(c.value);
        panel->SetDateType(dt_YYYMMDD);
        panel->SetAutoChangeDateSite(c.autoChange);
        panel->SetUseDiscard(c.discard != nullptr);
        panel->SetDiscard(c.discard ? c.discard : "");
        panel->edtFrom->SetText(c.from);
        panel->edtTo->SetText(c.to);
        // OnExit is replaced in every case, so the counter only sees this case's exit.
        int exits = 0;
        panel->OnExit = TNotifyEvent::Closure([&](TObject*) { ++exits; });
        panel->DoExit();
        EXPECT_EQ(panel->edtFrom->Text(), c.expectFrom);
        EXPECT_EQ(panel->edtTo->Text(), c.expectTo);
        // DoExit raises OnExit exactly once, whether or not it swapped the edits.
        EXPECT_EQ(exits, 1);
    }
}

// The default style is the range, at 353 x 45, with the choice box hidden.
TEST_F(SelectPanelTest, StylesPanelsAndSizes) {
    EXPECT_EQ(panel->Width(), 353);
    EXPECT_EQ(panel->Height(), 45);
    EXPECT_TRUE(panel->pnlRange->Visible());
    EXPECT_FALSE(panel->chkChoice->Visible());
    std::string trace;
    // Records each requested change as old>new. A move to sp_UserChoice is refused once the trace
    // contains "refuse". The traces show sp_Range as 0, sp_Discrete as 1 and sp_UserChoice as 2.
    panel->OnStyleChanging =
        TStyleChangingEvent::Closure([&](TObject*, TSelectStyle o, TSelectStyle n, bool& allow) {
            trace += "changing " + std::to_string(o) + ">" + std::to_string(n) + ";";
            allow = n != sp_UserChoice || trace.find("refuse") == std::string::npos;
        });
    panel->OnStyleChange = TStyleChangeEvent::Closure([&](TObject*, TSelectStyle o, TSelectStyle n) {
        trace += "change " + std::to_string(o) + ">" + std::to_string(n) + ";";
    });
    panel->SetStyle(sp_Discrete);
    // OnStyleChanging runs before OnStyleChange, each once per accepted change.
    EXPECT_EQ(trace, "changing 0>1;change 0>1;");
    EXPECT_FALSE(panel->pnlRange->Visible());
    EXPECT_TRUE(panel->pnlList->Visible());
    EXPECT_EQ(panel->Width(), 200);  // the other size, and the range size kept for switching back
    EXPECT_EQ(panel->Height(), 105);
    EXPECT_EQ(panel->OtherWidth(), 353);
    panel->SetStyle(sp_UserChoice);  // the box is ticked: the range again
    EXPECT_TRUE(panel->chkChoice->Visible());
    EXPECT_TRUE(panel->pnlRange->Visible());
    EXPECT_EQ(panel->Width(), 353);
    // Unticking the box switches to the list and to the list's stored width of 200.
    panel->chkChoice->Click();  // unticked: the list
    EXPECT_FALSE(panel->UserChoice());
    EXPECT_TRUE(panel->pnlList->Visible());
    EXPECT_EQ(panel->Width(), 200);
    // Resetting the trace to "refuse;" makes the handler refuse the next change to sp_UserChoice.
    trace = "refuse;";
    // The move from 2 to 0 is allowed. The move back from 0 to 2 is asked but refused, so the
    // style stays sp_Range.
    panel->SetStyle(sp_Range);
    panel->SetStyle(sp_UserChoice);
    EXPECT_NE(trace.find("changing 0>2;"), std::string::npos);
    EXPECT_EQ(panel->Style(), sp_Range);
}

// The default "from" caption is a fixed text converted to code page 936.
TEST_F(SelectPanelTest, WordsAndVerticalLayout) {
    EXPECT_EQ(panel->lblFrom->Caption(), Utf8ToAnsi("起", 936));
    TStringList words;
    words.Add("From");
    words.Add("Starting at");
    // In the horizontal layout, lblFrom shows the first of the begin words.
    panel->SetBeginWords(&words);
    EXPECT_EQ(panel->lblFrom->Caption(), "From");
    panel->SetUseVertical(true);
    // In the vertical layout, it switches to the second word.
    EXPECT_EQ(panel->lblFrom->Caption(), "Starting at");
    TStringList one;
    one.Add("Only");
    // With a single-word list, that word is used even in the vertical layout.
    panel->SetFinalWords(&one);
    EXPECT_EQ(panel->lblTo->Caption(), "Only");
    TStringList none;
    panel->SetBeginWords(&none);
    EXPECT_EQ(panel->lblFrom->Caption(), "Starting at");    // kept
    EXPECT_GT(panel->edtTo->Top(), panel->edtFrom->Top());  // stacked
    panel->SetUseVertical(false);
    panel->SetStyle(sp_Discrete);
    panel->SetUseVertical(true);  // not while the style is not a range
    EXPECT_FALSE(panel->UseVertical());
}

// The owner form records the LParam of every WM_USER + 10 message it handles. That LParam carries
// the control the lookup request is for, while OnOpenWinClick receives the same control.
TEST_F(SelectPanelTest, LookupRequestAndList) {
    struct Owner : TForm {
        using TForm::TForm;
        std::vector<TObject*> asked;
        void DefaultHandler(TMessage& m) override {
            if (m.Msg == WM_USER + 10) asked.push_back(reinterpret_cast<TObject*>(m.LParam));
            TForm::DefaultHandler(m);
        }
    };
    Owner owner(nullptr);
    auto* p = new TSelectPanel(&owner);
    p->SetParent(&owner);
    std::vector<TWinControl*> targets;
    p->OnOpenWinClick = TOpenWinClickEvent::Closure([&](TObject*, TWinControl* t) { targets.push_back(t); });
    // In the range style, the "to" button targets edtTo.
    p->btnTo->Click();
    p->SetStyle(sp_Discrete);
    // In the discrete style, the open button targets the list.
    p->btnOpen->Click();
    ASSERT_EQ(owner.asked.size(), 2u);
    EXPECT_EQ(owner.asked[0], p->edtTo);
    EXPECT_EQ(owner.asked[1], p->lvList);
    EXPECT_EQ(targets, (std::vector<TWinControl*>{p->edtTo, p->lvList}));

    // The captions include a duplicate "b" and an "A"/"a" pair that differs only in case.
    for (const char* s : {"b", "A", "a", "b", "c"})
        p->Items()->Add()->SetCaption(s);
    // After case-insensitive duplicate checking, the list holds one entry per caption ignoring
    // case, reading "A", "b", "c".
    p->SetCheckDuplicate(cd_CaseInsensitive);
    std::string list;
    for (int i = 0; i < p->Items()->Count(); ++i)
        list += p->Items()->Item(i)->Caption();
    EXPECT_EQ(list, "Abc");
    // The first sort on column 0 ascends; repeating it on the same column descends, which puts "c"
    // first.
    p->SortByColumn(0);
    p->SortByColumn(0);  // the same column again: reversed
    EXPECT_EQ(p->Items()->Item(0)->Caption(), "c");
    p->Items()->Item(0)->SetSelected(true);
    bool allow = false;
    // The handler's bool decides the deletion. With false the selected item stays (3 items); with
    // true it goes (2 items).
    p->OnDeleteClick = TDeleteClickEvent::Closure([&](TObject*, bool& a) { a = allow; });
    p->btnDelete->Click();
    EXPECT_EQ(p->Items()->Count(), 3);
    allow = true;
    p->btnDelete->Click();
    EXPECT_EQ(p->Items()->Count(), 2);
    // The clear button removes every item.
    p->btnClear->Click();
    EXPECT_EQ(p->Items()->Count(), 0);
}

// Uses a second panel of its own, switched to the list style before its list settings are checked.
TEST_F(SelectPanelTest, TheListsTitlesSizingAndSelectionFollowThePanel) {
    auto* p = new TSelectPanel(form);
    p->SetParent(form);
    p->SetStyle(sp_Discrete);
    // A report without titles, its selection shown while another control has the focus.
    EXPECT_EQ(p->lvList->ViewStyle(), vsReport);
    EXPECT_FALSE(p->lvList->ShowColumnHeaders());
    EXPECT_FALSE(p->lvList->HideSelection());
    p->SetShowColumnHeader(true);
    p->SetHideSelection(true);
    EXPECT_TRUE(p->lvList->ShowColumnHeaders());
    EXPECT_TRUE(p->lvList->HideSelection());

    // A click on a title sorts by that column; on the same title again, the other way.
    for (const char* s : {"b", "a", "c"})
        p->Items()->Add()->SetCaption(s);
    auto captions = [&] {
        std::string list;
        for (int i = 0; i < p->Items()->Count(); ++i)
            list += p->Items()->Item(i)->Caption();
        return list;
    };
    // A title click sorts "b a c" to "abc"; a second click on the same title gives "cba".
    p->lvList->ColumnClick(0);
    EXPECT_EQ(captions(), "abc");
    p->lvList->ColumnClick(0);
    EXPECT_EQ(captions(), "cba");

    // Auto-sized columns share the list's width (inside its frame), also after a resize.
    p->Columns()->Add()->SetCaption("Name");
    // There is already one column besides the added "Name", since two columns share the width.
    // Each gets half of ClientWidth minus 4; for example, a client width of 104 gives 50 each.
    p->SetColumnsAutoSize(true);
    const int inside = p->lvList->ClientWidth() - 4;
    EXPECT_EQ(p->Columns()->Items(0)->Width(), inside / 2);
    EXPECT_EQ(p->Columns()->Items(1)->Width(), inside / 2);
    // Widening the panel by 100 recomputes the column widths from the new client width.
    p->SetBounds(p->Left(), p->Top(), p->Width() + 100, p->Height());
    EXPECT_EQ(p->Columns()->Items(0)->Width(), (p->lvList->ClientWidth() - 4) / 2);
    EXPECT_GT(p->Columns()->Items(0)->Width(), inside / 2);
}

// Mouse and keys on the frames, buttons and the choice box reach the panel's events (sender the panel,
// points in its coordinates); the edits and the list keep theirs.
TEST_F(SelectPanelTest, ChildInputReachesThePanelEvents) {
    std::string trace;
    // Names the sender, so the trace shows whether the panel or a child raised the event.
    auto who = [&](TObject* s) { return std::string(s == panel ? "panel" : "other"); };
    panel->OnMouseMove = TMouseMoveEvent::Closure([&](TObject* s, TShiftState, int x, int y) {
        trace += "move:" + who(s) + "@" + std::to_string(x) + "," + std::to_string(y) + ";";
    });
    panel->OnKeyDown = TKeyEvent::Closure(
        [&](TObject* s, Word& k, TShiftState) { trace += "down:" + who(s) + ":" + std::to_string(k) + ";"; });
    panel->OnKeyUp = TKeyEvent::Closure(
        [&](TObject* s, Word& k, TShiftState) { trace += "up:" + who(s) + ":" + std::to_string(k) + ";"; });
    panel->OnKeyPress = TKeyPressEvent::Closure(
        [&](TObject* s, char& k) { trace += "press:" + who(s) + ":" + std::string(1, k) + ";"; });
    // The expected point is btnFrom's (1,2) carried through screen coordinates into the panel's
    // own coordinates.
    TPoint at = panel->ScreenToClient(panel->btnFrom->ClientToScreen(Point(1, 2)));
    panel->btnFrom->MouseMove({}, 1, 2);
    EXPECT_EQ(trace, "move:panel@" + std::to_string(at.X) + "," + std::to_string(at.Y) + ";");
    trace.clear();
    // Both the range frame and the choice box pass key down, press and up to the panel in that
    // order. VK_F4 appears as 115.
    for (TWinControl* child : std::initializer_list<TWinControl*>{panel->pnlRange, panel->chkChoice}) {
        Word key = VK_F4;
        char ch = 'x';
        child->KeyDown(key, {});
        child->KeyPress(ch);
        child->KeyUp(key, {});
    }
    EXPECT_EQ(trace, "down:panel:115;press:panel:x;up:panel:115;down:panel:115;press:panel:x;up:panel:115;");
    trace.clear();
    Word key = VK_F4;
    // A key on an edit and a move over the list keep their own events, so the trace stays empty.
    panel->edtFrom->KeyDown(key, {});
    panel->lvList->MouseMove({}, 1, 1);
    EXPECT_EQ(trace, "");
}

TEST_F(SelectPanelTest, EnabledReachesEveryChild) {
    // Disabling the panel reaches the edits, buttons and list; enabling it again restores them.
    panel->SetEnabled(false);
    EXPECT_FALSE(panel->edtFrom->Enabled());
    EXPECT_FALSE(panel->btnClear->Enabled());
    EXPECT_FALSE(panel->lvList->Enabled());
    panel->SetEnabled(true);
    EXPECT_TRUE(panel->btnTo->Enabled());
    panel->SetGlyphIndex(100000);  // cannot be loaded
    // An index whose glyph cannot be loaded reads back as 0.
    EXPECT_EQ(panel->GlyphIndex(), 0);
}

// Drags and docks over or from the frames, labels and buttons reach the panel's events (sender the
// panel, points in its coordinates); the edits keep theirs.
TEST_F(SelectPanelTest, ChildDragAndDockReachThePanelEvents) {
    // A list box named lstOther, placed below the panel, serves as the outside drag source, drop
    // target and dock site.
    auto* other = new TListBox(form);
    other->SetName("lstOther");
    other->SetParent(form);
    other->SetBounds(0, 100, 100, 100);
    form->Show();
    std::string trace;
    auto who = [&](TObject* s) { return std::string(s == panel ? "panel" : "other"); };
    auto at = [](int x, int y) { return "@" + std::to_string(x) + "," + std::to_string(y); };
    // Accepts every drag and records the state number. A full drag over a child shows states 0, 2
    // and 1, then the drop.
    panel->OnDragOver =
        TDragOverEvent::Closure([&](TObject* s, TObject*, int x, int y, TDragState st, bool& accept) {
            trace += "over:" + who(s) + at(x, y) + ":" + std::to_string(st) + ";";
            accept = true;
        });
    panel->OnDragDrop = TDragDropEvent::Closure(
        [&](TObject* s, TObject*, int x, int y) { trace += "drop:" + who(s) + at(x, y) + ";"; });
    panel->OnStartDrag =
        TStartDragEvent::Closure([&](TObject* s, TDragObject*&) { trace += "start:" + who(s) + ";"; });
    // The end target is named through TComponent, or "nil" when there is none.
    panel->OnEndDrag = TEndDragEvent::Closure([&](TObject* s, TObject* target, int x, int y) {
        auto* c = dynamic_cast<TComponent*>(target);
        trace += "end:" + who(s) + "->" + (c ? c->Name() : "nil") + at(x, y) + ";";
    });
    panel->OnUnDock = TUnDockEvent::Closure([&](TObject* s, TControl* client, TWinControl* to, bool&) {
        trace += "undock:" + who(s) + ":" + client->Name() + "->" + to->Name() + ";";
    });

    // Dropped on the "from" label: the panel is the target.
    other->SetDragMode(dmAutomatic);
    // One screen point on the label, expressed in the label's, the panel's and lstOther's
    // coordinates.
    const TPoint screen = panel->lblFrom->ClientToScreen(Point(2, 3));
    const TPoint p = panel->ScreenToClient(screen);
    const TPoint onLabel = other->ScreenToClient(screen);
    // With dmAutomatic, pressing on lstOther and moving starts a drag; releasing over the label
    // drops there.
    other->MouseDown(mbLeft, {}, 5, 5);
    other->MouseMove({}, onLabel.X, onLabel.Y);
    other->MouseUp(mbLeft, {}, onLabel.X, onLabel.Y);
    // Every notification carries the panel as sender and the label point in panel coordinates.
    EXPECT_EQ(trace, "over:panel" + at(p.X, p.Y) + ":0;over:panel" + at(p.X, p.Y) + ":2;over:panel" +
                         at(p.X, p.Y) + ":1;drop:panel" + at(p.X, p.Y) + ";");

    // Over an edit nothing reaches the panel.
    trace.clear();
    const TPoint onEdit = other->ScreenToClient(panel->edtFrom->ClientToScreen(Point(3, 3)));
    other->MouseDown(mbLeft, {}, 5, 5);
    other->MouseMove({}, onEdit.X, onEdit.Y);
    other->MouseUp(mbLeft, {}, onEdit.X, onEdit.Y);
    EXPECT_EQ(trace, "");
    // Manual drag mode keeps later mouse input on lstOther from starting drags.
    other->SetDragMode(dmManual);

    // A frame dragged away: the panel is the source; the end point on the target becomes the panel's.
    trace.clear();
    // Gives lstOther a drag-over handler; with it assigned, the drag from the frame ends on
    // lstOther, as the expected trace shows.
    other->OnDragOver = TDragOverEvent::Closure([](TObject*, TObject*, int, int, TDragState, bool&) {});
    panel->pnlRange->SetDragMode(dmAutomatic);
    panel->pnlRange->MouseDown(mbLeft, {}, 1, 1);
    // The end point is given in pnlRange coordinates because the frame's own mouse methods receive
    // it.
    const TPoint onOther = panel->pnlRange->ScreenToClient(other->ClientToScreen(Point(7, 8)));
    panel->pnlRange->MouseMove({}, onOther.X, onOther.Y);
    panel->pnlRange->MouseUp(mbLeft, {}, onOther.X, onOther.Y);
    // The drag starts over the frame itself, which the panel hears too.
    const TPoint start = panel->ScreenToClient(panel->pnlRange->ClientToScreen(Point(1, 1)));
    const TPoint end = panel->ScreenToClient(other->ClientToScreen(Point(7, 8)));
    const std::string self = at(start.X, start.Y);
    // The sequence is start, then three over-notifications at the start point (the frame itself is
    // under the mouse when the drag begins), then the end on lstOther.
    EXPECT_EQ(trace, "start:panel;over:panel" + self + ":0;over:panel" + self + ":2;over:panel" + self +
                         ":1;end:panel->lstOther" + at(end.X, end.Y) + ";");
    panel->pnlRange->SetDragMode(dmManual);

    // A control docked in a frame leaves it: the panel is asked.
    trace.clear();
    // The frame must be a dock site to hold the tool, and lstOther one to receive it.
    panel->pnlRange->SetDockSite(true);
    other->SetDockSite(true);
    auto* tool = new TPanel(form);
    tool->SetName("pnlTool");
    tool->SetParent(panel->pnlRange);
    // The tool sits at x 300 inside the range frame.
    tool->SetBounds(300, 2, 10, 10);
    // With dkDock and automatic mode, dragging the tool undocks it rather than doing a plain drag.
    tool->SetDragKind(dkDock);
    tool->SetDragMode(dmAutomatic);
    tool->MouseDown(mbLeft, {}, 1, 1);
    const TPoint dock = tool->ScreenToClient(other->ClientToScreen(Point(20, 20)));
    tool->MouseMove({}, dock.X, dock.Y);
    tool->MouseUp(mbLeft, {}, dock.X, dock.Y);
    // OnUnDock reports the panel as sender, pnlTool as client and lstOther as the new site, and
    // the tool ends up reparented to lstOther.
    EXPECT_EQ(trace, "undock:panel:pnlTool->lstOther;");
    EXPECT_EQ(tool->Parent(), other);
}

}  // namespace
