// The controller: creating the form, the version test, rights and open modes, parameters, the
// notifications to the host, and the C table over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/OleAuto.h"
#include "platform/base/VariantC.h"
#include "platform/ui/Dialogs.h"
#include "runtime/Brokers.h"
#include "runtime/DLLCtrllerC.h"
#include "runtime/DLLMTCtrller.h"
#include "runtime/EditionTraits.h"
#include "tests/runtime/DLLMTCtrllerTestForm.h"
#include "tests/runtime/VersionHost.h"

namespace {

// These are the three dialog texts of the version test. A failed test raises an exception whose
// message is kVersionFailed followed by the edition's specific text, while the dialogs appear in
// the opposite order.
const char* const kProgramTooOld = "This program's version is too old, please update.";
const char* const kHostTooOld = "QuorvelWorkCenter version too old,please update.";
const char* const kVersionFailed = "QuorvelWorkCenter version too old,please update!";

// This is the session handed to Open. The test form's InitializeForm copies elements 0 to 2 into
// its broker, so GetInfo later gives back elements 0 and 1 and the tests can compare them.
Variant Session() {
    return VarArrayOf({"DS", "FSWmrq43", "FSWmrq43", 0, ""});
}

// Each test gets a new controller that creates TDLLTestForm in place of the usual form class and
// reports every host notification to Record. TearDown frees the controller and puts the global
// form class back.
class DLLMTCtrllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The script is a single static shared by every form, so its counts and trace would carry
        // over from the previous test without this reset.
        TDLLTestForm::ResetScript();
        DialogScript().Reset();
        // With every dialog answered by default, the version test's dialogs are shown and
        // recorded, so Shown() can list them.
        DialogScript().AnswerDefault(true);
        // frmRadicalClass is the global the controller creates its form from. Saving it lets
        // TearDown restore it for tests outside this fixture.
        savedFormClass_ = frmRadicalClass;
        frmRadicalClass = TDLLTestForm::StaticClass();
        // CreateController returns a base pointer. The cast gives nullptr if the controller class
        // is not TDLLMTCtrller, and the ASSERT stops the test in that case.
        controller = dynamic_cast<TDLLMTCtrller*>(CreateController());
        ASSERT_NE(controller, nullptr);
        // Record gets this fixture back as its data pointer and uses it to reach codes and
        // senders.
        controller->SetNotifyEvent(&DLLMTCtrllerTest::Record, this);
        // The edition's minimum host version passes the version test, so Open succeeds unless a
        // test sets another host.
        SetHostVersion(Edition::MinHostVersion);
    }
    void TearDown() override {
        // controller is nullptr when a test has already freed it or destroyed its block through
        // the C table.
        if (controller) controller->Free();
        frmRadicalClass = savedFormClass_;
        DialogScript().Reset();
    }

    void SetHostVersion(Variant version) {
        // Each call installs a new host, so host->calls counts only the version questions asked of
        // the newest host.
        host = new TVersionHost(std::move(version));
        controller->SetHostObject(Variant(static_cast<TAutoObject*>(host)));
    }
    // This gives nullptr when the controller has no form or its form is not a TDLLTestForm.
    TDLLTestForm* Form() const { return dynamic_cast<TDLLTestForm*>(controller->Form()); }
    std::string& Trace() { return TDLLTestForm::Script().trace; }
    // The texts of the dialogs shown, joined with "|".
    static std::string Shown() {
        std::string s;
        // Two dialogs "A" and "B" give "A|B", and no dialog gives "".
        for (const TDialogRecord& d : DialogScript().Shown())
            s += (s.empty() ? "" : "|") + d.Text;
        return s;
    }
    // Opens the form and forgets the notifications of it.
    void OpenForm() {
        // A fatal assertion inside this void helper only returns from OpenForm. The calling test
        // goes on unless it checks again, which is why the tests assert on Form() afterwards.
        ASSERT_EQ(controller->Open(Session()), 0);
        ASSERT_NE(Form(), nullptr);
        // Clearing here hides the creation notification and trace, so the test sees only what
        // happens after the form is open.
        codes.clear();
        Trace().clear();
    }

  public:
    // Record is the notify callback. It stores the code and sender and appends the code in hex to
    // the form script's trace, so the trace shows host codes in between the form's handler names;
    // for example, code 0x110 becomes "0x110;".
    static void Record(void* data, int32_t code, HostController* sender) {
        auto* self = static_cast<DLLMTCtrllerTest*>(data);
        self->codes.push_back(code);
        self->senders.push_back(sender);
        // 16 bytes hold "0x", up to eight hex digits, ";" and the terminating NUL.
        char text[16];
        std::snprintf(text, sizeof text, "0x%X;", static_cast<unsigned>(code));
        TDLLTestForm::Script().trace += text;
    }

    TDLLMTCtrller* controller = nullptr;
    TVersionHost* host = nullptr;  // held by the controller's host object field
    std::vector<int> codes;
    std::vector<HostController*> senders;

  private:
    TClass savedFormClass_ = nullptr;
};

// --- Creation ------------------------------------------------------------------------------------------

TEST(DLLControllerClassTest, GetControllerMakesTheControllerClassOrSaysItIsUnset) {
    // NewHostController creates its controller from this global, so it must be the TDLLMTCtrller
    // class.
    EXPECT_EQ(DLLControllerClass, TDLLMTCtrller::StaticClass());
    HostController* block = NewHostController();
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(LastControllerError(), "");
    // FromBlock maps the C block back to the controller object that owns it.
    EXPECT_NE(dynamic_cast<TDLLMTCtrller*>(TDLLBaseController::FromBlock(block)), nullptr);
    // A fresh block has result code 0, an empty host object and no notify callback.
    EXPECT_EQ(block->resultCode, 0);
    EXPECT_EQ(block->hostObject.vt, varEmpty);
    EXPECT_EQ(block->notify.code, nullptr);
    // The block is destroyed through its own function table, as a host would do it.
    block->vtbl->Destroy(block);

    const TClass saved = DLLControllerClass;
    // With the class cleared, NewHostController returns nullptr. The error text stays readable
    // after the class is restored, which the following check relies on.
    DLLControllerClass = nullptr;
    EXPECT_EQ(NewHostController(), nullptr);
    DLLControllerClass = saved;
    EXPECT_STREQ(LastControllerError(),
                 "QVR DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
}

// Without a form class, Open raises instead of returning a code, leaves no form and sends no
// notification.
TEST_F(DLLMTCtrllerTest, OpenWithoutAFormClassRaisesTheNotAssignError) {
    frmRadicalClass = nullptr;
    try {
        controller->Open(Session());
        FAIL() << "Open went through";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "QVR DLL Internal Error :\rNot Assign \"frmRadicalClass\" varible");
    }
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_TRUE(codes.empty());
}

TEST_F(DLLMTCtrllerTest, OpenCreatesTheFormHandsItTheHostAndInitialisesIt) {
    ASSERT_EQ(controller->Open(Session()), 0);
    TDLLTestForm* form = Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(codes, std::vector<int>{HOST_NOTIFY_CREATED});
    // The notification's sender is the C block, not the controller object.
    EXPECT_EQ(senders[0], controller->Block());
    EXPECT_EQ(form->Owner(), nullptr);
    EXPECT_FALSE(form->ModuleFileName().empty());
    // The host reaches the form both directly and through the form's broker.
    EXPECT_EQ(form->HostObject().AsDispatch(), host);
    EXPECT_EQ(form->Broker()->Host().AsDispatch(), host);
    EXPECT_EQ(form->initializeCount, 1);
    EXPECT_EQ(form->lastParams[0].AsString(), "DS");
    // 0x1FF is the form's rights when every host right is granted; see FormRightsOf(0xFF) in the
    // rights table below.
    EXPECT_EQ(form->CommandRights(), 0x1FF);
    EXPECT_EQ(form->OpenMode(), 0);
    EXPECT_EQ(Shown(), "");

    // A second Open initialises the same form again, without a version test or a second 0x100.
    const int versionCalls = host->calls;
    ASSERT_EQ(controller->Open(Session()), 0);
    EXPECT_EQ(Form(), form);
    EXPECT_EQ(form->initializeCount, 2);
    EXPECT_EQ(host->calls, versionCalls);
    EXPECT_EQ(codes.size(), 1u);
}

// When InitializeForm returns false, Open gives -1 but keeps the form. Its show hook still
// notifies the host.
TEST_F(DLLMTCtrllerTest, InitializeFormFalseGivesMinusOneAndKeepsTheFormHooked) {
    TDLLTestForm::Script().initializeResult = false;
    EXPECT_EQ(controller->Open(Session()), -1);
    ASSERT_NE(Form(), nullptr);
    codes.clear();
    controller->SetVisible(true);
    EXPECT_EQ(codes, std::vector<int>{HOST_NOTIFY_SHOWN});
}

// --- The version test ------------------------------------------------------------------------------------

// What each edition makes of a host's dependency version: "" when it accepts it, else the dialogs shown
// ("|"-separated); and how often it asks the host.
struct VersionCase {
    Variant version;
    const char* shown90;
    int calls90;
    const char* shown7010;
    int calls7010;
};

// p and h are the two dialog sequences a rejection can show: "program too old" or "host too old",
// each followed by kVersionFailed.
TEST_F(DLLMTCtrllerTest, VersionTestByEdition) {
    const std::string program = std::string(kProgramTooOld) + "|" + kVersionFailed;
    const std::string old = std::string(kHostTooOld) + "|" + kVersionFailed;
    const char* const p = program.c_str();
    const char* const h = old.c_str();
    // Each row gives 9.0's dialogs and host calls, then 7.0.10's. For example, 8000 is accepted by
    // 9.0 after two questions, while 7.0.10 shows h after one; 8001 gives p in 9.0 after a single
    // question.
    const VersionCase cases[] = {
        {6999, h, 2, h, 1},
        {7000, h, 2, "", 1},
        {7010, h, 2, "", 1},
        {7099, h, 2, "", 1},
        {7100, h, 2, h, 1},
        {8000, "", 2, h, 1},
        {8001, p, 1, h, 1},
        {Variant("7050"), h, 2, "", 1},  // a host that answers with text
        // A version is the number the host gives: a fraction is none of the accepted ones.
        {8000.4, p, 1, h, 1},
        {7999.6, h, 2, h, 1},
        {7050.5, h, 2, h, 1},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(VarToStr(c.version));
        // Edition::Is90 chooses the column of the edition this build runs.
        const char* shown = Edition::Is90 ? c.shown90 : c.shown7010;
        // Every case starts with no dialogs recorded, no codes and a new host, so the shown texts
        // and calls belong to that case alone.
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        codes.clear();
        SetHostVersion(c.version);
        // An empty expected text means the edition accepts the version.
        if (*shown == 0) {
            EXPECT_EQ(controller->Open(Session()), 0);
            EXPECT_EQ(codes, std::vector<int>{HOST_NOTIFY_CREATED});
            EXPECT_EQ(Shown(), "");
        } else {
            // first is the text before the first "|"; for h this is kHostTooOld. The exception
            // must carry kVersionFailed followed by that text.
            const std::string first = std::string(shown).substr(0, std::string(shown).find('|'));
            try {
                controller->Open(Session());
                ADD_FAILURE() << "the version was accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), kVersionFailed + first);
            }
            EXPECT_EQ(Shown(), shown);
            EXPECT_TRUE(controller->IsEmpty());
            EXPECT_TRUE(codes.empty());
        }
        EXPECT_EQ(host->calls, Edition::Is90 ? c.calls90 : c.calls7010);
        // Close(1) frees any form, so the next case's Open creates a new form and runs the version
        // test again. A second Open on an existing form skips it.
        controller->Close(1);
    }
}

TEST_F(DLLMTCtrllerTest, WithNobodyToReadTheVersionMessagesTheExceptionCarriesThemWhole) {
    DialogScript().Reset();  // no display and no answers: no dialog can be shown
    // One above the maximum is rejected with the edition's own text: "program too old" in 9.0 and
    // "host too old" in 7.0.10.
    SetHostVersion(Edition::MaxHostVersion + 1);
    const std::string specific = Edition::Is90 ? kProgramTooOld : kHostTooOld;
    try {
        controller->Open(Session());
        FAIL() << "the version was accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), kVersionFailed + specific);
    }
    EXPECT_TRUE(controller->IsEmpty());
}

TEST_F(DLLMTCtrllerTest, AHostWithoutDependencyVersionFailsTheVersionTest) {
    // A plain automation object has no DependencyVersion member for the version test to read.
    controller->SetHostObject(CreateAutoObject<TAutoObject>());
    try {
        controller->Open(Session());
        FAIL() << "Open went through";
    } catch (const Exception& e) {
        // rfind with position 0 equals 0 only when the message begins with kVersionFailed.
        EXPECT_EQ(e.Message().rfind(kVersionFailed, 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find("DependencyVersion"), AnsiString::npos) << e.Message();
    }
    // Only kVersionFailed is shown, with no specific text before it.
    EXPECT_EQ(Shown(), kVersionFailed);
}

TEST_F(DLLMTCtrllerTest, AFormThatFailedTheVersionTestIsNeverInitialised) {
    SetHostVersion(Edition::MaxHostVersion + 1);
    EXPECT_THROW(controller->Open(Session()), Exception);
    // The failed form is gone: nothing the host could reach initialises it later.
    EXPECT_EQ(TDLLTestForm::Script().created, 1);
    // Each failed Open creates a form and then frees it, so created and destroyed rise together.
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 1);
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_EQ(controller->GetHandle(), 0u);

    // Still the wrong host: each Open tests again and fails again.
    EXPECT_THROW(controller->Open(Session()), Exception);
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 2);

    SetHostVersion(Edition::MinHostVersion);
    ASSERT_EQ(controller->Open(Session()), 0);
    // The third Open makes a new form, the third one created. It is initialised exactly once.
    EXPECT_EQ(TDLLTestForm::Script().created, 3);
    EXPECT_EQ(Form()->initializeCount, 1);
    EXPECT_EQ(codes, std::vector<int>{HOST_NOTIFY_CREATED});
}

// --- Rights and open modes -------------------------------------------------------------------------------

TEST(DLLMTCtrllerTables, HostRightsBitsBecomeFormCommandBits) {
    // Host bits 0x01, 0x04 and 0x10 to 0x80 keep their place, 0x02 and 0x08 trade places, and
    // 0x100 is always set. For example, 0x0A (0x08|0x02) becomes 0x02|0x08|0x100 = 0x10A; bits
    // above 0xFF are dropped, and -1 gives 0x1FF.
    const struct {
        int host;
        Word form;
    } cases[] = {
        {0x00, 0x100}, {0x01, 0x101}, {0x02, 0x108},  {0x04, 0x104}, {0x08, 0x102},
        {0x10, 0x110}, {0x20, 0x120}, {0x40, 0x140},  {0x80, 0x180}, {0xFF, 0x1FF},
        {0x0A, 0x10A}, {-1, 0x1FF},   {0x100, 0x100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(TDLLMTCtrller::FormRightsOf(c.host), c.form);
    }
}

TEST(DLLMTCtrllerTables, HostOpenModesBecomeFormOpenModes) {
    // Host modes 0 to 5 and 7 and 8 keep their number, 10 becomes 9 and 12 becomes 10. Only 7, 8
    // and 10 take a parameter, and modes 6, 9, 11, 14, 256 and -1 give 0.
    const struct {
        int host;
        int form;
        bool param;
    } cases[] = {{-1, 0, false},
                 {0, 0, false},
                 {1, 1, false},
                 {2, 2, false},
                 {3, 3, false},
                 {4, 4, false},
                 {5, 5, false},
                 {6, 0, false},
                 {7, 7, true},
                 {8, 8, true},
                 {9, 0, false},
                 {10, 9, true},
                 {11, 0, false},
                 {12, 10, false},
                 // Host mode 13 is edition 9.0's; edition 7.0.10 takes it as any unlisted mode.
                 {13, Edition::Is90 ? 11 : 0, false},
                 {14, 0, false},
                 {256, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // param starts opposite to the expected value, so the check shows FormOpenModeOf writes it
        // in every case.
        bool param = !c.param;
        EXPECT_EQ(TDLLMTCtrller::FormOpenModeOf(c.host, param), c.form);
        EXPECT_EQ(param, c.param);
    }
}

TEST_F(DLLMTCtrllerTest, SetModeOnlyTakesRightsAwayAndSetsTheOpenMode) {
    // Without a form, SetMode changes nothing and returns -1.
    EXPECT_EQ(controller->SetMode(1, 0xFF, Variant()), -1);
    OpenForm();
    TDLLTestForm* form = Form();

    // Removing host bit 0x02 removes form bit 0x08, because of the swap in the rights table.
    EXPECT_EQ(controller->SetMode(10, 0xFF & ~0x02, "key"), 0);
    EXPECT_EQ(form->CommandRights(), 0x1FF & ~0x08);
    EXPECT_EQ(form->OpenMode(), 9);
    EXPECT_EQ(form->ModeParam().AsString(), "key");
    EXPECT_EQ(form->updateCommandStatesCount, 1);

    // Granting everything again restores nothing; a mode without a parameter leaves the parameter.
    EXPECT_EQ(controller->SetMode(12, 0xFF & ~0x08, "other"), 0);
    EXPECT_EQ(form->CommandRights(), 0x1FF & ~0x08 & ~0x02);
    EXPECT_EQ(form->OpenMode(), 10);
    EXPECT_EQ(form->ModeParam().AsString(), "key");
    // Host mode 6 is unlisted and gives open mode 0.
    EXPECT_EQ(controller->SetMode(6, 0xFF, Variant()), 0);
    EXPECT_EQ(form->OpenMode(), 0);
    // With no host rights, only the always-set 0x100 is left.
    EXPECT_EQ(controller->SetMode(1, 0, Variant()), 0);
    EXPECT_EQ(form->CommandRights(), 0x100);
    // Each of the four SetMode calls on the form ran UpdateCommandStates once.
    EXPECT_EQ(form->updateCommandStatesCount, 4);
}

// --- SetParams ------------------------------------------------------------------------------------------

TEST_F(DLLMTCtrllerTest, SetParamsShapes) {
    // Without a form, SetParams returns -1.
    EXPECT_EQ(controller->SetParams(VarArrayOf({"x", "text"})), -1);  // no form yet
    OpenForm();
    TDLLTestForm* form = Form();

    // Only element 1 matters. An inner array sets the text and then the value, and a scalar sets
    // the text only, with a number turned to text. A failing call leaves earlier state, except
    // that a one-element inner array sets its text before failing. Cases run in order on one form,
    // so each row's expected state builds on the one before.
    const struct {
        const char* name;
        Variant params;
        int result;
        const char* text;
        Variant value;
    } cases[] = {
        {"text and value", VarArrayOf({"x", VarArrayOf({"text", 42})}), 0, "text", 42},
        {"text only", VarArrayOf({"x", "plain"}), 0, "plain", 42},
        {"number as text", VarArrayOf({"x", 7}), 0, "7", 42},
        {"not an array", Variant("text"), -1, "7", 42},
        {"null", Variant::Null(), -1, "7", 42},
        {"no element 1", VarArrayOf({"x"}), -1, "7", 42},
        {"element 1 null", VarArrayOf({"x", Variant::Null()}), -1, "7", 42},
        {"inner array too short", VarArrayOf({"x", VarArrayOf({"short"})}), -1, "short", 42},
        {"inner null value", VarArrayOf({"x", VarArrayOf({"t", Variant::Null()})}), 0, "t", Variant::Null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(controller->SetParams(c.params), c.result);
        EXPECT_EQ(form->ParamText(), c.text);
        // The row with a null value is checked through IsNull on both sides.
        EXPECT_TRUE(form->ParamValue() == c.value || (c.value.IsNull() && form->ParamValue().IsNull()));
    }
}

// --- Showing, closing and the notifications --------------------------------------------------------------

TEST_F(DLLMTCtrllerTest, ShowAndHideChainTheFormsHandlersAndNotify) {
    // GetVisible gives -1 while the form is shown and 0 otherwise.
    EXPECT_EQ(controller->GetVisible(), 0);
    controller->SetVisible(true);  // nothing without a form
    OpenForm();
    TDLLTestForm* form = Form();
    // A minimised form is brought back to normal when it is shown.
    form->SetWindowState(wsMinimized);
    controller->SetVisible(true);
    EXPECT_EQ(controller->GetVisible(), -1);
    EXPECT_EQ(form->WindowState(), wsNormal);
    controller->SetVisible(false);
    EXPECT_EQ(controller->GetVisible(), 0);
    // Each form handler runs before the matching host notification, as the order in the trace
    // shows.
    EXPECT_EQ(Trace(), "FormShow;0x110;FormHide;0x120;");
    // The form's own handlers receive the form itself as sender.
    EXPECT_EQ(form->lastSender, form);

    // GetCaption overwrites the caption that was passed in.
    WideString caption = u"untouched";
    controller->GetCaption(caption);
    EXPECT_EQ(caption, u"Test form");
    EXPECT_EQ(controller->GetHandle(), form->Handle());
    EXPECT_NE(controller->GetHandle(), 0u);
}

TEST_F(DLLMTCtrllerTest, TheHooksAreInstalledOncePerForm) {
    OpenForm();
    ASSERT_EQ(controller->Open(Session()), 0);
    ASSERT_EQ(controller->Open(Session()), 0);
    Trace().clear();
    controller->SetVisible(true);
    // The form's own handler runs once and the host hears once: the hooks did not chain to themselves.
    EXPECT_EQ(Trace(), "FormShow;0x110;");
}

// After Close(0), the result code and value the form set remain readable from the controller even
// though the form is freed.
TEST_F(DLLMTCtrllerTest, CloseZeroNotifiesCloseThenDestroyAndKeepsTheResults) {
    OpenForm();
    Form()->SetResultCode(7);
    Form()->SetReturnValue("done");
    controller->Close(0);
    EXPECT_EQ(Trace(), "FormClose;0x140;FormDestroy;0x130;");
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_EQ(controller->GetHandle(), 0u);
    EXPECT_EQ(controller->ResultCode(), 7);
    EXPECT_EQ(controller->ResultValue().AsString(), "done");
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 1);
    Variant info;
    // With the form gone, GetInfo returns -1.
    EXPECT_EQ(controller->GetInfo(info), -1);
    controller->Close(0);  // nothing left to close
    // The second Close added no notification.
    EXPECT_EQ(codes, (std::vector<int>{HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
}

TEST_F(DLLMTCtrllerTest, CloseOneFreesTheFormWithoutTheCloseNotification) {
    OpenForm();
    controller->Close(1);
    EXPECT_EQ(Trace(), "FormDestroy;0x130;");
    EXPECT_TRUE(controller->IsEmpty());

    // Opened again: a new form, hooked again.
    OpenForm();
    controller->Close(0);
    // The reopened form gets the controller's hooks again, including the close notification.
    EXPECT_EQ(Trace(), "FormClose;0x140;FormDestroy;0x130;");
}

// A form freed on its own still notifies destruction, and the controller drops its pointer to it.
TEST_F(DLLMTCtrllerTest, AFormFreedByItselfIsForgotten) {
    OpenForm();
    Form()->Free();
    EXPECT_EQ(Trace(), "FormDestroy;0x130;");
    EXPECT_TRUE(controller->IsEmpty());
}

// This callback calls Close from inside the destroy notification. The checks show the form is
// freed only once and no further codes follow.
TEST_F(DLLMTCtrllerTest, CloseDuringTheDestroyNotificationDoesNothing) {
    OpenForm();
    controller->SetNotifyEvent(
        [](void* data, int32_t code, HostController*) {
            auto* self = static_cast<DLLMTCtrllerTest*>(data);
            self->codes.push_back(code);
            if (code == HOST_NOTIFY_DESTROYED) self->controller->Close(0);
        },
        this);
    controller->Close(0);
    EXPECT_EQ(codes, (std::vector<int>{HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 1);
}

TEST_F(DLLMTCtrllerTest, RunModalReturnsTheFormsValueAndFreesTheForm) {
    // Without a form, RunModal leaves the value untouched.
    Variant value = "untouched";
    controller->RunModal(value);
    EXPECT_EQ(value.AsString(), "untouched");

    OpenForm();
    // While the form runs modally, this handler sets the return value, the result code and an OK
    // modal result.
    TScopedModalHandler modal([](TCustomForm* form) {
        form->SetReturnValue("picked");
        form->SetResultCode(3);
        form->SetModalResult(mrOk);
    });
    controller->RunModal(value);
    EXPECT_EQ(value.AsString(), "picked");
    EXPECT_EQ(controller->ResultCode(), 3);
    EXPECT_TRUE(controller->IsEmpty());
    // FormClose runs twice: once before the hide, when the modal run ends, and again when the form
    // is freed.
    EXPECT_EQ(Trace(), "FormShow;0x110;FormClose;0x140;FormHide;0x120;FormClose;0x140;FormDestroy;0x130;");
}

TEST_F(DLLMTCtrllerTest, RunModalFreesTheFormEvenWhenShowingFails) {
    OpenForm();
    // Even when the modal run throws, RunModal still frees the form before the exception leaves.
    TScopedModalHandler modal([](TCustomForm*) { throw Exception("the modal run broke"); });
    Variant value;
    EXPECT_THROW(controller->RunModal(value), Exception);
    EXPECT_TRUE(controller->IsEmpty());
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 1);
}

TEST_F(DLLMTCtrllerTest, GetInfoGivesTheBrokersSession) {
    Variant info;
    // Without a form, GetInfo returns -1 and leaves info empty.
    EXPECT_EQ(controller->GetInfo(info), -1);
    EXPECT_TRUE(info.IsEmpty());
    OpenForm();
    ASSERT_EQ(controller->GetInfo(info), 0);
    // The session comes back as four elements from index 0. Elements 0 and 1 match the session
    // given to Open, element 2 is the program code InitializeForm set, and element 3 is a string.
    ASSERT_EQ(VarArrayLowBound(info, 1), 0);
    ASSERT_EQ(VarArrayHighBound(info, 1), 3);
    EXPECT_EQ(info[0].AsString(), "DS");
    EXPECT_EQ(info[1].AsString(), "FSWmrq43");
    EXPECT_EQ(info[2].AsString(), "ZTRQ31");
    EXPECT_EQ(VarType(info[3]), varString);
}

TEST_F(DLLMTCtrllerTest, FreeingTheControllerClosesItsForm) {
    OpenForm();
    controller->Free();
    // Setting controller to nullptr stops TearDown from freeing it a second time.
    controller = nullptr;
    EXPECT_EQ(codes, (std::vector<int>{HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 1);
}

// --- The C table ----------------------------------------------------------------------------------------

class DLLCtrllerCTest : public DLLMTCtrllerTest {
  protected:
    HostController* C() { return controller->Block(); }
    // Raised gives the text the last call through the table raised, as UTF-8, or "" when nothing
    // was raised.
    std::string Raised() {
        if (C()->raised.vt == varEmpty) return "";
        return WideToUtf8(VariantFromC(C()->raised).AsWideString());
    }
    // OpenC converts the session to a C variant, opens through the table as a host would, then
    // clears its own copy.
    int32_t OpenC() {
        VariantC params;
        VariantToC(Session(), &params);
        const int32_t rc = C()->vtbl->Open(C(), &params);
        VariantC_Clear(&params);
        return rc;
    }
};

TEST_F(DLLCtrllerCTest, FailuresBecomeTheRaisedTextInUtf8AndAreClearedByTheNextCall) {
    // "进口报关单" in the ANSI page (GBK).
    TDLLTestForm::Script().initializeFailure =
        Utf8ToAnsi("\xE8\xBF\x9B\xE5\x8F\xA3\xE6\x8A\xA5\xE5\x85\xB3\xE5\x8D\x95");
    // A failure through the table returns -1 and leaves the text as an OLE string in raised.
    EXPECT_EQ(OpenC(), -1);
    EXPECT_EQ(C()->raised.vt, varOleStr);
    EXPECT_EQ(Raised(), "\xE8\xBF\x9B\xE5\x8F\xA3\xE6\x8A\xA5\xE5\x85\xB3\xE5\x8D\x95");
    // Any following call through the table clears raised. IsEmpty answers 0 because a failed
    // InitializeForm leaves the form in place.
    EXPECT_EQ(C()->vtbl->IsEmpty(C()), 0);
    EXPECT_EQ(C()->raised.vt, varEmpty);

    // However long, and with a NUL inside, the text reaches the host whole.
    const std::string longText = std::string(3000, 'x') + std::string(1, '\0') + "the end";
    TDLLTestForm::Script().initializeFailure = AnsiString(longText);
    EXPECT_EQ(OpenC(), -1);
    EXPECT_EQ(Raised(), longText);

    // With no failure scripted, Open succeeds and leaves nothing raised.
    TDLLTestForm::Script().initializeFailure.clear();
    EXPECT_EQ(OpenC(), 0);
    EXPECT_EQ(Raised(), "");
}

TEST_F(DLLCtrllerCTest, OutValuesAndTheNotifySender) {
    VariantC out;
    VariantC_Init(&out);
    C()->vtbl->GetCaption(C(), &out);
    EXPECT_EQ(out.vt, varEmpty);  // untouched without a form
    // Without a form, GetInfo returns -1.
    EXPECT_EQ(C()->vtbl->GetInfo(C(), &out), -1);
    EXPECT_EQ(OpenC(), 0);
    C()->vtbl->GetCaption(C(), &out);
    EXPECT_EQ(VariantFromC(out).AsString(), "Test form");
    // out is cleared before it is used again.
    VariantC_Clear(&out);
    EXPECT_EQ(C()->vtbl->GetInfo(C(), &out), 0);
    EXPECT_EQ(VariantFromC(out)[1].AsString(), "FSWmrq43");
    VariantC_Clear(&out);
    EXPECT_EQ(C()->vtbl->GetHandle(C()), static_cast<uintptr_t>(Form()->Handle()));

    // A sender that is not the controller's form never reaches the form's handlers as an object.
    TDLLTestForm* form = Form();
    int foreign = 0;
    // A pointer that is not the form reaches the form's show handler as nullptr. The host is still
    // notified, as the codes below show.
    C()->vtbl->NotifyShow(C(), &foreign);
    EXPECT_EQ(form->lastSender, nullptr);
    C()->vtbl->NotifyShow(C(), form);
    EXPECT_EQ(form->lastSender, form);
    int32_t action = 99;  // out of range: taken as hide
    C()->vtbl->NotifyClose(C(), form, &action);
    EXPECT_EQ(action, HOST_CLOSE_HIDE);
    // FireHostEvent passes its code to the host unchanged.
    C()->vtbl->FireHostEvent(C(), 0x777);
    // Reserved sends no notification.
    C()->vtbl->Reserved(C());
    EXPECT_EQ(codes, (std::vector<int>{HOST_NOTIFY_CREATED, HOST_NOTIFY_SHOWN, HOST_NOTIFY_SHOWN,
                                       HOST_NOTIFY_CLOSED, 0x777}));
}

TEST_F(DLLCtrllerCTest, DestroyClosesTheFormAndReleasesTheHostObject) {
    EXPECT_EQ(OpenC(), 0);
    host->AddRef();  // keep it alive to count what the module still holds
    // heldBefore includes the reference the module holds through the block.
    const int heldBefore = host->RefCount();
    HostController* block = C();
    // The block is destroyed directly, so the fixture must not free the controller again.
    controller = nullptr;
    block->vtbl->Destroy(block);
    EXPECT_EQ(codes, (std::vector<int>{HOST_NOTIFY_CREATED, HOST_NOTIFY_CLOSED, HOST_NOTIFY_DESTROYED}));
    EXPECT_LT(host->RefCount(), heldBefore);
    // After Destroy, only the reference taken just above remains.
    EXPECT_EQ(host->RefCount(), 1);
    host->Release();
}

TEST_F(DLLCtrllerCTest, DestroyFreesControllerAndFormEvenWhenTheCloseFails) {
    EXPECT_EQ(OpenC(), 0);
    TDLLTestForm::Script().closeFailure = "the form refuses";
    // The form's OnClose raises. Through the table, Close reports this as raised text, and the
    // form stays.
    C()->vtbl->Close(C(), 0);
    EXPECT_EQ(Raised(), "the form refuses");
    EXPECT_EQ(C()->vtbl->IsEmpty(C()), 0);

    HostController* block = C();
    controller = nullptr;
    // Destroy does not raise the failing close; it writes the text to stderr.
    testing::internal::CaptureStderr();
    block->vtbl->Destroy(block);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the form refuses"), std::string::npos);
    // The form went with the controller, and its hooks with it: the form's own handler ran last.
    EXPECT_EQ(TDLLTestForm::Script().destroyed, 1);
    // The trace starts with the creation code, because OpenC does not clear it. No close or
    // destroy code follows, only the form's own handler names.
    EXPECT_EQ(Trace(), "0x100;FormClose;FormClose;FormDestroy;");
}

}  // namespace
