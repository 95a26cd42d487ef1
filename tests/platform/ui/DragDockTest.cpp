/*
 * Drives drag-and-drop and docking through synthetic mouse and key calls on a form with a list box
 * and two panels. SetUp routes the list's start and end events and the first panel's drag-over and
 * drop events into one trace string. Each test can then assert the exact order and coordinates of
 * every event, and the accepting flag decides the panel's answer. Drags start with a dmAutomatic
 * press or BeginDrag, move through MouseMove in the pressed control's own coordinates, and end
 * through MouseUp, EndDrag, Escape or freeing a control. The docking tests swap in dock handlers
 * and then check parents, host sites and floating windows.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/PropAccess.h"
#include "platform/ui/DragDock.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// Any state other than enter or leave is written as Move.
const char* StateName(TDragState s) {
    return s == dsDragEnter ? "Enter" : s == dsDragLeave ? "Leave" : "Move";
}

// A component is named by its Name, any other object as object, and null as nil, which is how a
// drop onto nothing or a freed source appears in the trace.
std::string NameOf(TObject* o) {
    auto* c = dynamic_cast<TComponent*>(o);
    if (c) return c->Name();
    return o ? "object" : "nil";
}

// A form with a list to drag from and two panels to drag onto or dock into; every drag and dock event
// goes into one trace.
class DragDockTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        form->SetName("frm");
        form->SetBounds(0, 0, 400, 300);
        source = Make<TListBox>("lst", form, 10, 10);
        target = Make<TPanel>("pnl", form, 200, 10);
        other = Make<TPanel>("pnl2", form, 200, 150);
        form->Show();

        // The drag object reference is left alone, so the panel hears the list itself as the
        // source, as the traces show.
        source->OnStartDrag =
            TStartDragEvent::Closure([this](TObject* s, TDragObject*&) { Add(s, "StartDrag"); });
        source->OnEndDrag = TEndDragEvent::Closure([this](TObject* s, TObject* t, int x, int y) {
            Add(s, "EndDrag(" + NameOf(t) + "," + std::to_string(x) + "," + std::to_string(y) + ")");
        });
        target->OnDragOver = TDragOverEvent::Closure(
            [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& accept) {
                Add(s, std::string("DragOver(") + StateName(st) + "," + std::to_string(x) + "," +
                           std::to_string(y) + "," + NameOf(src) + ")");
                // The answer comes from the fixture's flag, so a test can make the panel refuse.
                accept = accepting;
            });
        target->OnDragDrop = TDragDropEvent::Closure([this](TObject* s, TObject* src, int x, int y) {
            Add(s, "DragDrop(" + std::to_string(x) + "," + std::to_string(y) + "," + NameOf(src) + ")");
        });
    }
    void TearDown() override {
        // Ends any drag a test left running before the controls it refers to are freed.
        CancelDrag();
        form->Free();
        UiTest::TearDown();
    }
    // The control is owned by the form but parented as asked, so a tool placed inside a panel is
    // still freed with the form.
    template <class T>
    T* Make(const char* name, TWinControl* parent, int left, int top) {
        T* c = new T(form);
        c->SetName(name);
        c->SetParent(parent);
        c->SetBounds(left, top, 100, 100);
        return c;
    }
    // Each entry is sender:event followed by a semicolon, so a whole sequence compares as one
    // string.
    void Add(TObject* sender, const std::string& what) { trace += NameOf(sender) + ":" + what + ";"; }

    TForm* form = nullptr;
    TListBox* source = nullptr;
    TPanel* target = nullptr;
    TPanel* other = nullptr;
    std::string trace;
    bool accepting = true;
};

TEST_F(DragDockTest, AutomaticDragFromOneControlToAnotherFiresTheEventsInOrder) {
    source->SetDragMode(dmAutomatic);
    int pressed = 0;
    source->OnMouseDown =
        TMouseEvent::Closure([&](TObject*, TMouseButton, TShiftState, int, int) { ++pressed; });
    // In dmAutomatic mode the press starts the drag at once, and the drag takes the press.
    source->MouseDown(mbLeft, {}, 5, 5);
    EXPECT_TRUE(source->Dragging());
    // Over the list itself (no OnDragOver there: nothing to hear), then onto the panel at (5,15).
    source->MouseMove({}, 50, 50);
    // The list is at (10,10) and the panel at (200,10), so list point (195,15) is form (205,25),
    // which is panel (5,15). Entering sends Enter, then Move at the same point.
    source->MouseMove({}, 195, 15);
    source->MouseMove({}, 196, 16);
    source->MouseUp(mbLeft, {}, 196, 16);
    // The drop comes after a Leave at the drop point, and EndDrag reports the target and the
    // panel-relative point.
    EXPECT_EQ(trace,
              "lst:StartDrag;"
              "pnl:DragOver(Enter,5,15,lst);pnl:DragOver(Move,5,15,lst);pnl:DragOver(Move,6,16,lst);"
              "pnl:DragOver(Leave,6,16,lst);pnl:DragDrop(6,16,lst);lst:EndDrag(pnl,6,16);");
    EXPECT_EQ(pressed, 0) << "the press belongs to the automatic drag";
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(DragObject(), nullptr);
}

TEST_F(DragDockTest, ARefusingTargetOrLeavingItGetsNoDrop) {
    source->SetDragMode(dmAutomatic);
    // A refusing panel gets no DragDrop, and EndDrag names no target and reports the point in the
    // list's own coordinates.
    accepting = false;
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 195, 15);
    source->MouseUp(mbLeft, {}, 195, 15);
    EXPECT_EQ(trace,
              "lst:StartDrag;pnl:DragOver(Enter,5,15,lst);pnl:DragOver(Move,5,15,lst);"
              "pnl:DragOver(Leave,5,15,lst);lst:EndDrag(nil,195,15);");

    // Accepted on the way but dropped elsewhere: the panel hears the mouse leave, nobody the drop.
    trace.clear();
    accepting = true;
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 195, 15);
    // List point (195,160) is form (205,170), which lies over the second panel; that panel has no
    // handlers, so only the first panel's Leave is heard.
    source->MouseMove({}, 195, 160);
    source->MouseUp(mbLeft, {}, 195, 160);
    EXPECT_EQ(trace,
              "lst:StartDrag;pnl:DragOver(Enter,5,15,lst);pnl:DragOver(Move,5,15,lst);"
              "pnl:DragOver(Leave,5,15,lst);lst:EndDrag(nil,195,160);");
}

TEST_F(DragDockTest, AManualDragWaitsForItsThresholdAndAnEarlyReleaseStaysAClick) {
    int ups = 0;
    source->OnMouseDown = TMouseEvent::Closure(
        [&](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false); });
    source->OnMouseUp = TMouseEvent::Closure([&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; });
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 8, 9);  // within 5 pixels: not yet a drag
    EXPECT_TRUE(source->Dragging());
    EXPECT_FALSE(DragActivated());
    source->MouseUp(mbLeft, {}, 8, 9);
    // StartDrag fires even though the threshold was never passed, and the early release ends the
    // drag with no target while still reaching OnMouseUp as a click.
    EXPECT_EQ(trace, "lst:StartDrag;lst:EndDrag(nil,8,9);");
    EXPECT_EQ(ups, 1);

    // Escape cancels a drag under way; the key goes nowhere else.
    trace.clear();
    int keys = 0;
    form->SetKeyPreview(true);
    form->OnKeyDown = TKeyEvent::Closure([&](TObject*, Word&, TShiftState) { ++keys; });
    source->SetFocus();
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 195, 15);
    // Escape is taken by the drag: DoKeyDown reports it handled, the form's key preview never sees
    // it, and the drag ends as a cancel with Leave and EndDrag(nil).
    Word escape = VK_ESCAPE;
    EXPECT_TRUE(source->DoKeyDown(escape, {}));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(trace,
              "lst:StartDrag;pnl:DragOver(Enter,5,15,lst);pnl:DragOver(Move,5,15,lst);"
              "pnl:DragOver(Leave,5,15,lst);lst:EndDrag(nil,195,15);");
    source->MouseUp(mbLeft, {}, 195, 15);

    trace.clear();
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 195, 15);
    EXPECT_TRUE(DragActivated());
    // EndDrag(true) drops at the last position, so the panel gets DragDrop at (5,15) without a
    // mouse release.
    source->EndDrag(true);
    EXPECT_EQ(trace,
              "lst:StartDrag;pnl:DragOver(Enter,5,15,lst);pnl:DragOver(Move,5,15,lst);"
              "pnl:DragOver(Leave,5,15,lst);pnl:DragDrop(5,15,lst);lst:EndDrag(pnl,5,15);");
}

TEST_F(DragDockTest, ASuppliedDragObjectIsTheSourceAndATargetFreedMidwayIsForgotten) {
    TDragControlObject own(source);
    struct TCustomDrag : TDragObject {};
    TCustomDrag custom;
    // A drag object supplied here becomes the source the targets receive, which is why NameOf
    // shows object; this handler adds nothing to the trace, so it begins at DragOver.
    source->OnStartDrag = TStartDragEvent::Closure([&](TObject*, TDragObject*& obj) { obj = &custom; });
    source->SetDragMode(dmAutomatic);
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 195, 15);
    EXPECT_EQ(trace, "pnl:DragOver(Enter,5,15,object);pnl:DragOver(Move,5,15,object);");
    EXPECT_EQ(DragObject(), &custom);
    EXPECT_EQ(custom.DragTarget(), target);

    trace.clear();
    // With the target freed mid-drag, the release finds no target and the custom object is not
    // marked dropped.
    delete target;
    target = nullptr;
    source->MouseUp(mbLeft, {}, 195, 15);
    EXPECT_EQ(trace, "lst:EndDrag(nil,195,15);");
    EXPECT_FALSE(custom.Dropped());
    // Calling BeginDrag on the form raises EInvalidOperation.
    EXPECT_THROW(form->BeginDrag(true), EInvalidOperation);
}

TEST_F(DragDockTest, DragAndDockSettingsArePublishedForFormResources) {
    // The values are set by published property name, as a form resource would set them, and are
    // then read back through the typed getters.
    SetEnumProp(source, "DragMode", "dmAutomatic");
    SetEnumProp(target, "DragKind", "dkDock");
    SetOrdProp(other, "DockSite", 1);
    EXPECT_EQ(source->DragMode(), dmAutomatic);
    EXPECT_EQ(target->DragKind(), dkDock);
    EXPECT_TRUE(other->DockSite());
    EXPECT_EQ(PropTypeName(source, "OnDragOver"), "TDragOverEvent");
    EXPECT_EQ(PropTypeName(other, "OnUnDock"), "TUnDockEvent");
    // DragCursor reads as crDrag when it has not been set.
    EXPECT_EQ(GetOrdProp(source, "DragCursor"), crDrag);
}

TEST_F(DragDockTest, ASourceFreedDuringTheDragEndsIt) {
    source->SetDragMode(dmAutomatic);
    source->MouseDown(mbLeft, {}, 5, 5);
    source->MouseMove({}, 195, 15);
    trace.clear();
    // Freeing the source ends the drag: the target hears Leave with no source to name, no EndDrag
    // is traced, and the drag object and drag source are cleared.
    delete source;
    source = nullptr;
    // The target hears the drag leave, with no source left to name; nothing is dropped.
    EXPECT_EQ(trace, "pnl:DragOver(Leave,5,15,nil);");
    EXPECT_EQ(DragObject(), nullptr);
    EXPECT_EQ(DragSourceControl(), nullptr);
}

TEST_F(DragDockTest, DockingMovesTheControlIntoTheSiteUnlessItsOldSiteRefuses) {
    target->SetDockSite(true);
    other->SetDockSite(true);
    // Parenting the tool to a dock site makes it that site's dock client from the start.
    auto* tool = Make<TPanel>("tool", target, 10, 10);
    tool->SetBounds(10, 10, 30, 30);
    tool->SetDragKind(dkDock);
    tool->SetDragMode(dmAutomatic);
    EXPECT_EQ(tool->HostDockSite(), target);
    bool allow = true;
    tool->OnStartDock = TStartDockEvent::Closure([&](TObject* s, TDragDockObject*&) { Add(s, "StartDock"); });
    tool->OnEndDock = TEndDragEvent::Closure([&](TObject* s, TObject* t, int x, int y) {
        Add(s, "EndDock(" + NameOf(t) + "," + std::to_string(x) + "," + std::to_string(y) + ")");
    });
    // Both sites lose their drag-over handler and get dock handlers instead, and OnUnDock's answer
    // comes from allow.
    for (TPanel* site : {target, other}) {
        site->OnDragOver = nullptr;
        site->OnDockOver =
            TDockOverEvent::Closure([&](TObject* s, TDragDockObject* src, int, int, TDragState st, bool&) {
                Add(s, std::string("DockOver(") + StateName(st) + "," + NameOf(src->Control()) + ")");
            });
        site->OnDockDrop = TDockDropEvent::Closure([&](TObject* s, TDragDockObject*, int x, int y) {
            Add(s, "DockDrop(" + std::to_string(x) + "," + std::to_string(y) + ")");
        });
        site->OnUnDock = TUnDockEvent::Closure([&](TObject* s, TControl* client, TWinControl* to, bool& ok) {
            Add(s, "UnDock(" + client->Name() + "->" + NameOf(to) + ")");
            ok = allow;
        });
    }

    // Pressed at (5,5) inside the tool (screen 215,25); a dock site is found for the tool, never
    // the tool itself: the first moves stay over its own site.
    tool->MouseDown(mbLeft, {}, 5, 5);
    tool->MouseMove({}, 5, 145);  // screen 215,165: pnl2 at (15,15)
    tool->MouseUp(mbLeft, {}, 5, 145);
    // Each site's dock-over run ends with Leave, and the old site's UnDock is heard before the new
    // site's DockDrop and the tool's EndDock.
    EXPECT_EQ(trace,
              "tool:StartDock;pnl:DockOver(Enter,tool);pnl:DockOver(Move,tool);pnl:DockOver(Leave,tool);"
              "pnl2:DockOver(Enter,tool);pnl2:DockOver(Move,tool);pnl2:DockOver(Leave,tool);"
              "pnl:UnDock(tool->pnl2);pnl2:DockDrop(15,15);tool:EndDock(pnl2,15,15);");
    EXPECT_EQ(tool->Parent(), other);
    EXPECT_EQ(tool->HostDockSite(), other);
    EXPECT_EQ(tool->BoundsRect(), Bounds(10, 10, 30, 30)) << "held at the point it was grabbed by";
    EXPECT_EQ(other->DockClientCount(), 1);
    EXPECT_EQ(other->DockClients(0), tool);
    EXPECT_EQ(target->DockClientCount(), 0);

    // Back again, but the site it leaves refuses.
    trace.clear();
    // The old site now refuses the undock, so EndDock reports no target and the tool stays in the
    // second panel.
    allow = false;
    tool->MouseDown(mbLeft, {}, 5, 5);
    // Moving up 140 pixels takes the press point from the second panel back over the first.
    tool->MouseMove({}, 5, -135);
    tool->MouseUp(mbLeft, {}, 5, -135);
    EXPECT_EQ(trace,
              "tool:StartDock;pnl2:DockOver(Enter,tool);pnl2:DockOver(Move,tool);pnl2:DockOver(Leave,tool);"
              "pnl:DockOver(Enter,tool);pnl:DockOver(Move,tool);pnl:DockOver(Leave,tool);"
              "pnl2:UnDock(tool->pnl);tool:EndDock(nil,5,-135);");
    EXPECT_EQ(tool->Parent(), other);
}

}  // namespace

namespace {

TEST_F(DragDockTest, ADockDroppedAwayFromEverySiteFloatsInAWindowOfItsOwn) {
    target->SetDockSite(true);
    auto* tool = Make<TPanel>("tool", target, 10, 10);
    tool->SetBounds(10, 10, 30, 40);
    tool->SetDragKind(dkDock);
    tool->SetDragMode(dmAutomatic);
    bool allow = true;
    target->OnUnDock = TUnDockEvent::Closure([&](TObject* s, TControl* client, TWinControl* to, bool& ok) {
        Add(s, "UnDock(" + client->Name() + "->" + NameOf(to) + ")");
        ok = allow;
    });
    tool->OnEndDock = TEndDragEvent::Closure([&](TObject* s, TObject* t, int, int) {
        Add(s, std::string("EndDock(") + (dynamic_cast<TFloatingDockForm*>(t) ? "window" : NameOf(t)) + ")");
    });

    // The site it leaves refuses: the control stays.
    allow = false;
    // No site handles dock-over here, so only the undock request to nil and the EndDock are
    // traced; when refused, the tool keeps its parent.
    tool->MouseDown(mbLeft, {}, 5, 5);
    tool->MouseMove({}, -100, 100);  // screen 110,120: the form, no dock site
    tool->MouseUp(mbLeft, {}, -100, 100);
    EXPECT_EQ(trace, "pnl:UnDock(tool->nil);tool:EndDock(nil);");
    EXPECT_EQ(tool->Parent(), target);

    // Allowed: a shown window of its own takes it there, held at the point it was grabbed by.
    trace.clear();
    allow = true;
    tool->MouseDown(mbLeft, {}, 5, 5);
    tool->MouseMove({}, -100, 100);
    tool->MouseUp(mbLeft, {}, -100, 100);
    EXPECT_EQ(trace, "pnl:UnDock(tool->nil);tool:EndDock(window);");
    auto* window = dynamic_cast<TFloatingDockForm*>(tool->Parent());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->Owner(), form);
    EXPECT_EQ(window->BorderStyle(), bsToolWindow);
    // The tool sits at form (210,20), so the drop is at (110,120); minus the 5,5 grab offset that
    // places the window at (105,115), at the tool's 30 by 40 size.
    EXPECT_EQ(window->BoundsRect(), Bounds(105, 115, 30, 40));
    // Inside its window the tool fills the client area.
    EXPECT_EQ(tool->Align(), alClient);
    EXPECT_EQ(tool->HostDockSite(), window);
    EXPECT_EQ(target->DockClientCount(), 0);

    // Docked back into the site, the empty window goes.
    trace.clear();
    tool->MouseDown(mbLeft, {}, 5, 5);
    tool->MouseMove({}, 100, -100);  // screen 215,25: pnl
    tool->MouseUp(mbLeft, {}, 100, -100);
    EXPECT_EQ(tool->Parent(), target);
    // Docking back hides the empty window at once; messages are processed before checking that the
    // form no longer owns any floating window.
    EXPECT_FALSE(window->Visible());
    Application->ProcessMessages();
    for (int i = 0; i < form->ComponentCount(); ++i)
        EXPECT_EQ(dynamic_cast<TFloatingDockForm*>(form->Components(i)), nullptr) << "freed";
}

}  // namespace
