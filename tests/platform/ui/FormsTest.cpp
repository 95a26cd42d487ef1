/*
 * Tests the form life cycle: showing and hiding with activation, Close with its close actions, the
 * main form ending the application, and ShowModal run by a scripted modal handler. NewForm wires
 * every lifecycle event into one TEventTrace, whose canClose and closeAction fields also decide
 * what the CloseQuery and Close handlers answer. Smaller tests cover AfterConstruction, result
 * values, centring on screen and data modules.
 */
#include <gtest/gtest.h>

#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class FormsTest : public UiTest {
  protected:
    // The form has no owner, so each test frees it itself, except where caFree releases it.
    TForm* NewForm(const char* name) {
        auto* f = new TForm(nullptr);
        f->SetName(name);
        f->OnShow = TNotifyEvent(&trace, &TEventTrace::Show);
        f->OnHide = TNotifyEvent(&trace, &TEventTrace::Hide);
        f->OnActivate = TNotifyEvent(&trace, &TEventTrace::Activate);
        f->OnDeactivate = TNotifyEvent(&trace, &TEventTrace::Deactivate);
        f->OnClose = TCloseEvent(&trace, &TEventTrace::Close);
        f->OnCloseQuery = TCloseQueryEvent(&trace, &TEventTrace::CloseQuery);
        f->OnDestroy = TNotifyEvent(&trace, &TEventTrace::Destroy);
        return f;
    }
    TEventTrace trace;
};

TEST_F(FormsTest, ShowActivatesAndHideReturnsTheActivationToThePreviousForm) {
    TForm* a = NewForm("a");
    TForm* b = NewForm("b");
    a->Show();
    b->Show();
    EXPECT_EQ(Screen->ActiveForm(), b);
    b->Hide();
    EXPECT_EQ(Screen->ActiveForm(), a);
    // The old form deactivates before the new one activates. Hiding b deactivates it and then
    // activates a again.
    EXPECT_EQ(trace.trace,
              "a:Show;a:Activate;b:Show;a:Deactivate;b:Activate;b:Hide;b:Deactivate;a:Activate;");
    a->Free();
    b->Free();
}

TEST_F(FormsTest, CloseRunsCloseQueryAndOnCloseAndFollowsTheCloseAction) {
    struct Case {
        bool canClose;
        TCloseAction action;
        const char* trace;
        bool visible;
        TWindowState state;
        bool freed;
    };
    // Each row gives the CloseQuery answer and the Close action, then the expected trace,
    // visibility, window state and whether the form is freed. A refused CloseQuery stops before
    // OnClose, and caFree leaves the form visible until it is released.
    const Case cases[] = {
        {false, caHide, "f:CloseQuery;", true, wsNormal, false},
        {true, caNone, "f:CloseQuery;f:Close;", true, wsNormal, false},
        {true, caHide, "f:CloseQuery;f:Close;f:Hide;f:Deactivate;", false, wsNormal, false},
        {true, caMinimize, "f:CloseQuery;f:Close;", true, wsMinimized, false},
        {true, caFree, "f:CloseQuery;f:Close;", true, wsNormal, true},
    };
    for (const Case& c : cases) {
        TForm* f = NewForm("f");
        f->Show();
        trace.trace.clear();
        trace.canClose = c.canClose;
        trace.closeAction = c.action;
        f->Close();
        EXPECT_EQ(trace.trace, c.trace) << c.action;
        EXPECT_EQ(f->Visible(), c.visible) << c.action;
        EXPECT_EQ(f->WindowState(), c.state) << c.action;
        if (c.freed) {
            // Released: freed on the next message round, with OnDestroy.
            HWND h = f->Handle();
            Application->ProcessMessages();
            EXPECT_FALSE(IsWindow(h));
            EXPECT_NE(trace.trace.find("f:Destroy;"), std::string::npos);
        } else {
            f->Free();
        }
    }
}

TEST_F(FormsTest, ClosingTheMainFormTerminatesTheApplication) {
    TForm* f = NewForm("main");
    Application->SetMainForm(f);
    f->Show();
    f->Close();
    EXPECT_TRUE(Application->Terminated());
    f->Free();
    // Freeing the main form clears Application's MainForm.
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormsTest, ShowModalWithAScriptedHandlerThatEditsTheForm) {
    TForm* f = NewForm("dlg");
    auto* edit = new TEdit(f);
    edit->SetName("edtName");
    edit->SetParent(f);
    auto* ok = new TButton(f);
    ok->SetParent(f);
    ok->SetModalResult(mrOk);
    ok->SetDefault(true);
    int rounds = 0;
    // The handler runs while the form is modal. Typing and pressing Enter reach the Default
    // button, whose ModalResult ends the modal state.
    TScopedModalHandler handler([&](TCustomForm* form) {
        ++rounds;
        EXPECT_TRUE(form->Visible());
        EXPECT_TRUE(form->FormState().Contains(fsModal));
        EXPECT_EQ(form->ActiveControl(), edit);
        TypeText(form, "ACME");
        PressKey(form, VK_RETURN);  // the default button closes it
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(edit->Text(), "ACME");
    EXPECT_FALSE(f->Visible());
    // Closing a modal form runs the same CloseQuery, Close, Hide and Deactivate sequence as a
    // normal close.
    EXPECT_EQ(trace.trace, "dlg:Show;dlg:Activate;dlg:CloseQuery;dlg:Close;dlg:Hide;dlg:Deactivate;");
    f->Free();
}

TEST_F(FormsTest, ACloseQueryThatRefusesKeepsTheModalFormOpenAndTheHandlerRunsAgain) {
    TForm* f = NewForm("dlg");
    int rounds = 0;
    trace.canClose = false;
    TScopedModalHandler handler([&](TCustomForm* form) {
        // The first Close is refused, so the form stays open and the handler is called again. The
        // second round allows it, and rounds ends at 2.
        if (++rounds == 2) trace.canClose = true;
        form->Close();  // a modal form answers Cancel
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_EQ(rounds, 2);
    f->Free();
}

TEST_F(FormsTest, ShowModalRaisesWithoutHandlerOrDisplayAndWhenTheHandlerLeavesItOpen) {
    TForm* f = NewForm("dlg");
    try {
        f->ShowModal();
        FAIL() << "ShowModal should raise";
    } catch (const EInvalidOperation& e) {
        EXPECT_NE(e.Message().find("no display and no scripted modal handler"), std::string::npos);
    }
    EXPECT_FALSE(f->Visible());
    {
        TScopedModalHandler handler([](TCustomForm*) {});
        // A handler that leaves the form open makes ShowModal raise, and the form ends hidden and
        // without fsModal.
        EXPECT_THROW(f->ShowModal(), EInvalidOperation);
        EXPECT_FALSE(f->Visible());
        EXPECT_FALSE(f->FormState().Contains(fsModal));
    }
    f->Show();
    TScopedModalHandler handler([](TCustomForm* form) { form->SetModalResult(mrOk); });
    EXPECT_THROW(f->ShowModal(), EInvalidOperation);  // already visible
    f->Free();
}

TEST_F(FormsTest, FormKeepsResultCodeAndReturnValueAndFiresCreateAndDestroy) {
    TForm* f = NewForm("f");
    f->OnCreate = TNotifyEvent(&trace, &TEventTrace::Create);
    f->AfterConstruction();
    // The second call fires no second OnCreate, so the trace holds one Create.
    f->AfterConstruction();  // once only
    f->SetResultCode(3);
    f->SetReturnValue(Variant("TG001"));
    EXPECT_EQ(f->ResultCode(), 3);
    EXPECT_EQ(f->ReturnValue().AsString(), "TG001");
    f->Free();
    EXPECT_EQ(trace.trace, "f:Create;f:Destroy;");
}

TEST_F(FormsTest, ScreenCentrePositionAndResize) {
    TForm* f = NewForm("f");
    f->SetPosition(poScreenCenter);
    f->SetBounds(0, 0, 200, 100);
    f->Show();
    // The form is centred from its own size, so on a screen 1024 wide its Left is (1024 - 200) / 2
    // = 412.
    EXPECT_EQ(f->Left(), (Screen->Width() - 200) / 2);
    EXPECT_EQ(f->Top(), (Screen->Height() - 100) / 2);
    EXPECT_GE(Screen->FormCount(), 1);
    EXPECT_GT(Screen->Fonts()->Count(), 0);
    EXPECT_FALSE(Application->ExeName().empty());
    f->Free();
}

TEST_F(FormsTest, DataModuleFiresCreateAndDestroy) {
    auto* dm = new TDataModule(nullptr);
    dm->SetName("dm");
    dm->OnCreate = TNotifyEvent(&trace, &TEventTrace::Create);
    dm->OnDestroy = TNotifyEvent(&trace, &TEventTrace::Destroy);
    dm->AfterConstruction();
    dm->Free();
    EXPECT_EQ(trace.trace, "dm:Create;dm:Destroy;");
}

}  // namespace
