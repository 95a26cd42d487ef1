/*
 * Tests the standard controls through their public calls, key presses on the shown form and
 * recorded drawing. Make creates each control with the form as owner, names it and parents it to
 * the form or to a given container. TEventTrace entries therefore read as the control's name
 * followed by the handler's word. Some tests bind a handler to an event of another name, so the
 * trace words name the handler, not the event. Drawing is checked on a TRecordingCanvas, whose
 * Calls list each drawing call as text.
 */
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/classes/PropAccess.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/RecordingCanvas.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class StdControlsTest : public UiTest {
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
    // The owner is always the form; parent only picks where the control sits, as the radio buttons
    // inside a group box need.
    template <class T>
    T* Make(const char* name, TWinControl* parent = nullptr) {
        T* c = new T(form);
        c->SetName(name);
        c->SetParent(parent ? parent : form);
        return c;
    }
    TEventTrace trace;
    TForm* form = nullptr;
};

TEST_F(StdControlsTest, EditTypingSelectionMaxLengthAndCharCase) {
    auto* edit = Make<TEdit>("edt");
    // OnChange is recorded under the word Click.
    edit->OnChange = TNotifyEvent(&trace, &TEventTrace::Click);
    form->Show();
    TypeText(form, "abcd");
    EXPECT_EQ(edit->Text(), "abcd");
    // From the end of "abcd", two Lefts leave the caret after "ab"; Backspace then removes b and
    // Delete removes c.
    PressKey(form, VK_LEFT);
    PressKey(form, VK_LEFT);
    PressKey(form, VK_BACK);
    EXPECT_EQ(edit->Text(), "acd");
    PressKey(form, VK_DELETE);
    EXPECT_EQ(edit->Text(), "ad");
    EXPECT_TRUE(edit->Modified());

    // A double-byte character is never split by MaxLength or Backspace.
    const AnsiString gbk = Utf8ToAnsi("报关");
    edit->SetText("");
    // Two double-byte characters are four bytes, and a limit of 3 keeps only the first whole
    // character, its two bytes.
    edit->SetMaxLength(3);
    edit->SetSelText(gbk);
    EXPECT_EQ(edit->Text(), gbk.substr(0, 2));
    PressKey(form, VK_BACK);
    EXPECT_EQ(edit->Text(), "");

    // 0 lifts the limit, as the five characters typed next all stay.
    edit->SetMaxLength(0);
    edit->SetCharCase(ecUpperCase);
    TypeText(form, "tg001");
    EXPECT_EQ(edit->Text(), "TG001");
    EXPECT_GE(trace.trace.size(), 1u);
}

// A double-byte character typed as its two bytes goes in whole (the change is heard once, never half a
// character), and the arrows, Backspace and Delete step over whole characters.
TEST_F(StdControlsTest, DoubleByteCharactersAreTypedAndEditedWhole) {
    auto* edit = Make<TEdit>("edt");
    std::vector<AnsiString> seen;
    // A local handler object that stores the edit's text at each change.
    struct TSeen : TObject {
        std::vector<AnsiString>* seen;
        TEdit* edit;
        void Change(TObject*) { seen->push_back(edit->Text()); }
    } watcher;
    watcher.seen = &seen;
    watcher.edit = edit;
    edit->OnChange = TNotifyEvent(&watcher, &TSeen::Change);
    form->Show();
    // Each of these characters is two bytes, so the text is five bytes: A at 0, bao at 1 and 2,
    // guan at 3 and 4.
    const AnsiString bao = Utf8ToAnsi("报"), guan = Utf8ToAnsi("关");
    TypeText(form, "A" + bao + guan);
    EXPECT_EQ(edit->Text(), "A" + bao + guan);
    EXPECT_EQ(seen, (std::vector<AnsiString>{"A", "A" + bao, "A" + bao + guan}));
    // From 5, Left steps back two bytes to 3, and again to 1.
    PressKey(form, VK_LEFT);
    EXPECT_EQ(edit->SelStart(), 3);
    PressKey(form, VK_LEFT);
    EXPECT_EQ(edit->SelStart(), 1);
    // Delete at 1 removes bao's two bytes; Right then steps over guan to 3, and Backspace removes
    // it.
    PressKey(form, VK_DELETE);
    EXPECT_EQ(edit->Text(), "A" + guan);
    PressKey(form, VK_RIGHT);
    EXPECT_EQ(edit->SelStart(), 3);
    PressKey(form, VK_BACK);
    EXPECT_EQ(edit->Text(), "A");
}

TEST_F(StdControlsTest, MemoLinesAndTextAreOneValueAndEnterTypesALineBreak) {
    auto* memo = Make<TMemo>("mem");
    memo->Lines()->Add("first");
    memo->Lines()->Add("second");
    EXPECT_EQ(memo->Text(), "first\r\nsecond");
    memo->SetText("a\r\nb\r\nc");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    // Setting Lines by property path splits at \n, and Text joins the lines again with \r\n.
    SetPropValueByPath(memo, "Lines", "x\ny");
    EXPECT_EQ(memo->Text(), "x\r\ny");

    // With EnterAsTab, Enter moves focus except in a control that wants returns.
    form->SetEnterAsTab(true);
    auto* edit = Make<TEdit>("edt");
    form->Show();
    memo->SetFocus();
    // The caret goes to the end, so Enter starts a third line after y.
    memo->SetSelStart(static_cast<int>(memo->Text().size()));
    PressKey(form, VK_RETURN);
    TypeText(form, "z");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Strings(2), "z");
    EXPECT_EQ(form->ActiveControl(), memo);  // the memo keeps Enter
    memo->SetWantReturns(false);
    PressKey(form, VK_RETURN);
    EXPECT_EQ(form->ActiveControl(), edit);
}

TEST_F(StdControlsTest, CheckBoxAndRadioButtons) {
    auto* check = Make<TCheckBox>("chk");
    check->SetCaption("&Body");
    check->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    check->SetChecked(true);  // programmatic changes fire OnClick too
    // Setting the same value again fires nothing, and the gray cycle runs unchecked → grayed →
    // checked, so four clicks in all: set, toggle off, toggle to grayed, toggle to checked.
    check->SetChecked(true);
    check->Toggle();
    check->SetAllowGrayed(true);
    check->Toggle();
    EXPECT_EQ(check->State(), cbGrayed);
    check->Toggle();
    EXPECT_TRUE(check->Checked());
    EXPECT_EQ(trace.trace, "chk:Click;chk:Click;chk:Click;chk:Click;");
    check->SetAllowGrayed(false);
    form->Show();
    // Alt+B is the accelerator from "&Body" and toggles the box off; Space then toggles the
    // focused box back on.
    PressKey(form, 'B', {ssAlt});
    EXPECT_FALSE(check->Checked());
    PressKey(form, VK_SPACE);
    EXPECT_TRUE(check->Checked());

    auto* group = Make<TGroupBox>("grp");
    auto* r1 = Make<TRadioButton>("r1", group);
    auto* r2 = Make<TRadioButton>("r2", group);
    auto* other = Make<TRadioButton>("other");
    other->SetChecked(true);
    r1->SetChecked(true);
    // A mouse release on r2 checks it and unchecks r1 in the same group box.
    r2->MouseUp(mbLeft, {}, 1, 1);
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());
    EXPECT_TRUE(other->Checked());  // another parent, another group
    // Only the checked button of a group is a tab stop.
    EXPECT_TRUE(r2->TabStop());
    EXPECT_FALSE(r1->TabStop());
}

TEST_F(StdControlsTest, ComboBoxSelectionTypingAndListStyles) {
    auto* combo = Make<TComboBox>("cbo");
    combo->Items()->Add("USD");
    combo->Items()->Add("RMB");
    combo->Items()->Add("EUR");
    combo->OnChange = TNotifyEvent(&trace, &TEventTrace::Click);
    combo->SetItemIndex(1);  // no event from code
    EXPECT_EQ(combo->Text(), "RMB");
    EXPECT_EQ(trace.trace, "");
    // Three items, so 3 is out of range.
    EXPECT_THROW(combo->SetItemIndex(3), EListError);

    form->Show();
    PressKey(form, VK_DOWN);  // the user's choice: OnClick, then OnChange (no OnSelect)
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "EUR");
    // OnChange is bound to the trace's Click, so this entry is the change event.
    EXPECT_EQ(trace.trace, "cbo:Click;");

    // csDropDown: any text, the matching item becomes current.
    combo->SetText("usd");
    // "usd" matches USD regardless of case.
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->SetText("JPY");
    EXPECT_EQ(combo->ItemIndex(), -1);
    // csDropDownList: a letter selects the next item starting with it.
    combo->SetStyle(csDropDownList);
    combo->SetItemIndex(0);
    // From USD, "e" selects EUR.
    TypeText(form, "e");
    EXPECT_EQ(combo->Text(), "EUR");
    PressKey(form, VK_DOWN, {ssAlt});
    EXPECT_TRUE(combo->DroppedDown());
    // The style is set by its enumeration name through the property system.
    SetPropValue(combo, "Style", "csOwnerDrawFixed");
    EXPECT_TRUE(combo->IsListStyle());

    TRecordingCanvas canvas;
    combo->DrawItem(&canvas, 1, Rect(0, 0, 50, 16), {odSelected});
    // The second recorded call is the item's text, drawn two pixels in.
    EXPECT_EQ(canvas.Calls()[1], "TextOut(2,0,\"RMB\") font=clBlack brush=clWhite");
}

TEST_F(StdControlsTest, ListBoxSelectionDragReorderAndCheckListBox) {
    auto* list = Make<TListBox>("lst");
    for (const char* s : {"a", "b", "c", "d"})
        list->Items()->Add(s);
    list->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    // With 13-pixel rows, y 27 falls in row 2.
    list->MouseDown(mbLeft, {}, 5, 13 * 2 + 1);
    EXPECT_EQ(list->ItemIndex(), 2);
    // The current item follows the moved item to index 0.
    list->MoveItem(2, 0);
    EXPECT_EQ(list->Items()->Strings(0), "c");
    EXPECT_EQ(list->ItemIndex(), 0);
    list->MoveItem(3, 1);  // "d" moves up; the current item stays "c"
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(list->Items()->CommaText(), "c,d,a,b");

    list->SetMultiSelect(true);
    list->ClickItem(1);
    list->ClickItem(3);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(3));
    // The selection moves with the item.
    list->MoveItem(3, 0);
    EXPECT_TRUE(list->Selected(0));
    // Three clicks: the mouse press and the two ClickItem calls; MoveItem fires none.
    EXPECT_EQ(trace.trace, "lst:Click;lst:Click;lst:Click;");

    auto* checks = Make<TCheckListBox>("clb");
    for (const char* s : {"x", "y"})
        checks->Items()->Add(s);
    // OnClickCheck is recorded under the word Exit.
    checks->OnClickCheck = TNotifyEvent(&trace, &TEventTrace::Exit);
    checks->SetItemEnabled(1, false);
    checks->ToggleItem(0);
    // Item 1 is disabled, so toggling it changes nothing.
    checks->ToggleItem(1);
    EXPECT_TRUE(checks->Checked(0));
    EXPECT_FALSE(checks->Checked(1));
    form->Show();
    checks->SetFocus();
    checks->SetItemIndex(0);
    // Space toggles the current item, 0, back off.
    PressKey(form, VK_SPACE);
    EXPECT_FALSE(checks->Checked(0));
}

TEST_F(StdControlsTest, RadioGroupMakesButtonsFromItems) {
    auto* group = Make<TRadioGroup>("rgLogic");
    // Each line of the items becomes one radio button.
    group->Items()->SetText("AND\nOR");
    group->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    EXPECT_EQ(group->ButtonCount(), 2);
    // Set from code, so no click.
    group->SetItemIndex(1);
    EXPECT_TRUE(group->Buttons(1)->Checked());
    EXPECT_EQ(trace.trace, "");
    group->Buttons(0)->MouseUp(mbLeft, {}, 1, 1);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(trace.trace, "rgLogic:Click;");
    EXPECT_EQ(form->FindComponent("rgLogic"), group);
    // The buttons are owned by the group, not by the form.
    EXPECT_EQ(group->Buttons(0)->Owner(), group);
    // Deleting an item removes its button.
    group->Items()->Delete(1);
    EXPECT_EQ(group->ButtonCount(), 1);
}

TEST_F(StdControlsTest, SpeedButtonGroupsAndBitButtonKinds) {
    auto* a = Make<TSpeedButton>("a");
    auto* b = Make<TSpeedButton>("b");
    // Same group index: pressing one button releases the other.
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    a->Click();
    EXPECT_TRUE(a->Down());
    b->Click();
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    b->Click();  // stays down without AllowAllUp
    EXPECT_TRUE(b->Down());
    b->SetAllowAllUp(true);
    b->Click();
    EXPECT_FALSE(b->Down());

    TBitmap glyph;
    glyph.SetSize(32, 16);
    a->SetGlyph(&glyph);
    // A 32 × 16 glyph holds two 16-pixel-square images, and ImageRect(1) is the second.
    EXPECT_EQ(a->NumGlyphs(), 2);
    EXPECT_EQ(a->ImageRect(1), Rect(16, 0, 32, 16));

    auto* ok = Make<TBitBtn>("bbOK");
    // bkOK sets both ModalResult and Default.
    ok->SetKind(bkOK);
    EXPECT_EQ(ok->ModalResult(), mrOk);
    EXPECT_TRUE(ok->Default());
    auto* close = Make<TBitBtn>("bbClose");
    close->SetKind(bkClose);
    form->Show();
    // A close button hides the shown form.
    close->Click();
    EXPECT_FALSE(form->Visible());
}

TEST_F(StdControlsTest, SplitterResizesTheControlBeforeItWithinLimits) {
    form->SetBounds(0, 0, 400, 300);
    auto* left = Make<TPanel>("left");
    left->SetWidth(100);
    left->SetAlign(alLeft);
    auto* splitter = Make<TSplitter>("spl");
    splitter->SetLeft(150);
    splitter->SetAlign(alLeft);
    auto* client = Make<TPanel>("client");
    client->SetAlign(alClient);
    EXPECT_EQ(splitter->FindControl(), left);
    // Moving 50 widens the panel from 100 to 150, and the splitter follows to 150.
    splitter->MoveBy(50);
    EXPECT_EQ(left->Width(), 150);
    EXPECT_EQ(splitter->Left(), 150);
    // Each side stops at 30 pixels: the left panel here, the client panel below.
    splitter->MoveBy(-500);
    EXPECT_EQ(left->Width(), 30);
    splitter->MoveBy(1000);
    EXPECT_EQ(client->Width(), 30);
    // The sizing cursor follows the direction the splitter moves in.
    EXPECT_EQ(splitter->Cursor(), crHSplit);
    splitter->SetAlign(alTop);
    EXPECT_EQ(splitter->Cursor(), crVSplit);
}

TEST_F(StdControlsTest, PanelPaintsItsCaptionCentred) {
    auto* panel = Make<TPanel>("pnl");
    panel->SetBounds(0, 0, 100, 30);
    panel->SetCaption("Total");
    panel->Font()->SetHeight(-8);
    TRecordingCanvas canvas;
    // Height -8 gives 4-pixel characters and 8 + 2 = 10-pixel lines, so "Total" is 20 × 10; in the
    // client rect 1..99 × 1..29 it starts at 1 + (98 − 20) / 2 = 40 and 1 + (28 − 10) / 2 = 10.
    panel->PaintTo(&canvas);
    EXPECT_EQ(canvas.Calls().back(), "TextOut(40,10,\"Total\") font=clWindowText clip=1,1,99,29");
    EXPECT_EQ(panel->ClientRect(), Rect(1, 1, 99, 29));
}

}  // namespace
