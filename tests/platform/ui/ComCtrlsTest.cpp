/*
 * Tests page controls and their tab sheets, the status bar, tool buttons, the progress bar and the
 * image list. Each test builds its controls on a form that SetUp creates and TearDown frees, and
 * most controls are made with that form as owner. Events are recorded as text, either in a
 * TEventTrace or in small local handler structs. Painting is checked by searching what a
 * TRecordingCanvas wrote down.
 */
#include <gtest/gtest.h>

#include "platform/classes/PropAccess.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RecordingCanvas.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class ComCtrlsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        form->SetName("frm");
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    // Makes a tab sheet owned by the form and joins it to pc as a page, so pc holds it without
    // owning it; the second test deletes such a page directly.
    TTabSheet* Page(TPageControl* pc, const char* name, const char* caption) {
        auto* page = new TTabSheet(form);
        page->SetName(name);
        page->SetCaption(caption);
        page->SetPageControl(pc);
        return page;
    }
    // Collects each event as "name:Event;" text, and the tests compare the whole string at once.
    TEventTrace trace;
    TForm* form = nullptr;
};

TEST_F(ComCtrlsTest, PagesWithoutTabsTakeTheWholePageControl) {
    auto* pc = new TPageControl(form);
    pc->SetParent(form);
    pc->SetBounds(0, 0, 300, 200);
    TTabSheet* only = Page(pc, "tbsBody", "Body");
    // With the tab row showing, the page starts below it, at TabHeight plus a 4-pixel border.
    EXPECT_EQ(only->Top(), pc->TabHeight() + 4);
    // Its one tab hidden (a body page), the page moves up into the row of tabs.
    only->SetTabVisible(false);
    // The display rect is the 300×200 control less 4 on each side: 300 − 4 = 296 and 200 − 4 =
    // 196.
    EXPECT_EQ(pc->DisplayRect(), Rect(4, 4, 296, 196));
    EXPECT_EQ(only->BoundsRect(), pc->DisplayRect());
    only->SetTabVisible(true);
    // Showing the tab again pushes the page back below the tab row.
    EXPECT_EQ(only->Top(), pc->TabHeight() + 4);
}

TEST_F(ComCtrlsTest, PageControlChangesPagesWithEventsOnlyForTheUser) {
    auto* pc = new TPageControl(form);
    pc->SetName("pg");
    pc->SetParent(form);
    TTabSheet* head = Page(pc, "tbsHead", "Head");
    TTabSheet* body = Page(pc, "tbsBody", "Body");
    TTabSheet* browse = Page(pc, "tbsBrowse", "Browse");
    EXPECT_EQ(pc->ActivePage(), head);
    EXPECT_TRUE(head->Visible());
    EXPECT_FALSE(body->Visible());
    pc->OnChange = TNotifyEvent(&trace, &TEventTrace::Click);

    pc->SetActivePage(body);  // from code: no events
    EXPECT_EQ(trace.trace, "");
    EXPECT_FALSE(head->Visible());
    // Back to head, so the next step starts from the first page.
    pc->SetActivePageIndex(0);

    body->SetTabVisible(false);
    // Hidden tabs drop out of the tab numbering: browse is page 2 but tab 1.
    EXPECT_EQ(pc->TabCount(), 2);
    EXPECT_EQ(browse->TabIndex(), 1);
    pc->SelectNextPage(true);  // skips the hidden tab
    EXPECT_EQ(pc->ActivePage(), browse);
    // Unlike SetActivePage, SelectNextPage counts as the user's change, so OnChange fires once.
    EXPECT_EQ(trace.trace, "pg:Click;");

    // OnChanging may refuse.
    struct Refuser : TObject {
        void Changing(TObject*, bool& allow) { allow = false; }
    } refuser;
    pc->OnChanging = TTabChangingEvent(&refuser, &Refuser::Changing);
    // SelectTab reports the refusal by returning false and leaves the active page alone.
    EXPECT_FALSE(pc->SelectTab(0));
    EXPECT_EQ(pc->ActivePage(), browse);
    pc->OnChanging = nullptr;
    EXPECT_TRUE(pc->SelectTab(0));
    EXPECT_EQ(pc->ActivePage(), head);

    // The active page fills the display area; moving pages reorders them.
    pc->SetBounds(0, 0, 300, 200);
    EXPECT_EQ(head->BoundsRect(), pc->DisplayRect());
    // Moving browse to index 0 leaves head as the active page, which the property reads below rely
    // on.
    browse->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(0), browse);
    EXPECT_EQ(GetPropValue(pc, "ActivePage").IsEmpty(),
              true);  // object properties read through GetObjectProp
    EXPECT_EQ(GetObjectProp(pc, "ActivePage"), head);

    // Freeing the active page activates the next one; a page of another control is refused.
    delete head;
    EXPECT_NE(pc->ActivePage(), nullptr);
    auto* other = new TPageControl(form);
    TTabSheet* foreign = Page(other, "tbsForeign", "X");
    EXPECT_THROW(pc->SetActivePage(foreign), EInvalidOperation);
}

TEST_F(ComCtrlsTest, LeavingThePageWithTheFocusMovesTheFocusToThePageControl) {
    auto* pc = new TPageControl(form);
    pc->SetParent(form);
    TTabSheet* a = Page(pc, "a", "A");
    Page(pc, "b", "B");
    auto* edit = new TEdit(form);
    edit->SetParent(a);
    form->Show();
    edit->SetFocus();
    pc->SelectTab(1);
    // Page a is hidden with the focused edit inside it, so the focus falls back to the page
    // control instead of staying on a hidden control.
    EXPECT_EQ(form->ActiveControl(), pc);
}

// Focused tabs keep Left and Right to go from page to page; a form that looks at the keys first still gets
// them (its Ctrl+Down, say), rather than the arrows moving the focus to the next control.
TEST_F(ComCtrlsTest, FocusedTabsKeepTheArrows) {
    auto* pc = new TPageControl(form);
    pc->SetParent(form);
    pc->SetBounds(0, 0, 200, 100);
    Page(pc, "tsA", "A");
    Page(pc, "tsB", "B");
    auto* next = new TEdit(form);
    next->SetParent(form);
    next->SetBounds(0, 120, 50, 20);
    struct TPreview : TObject {
        int seen = 0;
        void KeyDown(TObject*, Word& key, TShiftState shift) {
            if (key == VK_DOWN && shift.Contains(ssCtrl)) {
                ++seen;
                key = 0;
            }
        }
    } preview;
    form->SetKeyPreview(true);
    form->OnKeyDown = TKeyEvent(&preview, &TPreview::KeyDown);
    form->Show();
    pc->SetFocus();
    // Right and Left change pages while the page control keeps the focus.
    PressKey(form, VK_RIGHT);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    PressKey(form, VK_LEFT);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    // The preview handler counts Ctrl+Down and zeroes the key, so the key moves neither the page
    // nor the focus, and pc keeps the focus.
    PressKey(form, VK_DOWN, {ssCtrl});
    EXPECT_EQ(preview.seen, 1);
    EXPECT_EQ(form->ActiveControl(), pc);
}

TEST_F(ComCtrlsTest, OwnerDrawnTabsArePaintedByTheHandler) {
    auto* pc = new TPageControl(form);
    pc->SetParent(form);
    Page(pc, "a", "A");
    Page(pc, "b", "B");
    struct Drawer : TObject {
        std::string calls;
        void DrawTab(TObject*, int index, const TRect&, bool active) {
            calls += std::to_string(index) + (active ? "*" : "") + ";";
        }
    } drawer;
    pc->SetOwnerDraw(true);
    pc->OnDrawTab = TDrawTabEvent(&drawer, &Drawer::DrawTab);
    TRecordingCanvas canvas;
    pc->PaintTo(&canvas);
    // With OwnerDraw set, the handler is called for each tab in order with its index; the '*'
    // marks tab 0 as the active one.
    EXPECT_EQ(drawer.calls, "0*;1;");
}

TEST_F(ComCtrlsTest, StatusBarPanelsAndSimpleText) {
    auto* bar = new TStatusBar(form);
    bar->SetParent(form);
    bar->SetBounds(0, 0, 300, 19);
    bar->Panels()->Add()->SetText("Browse");
    // Width 100 is given, but as the last panel it is stretched to the bar's right edge.
    bar->Panels()->Add()->SetWidth(100);
    bar->Panels()->Items(1)->SetText("Record 1/20");
    // The first panel was given no width and gets 50, so it spans x 0 to 50 at the bar's full
    // height.
    EXPECT_EQ(bar->PanelRect(0), Rect(0, 0, 50, 19));
    EXPECT_EQ(bar->PanelRect(1), Rect(50, 0, bar->Width(), 19));  // the last panel takes the rest
    // Panels_N in a path names the collection item at index N.
    SetPropValueByPath(bar, "Panels_0.Text", "Edit");
    EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Edit");
    EXPECT_EQ(VarToStr(GetPropValueByPath(bar, "Panels_1.Text")), "Record 1/20");
    TRecordingCanvas canvas;
    bar->PaintTo(&canvas);
    EXPECT_NE(canvas.Text().find("\"Record 1/20\""), std::string::npos);
    // SimplePanel switches painting to SimpleText, and the check below looks for that text.
    bar->SetSimplePanel(true);
    bar->SetSimpleText("Saving...");
    canvas.Clear();
    bar->PaintTo(&canvas);
    EXPECT_NE(canvas.Text().find("\"Saving...\""), std::string::npos);
    // A status bar is bottom-aligned without being told.
    EXPECT_EQ(bar->Align(), alBottom);
}

TEST_F(ComCtrlsTest, ToolButtonsCheckGroupAndDropDown) {
    auto* bar = new TToolBar(form);
    bar->SetParent(form);
    auto button = [&](const char* name, TToolButtonStyle style) {
        auto* b = new TToolButton(form);
        b->SetName(name);
        b->SetStyle(style);
        b->SetParent(bar);
        b->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
        return b;
    };
    TToolButton* save = button("tbSave", tbsButton);
    button("sep", tbsSeparator);
    TToolButton* a = button("tbA", tbsCheck);
    TToolButton* b = button("tbB", tbsCheck);
    TToolButton* print = button("tbPrint", tbsDropDown);
    a->SetGrouped(true);
    b->SetGrouped(true);
    // Lays the buttons out now, so that Left and Width can be checked.
    bar->AlignControls();
    EXPECT_EQ(bar->ButtonCount(), 5);
    // The check button sits past the plain button (23 wide) and the separator (8 wide) that come
    // before it.
    EXPECT_EQ(a->Left(), 23 + 8);
    EXPECT_EQ(print->Width(), 35);

    a->Click();
    b->Click();
    // Grouped check buttons act like radio buttons: pressing b releases a.
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    b->Click();
    EXPECT_TRUE(b->Down());  // a group keeps one down

    auto* menu = new TPopupMenu(form);
    print->SetDropdownMenu(menu);
    // A release 2 pixels from the right edge pops the drop-down menu with print as its component
    // and fires no OnClick, since the trace below has no tbPrint.
    print->MouseUp(mbLeft, {}, print->Width() - 2, 5);
    EXPECT_EQ(menu->PopupCount(), 1);
    EXPECT_EQ(menu->PopupComponent(), print);
    save->MouseUp(mbLeft, {}, 3, 3);
    EXPECT_EQ(trace.trace, "tbA:Click;tbB:Click;tbB:Click;tbSave:Click;");
}

TEST_F(ComCtrlsTest, ProgressBarKeepsItsPositionInRange) {
    auto* bar = new TProgressBar(form);
    bar->SetMax(200);
    // StepIt adds the default step, which must be 10 since 10 + 40 gives the 50 below; 50 of the
    // 0..200 range is 25 percent.
    bar->StepIt();
    bar->StepBy(40);
    EXPECT_EQ(bar->Position(), 50);
    EXPECT_EQ(bar->Percent(), 25);
    // Positions outside Min..Max are clamped, and so is the position when the range shrinks under
    // it.
    bar->SetPosition(500);
    EXPECT_EQ(bar->Position(), 200);
    bar->SetMax(100);
    EXPECT_EQ(bar->Position(), 100);
    bar->SetMin(-10);
    bar->SetPosition(-50);
    // The value −50 is below the new Min of −10 and is clamped up to it.
    EXPECT_EQ(bar->Position(), -10);
}

TEST_F(ComCtrlsTest, ImageListCutsStripsAndDrawsTransparently) {
    auto* images = new TImageList(form);
    images->SetWidth(2);
    images->SetHeight(1);
    TBitmap strip;
    strip.SetSize(4, 1);
    strip.SetPixel(0, 0, clRed);
    strip.SetPixel(1, 0, clOlive);
    strip.SetPixel(2, 0, clOlive);
    strip.SetPixel(3, 0, clBlue);
    // The 4×1 strip is cut into two 2×1 images (red|olive and olive|blue), olive becomes
    // transparent, and the returned 0 is the index of the first image added.
    EXPECT_EQ(images->AddMasked(&strip, clOlive), 0);
    EXPECT_EQ(images->Count(), 2);
    TBitmap dest;
    dest.SetSize(2, 1);
    dest.Canvas()->Brush()->SetColor(clYellow);
    dest.Canvas()->FillRect(Rect(0, 0, 2, 1));
    images->Draw(dest.Canvas(), 0, 0, 1);
    // The olive left pixel of image 1 lets the yellow fill show through (0x00FFFF); its blue pixel
    // reads 0xFF0000 because ColorToRGB puts blue in the top of the three bytes.
    EXPECT_EQ(ColorToRGB(dest.Pixel(0, 0)), 0x00FFFF);
    EXPECT_EQ(ColorToRGB(dest.Pixel(1, 0)), 0xFF0000);
    images->Draw(dest.Canvas(), 0, 0, 0, false);  // disabled: greyed
    EXPECT_EQ(ColorToRGB(dest.Pixel(0, 0)), ColorToRGB(clBtnShadow));
    // Only indexes 0 and 1 exist.
    EXPECT_THROW(images->Draw(dest.Canvas(), 0, 0, 2), EListError);
    // Another list's images go after these; a list of another size cannot give its images.
    auto* more = new TImageList(form);
    more->SetWidth(2);
    more->SetHeight(1);
    more->AddImages(images);
    more->AddImages(images);
    ASSERT_EQ(more->Count(), 4);
    // Index 3 is the second copy of image 1, so its blue pixel lands at x 1.
    more->Draw(dest.Canvas(), 0, 0, 3);
    EXPECT_EQ(ColorToRGB(dest.Pixel(1, 0)), 0xFF0000);
    more->SetWidth(3);
    EXPECT_THROW(more->AddImages(images), EInvalidOperation);
    images->SetWidth(16);  // a new size empties the list
    EXPECT_EQ(images->Count(), 0);
}

}  // namespace
