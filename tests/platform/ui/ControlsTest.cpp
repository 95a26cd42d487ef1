/*
 * Tests the base control behaviour: parent and owner, tab order, alignment, inherited font and
 * colour, property access by name, event pointers, window handles and messages, invalidation and
 * popup menus. The fixture makes a fresh owning form for each test. Make creates a named control
 * owned by that form but placed under any parent, which lets the tests tell the two links apart.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/Messages.h"
#include "platform/classes/PropAccess.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class ControlsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        form->SetName("frmTest");
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    template <class T>
    T* Make(const char* name, TWinControl* parent) {
        T* c = new T(form);
        c->SetName(name);
        c->SetParent(parent);
        return c;
    }
    TForm* form = nullptr;
};

TEST_F(ControlsTest, ParentAndOwnerAreSeparateAndFreeingAParentFreesItsChildren) {
    auto* panel = Make<TCustomControl>("pnl", form);
    auto* edit = Make<TEdit>("edt", panel);
    auto* label = Make<TLabel>("lbl", panel);
    EXPECT_EQ(panel->ControlCount(), 2);
    EXPECT_EQ(edit->Parent(), panel);
    EXPECT_EQ(edit->Owner(), form);
    EXPECT_TRUE(form->ContainsControl(label));
    // The search reaches the label through the panel, and the name is matched without regard to
    // case.
    EXPECT_EQ(form->FindChildControl("LBL"), label);
    EXPECT_EQ(GetParentForm(label), form);

    // Reparenting moves the edit from the panel's controls to the form's, while its owner stays
    // the form.
    edit->SetParent(form);
    EXPECT_EQ(panel->ControlCount(), 1);
    EXPECT_EQ(form->ControlCount(), 2);

    // A parent cannot go inside its own child.
    EXPECT_THROW(panel->SetParent(panel), EInvalidOperation);
    auto* inner = Make<TCustomControl>("inner", panel);
    // Placing the panel under its own child would make a loop, so that is refused too.
    EXPECT_THROW(panel->SetParent(inner), EInvalidOperation);

    int before = form->ComponentCount();
    delete panel;  // frees label and inner, which leave their owner
    // Three components go (panel, label and inner); the edit was moved to the form above and
    // survives.
    EXPECT_EQ(form->ComponentCount(), before - 3);
    EXPECT_EQ(form->FindComponent("lbl"), nullptr);
    EXPECT_EQ(form->ControlCount(), 1);
}

TEST_F(ControlsTest, AFreedWindowedControlLeavesItsParentsTabOrder) {
    auto* panel = Make<TCustomControl>("pnl", form);
    auto* first = Make<TEdit>("first", panel);
    auto* second = Make<TEdit>("second", panel);
    delete first;
    // Removing first renumbers the remaining tab order from 0.
    EXPECT_EQ(second->TabOrder(), 0);
    std::vector<TWinControl*> order;
    form->GetTabOrderList(order);
    // The list goes depth first: the panel, then the edit inside it.
    EXPECT_EQ(order, (std::vector<TWinControl*>{panel, second}));
    // The first stop found from nothing is the edit, not the panel that precedes it in the list.
    EXPECT_EQ(form->FindNextControl(nullptr, true, true, false), second);
}

TEST_F(ControlsTest, AlignPlacesTopBottomLeftRightAndClientInThatOrder) {
    form->SetBounds(0, 0, 400, 300);
    auto* top = Make<TCustomControl>("top", form);
    top->SetHeight(30);
    top->SetAlign(alTop);
    auto* bottom = Make<TCustomControl>("bottom", form);
    bottom->SetHeight(20);
    bottom->SetAlign(alBottom);
    auto* left = Make<TCustomControl>("left", form);
    left->SetWidth(50);
    left->SetAlign(alLeft);
    auto* client = Make<TCustomControl>("client", form);
    client->SetAlign(alClient);
    auto* right = Make<TCustomControl>("right", form);
    right->SetWidth(40);
    right->SetAlign(alRight);

    // Top and bottom take the full width first, left and right share the band between them (y 30
    // to 280), and the client gets the rest: x 50 to 400 − 40 = 360.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 400, 30));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 280, 400, 300));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 30, 50, 280));
    EXPECT_EQ(right->BoundsRect(), Rect(360, 30, 400, 280));
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 360, 280));

    // Resizing the parent and hiding an aligned control realign the rest.
    form->SetWidth(500);
    // The 100 extra pixels all go to the client: its right edge moves from 360 to 460.
    EXPECT_EQ(client->BoundsRect(), Rect(50, 30, 460, 280));
    top->Hide();
    // A hidden control takes no space, so the client grows up to y 0.
    EXPECT_EQ(client->BoundsRect(), Rect(50, 0, 460, 280));
}

TEST_F(ControlsTest, ParentFontAndParentColorFollowTheParentUntilSetOwnValue) {
    auto* panel = Make<TCustomControl>("pnl", form);
    auto* edit = Make<TEdit>("edt", panel);
    form->Font()->SetName("SimSun");
    form->Font()->SetHeight(-13);
    EXPECT_EQ(edit->Font()->Name(), "SimSun");
    // A Height of −13 reads back as size 10, since 13 × 72 / 96 = 9.75 rounds to 10.
    EXPECT_EQ(edit->Font()->Size(), 10);
    EXPECT_TRUE(edit->ParentFont());

    edit->Font()->SetStyle({fsBold});
    // Changing the edit's own font breaks its link to the parent.
    EXPECT_FALSE(edit->ParentFont());
    form->Font()->SetName("Tahoma");
    EXPECT_EQ(panel->Font()->Name(), "Tahoma");
    // The panel still follows the form, while the edit keeps its own name until ParentFont is set
    // back.
    EXPECT_EQ(edit->Font()->Name(), "SimSun");
    edit->SetParentFont(true);
    EXPECT_EQ(edit->Font()->Name(), "Tahoma");

    // Colour: the panel follows the form, the edit keeps its window colour.
    form->SetColor(clRed);
    EXPECT_EQ(panel->Color(), clRed);
    EXPECT_EQ(edit->Color(), clWindow);
    panel->SetColor(clBlue);
    EXPECT_FALSE(panel->ParentColor());
    form->SetColor(clGreen);
    EXPECT_EQ(panel->Color(), clBlue);
}

TEST_F(ControlsTest, FontSizeAndHeightAreOneValue) {
    TFont font;
    struct Case {
        int size;
        int height;
    };
    // The pairs match pixels = points × 96 / 72 rounded (8 × 96 / 72 = 10.67 → 11), and both
    // directions are checked so the conversion round-trips.
    for (Case c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}}) {
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height) << c.size;
        font.SetHeight(c.height);
        EXPECT_EQ(font.Size(), c.size) << c.height;
    }
}

TEST_F(ControlsTest, PropertiesAreReadAndWrittenByNameAndPath) {
    auto* edit = Make<TEdit>("edt", form);
    SetPropValue(edit, "Left", 12);
    // Enumerations, colours, sets and charsets are given as identifier text and parsed by the
    // property's type, and a dotted path reaches into the Font object.
    SetPropValue(edit, "Align", "alTop");
    SetPropValue(edit, "Color", "clYellow");
    SetPropValueByPath(edit, "Font.Name", "SimSun");
    SetPropValueByPath(edit, "Font.Charset", "GB2312_CHARSET");
    SetPropValueByPath(edit, "Font.Style", "[fsBold,fsItalic]");
    SetPropValue(edit, "Hint", "Code|The supplier code");
    SetPropValue(edit, "TabOrder", 0);
    SetPropValue(form, "KeyPreview", true);
    SetPropValue(form, "BorderIcons", "[biSystemMenu]");

    EXPECT_EQ(edit->Align(), alTop);
    EXPECT_EQ(edit->Color(), clYellow);
    EXPECT_EQ(edit->Font()->Name(), "SimSun");
    EXPECT_EQ(edit->Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(edit->Font()->Style(), (TFontStyles{fsBold, fsItalic}));
    // The hint splits at '|' into a short and a long part; without a bar, the whole text is the
    // short hint.
    EXPECT_EQ(GetShortHint(edit->Hint()), "Code");
    EXPECT_EQ(GetLongHint(edit->Hint()), "The supplier code");
    EXPECT_EQ(GetShortHint("no bar"), "no bar");
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(VarToStr(GetPropValue(edit, "Align")), "alTop");
    EXPECT_EQ(VarToStr(GetPropValueByPath(edit, "Font.Name")), "SimSun");
    EXPECT_EQ(PropTypeName(edit, "Font"), "TFont");
    EXPECT_EQ(PropTypeName(edit, "OnKeyDown"), "TKeyEvent");
    EXPECT_EQ(GetClass("TEdit"), TEdit::StaticClass());
}

TEST_F(ControlsTest, EventsAreSetByPublishedMethodPointers) {
    TEventTrace trace;
    auto* button = Make<TButton>("btn", form);
    button->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    // A method pointer is a value, so it can be saved, cleared and set back.
    TNotifyEvent saved = button->OnClick;
    button->Click();
    button->OnClick = nullptr;
    button->Click();
    button->OnClick = saved;
    button->Click();
    // Only the two clicks with a handler set appear, because the click with OnClick null does
    // nothing.
    EXPECT_EQ(trace.trace, "btn:Click;btn:Click;");
}

TEST_F(ControlsTest, HandleIsCreatedOnDemandAndMessagesReachTheControl) {
    TEventTrace trace;
    auto* edit = Make<TEdit>("edt", form);
    edit->OnKeyDown = TKeyEvent(&trace, &TEventTrace::KeyDown);
    // No handle exists until Handle is first read, and later reads return the same one.
    EXPECT_FALSE(edit->HandleAllocated());
    HWND h = edit->Handle();
    EXPECT_TRUE(edit->HandleAllocated());
    EXPECT_EQ(edit->Handle(), h);
    EXPECT_EQ(FindHandleObject(h), edit);

    SendMessage(h, WM_KEYDOWN, VK_F2);
    // 113 is the virtual-key code of VK_F2, and SendMessage delivers at once, so the trace already
    // holds it.
    EXPECT_EQ(trace.trace, "edt:KeyDown(113);");
    // Typed characters arrive as WM_CHAR and are posted like any message.
    PostMessage(h, WM_CHAR, 'a');
    PostMessage(h, WM_CHAR, 'b');
    // Posted messages wait in the queue until ProcessMessages dispatches them in order.
    EXPECT_EQ(edit->Text(), "");
    Application->ProcessMessages();
    EXPECT_EQ(edit->Text(), "ab");

    delete edit;
    EXPECT_FALSE(IsWindow(h));
    // Once the control is gone, its handle is no longer a window and messages to it return 0.
    EXPECT_EQ(SendMessage(h, WM_KEYDOWN, VK_F2), 0);
}

TEST_F(ControlsTest, InvalidateIsCountedAndRightClickPopsUpTheNearestPopupMenu) {
    auto* panel = Make<TCustomControl>("pnl", form);
    auto* edit = Make<TEdit>("edt", panel);
    int before = edit->InvalidateCount();
    edit->Invalidate();
    edit->Repaint();
    // Invalidate and Repaint each add one to the count.
    EXPECT_EQ(edit->InvalidateCount(), before + 2);

    auto* menu = new TPopupMenu(form);
    menu->SetName("pm");
    panel->SetPopupMenu(menu);
    panel->SetBounds(10, 20, 100, 100);
    edit->SetBounds(5, 5, 50, 20);
    edit->MouseUp(mbLeft, {}, 1, 1);
    EXPECT_EQ(menu->PopupCount(), 0);
    edit->MouseUp(mbRight, {}, 1, 2);
    // The edit has no menu of its own, so the right click uses its parent panel's menu.
    EXPECT_EQ(menu->PopupCount(), 1);
    EXPECT_EQ(menu->PopupComponent(), edit);
    // The point adds up the offsets: panel (10, 20) plus edit (5, 5) plus click (1, 2) gives (16,
    // 27).
    EXPECT_EQ(menu->PopupPoint(), Point(16, 27));
    delete menu;
    // Freeing the menu clears the panel's reference to it.
    EXPECT_EQ(panel->PopupMenu(), nullptr);
}

}  // namespace
