/*
 * Provides the test form behind the controller tests. Its constructor counts it in the shared
 * static script, sets its caption, gives it a broker and installs four handlers that only note
 * their sender and append their name to the trace. InitializeForm counts the call, raises if the
 * script asks it to, copies session elements 0 to 2 into the broker and returns what the script
 * says. The destructor counts the freeing.
 */
#include "tests/runtime/DLLMTCtrllerTestForm.h"

#include "platform/base/Exceptions.h"
#include "platform/classes/ClassBuilder.h"
#include "runtime/Brokers.h"

ZTRQ_PUBLISHED(TDLLTestForm) {}

TDLLTestForm::TScript& TDLLTestForm::Script() {
    // One script, created on first use, is shared by every form and every test.
    static TScript script;
    return script;
}

void TDLLTestForm::ResetScript() {
    Script() = TScript();
}

TDLLTestForm::TDLLTestForm(TComponent* owner) : TDLLForm(owner) {
    ++Script().created;
    Script().last = this;
    SetCaption("Test form");
    SetBroker(new TBrokers(this));
    OnShow = TNotifyEvent(this, &TDLLTestForm::FormShow);
    OnHide = TNotifyEvent(this, &TDLLTestForm::FormHide);
    OnDestroy = TNotifyEvent(this, &TDLLTestForm::FormDestroy);
    OnClose = TCloseEvent(this, &TDLLTestForm::FormClose);
}

TDLLTestForm::~TDLLTestForm() {
    ++Script().destroyed;
    if (Script().last == this) Script().last = nullptr;
}

bool TDLLTestForm::InitializeForm(const Variant& params) {
    ++initializeCount;
    lastParams = params;
    // The failure is raised before the broker is touched, so the broker's session stays unset
    // after it.
    if (!Script().initializeFailure.empty()) throw Exception(Script().initializeFailure);
    Broker()->SetUserCode(VarToStr(params[0]));
    Broker()->SetCompanyCode(VarToStr(params[1]));
    Broker()->SetDatabaseName(VarToStr(params[2]));
    Broker()->SetProgramCode("ZTRQ31");
    return Script().initializeResult;
}

void TDLLTestForm::FormShow(TObject* sender) {
    lastSender = sender;
    Script().trace += "FormShow;";
}

void TDLLTestForm::FormHide(TObject* sender) {
    lastSender = sender;
    Script().trace += "FormHide;";
}

void TDLLTestForm::FormDestroy(TObject* sender) {
    lastSender = sender;
    Script().trace += "FormDestroy;";
}

void TDLLTestForm::FormClose(TObject* sender, TCloseAction&) {
    lastSender = sender;
    Script().trace += "FormClose;";
    // The handler name is added to the trace before the raise, so a failing close still shows in
    // it.
    if (!Script().closeFailure.empty()) throw Exception(Script().closeFailure);
}
