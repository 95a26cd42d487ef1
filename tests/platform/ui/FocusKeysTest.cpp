/*
 * Tests keyboard focus and key routing on a form that the fixture builds: Tab and arrow
 * navigation, OnEnter/OnExit order across a container, KeyPreview, Enter as Tab and WM_NEXTDLGCTL,
 * default and cancel buttons, accelerators, and menu and popup-menu shortcuts. Each test drives
 * keys through PressKey and reads the outcome from the form's ActiveControl or from the shared
 * TEventTrace, whose trace string collects "name:Event;" entries from the handlers wired to it.
 * Tests clear trace.trace after Show, so the focus events fired while showing stay out of the
 * expected strings. The standalone tests at the end cover shortcut text, key-to-character mapping
 * and menu items.
 */
#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Menus.h"
#include "platform/ui/RecordingCanvas.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

// A form with: edtCode, a panel holding edtName and edtAddr, a disabled edit, a hidden edit, a button
// without TabStop, btnOK (Default) and btnCancel (Cancel).
class FocusKeysTest : public UiTest {
  protected:
    // Creation order fixes the form's child list, which the Tab and arrow tests depend on:
    // edtCode, the panel, edtOff, edtHidden, btnNoStop, btnOK, btnCancel, with edtName and edtAddr
    // inside the panel. Only the three reachable edits get Enter and Exit handlers, so traces show
    // just those three.
    void SetUp() override {
        UiTest::SetUp();
        form = new TForm(nullptr);
        form->SetName("frm");
        edtCode = Edit("edtCode", form);
        panel = new TCustomControl(form);
        panel->SetName("pnl");
        panel->SetParent(form);
        edtName = Edit("edtName", panel);
        edtAddr = Edit("edtAddr", panel);
        edtOff = Edit("edtOff", form);
        edtOff->SetEnabled(false);
        edtHidden = Edit("edtHidden", form);
        edtHidden->SetVisible(false);
        btnNoStop = Button("btnNoStop", "&Help");
        btnNoStop->SetTabStop(false);
        btnOK = Button("btnOK", "&OK");
        btnOK->SetDefault(true);
        btnOK->SetModalResult(mrOk);
        btnCancel = Button("btnCancel", "Cancel");
        btnCancel->SetCancel(true);
        btnCancel->SetModalResult(mrCancel);
        for (TEdit* e : {edtCode, edtName, edtAddr}) {
            e->OnEnter = TNotifyEvent(&trace, &TEventTrace::Enter);
            e->OnExit = TNotifyEvent(&trace, &TEventTrace::Exit);
        }
    }
    void TearDown() override {
        form->Free();
        UiTest::TearDown();
    }
    // The owner is always the form, but the parent may be the panel, and the tab order walks the
    // parent's child list.
    TEdit* Edit(const char* name, TWinControl* parent) {
        auto* e = new TEdit(form);
        e->SetName(name);
        e->SetParent(parent);
        return e;
    }
    // Buttons always sit directly on the form and report clicks to the trace as "name:Click;".
    TButton* Button(const char* name, const char* caption) {
        auto* b = new TButton(form);
        b->SetName(name);
        b->SetParent(form);
        b->SetCaption(caption);
        b->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
        return b;
    }
    // Gives "-" when no control is active, so a lost focus compares as a plain string.
    AnsiString Active() const {
        return form->ActiveControl() ? form->ActiveControl()->Name() : AnsiString("-");
    }

    // Shared sink for every wired handler. Its trace string is compared whole, and its onKeyDown
    // and onKeyPress hooks let a test change the key the way a real handler would.
    TEventTrace trace;
    TForm* form = nullptr;
    TCustomControl* panel = nullptr;
    TEdit *edtCode = nullptr, *edtName = nullptr, *edtAddr = nullptr, *edtOff = nullptr, *edtHidden = nullptr;
    TButton *btnNoStop = nullptr, *btnOK = nullptr, *btnCancel = nullptr;
};

TEST_F(FocusKeysTest, TabOrderSkipsDisabledHiddenAndNonStopControlsAndWraps) {
    // Showing the form focuses the first control in tab order.
    form->Show();
    EXPECT_EQ(Active(), "edtCode");
    EXPECT_TRUE(edtCode->Focused());
    std::string order;
    // Starting at edtCode, six Tabs enter the panel's two edits and skip edtOff (disabled),
    // edtHidden (hidden) and btnNoStop (no TabStop). They reach btnOK and btnCancel, then wrap to
    // edtCode and edtName.
    for (int i = 0; i < 6; ++i) {
        PressKey(form, VK_TAB);
        order += Active() + " ";
    }
    EXPECT_EQ(order, "edtName edtAddr btnOK btnCancel edtCode edtName ");
    // From edtName, the first Shift+Tab goes back to edtCode and the second wraps round to the
    // last stop, btnCancel.
    PressKey(form, VK_TAB, {ssShift});
    PressKey(form, VK_TAB, {ssShift});
    EXPECT_EQ(Active(), "btnCancel");

    // TabOrder moves a control within its parent's list.
    btnCancel->SetTabOrder(0);
    // Putting btnCancel at position 0 moves the other siblings up by one.
    EXPECT_EQ(edtCode->TabOrder(), 1);
    form->SelectNext(btnCancel, true, true);
    EXPECT_EQ(Active(), "edtCode");
    form->SelectNext(edtCode, false, true);
    EXPECT_EQ(Active(), "btnCancel");
}

TEST_F(FocusKeysTest, FocusMovesFireExitThenEnterAndInvalidControlsCannotTakeIt) {
    form->Show();
    trace.trace.clear();
    edtAddr->SetFocus();
    // Only the edits have handlers here, so the panel adds nothing to this trace.
    EXPECT_EQ(trace.trace, "edtCode:Exit;edtAddr:Enter;");
    // A disabled control and a hidden one both refuse the focus with EInvalidOperation, whether
    // through SetFocus or SetActiveControl.
    EXPECT_THROW(edtOff->SetFocus(), EInvalidOperation);
    EXPECT_THROW(form->SetActiveControl(edtHidden), EInvalidOperation);
    EXPECT_FALSE(edtOff->CanFocus());
    // Hiding the container of the focused control takes the focus away.
    panel->Hide();
    EXPECT_EQ(Active(), "-");
    EXPECT_FALSE(edtAddr->CanFocus());
    // The arrows move among the siblings only, ignoring TabStop.
    btnOK->SetFocus();
    // btnNoStop is btnOK's previous sibling on the form, so Left reaches it even though Tab skips
    // it.
    PressKey(form, VK_LEFT);
    EXPECT_EQ(Active(), "btnNoStop");
}

// A container is entered when the focus comes into it and left when the focus goes out of it, not when the
// focus moves within it (a grid is not left for its own cell editor).
TEST_F(FocusKeysTest, TheFocusEntersAndLeavesTheContainersOnItsWay) {
    // The panel is wired only in this test, so that the other traces stay free of pnl entries.
    panel->OnEnter = TNotifyEvent(&trace, &TEventTrace::Enter);
    panel->OnExit = TNotifyEvent(&trace, &TEventTrace::Exit);
    form->Show();
    trace.trace.clear();
    edtAddr->SetFocus();
    // Coming in from outside, the old control exits first, then the container is entered, then the
    // control.
    EXPECT_EQ(trace.trace, "edtCode:Exit;pnl:Enter;edtAddr:Enter;");
    trace.trace.clear();
    edtName->SetFocus();
    // Moving between two edits of the same panel adds no pnl entry.
    EXPECT_EQ(trace.trace, "edtAddr:Exit;edtName:Enter;");
    trace.trace.clear();
    btnOK->SetFocus();
    // The edit exits before its panel. btnOK has no OnEnter, so nothing follows.
    EXPECT_EQ(trace.trace, "edtName:Exit;pnl:Exit;");
}

TEST_F(FocusKeysTest, KeyPreviewShowsTheFormTheKeyFirstAndTheFormCanConsumeIt) {
    form->OnKeyDown = TKeyEvent(&trace, &TEventTrace::KeyDown);
    form->OnKeyPress = TKeyPressEvent(&trace, &TEventTrace::KeyPress);
    form->OnKeyUp = TKeyEvent(&trace, &TEventTrace::KeyUp);
    edtName->OnKeyDown = TKeyEvent(&trace, &TEventTrace::KeyDown);
    edtName->OnKeyPress = TKeyPressEvent(&trace, &TEventTrace::KeyPress);
    form->Show();
    edtName->SetFocus();
    trace.trace.clear();

    // KeyDown records the virtual key (65) and KeyPress the typed character (97, lower case
    // without Shift). The form's handlers stay silent because KeyPreview is off, and no KeyUp
    // appears because edtName has none wired.
    PressKey(form, 'A');  // no preview: only the control
    EXPECT_EQ(trace.trace, "edtName:KeyDown(65);edtName:KeyPress(97);");
    EXPECT_EQ(edtName->Text(), "a");

    form->SetKeyPreview(true);
    trace.trace.clear();
    // With preview on, the form sees each stage before the control. KeyUp comes only from the
    // form.
    PressKey(form, 'B', {ssShift});
    EXPECT_EQ(trace.trace,
              "frm:KeyDown(66);edtName:KeyDown(66);frm:KeyPress(66);edtName:KeyPress(66);frm:KeyUp(66);");
    EXPECT_EQ(edtName->Text(), "aB");

    // F2 handled by the form: the control never sees it.
    trace.onKeyDown = [](TObject* s, Word& key, TShiftState) {
        if (dynamic_cast<TForm*>(s) && key == VK_F2) key = 0;
    };
    trace.trace.clear();
    PressKey(form, VK_F2);
    EXPECT_EQ(trace.trace, "frm:KeyDown(113);frm:KeyUp(113);");
}

TEST_F(FocusKeysTest, EnterMovesToTheNextControlWhenTheFormAsksForIt) {
    // Turned off so that Enter is not taken by the default button and can act as Tab.
    btnOK->SetDefault(false);
    form->Show();
    // EnterAsTab.
    form->SetEnterAsTab(true);
    PressKey(form, VK_RETURN);
    EXPECT_EQ(Active(), "edtName");

    // The module's way: the form's OnKeyPress clears Enter and sends WM_NEXTDLGCTL.
    form->SetEnterAsTab(false);
    form->SetKeyPreview(true);
    form->OnKeyPress = TKeyPressEvent(&trace, &TEventTrace::KeyPress);
    // With KeyPreview the form's OnKeyPress runs first. Zeroing '\r' keeps it from the control,
    // and WM_NEXTDLGCTL with wParam 0 and lParam 0 moves on to the next control, here from edtName
    // to edtAddr.
    trace.onKeyPress = [this](TObject*, char& key) {
        if (key == '\r') {
            key = 0;
            SendMessage(form->Handle(), WM_NEXTDLGCTL, 0, 0);
        }
    };
    PressKey(form, VK_RETURN);
    EXPECT_EQ(Active(), "edtAddr");
    // wParam 1 with lParam 0 moves back to the previous control. With lParam 1, wParam is the
    // handle of the control to focus.
    SendMessage(form->Handle(), WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(Active(), "edtName");
    SendMessage(form->Handle(), WM_NEXTDLGCTL, edtCode->Handle(), 1);
    EXPECT_EQ(Active(), "edtCode");
}

TEST_F(FocusKeysTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
    form->Show();
    trace.trace.clear();
    // With edtCode focused, Enter clicks the Default button, and that button's ModalResult becomes
    // the form's.
    PressKey(form, VK_RETURN);
    EXPECT_EQ(trace.trace, "btnOK:Click;");
    EXPECT_EQ(form->ModalResult(), mrOk);
    // Escape goes to the Cancel button, whose mrCancel replaces mrOk.
    PressKey(form, VK_ESCAPE);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    // A focused button is the default while it has the focus.
    btnCancel->SetFocus();
    trace.trace.clear();
    PressKey(form, VK_RETURN);
    EXPECT_EQ(trace.trace, "btnCancel:Click;");
}

TEST_F(FocusKeysTest, AcceleratorsClickButtonsAndFocusALabelsControl) {
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("&Name");
    label->SetFocusControl(edtName);
    form->Show();
    // Alt+N matches the label's "&Name". The label takes no focus itself, so its FocusControl gets
    // it.
    PressKey(form, 'N', {ssAlt});
    EXPECT_EQ(Active(), "edtName");
    trace.trace.clear();
    PressKey(form, 'O', {ssAlt});
    EXPECT_EQ(trace.trace, "btnOK:Click;");
    // Without Alt an edit takes the letter; a focused button leaves it to the accelerators.
    PressKey(form, 'O');
    EXPECT_EQ(trace.trace, "btnOK:Click;");
    btnCancel->SetFocus();
    trace.trace.clear();
    // A button with TabStop off still answers its accelerator.
    PressKey(form, 'H');
    EXPECT_EQ(trace.trace, "btnNoStop:Click;");
    // "&&" is a literal ampersand, so the first real marker is the one before 'S'.
    EXPECT_EQ(GetHotkey("A&&B &Save"), 'S');
    // Lone '&' markers are dropped and "&&" becomes one '&'. Other text, including non-ASCII, is
    // kept as it is.
    EXPECT_EQ(StripHotkey("是(&Y) && more"), "是(Y) & more");
}

TEST_F(FocusKeysTest, MenuShortcutsClickTheFirstEnabledVisibleItemAndPopupMenusComeFirst) {
    auto* mainMenu = new TMainMenu(form);
    form->SetMenu(mainMenu);
    auto* file = new TMenuItem(form);
    file->SetName("mnuFile");
    file->SetCaption("&File");
    mainMenu->Items()->Add(file);
    auto* save = new TMenuItem(form);
    save->SetName("mnuSave");
    save->SetShortCut(TextToShortCut("Ctrl+S"));
    save->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    file->Add(save);
    auto* find = new TMenuItem(form);
    find->SetName("mnuFind");
    find->SetShortCut(ShortCut(VK_F3, {}));
    find->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    file->Add(find);
    auto* popup = new TPopupMenu(form);
    auto* popFind = new TMenuItem(form);
    popFind->SetName("popFind");
    popFind->SetShortCut(ShortCut(VK_F3, {}));
    popFind->OnClick = TNotifyEvent(&trace, &TEventTrace::Click);
    popup->Items()->Add(popFind);
    edtName->SetPopupMenu(popup);
    edtName->OnKeyDown = TKeyEvent(&trace, &TEventTrace::KeyDown);
    form->Show();
    edtName->SetFocus();
    trace.trace.clear();

    // edtName has a popup menu, so F3 here goes to popFind ahead of the main menu's mnuFind. After
    // the focus moves to edtCode, which has no popup, F3 falls through to mnuFind.
    PressKey(form, 'S', {ssCtrl});
    PressKey(form, VK_F3);
    edtCode->OnEnter = nullptr;
    edtName->OnExit = nullptr;
    edtCode->SetFocus();
    PressKey(form, VK_F3);
    EXPECT_EQ(trace.trace, "mnuSave:Click;popFind:Click;mnuFind:Click;");
    // A disabled item, or one under a disabled item, does not answer; the key goes on to the control.
    file->SetEnabled(false);
    // Cleared for the same reason as above, for the move back to edtName.
    edtName->OnEnter = nullptr;
    edtCode->OnExit = nullptr;
    edtName->SetFocus();
    popFind->SetVisible(false);
    trace.trace.clear();
    PressKey(form, 'S', {ssCtrl});
    PressKey(form, VK_F3);
    EXPECT_EQ(trace.trace, "edtName:KeyDown(83);edtName:KeyDown(114);");
}

TEST(ShortCutText, ConvertsBothWays) {
    struct Case {
        const char* text;
        TShortCut sc;
    };
    // Each case is parsed and then formatted back, so the text must be the exact form
    // ShortCutToText produces.
    for (Case c : {Case{"Ctrl+S", static_cast<TShortCut>('S' | scCtrl)}, Case{"F2", VK_F2},
                   Case{"Shift+F12", static_cast<TShortCut>(VK_F12 | scShift)},
                   Case{"Ctrl+Alt+Del", static_cast<TShortCut>(VK_DELETE | scCtrl | scAlt)},
                   Case{"Ins", VK_INSERT}, Case{"Enter", VK_RETURN}}) {
        EXPECT_EQ(TextToShortCut(c.text), c.sc) << c.text;
        EXPECT_EQ(ShortCutToText(c.sc), c.text);
    }
    // An unknown key name gives 0, and modifier names are read without regard to case.
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
    EXPECT_EQ(TextToShortCut("ctrl+s"), static_cast<TShortCut>('S' | scCtrl));
}

TEST(KeyChars, KeysTypeTheirCharacters) {
    EXPECT_EQ(KeyToChar('A', {}), 'a');
    EXPECT_EQ(KeyToChar('A', {ssShift}), 'A');
    EXPECT_EQ(KeyToChar('1', {ssShift}), '!');
    // Ctrl with a letter gives its control code (C gives 3). Alt with a letter gives no character
    // at all.
    EXPECT_EQ(KeyToChar('C', {ssCtrl}), 3);
    EXPECT_EQ(KeyToChar('C', {ssAlt}), 0);
    EXPECT_EQ(KeyToChar(VK_RETURN, {}), '\r');
    EXPECT_EQ(KeyToChar(VK_F2, {}), 0);
    EXPECT_EQ(KeyToChar(VK_ADD, {}), '+');
}

}  // namespace

namespace {

// Owner-draw handlers: Draw logs "name width;" with a '*' for a selected item, and Measure always
// reports 200 by 30.
struct MenuPainter : TObject {
    std::string log;
    void Draw(TObject* sender, TCanvas*, const TRect& r, bool selected) {
        log += static_cast<TMenuItem*>(sender)->Name() + " " + std::to_string(r.Width()) +
               (selected ? "*" : "") + ";";
    }
    void Measure(TObject*, TCanvas*, int& width, int& height) {
        width = 200;
        height = 30;
    }
};

TEST(MenuItems, RadioItemsOwnerDrawingAndAutoCheck) {
    TMainMenu menu(nullptr);
    TMenuItem* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = new TMenuItem(nullptr);
        items[i]->SetName("mi" + std::to_string(i));
        items[i]->SetRadioItem(true);
        items[i]->SetGroupIndex(1);
        items[i]->SetAutoCheck(true);
        menu.Items()->Add(items[i]);
    }
    // Clicking items[2] checks it and unchecks items[0], because both are AutoCheck radio items in
    // group 1.
    items[0]->Click();
    items[2]->Click();
    EXPECT_FALSE(items[0]->Checked());
    EXPECT_TRUE(items[2]->Checked());
    items[2]->Click();  // a radio item stays checked
    EXPECT_TRUE(items[2]->Checked());

    MenuPainter painter;
    items[1]->SetOwnerDraw(true);
    items[1]->OnDrawItem = TMenuDrawItemEvent(&painter, &MenuPainter::Draw);
    items[1]->OnMeasureItem = TMenuMeasureItemEvent(&painter, &MenuPainter::Measure);
    TRecordingCanvas canvas;
    int w = 0, h = 0;
    // The owner-draw measure handler fills w and h, so w becomes 200.
    items[1]->MeasureItem(&canvas, w, h);
    EXPECT_EQ(w, 200);
    items[1]->DrawItem(&canvas, Rect(0, 0, w, h), true);
    items[0]->DrawItem(&canvas, Rect(0, 0, 50, 20), false);
    EXPECT_EQ(painter.log, "mi1 200*;");
    // The owner-drawn item draws through the painter, not the canvas, so both recorded calls come
    // from items[0].
    EXPECT_EQ(canvas.Calls().size(), 2u);  // the plain item: fill and caption
    // Find compares captions without their '&', ignoring case, and not names, so "MI0" misses
    // while "save" matches "&Save".
    EXPECT_EQ(menu.Items()->Find("MI0"), nullptr);
    items[0]->SetCaption("&Save");
    EXPECT_EQ(menu.Items()->Find("save"), items[0]);
}

}  // namespace
